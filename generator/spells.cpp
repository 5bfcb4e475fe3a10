// Spells, domains and schools: the domains and forbidden schools, spells per day and known
// from the classes' progression tables, and the chosen spells.
#include <cstdio>
#include <cstring>

#include "base/cp1252_literal.h"
#include "base/fatal.h"
#include "base/format.h"
#include "base/numbers.h"
#include "base/print.h"
#include "generator/generator.h"
#include "generator/rule_names.h"
#include "random/fatal_quit_rep.h"
#include "random/front_ends.h"
#include "ruledb/looked_up_names.h"
#include "ruledb/spells.h"

namespace ZUV_RT {

namespace {

RuleName General{names::Allgemein};
RuleName Divination{names::Erkenntnis};
RuleName Good{names::Gutes};
RuleName Evil{names::Boeses};
RuleName Chaos{names::Chaos};
RuleName Law{names::Ordnung};
RuleName Cleric{names::Kleriker};

const int32_t* Score(const Character* c, int32_t attribute) { return &c->ST + attribute; }
const int32_t* Modifier(const Character* c, int32_t attribute) { return &c->MST + attribute; }

// --- Domains ---

// Choosing one of a pair of opposed domains rules out the other.
void ExcludeOpposite(int32_t chosen, RuleName* a, RuleName* b, int32_t* weights) {
  if (chosen == NamedDomain(a)) weights[NamedDomain(b)] = 0;
  if (chosen == NamedDomain(b)) weights[NamedDomain(a)] = 0;
}

void ExcludeDomain(int32_t d, int32_t* weights) {
  weights[d] = 0;
  ExcludeOpposite(d, &Good, &Evil, weights);
  ExcludeOpposite(d, &Chaos, &Law, weights);
}

// The domains of the class slots from firstSlot on, drawn besides those held: a domain held,
// or opposed to one held, cannot be drawn.
void DoDomains(Character* c, int32_t firstSlot, int32_t* weights) {
  int32_t n = 0;
  for (int32_t slot = firstSlot; slot < c->ClassCount; slot++)
    n += TheSource.Chars[c->Classes[slot]].Domains;
  if (n == 0) return;
  if (c->DomainCount + n >= MAX_DOMAINS) {
    Print("Domain Array Overflow, Increase MAX_DOMAINS!\n");
    FatalQuit();
  }
  for (int32_t d = 0; d < TheSource.DomainsCount; d++) weights[d] = 1;
  for (int32_t i = 0; i < c->DomainCount; i++) ExcludeDomain(c->Domains[i], weights);
  for (int32_t i = 0; i < n; i++) {
    int32_t d = AdvancedRand(Generator(c), TheSource.DomainsCount, weights, sizeof(int32_t),
                             &TheSource.Domains[0].Name.text, int32_t(sizeof(DomainSource)),
                             "Domäne wählen!"_cp, 0, 1, CallSite(), 1);
    c->Domains[c->DomainCount++] = d;
    ExcludeDomain(d, weights);
  }
}

// --- Schools ---

// A specialist gives up this many other schools, a diviner fewer; divination, which every
// wizard needs, is never given up.
constexpr int32_t FORBIDDEN_SCHOOLS = 2;
constexpr int32_t DIVINER_FORBIDDEN_SCHOOLS = 1;

bool UsesPreferedSchool(const Character* c) {
  return c->UseProfile && TheSource.Profiles[c->Profile].PreferedSchool != NamedSchool(&General);
}

int32_t ChooseSchool(Character* c, const int32_t* weights, int32_t count, const char* prompt) {
  return AdvancedRand(Generator(c), count, weights, sizeof(int32_t), &TheSource.Schools[0].Name.text,
                      int32_t(sizeof(SchoolSource)), prompt, 0, 1, CallSite(), 1);
}

// The forbidden schools, drawn among those that may be specialised in other than the specialist
// school, "Allgemein" and "Erkenntnis"; each drawn school loses its weight.
void ForbidSchools(Character* c, int32_t* weights) {
  int32_t divination = NamedSchool(&Divination);
  for (int32_t s = 0; s < TheSource.SchoolsCount - 1; s++)
    weights[s] = s != c->School && s != NamedSchool(&General) && s != divination;
  int32_t picks = c->School == divination ? DIVINER_FORBIDDEN_SCHOOLS : FORBIDDEN_SCHOOLS;
  for (int32_t p = 0; p < picks; p++) {
    int32_t school = ChooseSchool(c, weights, TheSource.SchoolsCount - 1,
                                  "Verbotene Schule wählen!\n"_cp);
    c->Forbidden[school] = 1;
    weights[school] = 0;
  }
}

bool Specialises(const Character* c, int32_t slot) {
  return TheSource.Chars[c->Classes[slot]].Specialize != 0;
}

// The specialisation and the specialist school; false without one.
bool ChooseSpecialistSchool(Character* c) {
  bool certain = UsesPreferedSchool(c);
  for (int32_t slot = 0; slot < c->ClassCount; slot++)
    if (TheSource.Chars[c->Classes[slot]].Specialize == 2) certain = true;
  if (!certain && RandRange(Generator(c), 0, 1,
                            "1: Spezialisierung auf Magierschule, 0 = Keine Spezialisierung\n",
                            0) != 1)
    return false;
  c->Specialist = 1;
  if (UsesPreferedSchool(c)) {
    c->School = TheSource.Profiles[c->Profile].PreferedSchool;
    return true;
  }
  // The last school of the list stands for no specialisation.
  char* prompt = c->Context.Prompt;
  int32_t used = 0;
  for (int32_t s = 0; s < TheSource.SchoolsCount - 1; s++)
    used += FormatText(prompt + used, size_t(CONTEXT_PROMPT_SIZE - used), "%d: %s\n", s,
                     TheSource.Schools[s].Name.text);
  FormatText(prompt + used, size_t(CONTEXT_PROMPT_SIZE - used), "%s", "Schule wählen\n"_cp);
  c->School = int32_t(RandRange(Generator(c), 0, uint32_t(TheSource.SchoolsCount - 2), prompt, 0));
  return true;
}

void DoSchools(Character* c, int32_t* weights) {
  c->Specialist = 0;
  bool any = false;
  for (int32_t slot = 0; slot < c->ClassCount; slot++) any = any || Specialises(c, slot);
  if (!any || !ChooseSpecialistSchool(c)) return;
  ForbidSchools(c, weights);
}

// --- Spells per day and known ---

// One step of a progression: the value from class level `at` on (or, for an exact row, at that
// level only). A value of -1 ends the steps.
struct Step {
  int32_t value = -1;
  int32_t at = 0;
};

// The level from which a row's steps count, by spell level e.
enum Base {
  ABSOLUTE,     // 0
  WIZARD_KNOWN, // 0 for e = 1, else 2e
  WIZARD_DAY,   // 1 for e = 1, else 2e
  ODD,          // 2e - 1
  BARD,         // 2 for e = 1, else 3e - 2
  PLUS_E,       // e
  QUARTER       // 4e - 4
};

enum Table { KNOWN, PER_DAY };

constexpr int32_t MAX_STEPS = 6;

// Rows of a SpellType apply in order, each later row overriding the earlier ones.
struct ProgressionRow {
  int32_t spellType;
  Table table;
  int32_t first, last;  // spell levels
  Base base;
  bool exact;
  Step steps[MAX_STEPS];
};

const ProgressionRow PROGRESSIONS[] = {
    // 0: the wizard's and the sorcerer's kind.
    {0, KNOWN, 0, 0, ABSOLUTE, false, {{4, 0}, {5, 2}, {6, 4}, {7, 6}, {8, 8}, {9, 10}}},
    {0, PER_DAY, 0, 0, ABSOLUTE, false, {{5, 0}, {6, 2}}},
    {0, KNOWN, 1, 9, WIZARD_KNOWN, false, {{1, 0}, {2, 1}, {3, 3}}},
    {0, KNOWN, 1, 5, WIZARD_KNOWN, false, {{4, 5}}},
    {0, KNOWN, 1, 2, WIZARD_KNOWN, false, {{5, 7}}},
    {0, KNOWN, 9, 9, ABSOLUTE, true, {{3, 20}}},
    {0, PER_DAY, 1, 9, WIZARD_DAY, false, {{3, 0}, {4, 1}, {5, 2}, {6, 3}}},
    {0, PER_DAY, 9, 9, ABSOLUTE, true, {{4, 19}, {6, 20}}},
    // 1: the cleric's kind.
    {1, PER_DAY, 0, 0, ABSOLUTE, false, {{3, 1}, {4, 2}}},
    {1, PER_DAY, 1, 9, ODD, false, {{1, 0}, {2, 1}, {3, 3}, {4, 6}}},
    {1, PER_DAY, 9, 9, ABSOLUTE, true, {{3, 19}, {4, 20}}},
    {1, PER_DAY, 8, 8, ABSOLUTE, true, {{4, 20}}},
    // 2: as 1, with a fifth spell.
    {2, PER_DAY, 0, 0, ABSOLUTE, false, {{3, 1}, {4, 2}, {5, 4}, {6, 7}}},
    {2, PER_DAY, 1, 9, ODD, false, {{1, 0}, {2, 1}, {3, 3}, {4, 6}, {5, 10}}},
    {2, PER_DAY, 9, 9, ABSOLUTE, true, {{3, 19}, {4, 20}}},
    {2, PER_DAY, 8, 8, ABSOLUTE, true, {{4, 20}}},
    // 4: the bard's kind.
    {4, KNOWN, 0, 0, ABSOLUTE, false, {{4, 1}, {5, 2}, {6, 3}}},
    {4, PER_DAY, 0, 0, ABSOLUTE, false, {{2, 0}, {3, 2}, {4, 14}}},
    {4, KNOWN, 1, 6, BARD, false, {{2, 0}, {3, 1}, {4, 3}}},
    {4, KNOWN, 1, 6, PLUS_E, false, {{5, 15}}},
    {4, PER_DAY, 1, 6, BARD, false, {{0, 0}, {1, 1}, {2, 2}, {3, 4}}},
    {4, PER_DAY, 1, 1, ABSOLUTE, false, {{3, 5}}},
    {4, PER_DAY, 1, 6, PLUS_E, false, {{4, 14}}},
    {4, PER_DAY, 6, 6, ABSOLUTE, true, {{3, 19}}},
    // 5: the paladin's and the ranger's kind.
    {5, PER_DAY, 1, 1, ABSOLUTE, false, {{0, 4}, {1, 6}, {2, 14}, {3, 18}}},
    {5, PER_DAY, 2, 2, ABSOLUTE, false, {{0, 8}, {1, 10}, {2, 16}, {3, 19}}},
    {5, PER_DAY, 3, 3, ABSOLUTE, false, {{0, 11}, {1, 12}, {2, 17}, {3, 19}}},
    {5, PER_DAY, 4, 4, ABSOLUTE, false, {{0, 14}, {1, 15}, {2, 19}, {3, 20}}},
    // 7
    {7, PER_DAY, 1, 1, ABSOLUTE, false, {{0, 1}, {1, 2}, {2, 7}}},
    {7, PER_DAY, 2, 2, ABSOLUTE, false, {{0, 3}, {1, 4}, {2, 9}}},
    {7, PER_DAY, 3, 3, ABSOLUTE, false, {{0, 5}, {1, 6}, {2, 10}}},
    {7, PER_DAY, 4, 4, ABSOLUTE, false, {{0, 7}, {1, 8}}},
    // 9
    {9, PER_DAY, 0, 0, ABSOLUTE, false, {{3, 0}}},
    {9, PER_DAY, 1, 5, QUARTER, false, {{0, 0}, {1, 1}, {2, 3}, {3, 7}}},
    // 10
    {10, PER_DAY, 1, 1, ABSOLUTE, false, {{0, 1}, {1, 2}}},
    {10, PER_DAY, 2, 2, ABSOLUTE, false, {{0, 3}, {1, 4}}},
    {10, PER_DAY, 3, 3, ABSOLUTE, false, {{1, 5}}},
};

int32_t BaseLevel(Base base, int32_t e) {
  switch (base) {
    case ABSOLUTE: return 0;
    case WIZARD_KNOWN: return e == 1 ? 0 : 2 * e;
    case WIZARD_DAY: return e == 1 ? 1 : 2 * e;
    case ODD: return 2 * e - 1;
    case BARD: return e == 1 ? 2 : 3 * e - 2;
    case PLUS_E: return e;
    case QUARTER: return 4 * e - 4;
  }
  return 0;
}

// The lowest score of the casting attribute that allows spells of that level.
int32_t ScoreNeeded(int32_t spellLevel) { return 10 + spellLevel; }

// Fills the slot's tables from its SpellType at level v; a level whose score is too low stays -1.
// score: none sets no limit.
void FillProgression(Character* c, int32_t slot, int32_t spellType, int32_t v,
                     const int32_t* score) {
  for (const ProgressionRow& row : PROGRESSIONS) {
    if (row.spellType != spellType) continue;
    int32_t* table = row.table == KNOWN ? c->SpellsKnown[slot] : c->SpellsPerDay[slot];
    for (int32_t e = row.first; e <= row.last; e++) {
      if (score && *score < ScoreNeeded(e)) continue;
      int32_t base = BaseLevel(row.base, e);
      for (const Step& step : row.steps) {
        if (step.value < 0) break;
        if (row.exact ? v == step.at : v >= base + step.at) table[e] = step.value;
      }
    }
  }
}

// ExtraSpells names spell levels; the ones outside 0 to 9 are clamped.
int32_t ClampSpellLevel(int32_t level) {
  return level < 0 ? 0 : level >= SPELL_LEVELS ? SPELL_LEVELS - 1 : level;
}

void AddBonusSpells(Character* c, int32_t slot, const CharSource& cls) {
  int32_t* perDay = c->SpellsPerDay[slot];
  if (cls.SpellAttr != -1) {
    int32_t modifier = *Modifier(c, cls.SpellAttr);
    for (int32_t s = 1; s < SPELL_LEVELS; s++)
      if (perDay[s] >= 0 && modifier >= s) perDay[s] += (modifier - s) / 4 + 1;
  }
  int32_t last = ClampSpellLevel(c->ExtraSpells[2]);
  for (int32_t h = ClampSpellLevel(c->ExtraSpells[1]); h <= last; h++)
    if (perDay[h] >= 0) perDay[h] += c->ExtraSpells[0];
  if (cls.SpellAttr == -1) return;
  int32_t score = *Score(c, cls.SpellAttr);
  for (int32_t g = 0; g < SPELL_LEVELS; g++) {
    if (score >= ScoreNeeded(g)) continue;
    c->SpellsKnown[slot][g] = -1;
    perDay[g] = -1;
  }
}

void CountSlotSpells(Character* c, int32_t slot) {
  const CharSource& cls = TheSource.Chars[c->Classes[slot]];
  const int32_t* score = cls.SpellAttr == -1 ? nullptr : Score(c, cls.SpellAttr);
  FillProgression(c, slot, cls.SpellType, c->PreEpicLevels[slot], score);
  AddBonusSpells(c, slot, cls);
  const int32_t* chosen = cls.SpontanCast ? c->SpellsKnown[slot] : c->SpellsPerDay[slot];
  for (int32_t l = 0; l < SPELL_LEVELS; l++) {
    // SpellsChosen holds MAX_CHOSEN_SPELLS per level, whatever the bonus spells add.
    int32_t count = chosen[l] < MAX_CHOSEN_SPELLS ? chosen[l] : MAX_CHOSEN_SPELLS;
    c->SpellsChosenCount[slot][l] = count;
    if (count >= 0 && l > c->MaxSpellLevel) c->MaxSpellLevel = l;
  }
}

void ClearSpellTables(Character* c) {
  for (int32_t slot = 0; slot < c->ClassCount; slot++)
    for (int32_t l = 0; l < SPELL_LEVELS; l++) {
      c->SpellsKnown[slot][l] = -1;
      c->SpellsChosenCount[slot][l] = -1;
      c->SpellsPerDay[slot][l] = -1;
    }
}

void ChooseMainCaster(Character* c) {
  if (c->MainCaster != 0) return;
  int32_t most = 0;
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    if (TheSource.Chars[c->Classes[slot]].SpellType == -1) continue;
    if (c->MainCaster == 0 || c->ClassLevels[slot] > most) {
      c->MainCaster = slot + 1;
      most = c->ClassLevels[slot];
    }
  }
}

// How a prestige class's levels raise the spellcasting of the classes it builds on, by its
// IncreaseSpellType: its first level that raises and every how many levels one does; whether
// above its tenth level only every second level raises (the odd ones, or the even ones for the
// divine caster of a class that raises both kinds); and whether a caster of the other kind
// (divine beside arcane) is raised as well.
struct CasterRaise {
  int32_t firstLevel, step;
  bool turnsAboveTenth, bothKinds;
};
constexpr CasterRaise CASTER_RAISES[] = {
    {1, 1, false, false},  // 0 raises nothing; the entry is never read
    {1, 1, false, false},  // every level
    {2, 1, false, false},  // from the second level on
    {2, 2, false, false},  // every second level
    {1, 1, true, true},    // an arcane and a divine caster, in turns above the tenth level
    {1, 1, true, false},   // every level, above the tenth every second
};
constexpr int32_t RAISE_KINDS = int32_t(sizeof CASTER_RAISES / sizeof CASTER_RAISES[0]);
constexpr int32_t TURNS_ABOVE = 10;
constexpr int32_t DIVINE_SPELL_TYPE2 = 2;

// A value the table does not know raises at every level, as every raising class once did.
const CasterRaise& RaiseOf(int32_t kind) {
  return CASTER_RAISES[kind > 0 && kind < RAISE_KINDS ? kind : 1];
}

// The levels of a prestige class of `levels` that raise one caster; turn 1 is the divine caster
// of a class that raises both kinds, 0 any other.
int32_t RaisedLevels(const CasterRaise& raise, int32_t levels, int32_t turn) {
  if (levels < raise.firstLevel) return 0;
  if (raise.turnsAboveTenth && levels > TURNS_ABOVE)
    return RaisedLevels(raise, TURNS_ABOVE, turn) + (levels - TURNS_ABOVE + 1 - turn) / 2;
  return (levels - raise.firstLevel) / raise.step + 1;
}

bool CastsDivine(const Character* c, int32_t slot) {
  return TheSource.Chars[c->Classes[slot]].SpellType2 == DIVINE_SPELL_TYPE2;
}

// The caster of the kind with the most class levels (the first of equal ones), -1 for none.
int32_t BestCasterOfKind(const Character* c, bool divine) {
  int32_t best = -1;
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    if (TheSource.Chars[c->Classes[slot]].SpellType == -1 || CastsDivine(c, slot) != divine)
      continue;
    if (best < 0 || c->ClassLevels[slot] > c->ClassLevels[best]) best = slot;
  }
  return best;
}

