// Class specials, psionics and feature texts: the picks from the special list that class
// scripts grant, the psionic classes' power points and powers, and the notes of the class
// features whose values the scripts set.
#include <cstdarg>
#include <cstdio>

#include "base/cp1252_literal.h"
#include "base/format.h"
#include "base/numbers.h"
#include "generator/generator.h"
#include "generator/rule_names.h"
#include "random/front_ends.h"
#include "ruledb/looked_up_names.h"
#include "script/interpreter.h"

namespace ZUV_RT {

namespace {

RuleName SkillMastery{names::Fertigkeitsmeisterschaft};
RuleName SecretHealth{names::SecretHealth};
RuleName ImprovedSneakAttack{names::ImprovedSneakAttack};

// Types of the special records that this file picks from.
constexpr int32_t TYPE_ARCANA = 0;
constexpr int32_t TYPE_LORE = 1;
constexpr int32_t TYPE_SPECIAL_ABILITY = 2;
constexpr int32_t TYPE_PSICRYSTAL = 3;
constexpr int32_t TYPE_COMBAT_MODE = 4;
constexpr int32_t TYPE_HIEROPHANT = 8;

// A combat mode of this SpellLevel weighs the mean of the six scores; 0 to 5 name one score.
constexpr int32_t MEAN_OF_SCORES = 6;

const int32_t* Score(const Character* c, int32_t attribute) { return &c->ST + attribute; }

int32_t AnySpecial(const char* name) { return FindSpecial(name, -1); }

int32_t NamedSpecial(RuleName* rule) {
  return CachedIndex(rule, TheSource.Specials, TheSource.SpecialsCount, AnySpecial);
}

// Weight 1 for the specials of the type, 0 for all others.
void WeighType(int32_t* weights, int32_t type) {
  for (int32_t s = 0; s < TheSource.SpecialsCount; s++) weights[s] = TheSource.Specials[s].Type == type;
}

void BoostProfileSpecials(const Character* c, int32_t* weights) {
  if (!c->UseProfile) return;
  const ProfileSource& profile = TheSource.Profiles[c->Profile];
  for (int32_t i = 0; i < profile.SpecialCount; i++)
    MultiplyCapped(&weights[profile.Specials[i]], c->ProfileBoost);
}

int32_t ChooseSpecial(Character* c, const int32_t* weights, const char* prompt, int32_t fail) {
  return AdvancedRand(Generator(c), TheSource.SpecialsCount, weights, sizeof(int32_t),
                      &TheSource.Specials[0].Name.text, int32_t(sizeof(SpezialSource)), prompt, 0,
                      1, CallSite(), fail);
}

void RunSpecial(Character* c, int32_t special) {
  const SpezialSource& s = TheSource.Specials[special];
  run_script(c, nullptr, &c->Notes, s.Script, s.Name.text, -1, nullptr);
}

bool IsSpellLevel(int32_t level) { return level >= 0 && level < SPELL_LEVELS; }

// An arcana costs a spell slot of its level; the last slot of a level closes that level.
void PayArcana(Character* c, int32_t m, int32_t level, int32_t* weights) {
  if (!IsSpellLevel(level)) return;
  if (c->SpellsKnown[m][level] == -1) c->SpellsChosenCount[m][level]--;
  if (--c->SpellsPerDay[m][level] != 0) return;
  for (int32_t s = 0; s < TheSource.SpecialsCount; s++)
    if (TheSource.Specials[s].SpellLevel == level) weights[s] = 0;
}

// The skill that a pick of skill mastery names, or a skill of the whole list once the
// character's skills are used up.
int32_t ChooseMasteredSkill(Character* c, int32_t* weights) {
  int32_t k = AdvancedRand(Generator(c), c->SkillCount, weights, sizeof(int32_t), "", 0,
                           "Fertigkeit auswählen!"_cp, 0, 0, CallSite(), 0);
  if (k == -1)
    return int32_t(RandRange(Generator(c), 0, uint32_t(TheSource.SkillsCount - 1),
                             "Fertigkeit auswählen"_cp, 0));
  weights[k] = 0;
  return c->Skills[k];
}

void WriteSkillMastery(Character* c, int32_t* skillWeights) {
  c->Notes.Append("Fertigkeitsmeisterschaft ( ");
  for (int32_t i = 0; i < c->MIN + 3; i++) {
    c->Notes.Append(TheSource.Skills[ChooseMasteredSkill(c, skillWeights)].Name);
    c->Notes.Append(" ");
  }
  c->Notes.Append(")\n");
}

// --- Psionics ---

// The power kinds of the classes: the psion's, the psychic warrior's, and the wilder's, who
// learns from the psion's list by a table of its own.
constexpr int32_t POWER_TYPE_PSION = 1;
constexpr int32_t POWER_TYPE_PSYCHIC_WARRIOR = 2;
constexpr int32_t POWER_TYPE_WILDER = 3;
// The class tables end at level 20: epic levels add no base power points and no powers.
constexpr int32_t POWER_TABLE_LEVELS = 20;

// Power points by class level, before the bonus of the key ability.
const int32_t PSION_POWER_POINTS[POWER_TABLE_LEVELS] = {
    2, 6, 11, 17, 25, 35, 46, 58, 72, 88, 106, 126, 147, 170, 195, 221, 250, 280, 311, 343};
const int32_t PSYCHIC_WARRIOR_POWER_POINTS[POWER_TABLE_LEVELS] = {
    0, 1, 3, 5, 7, 11, 15, 19, 23, 27, 35, 43, 51, 59, 67, 79, 91, 103, 115, 127};

// Powers known by class level and power level 0 to 9, -1 for a power level not reached.
const int8_t PSION_POWERS_KNOWN[POWER_TABLE_LEVELS][SPELL_LEVELS] = {
    {0, 3, -1, -1, -1, -1, -1, -1, -1, -1}, {0, 5, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 5, 2, -1, -1, -1, -1, -1, -1, -1},  {0, 5, 4, -1, -1, -1, -1, -1, -1, -1},
    {0, 5, 4, 2, -1, -1, -1, -1, -1, -1},   {0, 5, 4, 4, -1, -1, -1, -1, -1, -1},
    {0, 5, 4, 4, 2, -1, -1, -1, -1, -1},    {0, 5, 4, 4, 4, -1, -1, -1, -1, -1},
    {0, 5, 4, 4, 4, 2, -1, -1, -1, -1},     {0, 5, 4, 4, 4, 4, -1, -1, -1, -1},
    {0, 5, 4, 4, 4, 4, 1, -1, -1, -1},      {0, 5, 4, 4, 4, 4, 3, -1, -1, -1},
    {0, 5, 4, 4, 4, 4, 3, 1, -1, -1},       {0, 5, 4, 4, 4, 4, 3, 3, -1, -1},
    {0, 5, 4, 4, 4, 4, 3, 3, 1, -1},        {0, 5, 4, 4, 4, 4, 3, 3, 3, -1},
    {0, 5, 4, 4, 4, 4, 3, 3, 3, 1},         {0, 5, 4, 4, 4, 4, 3, 3, 3, 3},
    {0, 5, 4, 4, 4, 4, 3, 3, 3, 4},         {0, 5, 4, 4, 4, 4, 3, 3, 3, 6}};
const int8_t PSYCHIC_WARRIOR_POWERS_KNOWN[POWER_TABLE_LEVELS][SPELL_LEVELS] = {
    {0, 1, -1, -1, -1, -1, -1, -1, -1, -1}, {0, 2, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 3, -1, -1, -1, -1, -1, -1, -1, -1}, {0, 3, 1, -1, -1, -1, -1, -1, -1, -1},
    {0, 3, 2, -1, -1, -1, -1, -1, -1, -1},  {0, 3, 3, -1, -1, -1, -1, -1, -1, -1},
    {0, 3, 3, 1, -1, -1, -1, -1, -1, -1},   {0, 3, 3, 2, -1, -1, -1, -1, -1, -1},
    {0, 3, 3, 3, -1, -1, -1, -1, -1, -1},   {0, 3, 3, 3, 1, -1, -1, -1, -1, -1},
    {0, 3, 3, 3, 2, -1, -1, -1, -1, -1},    {0, 3, 3, 3, 3, -1, -1, -1, -1, -1},
    {0, 3, 3, 3, 3, 1, -1, -1, -1, -1},     {0, 3, 3, 3, 3, 2, -1, -1, -1, -1},
    {0, 3, 3, 3, 3, 3, -1, -1, -1, -1},     {0, 3, 3, 3, 3, 3, 1, -1, -1, -1},
    {0, 3, 3, 3, 3, 3, 2, -1, -1, -1},      {0, 3, 3, 3, 3, 3, 3, -1, -1, -1},
    {0, 3, 3, 3, 3, 3, 4, -1, -1, -1},      {0, 3, 3, 3, 3, 3, 5, -1, -1, -1}};
// The wilder learns one power every second level, each new power level's first as it opens.
const int8_t WILDER_POWERS_KNOWN[POWER_TABLE_LEVELS][SPELL_LEVELS] = {
    {0, 1, -1, -1, -1, -1, -1, -1, -1, -1}, {0, 2, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 2, -1, -1, -1, -1, -1, -1, -1, -1}, {0, 2, 1, -1, -1, -1, -1, -1, -1, -1},
    {0, 2, 1, -1, -1, -1, -1, -1, -1, -1},  {0, 2, 1, 1, -1, -1, -1, -1, -1, -1},
    {0, 2, 1, 1, -1, -1, -1, -1, -1, -1},   {0, 2, 1, 1, 1, -1, -1, -1, -1, -1},
    {0, 2, 1, 1, 1, -1, -1, -1, -1, -1},    {0, 2, 1, 1, 1, 1, -1, -1, -1, -1},
    {0, 2, 1, 1, 1, 1, -1, -1, -1, -1},     {0, 2, 1, 1, 1, 1, 1, -1, -1, -1},
    {0, 2, 1, 1, 1, 1, 1, -1, -1, -1},      {0, 2, 1, 1, 1, 1, 1, 1, -1, -1},
    {0, 2, 1, 1, 1, 1, 1, 1, -1, -1},       {0, 2, 1, 1, 1, 1, 1, 1, 1, -1},
    {0, 2, 1, 1, 1, 1, 1, 1, 1, -1},        {0, 2, 1, 1, 1, 1, 1, 1, 1, 1},
    {0, 2, 1, 1, 1, 1, 1, 1, 1, 1},         {0, 2, 1, 1, 1, 1, 1, 1, 1, 2}};

// The row of the class tables for class level v.
int32_t TableRow(int32_t v) { return Min(v, POWER_TABLE_LEVELS) - 1; }

void FillPowersKnown(int32_t* known, int32_t powerType, int32_t v) {
  const int8_t(*table)[SPELL_LEVELS] = powerType == POWER_TYPE_PSION  ? PSION_POWERS_KNOWN
                                       : powerType == POWER_TYPE_WILDER ? WILDER_POWERS_KNOWN
                                                                        : PSYCHIC_WARRIOR_POWERS_KNOWN;
  for (int32_t l = 0; l < SPELL_LEVELS; l++) known[l] = table[TableRow(v)][l];
}

// As for spells, a power level needs a key score of 10 + the level.
void KeepLevelsTheKeyScoreAllows(const Character* c, int32_t keyAttribute, int32_t* known) {
  for (int32_t l = 0; l < SPELL_LEVELS; l++)
    if (*Score(c, keyAttribute) < l + 10) known[l] = -1;
}

int32_t HighestPowerLevel(const int32_t* known) {
  int32_t highest = 0;
  for (int32_t l = 0; l < SPELL_LEVELS; l++)
    if (known[l] > 0) highest = l;
  return highest;
}

// The psion's power attribute: among the scores that allow its highest power level, weighted by
// the score; the class's key attribute when none does.
int32_t ChooseDiscipline(Character* c, int32_t keyAttribute, int32_t highest) {
  int32_t weights[ATTRIBUTE_COUNT];
  bool any = false;
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) {
    int32_t score = *Score(c, a);
    weights[a] = score >= highest + 10 ? score : 0;
    any = any || weights[a] > 0;
  }
  if (!any) weights[keyAttribute] = 1;
  return AdvancedRand(Generator(c), ATTRIBUTE_COUNT, weights, sizeof(int32_t),
                      &TheSource.AttributeNames[0].text, int32_t(sizeof(StringEx)),
                      "Haupt-Psion-Attribut", 0, 1, CallSite(), 1);
}

// Half the key ability's modifier per class level, when the modifier is above 0.
int32_t BonusPowerPoints(const Character* c, int32_t attribute, int32_t v) {
  int32_t modifier = (&c->MST)[attribute];
  return modifier > 0 ? modifier * v / 2 : 0;
}

int32_t PowerLevel(const PowerSource& power, int32_t powerType) {
  return powerType == POWER_TYPE_PSYCHIC_WARRIOR ? power.PsychicW : power.Psion;
}

// Weighs the powers of level d the slot may take for the pick; false when none may be taken.
bool WeighPowers(const Character* c, int32_t powerType, int32_t d, bool needsDiscipline,
                 const int32_t* present, int32_t* weights) {
  bool any = false;
  for (int32_t p = 0; p < TheSource.PowersCount; p++) {
    const PowerSource& power = TheSource.Powers[p];
    bool fits = PowerLevel(power, powerType) == d && power.Attribute >= 0 &&
                power.Attribute < ATTRIBUTE_COUNT && *Score(c, power.Attribute) >= d + 10 &&
                !present[p];
    if (needsDiscipline && power.Attribute != c->Discipline) fits = false;
    weights[p] = fits;
    any = any || fits;
  }
  return any;
}

void ChoosePowers(Character* c, int32_t slot, int32_t powerType, int32_t* weights,
                  int32_t* present) {
  for (int32_t p = 0; p < TheSource.PowersCount; p++) present[p] = 0;
  for (int32_t d = 0; d < SPELL_LEVELS; d++) {
    int32_t* count = &c->SpellsChosenCount[slot][d];
    bool disciplineTaken = false;
    for (int32_t k = 0; k < *count; k++) {
      // A psion knows at least one power of its discipline on each level: the last pick is one
      // when the others are not.
      bool needsDiscipline = powerType == POWER_TYPE_PSION && k + 1 == *count && !disciplineTaken;
      if (!WeighPowers(c, powerType, d, needsDiscipline, present, weights)) {
        *count = k;
        break;
      }
      int32_t power = AdvancedRand(Generator(c), TheSource.PowersCount, weights, sizeof(int32_t),
                                   &TheSource.Powers[0].Name.text, int32_t(sizeof(PowerSource)),
                                   "Power wählen"_cp, 0, 1, CallSite(), 1);
      c->SpellsChosen[slot][d][k] = power;
      present[power] = 1;
      disciplineTaken = disciplineTaken || TheSource.Powers[power].Attribute == c->Discipline;
    }
  }
}

void DoSlotPowers(Character* c, int32_t slot, int32_t powerType, int32_t* weights,
                  int32_t* present) {
  const CharSource& cls = TheSource.Chars[c->Classes[slot]];
  int32_t v = c->ClassLevels[slot];
  int32_t* known = c->SpellsKnown[slot];
  FillPowersKnown(known, powerType, v);
  int32_t keyAttribute = cls.SpellAttr;
  int32_t pointsAttribute = keyAttribute;
  if (powerType == POWER_TYPE_PSION) {
    c->Discipline = ChooseDiscipline(c, keyAttribute, HighestPowerLevel(known));
    pointsAttribute = c->Discipline;
  }
  // The wilder has the psion's power points.
  const int32_t* points =
      powerType == POWER_TYPE_PSYCHIC_WARRIOR ? PSYCHIC_WARRIOR_POWER_POINTS : PSION_POWER_POINTS;
  c->PowerPoints += points[TableRow(v)];
  c->PowerPoints += BonusPowerPoints(c, pointsAttribute, v);
  KeepLevelsTheKeyScoreAllows(c, keyAttribute, known);
  for (int32_t l = 0; l < SPELL_LEVELS; l++) c->SpellsChosenCount[slot][l] = known[l];
  ChoosePowers(c, slot, powerType, weights, present);
}

// --- Feature texts ---

// Formats in the context's prompt buffer and appends the text to the notes.
void AppendNote(Character* c, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  FormatTextV(c->Context.Prompt, sizeof c->Context.Prompt, format, arguments);
  va_end(arguments);
  c->Notes.Append(c->Context.Prompt);
}

void WriteSmite(Character* c) {
  c->Notes.Append("Einmal pro Tag");
  if (c->MCH > 0) AppendNote(c, " +%d auf Angriff und", c->MCH);
  AppendNote(c, " +%d Auf Schaden\n", c->Smite);
}

}  // namespace

