// Spells of many characters of the shipped data: the counts follow the tables and the choices
// keep the rules on domains and schools, also after added levels; the psionic classes know the
// powers and have the power points of their tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp1252_literal.h"
#include "ruledb/lookup.h"
#include "tests/generator/shipped_characters.h"

using namespace debugspace;

namespace {

using SpellInvariants = shipped::ShippedCharacters;

// A wizard casts 9th-level spells from class level 17 (before epic levels) with Int 19.
constexpr int32_t NINTH_LEVEL = 9;
constexpr int32_t WIZARD_LEVEL_FOR_NINTH = 17;
constexpr int32_t SCORE_FOR_NINTH = 19;

bool HasDomain(const Character* c, const char* name) {
  int32_t domain = FindDomain(name);
  for (int32_t i = 0; i < c->DomainCount; i++)
    if (c->Domains[i] == domain) return true;
  return false;
}

void ExpectNoOpposedDomains(const Character* c, const std::string& at) {
  EXPECT_FALSE(HasDomain(c, "Gutes") && HasDomain(c, "Böses"_cp)) << at;
  EXPECT_FALSE(HasDomain(c, "Chaos") && HasDomain(c, "Ordnung")) << at;
}

void ExpectSlotSpellsFit(const Character* c, int32_t slot, const std::string& at) {
  const CharSource& cls = TheSource.Chars[c->Classes[slot]];
  if (cls.SpellType == -1 || cls.PowerType != 0) return;
  for (int32_t l = 0; l < SPELL_LEVELS; l++) {
    int32_t chosen = c->SpellsChosenCount[slot][l];
    EXPECT_LE(chosen, MAX_CHOSEN_SPELLS) << at;
    if (!cls.SpontanCast) {
      EXPECT_LE(chosen, c->SpellsPerDay[slot][l]) << at << " level " << l;
    }
    if (!cls.Specialize || !c->Specialist) continue;
    for (int32_t n = 0; n < chosen; n++) {
      int32_t school = TheSource.Spells[c->SpellsChosen[slot][l][n]].Schule;
      EXPECT_FALSE(school >= 0 && school < SCHOOL_SLOTS && c->Forbidden[school])
          << at << " " << TheSource.Spells[c->SpellsChosen[slot][l][n]].Name.text;
    }
  }
}

// Int when the spells were counted: the epic feat that raises it runs its script later.
int32_t IntelligenceAtCount(const Character* c) {
  return c->IN - CountFeat(c, FindFeatExactly("GroßeIntelligenz"_cp), c->FeatCount);
}

void ExpectWizardReachesNinth(const Character* c, int32_t wizard, const std::string& at) {
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    if (c->Classes[slot] != wizard) continue;
    if (c->PreEpicLevels[slot] < WIZARD_LEVEL_FOR_NINTH || IntelligenceAtCount(c) < SCORE_FOR_NINTH) return;
    EXPECT_GT(c->SpellsChosenCount[slot][NINTH_LEVEL], 0) << at;
  }
}

// Wisdom when the domain spells were chosen: the epic feat that raises it runs its script later.
int32_t WisdomAtCount(const Character* c) {
  return c->WE - CountFeat(c, FindFeatExactly("GroßeWeisheit"_cp), c->FeatCount);
}

// Domain spells go up to the highest level of the class's own spells, (class level + 1) / 2.
int32_t HighestDomainLevel(const Character* c, int32_t slot) {
  int32_t highest = (c->ClassLevels[slot] + 1) / 2;
  if (highest > NINTH_LEVEL) highest = NINTH_LEVEL;
  return highest < WisdomAtCount(c) - 10 ? highest : WisdomAtCount(c) - 10;
}

// A domain class taken by added levels has no domains to choose from.
bool ChoosesDomainSpells(const Character* c, int32_t slot) {
  return TheSource.Chars[c->Classes[slot]].Domains && !c->CasterOnly[slot] && c->DomainCount > 0;
}