void RaiseCaster(Character* c, int32_t caster, int32_t slot, const CasterRaise& raise,
                 int32_t turn) {
  c->PreEpicLevels[caster] += RaisedLevels(raise, c->PreEpicLevels[slot], turn);
  c->ClassLevels[caster] += RaisedLevels(raise, c->ClassLevels[slot], turn);
}

// Prestige classes that raise a caster's spells add their raising levels to the main caster's,
// and a class that raises both kinds to the best caster of the other kind as well.
void AddPrestigeLevels(Character* c) {
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    int32_t kind = TheSource.Chars[c->Classes[slot]].IncreaseSpellType;
    if (!kind) continue;
    if (c->MainCaster == 0) {
      Print("Spellcaster Prestige Class without Spellcaster class is invalid\n");
      FatalQuitRep(1, c->Record);
    }
    int32_t m = c->MainCaster - 1;
    const CasterRaise& raise = RaiseOf(kind);
    int32_t turn = raise.bothKinds && CastsDivine(c, m) ? 1 : 0;
    int32_t other = raise.bothKinds ? BestCasterOfKind(c, turn == 0) : -1;
    RaiseCaster(c, m, slot, raise, turn);
    if (other >= 0) RaiseCaster(c, other, slot, raise, 1 - turn);
  }
}