void DoArcanas(Character* c) {
  // Arcanas are paid with the main caster's spell slots; without one there is nothing to pay.
  if (c->Arcanas <= 0 || c->MainCaster == 0) return;
  int32_t m = c->MainCaster - 1;
  int32_t* weights = c->Context.StageWeights;
  for (int32_t s = 0; s < TheSource.SpecialsCount; s++) {
    const SpezialSource& special = TheSource.Specials[s];
    weights[s] = special.Type == TYPE_ARCANA && IsSpellLevel(special.SpellLevel) &&
                 c->SpellsChosenCount[m][special.SpellLevel] >= 1;
  }
  BoostProfileSpecials(c, weights);
  for (int32_t i = 0; i < c->Arcanas; i++) {
    int32_t a = ChooseSpecial(c, weights, "Arcana wählen!"_cp, 0);
    if (a == -1) return;
    RunSpecial(c, a);
    weights[a] = 0;
    PayArcana(c, m, TheSource.Specials[a].SpellLevel, weights);
  }
}

void DoSpecialAbilities(Character* c) {
  if (c->SpecialAbilities <= 0) return;
  int32_t* weights = c->Context.StageWeights;
  int32_t* skillWeights = c->Context.StageWeights2;
  WeighType(weights, TYPE_SPECIAL_ABILITY);
  BoostProfileSpecials(c, weights);
  for (int32_t k = 0; k < c->SkillCount; k++) skillWeights[k] = 1;
  for (int32_t i = 0; i < c->SpecialAbilities; i++) {
    int32_t s = ChooseSpecial(c, weights, "Besondere Fähigkeit wählen!"_cp, 1);
    weights[s] = 0;
    if (s == NamedSpecial(&SkillMastery))
      WriteSkillMastery(c, skillWeights);
    else
      RunSpecial(c, s);
  }
}