// No domain spell above the highest level of a domain class; each of its level.
void ExpectDomainSpellsWithinTheClassLevel(const Character* c, const std::string& at) {
  int32_t highest = 0;
  for (int32_t slot = 0; slot < c->ClassCount; slot++)
    if (ChoosesDomainSpells(c, slot) && (c->ClassLevels[slot] + 1) / 2 > highest)
      highest = (c->ClassLevels[slot] + 1) / 2;
  EXPECT_LE(c->DomainSpellCount, highest) << at;
  for (int32_t j = 1; j <= c->DomainSpellCount && j <= NINTH_LEVEL; j++)
    EXPECT_EQ(TheSource.Spells[c->DomainSpells[j - 1]].DomaeneL, j) << at << " level " << j;
}

// By the 3.5 rules a specialist forbids two schools, a diviner one, never divination.
void ExpectForbiddenSchools(const Character* c, const std::string& at) {
  int32_t divination = FindSchool("Erkenntnis");
  int32_t forbidden = 0;
  for (int32_t s = 0; s < TheSource.SchoolsCount; s++) forbidden += c->Forbidden[s];
  if (!c->Specialist) {
    EXPECT_EQ(forbidden, 0) << at;
    return;
  }
  EXPECT_EQ(forbidden, c->School == divination ? 1 : 2) << at;
  EXPECT_EQ(c->Forbidden[divination], 0) << at;
  EXPECT_EQ(c->Forbidden[c->School], 0) << at;
}

TEST_F(SpellInvariants, CastersKeepTheSpellRules) {
  int32_t wizard = FindChar("Magier");
  ASSERT_GE(wizard, 0);
  for (shipped::Band band : shipped::HG_BANDS) {
    for (int32_t i = 0; i < shipped::CHARACTERS_PER_BAND; i++) {
      int32_t hg = band.low + i % (band.high - band.low + 1);
      const Character* c = Create(shipped::CLASSES, hg, i);
      std::string at = Where(shipped::CLASSES, hg, i);
      ExpectNoOpposedDomains(c, at);
      for (int32_t slot = 0; slot < c->ClassCount; slot++) ExpectSlotSpellsFit(c, slot, at);
      ExpectWizardReachesNinth(c, wizard, at);
      ExpectDomainSpellsWithinTheClassLevel(c, at);
      ExpectForbiddenSchools(c, at);
      if (HasFailure()) return;
    }
  }
}

constexpr int32_t CHARACTERS_PER_CLASS = 300;

bool IsCaster(const CharSource& cls) { return cls.SpellType != -1 && cls.PowerType == 0; }

bool OnLevel(const Character* c, int32_t slot, int32_t spell, int32_t level) {
  const SpellSource& s = TheSource.Spells[spell];
  int32_t cleric = FindChar("Kleriker");
  return s.ClassLevels[c->Classes[slot]] == level ||
         (c->ClericList[slot] && s.ClassLevels[cleric] == level);
}

// Every chosen spell is of its class and level, and the domain spells reach the highest level.
void ExpectChosenSpellsFit(const Character* c, const std::string& at) {
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    if (!IsCaster(TheSource.Chars[c->Classes[slot]])) continue;
    for (int32_t l = 0; l < SPELL_LEVELS; l++)
      for (int32_t n = 0; n < c->SpellsChosenCount[slot][l]; n++) {
        int32_t spell = c->SpellsChosen[slot][l][n];
        EXPECT_TRUE(OnLevel(c, slot, spell, l))
            << at << " slot " << slot << " level " << l << " " << TheSource.Spells[spell].Name.text;
      }
    if (ChoosesDomainSpells(c, slot)) {
      EXPECT_GE(c->DomainSpellCount, HighestDomainLevel(c, slot)) << at;
    }
  }
  ExpectDomainSpellsWithinTheClassLevel(c, at);
}

// The spells of every slot: counts, per day and the chosen ones, then the domain spells.
std::vector<int32_t> SpellsOf(const Character* c) {
  std::vector<int32_t> spells;
  for (int32_t slot = 0; slot < c->ClassCount; slot++)
    for (int32_t l = 0; l < SPELL_LEVELS; l++) {
      spells.push_back(c->SpellsChosenCount[slot][l]);
      spells.push_back(c->SpellsPerDay[slot][l]);
      for (int32_t n = 0; n < c->SpellsChosenCount[slot][l]; n++)
        spells.push_back(c->SpellsChosen[slot][l][n]);
    }
  spells.push_back(c->DomainSpellCount);
  for (int32_t j = 0; j < c->DomainSpellCount && j < SPELL_LEVELS; j++)
    spells.push_back(c->DomainSpells[j]);
  return spells;
}