// The SpellType whose casters get half their level as caster level, from level 4 on.
constexpr int32_t HALF_CASTER_TYPE = 5;
constexpr int32_t HALF_CASTER_FIRST_LEVEL = 4;

// --- Chosen spells ---

// The scratch arrays of a spell choice, one entry per spell record; and the spells on the slot's
// lists by level, the only ones a spell level can weigh: level l's are slotSpells[l * SpellsCount]
// on, levelCount[l] of them.
struct SpellWeights {
  int32_t* weight;
  int32_t* profileDone;
  int32_t* slotSpells;
  int32_t levelCount[SPELL_LEVELS];
};

int32_t ChooseSpell(Character* c, const int32_t* weights, const char* prompt) {
  return AdvancedRand(Generator(c), TheSource.SpellsCount, weights, sizeof(int32_t),
                      &TheSource.Spells[0].Name.text, int32_t(sizeof(SpellSource)), prompt, 0, 1,
                      CallSite(), 1);
}

bool IsForbidden(const Character* c, int32_t school) {
  return school >= 0 && school < SCHOOL_SLOTS && c->Forbidden[school];
}

// The spell's level on the class's list, -1 when it is not on it.
int32_t ListLevel(const SpellSource& spell, int32_t cls) {
  if (cls < 0) return -1;
  int32_t level = spell.ClassLevels[cls];
  return level >= 0 && level < SPELL_LEVELS ? level : -1;
}