void DoLores(Character* c) {
  if (c->Lores <= 0) return;
  int32_t* weights = c->Context.StageWeights;
  for (int32_t s = 0; s < TheSource.SpecialsCount; s++) {
    const SpezialSource& special = TheSource.Specials[s];
    weights[s] = special.Type == TYPE_LORE && special.SpellLevel <= c->IN + 2 * c->Lores;
  }
  BoostProfileSpecials(c, weights);
  for (int32_t i = 0; i < c->Lores; i++) {
    int32_t s = ChooseSpecial(c, weights, "Secret wählen!"_cp, 0);
    if (s == -1) s = NamedSpecial(&SecretHealth);
    weights[s] = 0;
    RunSpecial(c, s);
  }
}

void DoHierophantAbilities(Character* c) {
  if (c->HierophantAbilities <= 0) return;
  int32_t* weights = c->Context.StageWeights;
  uint16_t* taken = c->Context.SpecialCount;
  // SpellLevel says how often a hierophant ability may be taken.
  for (int32_t s = 0; s < TheSource.SpecialsCount; s++) {
    const SpezialSource& special = TheSource.Specials[s];
    int32_t left = special.SpellLevel - taken[s];
    weights[s] = special.Type == TYPE_HIEROPHANT && left >= 0 ? left : 0;
  }
  BoostProfileSpecials(c, weights);
  for (int32_t i = 0; i < c->HierophantAbilities; i++) {
    int32_t s = ChooseSpecial(c, weights, "Specialfähigkeit wählan!"_cp, 1);
    RunSpecial(c, s);
    weights[s] -= c->UseProfile && weights[s] >= c->ProfileBoost ? c->ProfileBoost : 1;
    taken[s]++;
  }
}