// The record of the changed character, read back as from a saved file, gives the same spells.
void ExpectReproducedSpells(Character* c, const std::string& at) {
  std::vector<int32_t> spells = SpellsOf(c);
  c->Record->ReplayFlag = 1;
  c->Record->HitPoints = HIT_POINTS_UNSET;
  CreateCharacter(c, 0);
  EXPECT_EQ(SpellsOf(c), spells) << at;
}

// One character in this many is made again from its record.
constexpr int32_t REPRODUCED_EVERY = 10;

TEST_F(SpellInvariants, AddedLevelsBringSpellsOfTheirClassAndLevel) {
  for (int32_t cls = 0; cls < TheSource.CharsCount; cls++) {
    const CharSource& source = TheSource.Chars[cls];
    if (!IsCaster(source) || source.Prest || source.Probability == 0) continue;
    shipped::OnlyClass only(cls);
    int32_t kind = source.NPC ? shipped::NPC : shipped::CLASSES;
    for (int32_t i = 0; i < CHARACTERS_PER_CLASS; i++) {
      int32_t hg = i % 18;
      Character* c = Create(kind, hg, i);
      std::string at = Where(kind, hg, i) + " " + source.Name.text;
      AddLevels(c, 1 + i % 3, 0);
      ExpectChosenSpellsFit(c, at);
      if (i % REPRODUCED_EVERY == 0) ExpectReproducedSpells(c, at);
      if (HasFailure()) return;
    }
  }
}

// The class tables: power points and powers known by class level 1 to 20.
const int32_t PSION_POINTS[] = {2,   6,   11,  17,  25,  35,  46,  58,  72,  88,
                                106, 126, 147, 170, 195, 221, 250, 280, 311, 343};
const int32_t PSYCHIC_WARRIOR_POINTS[] = {0,  1,  3,  5,  7,  11, 15,  19,  23,  27,
                                          35, 43, 51, 59, 67, 79, 91, 103, 115, 127};

// Powers known of the power levels 1 to 9 at class level v.
std::vector<int32_t> PsionKnown(int32_t v) {
  std::vector<int32_t> known(SPELL_LEVELS, -1);
  known[0] = 0;
  known[1] = v == 1 ? 3 : 5;
  for (int32_t a = 2; a < SPELL_LEVELS; a++) {
    int32_t few = a < 6 ? 2 : 1;
    if (v == 2 * a - 1) known[a] = few;
    if (v >= 2 * a) known[a] = few + 2;
  }
  if (v == 19) known[9] = 4;
  if (v == 20) known[9] = 6;
  return known;
}

std::vector<int32_t> PsychicWarriorKnown(int32_t v) {
  std::vector<int32_t> known(SPELL_LEVELS, -1);
  known[0] = 0;
  for (int32_t a = 1; a <= 6; a++) {
    int32_t first = 3 * a - 2;
    if (v >= first) known[a] = v - first + 1 < 3 ? v - first + 1 : 3;
  }
  if (v == 19) known[6] = 4;
  if (v == 20) known[6] = 5;
  return known;
}

// The wilder learns one power every second level from the psion's list, each new power level's
// first as it opens: one more at 2, then one at every even level.
std::vector<int32_t> WilderKnown(int32_t v) {
  std::vector<int32_t> known(SPELL_LEVELS, -1);
  known[0] = 0;
  known[1] = v == 1 ? 1 : 2;
  for (int32_t a = 2; a < SPELL_LEVELS; a++)
    if (v >= 2 * a) known[a] = 1;
  if (v == 20) known[9] = 2;
  return known;
}

// A power level needs a key score of 10 + the level, as a spell level does.
std::vector<int32_t> LevelsTheKeyScoreAllows(const Character* c, int32_t key,
                                            std::vector<int32_t> known) {
  for (int32_t d = 0; d < SPELL_LEVELS; d++)
    if ((&c->ST)[key] < d + 10) known[size_t(d)] = -1;
  return known;
}