// The cleric's list that a slot also draws from, -1 for none.
int32_t ClericListOf(const Character* c, int32_t slot) {
  return c->ClericList[slot] ? NamedClass(&Cleric) : -1;
}

void AddLevelSpell(SpellWeights* w, int32_t level, int32_t spell) {
  w->slotSpells[level * TheSource.SpellsCount + w->levelCount[level]++] = spell;
}

// Lists by level the spells on the slot class's list or on the cleric's list it also draws
// from: a spell on neither list at a level weighs nothing there.
void ListSlotSpells(const Character* c, int32_t slot, SpellWeights* w) {
  int32_t cls = c->Classes[slot];
  int32_t cleric = ClericListOf(c, slot);
  for (int32_t level = 0; level < SPELL_LEVELS; level++) w->levelCount[level] = 0;
  for (int32_t s = 0; s < TheSource.SpellsCount; s++) {
    const SpellSource& spell = TheSource.Spells[s];
    int32_t own = ListLevel(spell, cls);
    int32_t clerics = ListLevel(spell, cleric);
    if (own >= 0) AddLevelSpell(w, own, s);
    if (clerics >= 0 && clerics != own) AddLevelSpell(w, clerics, s);
  }
}

void WeighLevel(const Character* c, int32_t slot, int32_t level, const SpellWeights* w) {
  int32_t cls = c->Classes[slot];
  const CharSource& source = TheSource.Chars[cls];
  bool converts = source.SpontanConvert && !c->CasterOnly[slot];
  int32_t* weights = w->weight;
  memset(weights, 0, size_t(TheSource.SpellsCount) * sizeof(int32_t));
  const int32_t* listed = &w->slotSpells[level * TheSource.SpellsCount];
  for (int32_t i = 0; i < w->levelCount[level]; i++) {
    int32_t s = listed[i];
    const SpellSource& spell = TheSource.Spells[s];
    int32_t weight = 0;
    if (!source.Specialize || !IsForbidden(c, spell.Schule)) {
      int32_t p = spell.Probability + 1;
      weight = p * (p < 10 ? p : 10);
      if (c->Specialist == 1 && spell.Schule == c->School) weight *= 2;
    }
    if (converts && spell.Convert && spell.ClassLevels[cls] == level)
      weight = spell.Probability * spell.Probability / 4;
    weights[s] = weight;
  }
  if (!c->UseProfile) return;
  const ProfileSource& profile = TheSource.Profiles[c->Profile];
  for (int32_t i = 0; i < profile.SpellCount; i++)
    MultiplyCapped(&weights[profile.Spells[i][0]], c->ProfileBoost);
}