void DoPowers(Character* c) {
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    int32_t powerType = TheSource.Chars[c->Classes[slot]].PowerType;
    if (powerType == POWER_TYPE_PSION || powerType == POWER_TYPE_PSYCHIC_WARRIOR ||
        powerType == POWER_TYPE_WILDER)
      DoSlotPowers(c, slot, powerType, c->Context.StageWeights, c->Context.StageWeights2);
  }
}

void DoCrystal(Character* c) {
  int32_t* weights = c->Context.StageWeights;
  if (c->Crystals > 0) {
    for (int32_t s = 0; s < TheSource.SpecialsCount; s++) {
      const SpezialSource& special = TheSource.Specials[s];
      weights[s] = special.Type == TYPE_PSICRYSTAL ? special.SpellLevel : 0;
    }
    char head[CONTEXT_LINE_SIZE];
    FormatText(head, sizeof head, "Psicrystal (%d) ", c->Crystals);
    StringEx line(head);
    for (int32_t i = 0; i < c->Crystals; i++) {
      int32_t s = ChooseSpecial(c, weights, "Psi Crystall wählen!"_cp, 1);
      line.Append(TheSource.Specials[s].Name);
      line.Append(" ");
      RunSpecial(c, s);
      weights[s] = 0;
    }
    line.Append("\n");
    c->Notes.Append(line);
  }
  if (c->CombatModes > 0) {
    int32_t sum = 0;
    for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) sum += *Score(c, a);
    for (int32_t s = 0; s < TheSource.SpecialsCount; s++) {
      const SpezialSource& special = TheSource.Specials[s];
      int32_t k = special.SpellLevel;
      weights[s] = 0;
      if (special.Type != TYPE_COMBAT_MODE) continue;
      if (k == MEAN_OF_SCORES) weights[s] = sum / ATTRIBUTE_COUNT;
      if (k >= 0 && k < ATTRIBUTE_COUNT) weights[s] = AtLeastOne(*Score(c, k));
    }
    char head[CONTEXT_LINE_SIZE];
    FormatText(head, sizeof head, "Psionic Combat Modes (%d): ", c->CombatModes);
    StringEx line(head);
    for (int32_t i = 0; i < c->CombatModes; i++) {
      int32_t s = ChooseSpecial(c, weights, "Combat Mode wählen!"_cp, 1);
      weights[s] = 0;
      line.Append(TheSource.Specials[s].Name);
    }
    line.Append("\n");
    c->Notes.Append(line);
  }
}

