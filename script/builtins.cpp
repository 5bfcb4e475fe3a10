// The func_* built-ins (and alleq_order): the functions a rule script calls to add feats and
// bonuses, raise skills and DCs, ask about the character, draw numbers, write text and walk
// the character's items; and the binder that gives each its handler.
//
// A built-in remembers the operand count s, runs its children (the arguments land at s, s + 1,
// ...; x1, x2 below), does its work and leaves the stack at s, plus its result when it has one.
#include <cstdio>
#include <cstring>

#include "base/cp1252_literal.h"
#include "base/fatal.h"
#include "base/print.h"
#include "generator/generator.h"
#include "random/fatal_quit_rep.h"
#include "random/front_ends.h"
#include "ruledb/lookup.h"
#include "ruledb/source.h"
#include "script/builtins.h"
#include "script/symbols.h"
#include "script/variables.h"

namespace ZUV_RT {

namespace {


constexpr int32_t ELEMENT_COUNT = 6;
// An element drawn at random is one of the first five, never poison.
constexpr int32_t DRAWN_ELEMENTS = 5;
constexpr int32_t RANDOM_ELEMENT = -1;

thread_local EquipSlot ThreadEmptySlot;


// Ends the program for a script that called a built-in in a way the rules do not allow: the
// message names the script's owner, and the character's record is saved for reproduction.
[[noreturn]] void ScriptMisuse(const ScriptContext* c, const char* message, const char* name) {
  Print("Scripting Error\n");
  Print(message, name);
  FatalQuitRep(1, c->Char ? c->Char->Record : nullptr);
}

// The character of a built-in that works on one.
Character* CharacterOf(const ScriptContext* c) {
  if (!c->Char) ScriptMisuse(c, "Built-in without a character: %s\n", c->Owner);
  return c->Char;
}

IsaacState* GeneratorOf(const ScriptContext* c) {
  IsaacState* state = CharacterOf(c)->Context.Isaac;
  if (!state) ScriptMisuse(c, "Built-in without a generator: %s\n", c->Owner);
  return state;
}

// The argument at s + k (counted from 1) as an index into a list of count records.
int32_t IndexArgument(ScriptContext* c, int32_t s, int32_t k, int32_t count) {
  int32_t index = OperandNumber(c, s + k - 1);
  if (index < 0 || index >= count) ScriptMisuse(c, "Index out of range in %s\n", c->Owner);
  return index;
}

// A bonus type of BoostSkill: the synergy, the plain bonus, or a bonus type record.
int32_t BoostTypeArgument(ScriptContext* c, int32_t s, int32_t k) {
  int32_t type = OperandNumber(c, s + k - 1);
  if (type < SYNERGY_BONUS || type >= TheSource.BonusesCount)
    ScriptMisuse(c, "Unknown bonus type in %s\n", c->Owner);
  return type;
}

// The parameter of the feat whose script runs, which must name an entry of a list of count
// records. A script without a feat, or a feat without a chosen parameter, cannot use it.
int32_t CurrentFeatParameter(const ScriptContext* c, int32_t count) {
  const Character* character = CharacterOf(c);
  if (c->FeatIndex < 0 || c->FeatIndex >= MAX_FEATS)
    ScriptMisuse(c, "No feat for its parameter in %s\n", c->Owner);
  int32_t parameter = character->FeatParams[c->FeatIndex];
  if (parameter < 0 || parameter >= count)
    ScriptMisuse(c, "Feat parameter out of range in %s\n", c->Owner);
  return parameter;
}

int32_t* FeatCounter(Character* character) {
  return character->FeatCountOverride ? character->FeatCountOverride : &character->FeatCount;
}

int32_t RunAppendText(ScriptContext* c, const uint8_t* content, bool lineEnd) {
  int32_t s = c->OperandCount;
  Trace(2, " Appending Text:");
  int32_t consumed = RunChildren(c, content);
  for (int32_t i = s; c->CurrentText && i < c->OperandCount; i++) {
    const ScriptOperand& operand = c->Operands[i];
    if (operand.type == OPERAND_TEXT) {
      c->CurrentText->Append(operand.text);
    } else if (operand.type == OPERAND_NUMBER) {
      char digits[16];
      snprintf(digits, sizeof digits, "%d", operand.number);
      c->CurrentText->Append(digits);
    }
  }
  if (lineEnd && c->CurrentText) c->CurrentText->Append("\n");
  c->OperandCount = s;
  return consumed;
}

int32_t RunAppendTextA(ScriptContext* c, const uint8_t* content) {
  return RunAppendText(c, content, false);
}
int32_t RunAppendTextB(ScriptContext* c, const uint8_t* content) {
  return RunAppendText(c, content, true);
}

int32_t RunSubText(ScriptContext* c, const uint8_t* content) {
  c->CurrentText = c->SubText;
  return RunChildren(c, content);
}

int32_t RunMainText(ScriptContext* c, const uint8_t* content) {
  c->CurrentText = c->MainText;
  return RunChildren(c, content);
}

// A feat parameter given by name, looked up in the list that the feat's Dep names.
int32_t NamedParameter(const ScriptContext* c, int32_t feat, const char* name) {
  const FeatSource& record = TheSource.Feats[feat];
  switch (record.Dep) {
    case DEP_WEAPON: return FindEquipment(name);
    case DEP_SCHOOL: return FindSchool(name);
    case DEP_SKILL: return FindSkill(name, 0);
  }
  ScriptMisuse(c, "Feat doesnt match for dependancy: %s\n", record.Name.Text());
}

// func_addfeat_a and _c: the feat once for every parameter that follows it.
int32_t RunAddFeatWithParameters(ScriptContext* c, const uint8_t* content) {
  int32_t s = c->OperandCount;
  Trace(2, " Adding feat:");
  int32_t consumed = RunChildren(c, content);
  Character* character = CharacterOf(c);
  int32_t feat = IndexArgument(c, s, 1, TheSource.FeatsCount);
  for (int32_t i = s + 1; i < c->OperandCount; i++) {
    const ScriptOperand& operand = c->Operands[i];
    int32_t parameter;
    if (operand.type == OPERAND_NUMBER)
      parameter = operand.number;
    else if (operand.type == OPERAND_TEXT)
      parameter = NamedParameter(c, feat, operand.text);
    else
      ScriptMisuse(c, "Invalid Argument for Feat: %s\n", TheSource.Feats[feat].Name.Text());
    AddFeat(character, feat, FeatCounter(character), parameter);
  }
  c->OperandCount = s;
  return consumed;
}

int32_t RunAddFeatB(ScriptContext* c, const uint8_t* content) {
  int32_t s = c->OperandCount;
  Trace(2, " Adding feat:");
  int32_t consumed = RunChildren(c, content);
  Character* character = CharacterOf(c);
  int32_t feat = IndexArgument(c, s, 1, TheSource.FeatsCount);
  AddFeat(character, feat, FeatCounter(character), PARAM_NONE);
  c->OperandCount = s;
  return consumed;
}

// Feat A once for every entry of feat B, with that entry's parameter.
int32_t RunAddFeatD(ScriptContext* c, const uint8_t* content) {
  int32_t s = c->OperandCount;
  int32_t consumed = RunChildren(c, content);
  Character* character = CharacterOf(c);
  int32_t added = IndexArgument(c, s, 1, TheSource.FeatsCount);
  int32_t held = IndexArgument(c, s, 2, TheSource.FeatsCount);
  for (int32_t i = 0; i < character->FeatCount; i++)
    if (character->Feats[i] == held)
      AddFeat(character, added, FeatCounter(character), character->FeatParams[i]);
  c->OperandCount = s;
  return consumed;
}

int32_t RunFeatPresent(ScriptContext* c, const uint8_t* content) {
  int32_t s = c->OperandCount;
  int32_t consumed = RunChildren(c, content);
  const Character* character = CharacterOf(c);
  int32_t feat = OperandNumber(c, s);
  PushResult(c, s, HasFeat(character, feat, character->FeatCount, PARAM_NONE));
  return consumed;
}

int32_t RunIsRace(ScriptContext* c, const uint8_t* content) {
  int32_t s = c->OperandCount;
  int32_t consumed = RunChildren(c, content);
  PushResult(c, s, CharacterOf(c)->Race == OperandNumber(c, s));
  return consumed;
}

int32_t RunIsClass(ScriptContext* c, const uint8_t* content) {
  int32_t s = c->OperandCount;
  int32_t consumed = RunChildren(c, content);
  PushResult(c, s, HasClass(CharacterOf(c), OperandNumber(c, s)));
  return consumed;
}

// The skill built-ins differ only in where skill, amount and bonus type come from.
enum SkillSource { SKILL_ARGUMENT, SKILL_OF_FEAT };

struct SkillBoostCall {
  SkillSource skill;
  int32_t amountArgument;  // position of the amount
  int32_t typeArgument;    // position of the bonus type, 0 for a plain bonus
  int32_t addRanks;
};

int32_t RunSkillBoost(ScriptContext* c, const uint8_t* content, const SkillBoostCall& call) {
  int32_t s = c->OperandCount;
  Trace(2, " Boosting Skill:");
  int32_t consumed = RunChildren(c, content);
  Character* character = CharacterOf(c);
  int32_t skill = call.skill == SKILL_ARGUMENT ? IndexArgument(c, s, 1, TheSource.SkillsCount)
                                               : CurrentFeatParameter(c, TheSource.SkillsCount);
  int32_t amount = OperandNumber(c, s + call.amountArgument - 1);
  int32_t type = call.typeArgument ? BoostTypeArgument(c, s, call.typeArgument) : PLAIN_BONUS;
  BoostSkill(character, skill, amount, call.addRanks, type, c->Owner);
  c->OperandCount = s;
  return consumed;
}

int32_t RunBoostSkillA(ScriptContext* c, const uint8_t* content) {
  return RunSkillBoost(c, content, {SKILL_ARGUMENT, 2, 0, 0});
}
int32_t RunBoostSkillB(ScriptContext* c, const uint8_t* content) {
  return RunSkillBoost(c, content, {SKILL_OF_FEAT, 1, 0, 0});
}
int32_t RunBoostSkillC(ScriptContext* c, const uint8_t* content) {
  return RunSkillBoost(c, content, {SKILL_OF_FEAT, 1, 0, 1});
}
int32_t RunBoostSkillD(ScriptContext* c, const uint8_t* content) {
  return RunSkillBoost(c, content, {SKILL_OF_FEAT, 1, 2, 0});
}
int32_t RunBoostSkillE(ScriptContext* c, const uint8_t* content) {
  return RunSkillBoost(c, content, {SKILL_ARGUMENT, 2, 3, 0});
}

int32_t RunGetSkillLevel(ScriptContext* c, const uint8_t* content) {
  int32_t s = c->OperandCount;
  Trace(2, " Catching Skill Level:");
  int32_t consumed = RunChildren(c, content);
  PushResult(c, s, GetSkillRanks(CharacterOf(c), OperandNumber(c, s)));
  return consumed;
}

int32_t RunGetArmorType(ScriptContext* c, const uint8_t* content) {
  int32_t s = c->OperandCount;
  int32_t consumed = RunChildren(c, content);
  const Character* character = CharacterOf(c);
  int32_t type = -1;
  for (int32_t i = 0; i < character->EquipCount; i++) {
    const EquipSlot& slot = character->Equipment[i];
    if (slot.EquipType == EQUIP_ARMOUR && slot.Type > type) type = slot.Type;
  }
  PushResult(c, s, type);
  return consumed;
}

int32_t RunRandom(ScriptContext* c, const uint8_t* content) {
  int32_t s = c->OperandCount;
  int32_t consumed = RunChildren(c, content);
  if (Added(c, s) < 2) ScriptMisuse(c, "func_random needs two bounds: %s\n", c->Owner);
  int32_t low = OperandNumber(c, s);
  int32_t high = OperandNumber(c, s + 1);
  PushResult(c, s, int32_t(RandRange(GeneratorOf(c), uint32_t(low), uint32_t(high),
                                     "Random by script", 0)));
  return consumed;
}

int32_t RunEnhence(ScriptContext* c, const uint8_t* content) {
  int32_t s = c->OperandCount;
  int32_t consumed = RunChildren(c, content);
  if (Added(c, s) < 1) ScriptMisuse(c, "func_enhence needs a level: %s\n", c->Owner);
  PushResult(c, s, ChooseEnhancement(GeneratorOf(c), OperandNumber(c, s), 0));
  return consumed;
}

int32_t RunGetElement(ScriptContext* c, const uint8_t* content) {
  int32_t s = c->OperandCount;
  int32_t consumed = RunChildren(c, content);
  int32_t element = Added(c, s) >= 1 ? OperandNumber(c, s) : RANDOM_ELEMENT;
  ScriptOperand name;
  name.type = OPERAND_TEXT;
  name.text = ElementName(GeneratorOf(c), element, 1);
  c->OperandCount = s;
  PushOperand(c, name);
  return consumed;
}

int32_t RunSetEquip(ScriptContext* c, const uint8_t* content) {
  Character* character = CharacterOf(c);
  int32_t item = CurrentFeatParameter(c, TheSource.EquipmentCount);
  c->Slot = EmptyEquipSlot();
  for (int32_t i = 0; i < character->EquipCount; i++) {
    if (character->Equipment[i].Item != item) continue;
    c->Slot = &character->Equipment[i];
    break;
  }
  return RunChildren(c, content);
}

int32_t RunAllEquipment(ScriptContext* c, const uint8_t* content) {
  Character* character = CharacterOf(c);
  if (character->EquipCount == 0) return SkipScript(content, 1);
  EquipSlot* kept = c->Slot;
  int32_t consumed = 0;
  for (int32_t i = 0; i < character->EquipCount; i++) {
    c->Slot = &character->Equipment[i];
    consumed = RunChildren(c, content);
  }
  c->Slot = kept;
  return consumed;
}

int32_t RunSpellDCA(ScriptContext* c, const uint8_t* content) {
  int32_t s = c->OperandCount;
  int32_t consumed = RunChildren(c, content);
  int32_t school = IndexArgument(c, s, 1, SCHOOL_SLOTS);
  CharacterOf(c)->SchoolDC[school] += OperandNumber(c, s + 1);
  c->OperandCount = s;
  return consumed;
}

// A built-in that needs a feat and runs without one ends the program as a broken invariant,
// naming the script that called it.
[[noreturn]] void NoFeat(const ScriptContext* c, const char* routine) {
  Print("Scripting Error\nNo feat for its parameter in %s\n", c->Owner);
  ThrowError(routine);
}

int32_t RunSpellDCB(ScriptContext* c, const uint8_t* content) {
  int32_t s = c->OperandCount;
  int32_t consumed = RunChildren(c, content);
  Character* character = CharacterOf(c);
  int32_t school;
  if (c->FeatIndex != -1)
    school = CurrentFeatParameter(c, SCHOOL_SLOTS);
  else if (character->Specialist && character->School >= 0 && character->School < SCHOOL_SLOTS)
    school = character->School;
  else
    NoFeat(c, "SpellDC_b");
  character->SchoolDC[school] += OperandNumber(c, s);
  c->OperandCount = s;
  return consumed;
}

int32_t RunPsiDC(ScriptContext* c, const uint8_t* content) {
  int32_t s = c->OperandCount;
  int32_t consumed = RunChildren(c, content);
  if (c->FeatIndex == -1) NoFeat(c, "PsiDC");
  int32_t discipline = CurrentFeatParameter(c, DISCIPLINES);
  CharacterOf(c)->DisciplineDC[discipline] += OperandNumber(c, s);
  c->OperandCount = s;
  return consumed;
}

int32_t RunAddBonus(ScriptContext* c, const uint8_t* content) {
  int32_t s = c->OperandCount;
  int32_t consumed = RunChildren(c, content);
  Character* character = CharacterOf(c);
  const ScriptOperand& target = c->Operands[s];
  // Only the character's own int fields carry bonuses: a register, an item, the shared race
  // record or the float Range would be written where no bonus list can account for it.
  if (Added(c, s) < 3 || target.type != OPERAND_INT_ADDRESS ||
      !IsCharacterIntVariable(character, target.intTarget))
    ScriptMisuse(c, "Invalid Bonus Target in %s\n", c->Owner);
  int32_t amount = OperandNumber(c, s + 1);
  int32_t type = IndexArgument(c, s, 3, TheSource.BonusesCount);
  const char* source = c->Owner;
  char number[16];
  if (Added(c, s) >= 4) {
    const ScriptOperand& given = c->Operands[s + 3];
    if (given.type == OPERAND_TEXT) {
      source = given.text;
    } else {
      snprintf(number, sizeof number, "%d", OperandNumber(c, s + 3));
      source = number;
    }
  }
  AddBonus(character, target.intTarget, amount, type, source);
  c->OperandCount = s;
  return consumed;
}

}  // namespace

EquipSlot* EmptyEquipSlot() {
  ThreadEmptySlot.Clear();
  return &ThreadEmptySlot;
}

const char* ElementName(IsaacState* state, int32_t element, int32_t quoted) {
  static const char* const NAMES[ELEMENT_COUNT] = {
      "Feuer", "Kälte"_cp, "Blitz", "Schall", "Säure"_cp, "Gift"};
  static const char* const QUOTED[ELEMENT_COUNT] = {
      "\"Feuer\"", "\"Kälte\""_cp, "\"Blitz\"", "\"Schall\"", "\"Säure\""_cp, "\"Gift\""};
  if (element == RANDOM_ELEMENT)
    element = int32_t(RandRange(
        state, 0, DRAWN_ELEMENTS - 1,
        "Element auswählen!, 0: Feuer, 1: Kälte, 2: Blitz, 3: Schall, 4: Säure! "_cp, 0));
  if (element < 0 || element >= ELEMENT_COUNT) return "";
  return quoted ? QUOTED[element] : NAMES[element];
}

const RunBinding BUILTIN_HANDLERS[BUILTIN_COUNT] = {
    {"func_appendtext_a", RunAppendTextA},
    {"func_appendtext_b", RunAppendTextB},
    {"func_subtext", RunSubText},
    {"func_maintext", RunMainText},
    {"func_addfeat_a", RunAddFeatWithParameters},
    {"func_addfeat_b", RunAddFeatB},
    {"func_addfeat_c", RunAddFeatWithParameters},
    {"func_addfeat_d", RunAddFeatD},
    {"func_featpresent", RunFeatPresent},
    {"func_israce", RunIsRace},
    {"func_isclass", RunIsClass},
    {"func_boostskill_a", RunBoostSkillA},
    {"func_boostskill_b", RunBoostSkillB},
    {"func_boostskill_c", RunBoostSkillC},
    {"func_boostskill_d", RunBoostSkillD},
    {"func_boostskill_e", RunBoostSkillE},
    {"func_getskilllevel", RunGetSkillLevel},
    {"func_getarmortype", RunGetArmorType},
    {"func_random", RunRandom},
    {"func_enhence", RunEnhence},
    {"func_getelement", RunGetElement},
    {"func_setequip", RunSetEquip},
    {"alleq_order", RunAllEquipment},
    {"func_spelldc_a", RunSpellDCA},
    {"func_spelldc_b", RunSpellDCB},
    {"func_psidc", RunPsiDC},
    {"func_addbonus", RunAddBonus},
};

bool RedirectFunctions(const char* name, uint8_t* table, int32_t offset) {
  uint8_t position = BindingPosition(BUILTIN_HANDLERS, BUILTIN_COUNT, name);
  if (position == 0) return false;
  table[offset] = uint8_t(FIRST_BUILTIN_ID + position - 1);
  return true;
}

}  // namespace ZUV_RT