// A profile spell stops being offered once chosen as often as the profile lists it.
void CountProfileSpell(const Character* c, int32_t spell, SpellWeights* w) {
  const ProfileSource& profile = TheSource.Profiles[c->Profile];
  for (int32_t i = 0; i < profile.SpellCount; i++) {
    if (profile.Spells[i][0] != spell) continue;
    int32_t listed = profile.Spells[i][1];
    if (w->profileDone[spell] < listed && ++w->profileDone[spell] == listed) w->weight[spell] = 0;
    return;
  }
}

// A chosen spell weighs less for the next choices of its level, and a spontaneous caster never
// takes it twice.
void TakeSpell(const Character* c, int32_t slot, int32_t spell, SpellWeights* w) {
  if (c->UseProfile) CountProfileSpell(c, spell, w);
  if (TheSource.Chars[c->Classes[slot]].SpontanCast) w->weight[spell] = 0;
  w->weight[spell] = w->weight[spell] * 2 / 3;
}

// Chooses the level's spells from entry `first` on; the entries before it stay, and weigh as
// the level's chosen spells.
void ChooseLevelSpells(Character* c, int32_t slot, int32_t level, int32_t first,
                       SpellWeights* w) {
  int32_t* chosen = c->SpellsChosen[slot][level];
  // A caster whose list holds no spell of a level it casts (its class list emptied) has none
  // to draw.
  if (first < c->SpellsChosenCount[slot][level] && w->levelCount[level] == 0) {
    Print("No Spells of Level %d for Class %s in %s or %s\n", level,
          TheSource.Chars[c->Classes[slot]].Name.Text(), SPELL_TABLE_PATH, CLASS_LIST_TABLE_PATH);
    CreationDeadEnd(c->Record);
  }
  for (int32_t n = 0; n < first; n++) TakeSpell(c, slot, chosen[n], w);
  for (int32_t n = first; n < c->SpellsChosenCount[slot][level]; n++) {
    chosen[n] = ChooseSpell(c, w->weight, "Zauberspruch wählen!\n"_cp);
    TakeSpell(c, slot, chosen[n], w);
  }
}

