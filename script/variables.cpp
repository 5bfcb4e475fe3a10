// Variables in scripts: a one-letter lower-case name is a register, any other name goes to the
// context's resolver; the character's resolver knows the fields of the character, of its
// current item and of its race that the rule authors name.
#include "script/variables.h"

#include <cstring>

#include "base/fatal.h"
#include "base/print.h"
#include "generator/character.h"
#include "random/fatal_quit_rep.h"
#include "ruledb/source.h"
#include "script/builtins.h"

namespace ZUV_RT {

namespace {

// The float's value truncated toward zero; a value beyond the 32-bit range gives the nearest
// limit and NaN gives 0, where a plain conversion would be undefined.
int32_t FloatToInt(float value) {
  if (value != value) return 0;
  if (value >= 2147483648.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return int32_t(value);
}

bool IsRegisterName(const char* name) { return name[0] >= 'a' && name[0] <= 'z' && !name[1]; }

int32_t DoVariable(ScriptContext* c, const uint8_t* content, int32_t pointerMode) {
  int32_t before = c->OperandCount;
  int32_t consumed = RunChildren(c, content);
  if (c->OperandCount == before) return consumed;
  ScriptOperand* top = &c->Operands[c->OperandCount - 1];
  if (top->type != OPERAND_TEXT) ScriptingError();
  const char* name = top->text;
  ScriptOperand target;
  if (IsRegisterName(name)) {
    target.type = OPERAND_INT_ADDRESS;
    target.intTarget = &ScriptRegisters[name[0] - 'a'];
  } else if (!c->Resolver(c, &target, pointerMode)) {
    Print("Fatal Error\nUnknown Var %s\n", name);
    FatalQuit();
  }
  bool isFloat = target.type == OPERAND_FLOAT_ADDRESS;
  if (pointerMode) {
    *top = target;
    const void* address = isFloat ? static_cast<const void*>(target.floatTarget)
                                  : static_cast<const void*>(target.intTarget);
    Trace(3, " is pointer: %d", int32_t(reinterpret_cast<uintptr_t>(address)));
    return consumed;
  }
  top->type = OPERAND_NUMBER;
  if (isFloat) {
    float value = *target.floatTarget;
    top->number = FloatToInt(value);
    Trace(2, " is float: %f (=%d)", double(value), top->number);
  } else {
    top->number = *target.intTarget;
    Trace(2, " is int: %d", top->number);
  }
  return consumed;
}

}  // namespace

int32_t RunVariable(ScriptContext* c, const uint8_t* content) {
  return DoVariable(c, content, false);
}

int32_t RunVariablePointer(ScriptContext* c, const uint8_t* content) {
  return DoVariable(c, content, true);
}

namespace {

// The character variables: a name and the int field of the Character it reaches.
struct CharacterVariable {
  const char* name;
  int32_t Character::*field;
};

#define ZUV_SAME_NAME(field) {#field, &Character::field}
const CharacterVariable CHARACTER_VARIABLES[] = {
    ZUV_SAME_NAME(ST), ZUV_SAME_NAME(GE), ZUV_SAME_NAME(KO), ZUV_SAME_NAME(IN),
    ZUV_SAME_NAME(WE), ZUV_SAME_NAME(CH), ZUV_SAME_NAME(MST), ZUV_SAME_NAME(MGE),
    ZUV_SAME_NAME(MKO), ZUV_SAME_NAME(MIN), ZUV_SAME_NAME(MWE), ZUV_SAME_NAME(MCH),
    ZUV_SAME_NAME(Level), ZUV_SAME_NAME(ClassLevel), ZUV_SAME_NAME(RWRefRest),
    ZUV_SAME_NAME(RWWilRest), ZUV_SAME_NAME(RWZaehRest), ZUV_SAME_NAME(RWRefMage),
    ZUV_SAME_NAME(RWWilMage), ZUV_SAME_NAME(RWZaehMage), ZUV_SAME_NAME(Attacks),
    ZUV_SAME_NAME(Attacks2), ZUV_SAME_NAME(BonusAttacks), ZUV_SAME_NAME(MonkAttacks),
    ZUV_SAME_NAME(AttacksOpportunity), ZUV_SAME_NAME(Init), ZUV_SAME_NAME(AC),
    ZUV_SAME_NAME(BeatMR), ZUV_SAME_NAME(MR), ZUV_SAME_NAME(MRBonus), ZUV_SAME_NAME(PowerPoints),
    ZUV_SAME_NAME(Crystals), ZUV_SAME_NAME(Evasion), ZUV_SAME_NAME(Sneak), ZUV_SAME_NAME(Smite),
    ZUV_SAME_NAME(Unarmed1), ZUV_SAME_NAME(Unarmed2), ZUV_SAME_NAME(UncannyDodge),
    ZUV_SAME_NAME(Dex2AC), ZUV_SAME_NAME(CombatModes), ZUV_SAME_NAME(LowLightVision),
    ZUV_SAME_NAME(DarkVision), ZUV_SAME_NAME(AttackMod), ZUV_SAME_NAME(DmgMod),
    ZUV_SAME_NAME(RingMax), ZUV_SAME_NAME(MonsterTWType), ZUV_SAME_NAME(SpecialAbilities),
    ZUV_SAME_NAME(Lores), ZUV_SAME_NAME(SpellFailure), ZUV_SAME_NAME(TouchReach),
    ZUV_SAME_NAME(BonusFeats), ZUV_SAME_NAME(BonusSkillPoints), ZUV_SAME_NAME(Arcanas),
    ZUV_SAME_NAME(Familiar), ZUV_SAME_NAME(AnimalCompanion), ZUV_SAME_NAME(Mount),
    ZUV_SAME_NAME(Servant), ZUV_SAME_NAME(GeneralDC), ZUV_SAME_NAME(ArcaneDC),
    ZUV_SAME_NAME(DivineDC), ZUV_SAME_NAME(Concealment), ZUV_SAME_NAME(LayOnHands),
    ZUV_SAME_NAME(SacretDefense), ZUV_SAME_NAME(HierophantAbilities), ZUV_SAME_NAME(PoisonUse),
    ZUV_SAME_NAME(SurpremeCleave),
    {"GA", &Character::BAB},
    {"TP", &Character::HPBonus},
};
#undef ZUV_SAME_NAME

// The item variables: fields of the current slot of the same name.
struct ItemVariable {
  const char* name;
  int32_t EquipSlot::*field;
};

#define ZUV_ITEM(field) {#field, &EquipSlot::field}
const ItemVariable ITEM_VARIABLES[] = {
    ZUV_ITEM(Damage1), ZUV_ITEM(Damage2), ZUV_ITEM(Damage3), ZUV_ITEM(Critical1),
    ZUV_ITEM(Critical2), ZUV_ITEM(CriticalBonus), ZUV_ITEM(Primary), ZUV_ITEM(Secondary),
    ZUV_ITEM(eAttackBonus), ZUV_ITEM(eAttackBonusA), ZUV_ITEM(eAttackType), ZUV_ITEM(eTwoWeapon),
    ZUV_ITEM(eTwoWeaponSecond), ZUV_ITEM(EquipType), ZUV_ITEM(EqAC), ZUV_ITEM(EqMaxDex),
    ZUV_ITEM(eSpellFailure), ZUV_ITEM(eMalus), ZUV_ITEM(Enhencement), ZUV_ITEM(eFinesse),
};
#undef ZUV_ITEM

constexpr int32_t CHARACTER_VARIABLE_COUNT =
    sizeof(CHARACTER_VARIABLES) / sizeof(CHARACTER_VARIABLES[0]);
constexpr int32_t ITEM_VARIABLE_COUNT = sizeof(ITEM_VARIABLES) / sizeof(ITEM_VARIABLES[0]);
// With Range and Size, the rule authors have 89 names, and eFinesse, which tells the weapons
// that Weapon Finesse serves.
static_assert(CHARACTER_VARIABLE_COUNT + 1 + ITEM_VARIABLE_COUNT + 1 == 90);

const char RANGE_NAME[] = "Range";
const char SIZE_NAME[] = "Size";

// What Size reads for a character whose Race is no record of the race list, or while there is
// no list (the test script runs without a database when no dump was loaded).
thread_local int32_t NoRaceSize;

void SetInt(ScriptOperand* target, int32_t* field) {
  target->type = OPERAND_INT_ADDRESS;
  target->intTarget = field;
}

// The size of the character's race (the pseudo-race of monsters included), read only: the
// race record is shared by every character and thread.
int32_t* RaceSize(ScriptContext* c, int32_t forWriting) {
  if (forWriting) {
    Print("Scripting Error\nSize can only be read: %s\n", c->Owner);
    FatalQuitRep(1, c->Char->Record);
  }
  int32_t race = c->Char->Race;
  if (TheSource.Races && race >= 0 && race <= TheSource.RacesCount)
    return &TheSource.Races[race].Size;
  NoRaceSize = 0;
  return &NoRaceSize;
}

// Scripts name variables at every run: the first letters settle most comparisons without a call.
bool SameName(const char* a, const char* b) { return a[0] == b[0] && strcmp(a, b) == 0; }

}  // namespace

int32_t* CharacterVariableField(Character* character, const char* name) {
  for (const CharacterVariable& variable : CHARACTER_VARIABLES)
    if (SameName(variable.name, name)) return &(character->*variable.field);
  return nullptr;
}

int32_t CharacterVariableCount() { return CHARACTER_VARIABLE_COUNT; }

int32_t* CharacterVariableAt(Character* character, int32_t i) {
  return &(character->*CHARACTER_VARIABLES[i].field);
}

bool IsCharacterIntVariable(Character* character, const int32_t* field) {
  for (const CharacterVariable& variable : CHARACTER_VARIABLES)
    if (&(character->*variable.field) == field) return true;
  return false;
}

bool ResolveCharacterVariable(ScriptContext* c, ScriptOperand* target, int32_t forWriting) {
  if (!c->Char) return false;
  const char* name = c->Operands[c->OperandCount - 1].text;
  if (int32_t* field = CharacterVariableField(c->Char, name)) {
    SetInt(target, field);
    return true;
  }
  if (strcmp(name, RANGE_NAME) == 0) {
    target->type = OPERAND_FLOAT_ADDRESS;
    target->floatTarget = &c->Char->Range;
    return true;
  }
  for (const ItemVariable& variable : ITEM_VARIABLES) {
    if (!SameName(variable.name, name)) continue;
    if (!c->Slot) c->Slot = EmptyEquipSlot();
    SetInt(target, &(c->Slot->*variable.field));
    return true;
  }
  if (strcmp(name, SIZE_NAME) == 0) {
    SetInt(target, RaceSize(c, forWriting));
    return true;
  }
  return false;
}

uint8_t CharacterStoresNothing(const Character* character) {
  return character ? character->NoExecute : 0;
}

}  // namespace ZUV_RT