// The psion's power attribute allows its highest power level, or is its key attribute.
void ExpectDisciplineAllowsTheHighestLevel(const Character* c, const std::vector<int32_t>& known,
                                           int32_t key, const std::string& at) {
  int32_t highest = 0;
  for (int32_t l = 0; l < SPELL_LEVELS; l++)
    if (known[size_t(l)] > 0) highest = l;
  bool any = false;
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) any = any || (&c->ST)[a] >= highest + 10;
  if (any) {
    EXPECT_GE((&c->ST)[c->Discipline], highest + 10) << at;
  } else {
    EXPECT_EQ(c->Discipline, key) << at;
  }
}

// The powers of a level the character ends with: the table's, unless its scores allow fewer
// powers of the level (a power needs a score of its attribute of 10 + its level), or a psion's
// power attribute allows none of them for the level's last pick.
std::vector<int32_t> PowersTheScoresAllow(const Character* c, int32_t kind,
                                          std::vector<int32_t> known) {
  bool psion = kind == 1;
  for (int32_t d = 0; d < SPELL_LEVELS; d++) {
    int32_t& count = known[size_t(d)];
    if (count <= 0) continue;
    int32_t fitting = 0, discipline = 0;
    for (int32_t p = 0; p < TheSource.PowersCount; p++) {
      const PowerSource& power = TheSource.Powers[p];
      if ((kind == 2 ? power.PsychicW : power.Psion) != d) continue;
      if (power.Attribute < 0 || power.Attribute >= ATTRIBUTE_COUNT) continue;
      if ((&c->ST)[power.Attribute] < d + 10) continue;
      fitting++;
      discipline += power.Attribute == c->Discipline;
    }
    if (psion && discipline == 0) count--;
    if (fitting < count) count = fitting;
  }
  return known;
}

std::vector<int32_t> Row(const int32_t* values) { return {values, values + SPELL_LEVELS}; }

TEST_F(SpellInvariants, PsionicClassesKnowTheirTablesPowers) {
  for (const char* name : {"Psion", "PsychischerKrieger", "Wilder"}) {
    int32_t cls = FindChar(name);
    ASSERT_GE(cls, 0) << name;
    int32_t kind = TheSource.Chars[cls].PowerType;
    bool psion = kind == 1;
    int32_t key = TheSource.Chars[cls].SpellAttr;
    shipped::OnlyClass only(cls);
    for (int32_t i = 0; i < CHARACTERS_PER_CLASS; i++) {
      int32_t hg = i % 20;
      Character* c = Create(shipped::CLASSES, hg, i);
      std::string at = Where(shipped::CLASSES, hg, i) + " " + name;
      ASSERT_EQ(c->Classes[0], cls) << at;
      int32_t v = c->ClassLevels[0];
      std::vector<int32_t> table = kind == 1   ? PsionKnown(v)
                                   : kind == 2 ? PsychicWarriorKnown(v)
                                               : WilderKnown(v);
      // Races, feats, templates and items add power points of their own before or after the
      // class's share, and later stages raise the scores the powers were chosen by: the stage
      // runs again on the finished character, to show the class's share and the powers its
      // scores allow.
      c->PowerPoints = 0;
      DoPowers(c);
      std::vector<int32_t> known = LevelsTheKeyScoreAllows(c, key, table);
      EXPECT_EQ(Row(c->SpellsKnown[0]), known) << at;
      if (psion) ExpectDisciplineAllowsTheHighestLevel(c, table, key, at);
      EXPECT_EQ(Row(c->SpellsChosenCount[0]), PowersTheScoresAllow(c, kind, known)) << at;
      int32_t modifier = (&c->MST)[psion ? c->Discipline : key];
      int32_t bonus = modifier > 0 ? modifier * v / 2 : 0;
      EXPECT_EQ(c->PowerPoints, (kind == 2 ? PSYCHIC_WARRIOR_POINTS : PSION_POINTS)[v - 1] + bonus)
          << at;
      if (HasFailure()) return;
    }
  }
}

}  // namespace