// A specialist casts one more spell of the specialist school on every level it has.
bool GetsSchoolSpell(const Character* c, int32_t slot, int32_t level) {
  const CharSource& source = TheSource.Chars[c->Classes[slot]];
  if (!c->Specialist || !source.Specialize || source.SpellAttr == -1) return false;
  if (IsForbidden(c, c->School) || *Score(c, source.SpellAttr) - 10 < level) return false;
  return c->SpellsChosenCount[slot][level] >= 0;
}

// The extra slot counts; a spell is chosen for it when `choose` is set and the level has room.
void AddSchoolSpell(Character* c, int32_t slot, int32_t level, bool choose, int32_t* weights) {
  int32_t cls = c->Classes[slot];
  int32_t* count = &c->SpellsChosenCount[slot][level];
  c->SpellsPerDay[slot][level]++;
  // The slot counts, but a full level has no room for its spell.
  if (*count >= MAX_CHOSEN_SPELLS) return;
  if (choose) {
    for (int32_t s = 0; s < TheSource.SpellsCount; s++) {
      const SpellSource& spell = TheSource.Spells[s];
      weights[s] = spell.Schule == c->School && spell.ClassLevels[cls] == level
                       ? AtLeastOne(weights[s])
                       : 0;
    }
    c->SpellsChosen[slot][level][*count] =
        ChooseSpell(c, weights, "Zauberspruch (Spezialisierte Schule) wählen!\n"_cp);
  }
  (*count)++;
}