void WriteFeatureTexts(Character* c) {
  if (c->Sneak) {
    int32_t die = HasFeat(c, NamedFeat(&ImprovedSneakAttack), c->FeatCount, PARAM_NONE) ? 8 : 6;
    AppendNote(c, "Hinterhältiger Angriff: %dW%d Schaden\n"_cp, c->Sneak, die);
  }
  if (c->Evasion == 2) c->Notes.Append("Verbessertes Entrinnen\n");
  if (c->Evasion == 1) c->Notes.Append("Entrinnen\n");
  if (c->Smite) WriteSmite(c);
  if (c->Dex2AC)
    c->Notes.Append(
        "Behält seinen Geschicklichtkeitsmodifikator auf die Rüstung auch wenn er überrascht ist.\n"_cp);
  if (c->UncannyDodge)
    AppendNote(c, "Kann nicht in die Zange genommen werden, außer von einem Schurken ab Stufe %d\n"_cp,
               c->UncannyDodge + 4);
  if (c->LowLightVision) AppendNote(c, "Dämmersicht: %d Meter\n"_cp, c->LowLightVision);
  if (c->DarkVision) AppendNote(c, "Dunkelsicht: %d Meter\n", c->DarkVision);
  if (c->TouchReach)
    AppendNote(c,
               "Kann Zauber die einen Berührungsangriff erfordern durch einen Berührungsangriff auf Entfernung mit Reichweite %d feet wirken"_cp,
               c->TouchReach * 30);
  if (c->ShareSpells)
    c->Notes.Append(
        "Der Meister kann jeden Zauber der ihn selbst betreffen kann auf seinen Vertrauten wirken, sofern dieser nicht weiter als 1,5 Meter entfernt ist. Der Zauber endet wenn der Vertraute sich weiter entfernt\n");
  if (c->EmpathicLink)
    c->Notes.Append(
        "Hat über eine Entfernung von einer Meile eine Empatische Verbindung mit dem Meister über die Sie Telepatisch komminitueren können\n"_cp);
  if (c->SpeakWithMaster) c->Notes.Append("Kann mit seinem Meister sprechen\n");
  if (c->Concealment) AppendNote(c, "%d%% Tarnung\n", c->Concealment);
  if (c->LayOnHands) AppendNote(c, "Hände auflegen: %d TP\n"_cp, AtLeastOne(c->MCH) * c->LayOnHands);
  if (c->SacretDefense)
    AppendNote(c,
               "+%d RW gegen Göttliche Zauber sowie Zauberähnliche und Übernatürliche Fähigkeiten von Outsidern"_cp,
               c->SacretDefense);
  if (c->PoisonUse) c->Notes.Append("Riskiert beim Einsatz von Gift nicht sich selbst zu verletzen\n");
  if (c->SurpremeCleave)
    c->Notes.Append("Kann vor einem Doppel/Rundumschlag einen 1,5 Meter schritt machen\n");
}

}  // namespace ZUV_RT