bool IsCharacterDomain(const Character* c, int32_t domain) {
  for (int32_t i = 0; i < c->DomainCount; i++)
    if (c->Domains[i] == domain) return true;
  return false;
}

// Domain spells go up to the highest level of the class's own spells, (class level + 1) / 2.
int32_t HighestDomainLevel(const Character* c, int32_t slot) {
  int32_t highest = Min((c->ClassLevels[slot] + 1) / 2, SPELL_LEVELS - 1);
  return Min(highest, c->WE - 10);
}

// The domain spells come with a domain class's own levels, from the domains the character holds.
bool ChoosesDomainSpells(const Character* c, int32_t slot) {
  return TheSource.Chars[c->Classes[slot]].Domains && !c->CasterOnly[slot] && c->DomainCount > 0;
}

// The domain spells of the levels from `first` up to the slot's highest.
void ChooseDomainSpells(Character* c, int32_t slot, int32_t first, int32_t* weights) {
  for (int32_t j = first; j <= HighestDomainLevel(c, slot); j++) {
    for (int32_t s = 0; s < TheSource.SpellsCount; s++) {
      const SpellSource& spell = TheSource.Spells[s];
      bool ours = false;
      for (int32_t d = 0; d < spell.DomainCount && d < SPELL_DOMAINS; d++)
        ours = ours || IsCharacterDomain(c, spell.Domaene[d]);
      weights[s] = ours && spell.DomaeneL == j ? spell.Probability * spell.Probability : 0;
    }
    c->DomainSpells[j - 1] = ChooseSpell(c, weights, "Domänenzauber wählen!\n"_cp);
    c->DomainSpellCount = j;
  }
}

void ChooseSlotSpells(Character* c, int32_t slot, SpellWeights* w) {
  for (int32_t s = 0; s < TheSource.SpellsCount; s++) w->profileDone[s] = 0;
  ListSlotSpells(c, slot, w);
  for (int32_t level = 0; level < SPELL_LEVELS; level++) {
    WeighLevel(c, slot, level, w);
    ChooseLevelSpells(c, slot, level, 0, w);
    if (GetsSchoolSpell(c, slot, level)) AddSchoolSpell(c, slot, level, true, w->weight);
  }
  if (ChoosesDomainSpells(c, slot)) ChooseDomainSpells(c, slot, 1, w->weight);
}

// After added levels: the spells already chosen stay, the new entries of every level are chosen
// as at creation. A level that had spells has its school spell among them already.
void ChooseAddedSlotSpells(Character* c, int32_t slot, const int32_t* oldCounts,
                           SpellWeights* w) {
  for (int32_t s = 0; s < TheSource.SpellsCount; s++) w->profileDone[s] = 0;
  ListSlotSpells(c, slot, w);
  for (int32_t level = 0; level < SPELL_LEVELS; level++) {
    int32_t kept = Max(0, oldCounts[level]);
    bool school = GetsSchoolSpell(c, slot, level);
    if (school && kept > 0) AddSchoolSpell(c, slot, level, false, w->weight);
    WeighLevel(c, slot, level, w);
    ChooseLevelSpells(c, slot, level, Min(kept, c->SpellsChosenCount[slot][level]), w);
    if (school && kept == 0) AddSchoolSpell(c, slot, level, true, w->weight);
  }
  if (ChoosesDomainSpells(c, slot))
    ChooseDomainSpells(c, slot, c->DomainSpellCount + 1, w->weight);
}

}  // namespace

void DoDomainsSpecial(Character* c) {
  DoDomains(c, 0, c->Context.StageWeights);
  DoSchools(c, c->Context.StageWeights);
}

void CalculateSpellCount(Character* c) {
  int32_t levels[MAX_CLASSES], preEpic[MAX_CLASSES];
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    levels[slot] = c->ClassLevels[slot];
    preEpic[slot] = c->PreEpicLevels[slot];
  }
  // A character's first pass counts its epic levels too, so that the later feat choice sees the
  // highest spell level they give; the last pass gives the counts that stand.
  int32_t passes = c->IsMonster ? 1 : 2;
  for (int32_t pass = 0; pass < passes; pass++) {
    ClearSpellTables(c);
    bool full = pass + 1 < passes;
    for (int32_t slot = 0; slot < c->ClassCount; slot++) {
      c->ClassLevels[slot] = levels[slot];
      c->PreEpicLevels[slot] = full ? levels[slot] : preEpic[slot];
    }
    ChooseMainCaster(c);
    AddPrestigeLevels(c);
    for (int32_t slot = 0; slot < c->ClassCount; slot++)
      if (c->PreEpicLevels[slot] > 0) CountSlotSpells(c, slot);
  }
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    c->CasterLevels[slot] = c->ClassLevels[slot];
    if (TheSource.Chars[c->Classes[slot]].SpellType != HALF_CASTER_TYPE) continue;
    int32_t v = c->PreEpicLevels[slot];
    c->CasterLevels[slot] = v >= HALF_CASTER_FIRST_LEVEL ? v / 2 : 0;
  }
  // The prestige levels counted for the main caster's spells are no levels of its class, also
  // for a mixed creature that gains levels.
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    c->ClassLevels[slot] = levels[slot];
    c->PreEpicLevels[slot] = preEpic[slot];
  }
}

void CalculateSpells(Character* c) {
  SpellWeights w{c->Context.StageWeights, c->Context.StageWeights2, c->Context.SlotSpells, {}};
  for (int32_t slot = 0; slot < c->ClassCount; slot++) ChooseSlotSpells(c, slot, &w);
}

void DoAddedDomains(Character* c, int32_t oldClassCount) {
  DoDomains(c, oldClassCount, c->Context.StageWeights);
}

void CalculateAddedSpells(Character* c) {
  int32_t oldCounts[MAX_CLASSES][SPELL_LEVELS];
  memcpy(oldCounts, c->SpellsChosenCount, sizeof oldCounts);
  CalculateSpellCount(c);
  SpellWeights w{c->Context.StageWeights, c->Context.StageWeights2, c->Context.SlotSpells, {}};
  for (int32_t slot = 0; slot < c->ClassCount; slot++)
    ChooseAddedSlotSpells(c, slot, oldCounts[slot], &w);
}

}  // namespace ZUV_RT
