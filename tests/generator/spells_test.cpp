// Spells per day and known by progression type, bonus spells, their limits, the main caster
// and prestige levels, the domain choice and the forbidden schools.
#include <algorithm>
#include <vector>

#include "tests/generator/generator_test_support.h"

using namespace debugspace;

namespace {

constexpr int32_t NONE = -1;
constexpr int32_t INTELLIGENCE = 3;

class SpellCount : public SmallRules {
 protected:
  // A class of the progression type at the level; spellAttr -1 sets no score limit and gives
  // no bonus spells.
  void Caster(int32_t spellType, int32_t level, int32_t spellAttr = NONE, int32_t spontan = 0) {
    CharSource& cls = TheSource.Chars[WIZARD];
    cls.SpellType = spellType;
    cls.SpellAttr = spellAttr;
    cls.SpontanCast = spontan;
    GiveClass(WIZARD, level);
    c->PreEpicLevels[0] = level;
  }
  void Scores(int32_t score) {
    c->IN = score;
    c->MIN = (score - 10) / 2;
  }
  std::vector<int32_t> Row(const int32_t* values) { return {values, values + SPELL_LEVELS}; }
};

struct Progression {
  int32_t spellType, level;
  std::vector<int32_t> perDay, known;
};

// Spells per day and known as the class tables of the wizard (1), cleric (2), sorcerer (0),
// bard (4), and paladin and ranger (5) give them, before bonus spells.
TEST_F(SpellCount, ProgressionsFollowTheClassTables) {
  const std::vector<int32_t> none(SPELL_LEVELS, NONE);
  const Progression cases[] = {
      {1, 1, {3, 1, -1, -1, -1, -1, -1, -1, -1, -1}, none},
      {1, 4, {4, 3, 2, -1, -1, -1, -1, -1, -1, -1}, none},
      {1, 11, {4, 4, 4, 4, 3, 2, 1, -1, -1, -1}, none},
      {1, 20, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, none},
      {2, 1, {3, 1, -1, -1, -1, -1, -1, -1, -1, -1}, none},
      {2, 4, {5, 3, 2, -1, -1, -1, -1, -1, -1, -1}, none},
      {2, 11, {6, 5, 4, 4, 3, 2, 1, -1, -1, -1}, none},
      {2, 20, {6, 5, 5, 5, 5, 5, 4, 4, 4, 4}, none},
      {0, 1, {5, 3, -1, -1, -1, -1, -1, -1, -1, -1}, {4, 2, -1, -1, -1, -1, -1, -1, -1, -1}},
      {0, 4, {6, 6, 3, -1, -1, -1, -1, -1, -1, -1}, {6, 3, 1, -1, -1, -1, -1, -1, -1, -1}},
      {0, 11, {6, 6, 6, 6, 6, 4, -1, -1, -1, -1}, {9, 5, 5, 4, 3, 2, -1, -1, -1, -1}},
      {0, 20, {6, 6, 6, 6, 6, 6, 6, 6, 6, 6}, {9, 5, 5, 4, 4, 4, 3, 3, 3, 3}},
      {4, 1, {2, -1, -1, -1, -1, -1, -1, -1, -1, -1}, {4, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
      {4, 4, {3, 2, 0, -1, -1, -1, -1, -1, -1, -1}, {6, 3, 2, -1, -1, -1, -1, -1, -1, -1}},
      {4, 5, {3, 3, 1, -1, -1, -1, -1, -1, -1, -1}, {6, 4, 3, -1, -1, -1, -1, -1, -1, -1}},
      {4, 11, {3, 3, 3, 3, 1, -1, -1, -1, -1, -1}, {6, 4, 4, 4, 3, -1, -1, -1, -1, -1}},
      {4, 15, {4, 4, 3, 3, 3, 2, -1, -1, -1, -1}, {6, 4, 4, 4, 4, 3, -1, -1, -1, -1}},
      {4, 20, {4, 4, 4, 4, 4, 4, 4, -1, -1, -1}, {6, 5, 5, 5, 5, 5, 4, -1, -1, -1}},
      {5, 1, none, none},
      {5, 4, {-1, 0, -1, -1, -1, -1, -1, -1, -1, -1}, none},
      {5, 11, {-1, 1, 1, 0, -1, -1, -1, -1, -1, -1}, none},
      {5, 17, {-1, 2, 2, 2, 1, -1, -1, -1, -1, -1}, none},
      {5, 20, {-1, 3, 3, 3, 3, -1, -1, -1, -1, -1}, none},
  };
  for (const Progression& p : cases) {
    ResetCharacter(c);
    Caster(p.spellType, p.level);
    CalculateSpellCount(c);
    // Case messages go through the expectations: a trace would keep a block of the test
    // framework alive beyond the test.
    int32_t kind = p.spellType * 100 + p.level;
    EXPECT_EQ(Row(c->SpellsPerDay[0]), p.perDay) << kind;
    EXPECT_EQ(Row(c->SpellsKnown[0]), p.known) << kind;
    EXPECT_EQ(Row(c->SpellsChosenCount[0]), p.perDay) << kind;  // a prepared caster
  }
}

struct Bonus {
  int32_t score;
  std::vector<int32_t> perDay;
};

// A wizard of level 20 with Intelligence 12, 18 and 30: the levels the score allows, plus the
// bonus spells of the modifier.
TEST_F(SpellCount, BonusSpellsFollowTheCastingAttribute) {
  const Bonus cases[] = {
      {12, {4, 5, 4, -1, -1, -1, -1, -1, -1, -1}},
      {18, {4, 5, 5, 5, 5, 4, 4, 4, 4, -1}},
      {30, {4, 7, 7, 6, 6, 6, 6, 5, 5, 5}},
  };
  for (const Bonus& b : cases) {
    ResetCharacter(c);
    Caster(1, 20, INTELLIGENCE);
    Scores(b.score);
    CalculateSpellCount(c);
    EXPECT_EQ(Row(c->SpellsPerDay[0]), b.perDay) << b.score;
    EXPECT_EQ(c->MaxSpellLevel, b.score >= 19 ? 9 : b.score - 10) << b.score;
  }
}

TEST_F(SpellCount, SpontaneousCastersChooseAsManyAsTheyKnow) {
  Caster(0, 20, INTELLIGENCE, 1);
  Scores(19);
  CalculateSpellCount(c);
  EXPECT_EQ(Row(c->SpellsChosenCount[0]), Row(c->SpellsKnown[0]));
  EXPECT_EQ(c->SpellsKnown[0][9], 3);
  Scores(18);
  CalculateSpellCount(c);
  EXPECT_EQ(c->SpellsKnown[0][9], NONE);
  EXPECT_EQ(c->SpellsPerDay[0][9], NONE);
}

// Bonus and extra spells may pass the ten places of a level; the chosen spells stay within
// them, and extra spells for levels outside 0 to 9 land on the levels that exist.
TEST_F(SpellCount, ChosenSpellsStayWithinTheirPlaces) {
  Caster(1, 20);
  c->ExtraSpells[0] = 8;
  c->ExtraSpells[1] = -3;
  c->ExtraSpells[2] = 40;
  CalculateSpellCount(c);
  for (int32_t l = 0; l < SPELL_LEVELS; l++) {
    EXPECT_EQ(c->SpellsPerDay[0][l], 12);
    EXPECT_EQ(c->SpellsChosenCount[0][l], MAX_CHOSEN_SPELLS);
  }
}

TEST_F(SpellCount, PrestigeLevelsRaiseTheMainCaster) {
  Caster(1, 5);
  GiveClass(FIGHTER, 3);  // a prestige class of casters
  c->PreEpicLevels[1] = 3;
  TheSource.Chars[FIGHTER].SpellType = NONE;
  TheSource.Chars[FIGHTER].IncreaseSpellType = 1;
  CalculateSpellCount(c);
  EXPECT_EQ(c->MainCaster, 1);
  EXPECT_EQ(Row(c->SpellsPerDay[0]), (std::vector<int32_t>{4, 4, 3, 3, 2, -1, -1, -1, -1, -1}));
  EXPECT_EQ(c->CasterLevels[0], 8);
  EXPECT_EQ(c->ClassLevels[0], 5);
  EXPECT_EQ(c->PreEpicLevels[0], 5);
}

// A wizard 5 and cleric 3 with a prestige class by its IncreaseSpellType: every level, from the
// second level (eldritch knight), every second level (cosmic descryer), an arcane and a divine
// caster in turns above the tenth level (mystic theurge), every level and above the tenth
// every second (cerebremancer).
TEST_F(SpellCount, PrestigeLevelsRaiseTheirCastersByTheirTable) {
  struct Case {
    int32_t increase, levels, wizard, cleric;
  } cases[] = {{1, 3, 8, 3},    {2, 1, 5, 3},     {2, 10, 14, 3},   {3, 5, 7, 3},
               {4, 4, 9, 7},    {4, 13, 17, 14},  {5, 13, 17, 3}};
  for (const Case& k : cases) {
    ResetCharacter(c);
    Caster(1, 5);
    GiveClass(CLERIC, 3);
    GiveClass(FIGHTER, k.levels);
    c->PreEpicLevels[1] = 3;
    c->PreEpicLevels[2] = k.levels;
    TheSource.Chars[CLERIC].SpellType = 2;
    TheSource.Chars[CLERIC].SpellType2 = 2;
    TheSource.Chars[CLERIC].SpellAttr = NONE;
    TheSource.Chars[FIGHTER].SpellType = NONE;
    TheSource.Chars[FIGHTER].IncreaseSpellType = k.increase;
    CalculateSpellCount(c);
    EXPECT_EQ(c->MainCaster, 1);
    EXPECT_EQ(c->CasterLevels[0], k.wizard) << k.increase << " " << k.levels;
    EXPECT_EQ(c->CasterLevels[1], k.cleric) << k.increase << " " << k.levels;
    EXPECT_EQ(c->ClassLevels[0], 5);
    EXPECT_EQ(c->ClassLevels[1], 3);
  }
}

TEST_F(SpellCount, HalfCastersCastAtHalfTheirLevelFromLevelFour) {
  for (int32_t level : {3, 4, 8, 20}) {
    ResetCharacter(c);
    Caster(5, level);
    CalculateSpellCount(c);
    EXPECT_EQ(c->CasterLevels[0], level >= 4 ? level / 2 : 0) << level;
  }
}

class Domains : public SmallRules {
 protected:
  void SetUp() override {
    SmallRules::SetUp();
    SetList(&TheSource.Domains, &TheSource.DomainsCount,
            {"Gutes", "Böses"_cp, "Chaos", "Ordnung"});
    ListsChanged();
  }
  void TearDown() override {
    Unset(&TheSource.Domains, &TheSource.DomainsCount);
    SmallRules::TearDown();
  }
  bool HasDomain(const char* name) {
    for (int32_t i = 0; i < c->DomainCount; i++)
      if (TheSource.Domains[c->Domains[i]].Name.Equals(name)) return true;
    return false;
  }
};

TEST_F(Domains, OpposedDomainsNeverComeTogether) {
  TheSource.Chars[CLERIC].Domains = 2;
  for (int32_t run = 0; run < 50; run++) {
    ResetCharacter(c);
    GiveClass(CLERIC, 1);
    DoDomainsSpecial(c);
    ASSERT_EQ(c->DomainCount, 2);
    EXPECT_FALSE(HasDomain("Gutes") && HasDomain("Böses"_cp));
    EXPECT_FALSE(HasDomain("Chaos") && HasDomain("Ordnung"));
  }
}

class Schools : public SmallRules {
 protected:
  void SetUp() override {
    SmallRules::SetUp();
    Unset(&TheSource.Schools, &TheSource.SchoolsCount);
    SetList(&TheSource.Schools, &TheSource.SchoolsCount,
            {"Bannzauber", "Beschwörung"_cp, "Erkenntnis", "Hervorrufung", "Illusion",
             "Nekromantie", "Verwandlung", "Verzauberung", "Allgemein"});
    ListsChanged();
  }
};

// The schools of the fixture by index; the last stands for no specialisation.
constexpr int32_t DIVINATION = 2;
constexpr int32_t GENERAL = 8;

// By the 3.5 rules: two forbidden schools, one for a diviner, never divination, "Allgemein" or
// the specialist school; once per character, however many of its classes specialise.
TEST_F(Schools, ASpecialistForbidsTwoOtherSchoolsOnceADivinerOne) {
  TheSource.Chars[WIZARD].Specialize = 2;
  bool seen[GENERAL] = {};
  for (int32_t run = 0; run < 400; run++) {
    ResetCharacter(c);
    for (int32_t k = 0; k <= run % 3; k++) GiveClass(WIZARD, 1);
    DoDomainsSpecial(c);
    ASSERT_EQ(c->Specialist, 1);
    ASSERT_GE(c->School, 0);
    ASSERT_LT(c->School, GENERAL);
    seen[c->School] = true;
    int32_t forbidden = 0;
    for (int32_t s = 0; s <= GENERAL; s++) forbidden += c->Forbidden[s];
    EXPECT_EQ(forbidden, c->School == DIVINATION ? 1 : 2) << c->School;
    EXPECT_EQ(c->Forbidden[c->School], 0);
    EXPECT_EQ(c->Forbidden[DIVINATION], 0);
    EXPECT_EQ(c->Forbidden[GENERAL], 0);
  }
  for (int32_t s = 0; s < GENERAL; s++) EXPECT_TRUE(seen[s]) << s;
}

// Six spells of the first level on the wizard's list, three of abjuration, three of evocation.
class ChosenSpells : public SmallRules {
 protected:
  static constexpr int32_t SPELLS = 6;
  void SetUp() override {
    SmallRules::SetUp();
    SetList(&TheSource.Spells, &TheSource.SpellsCount,
            {"Schild", "Alarm", "Bannkreis", "Feuerball", "Blitz", "Funke"});
    levels.assign(size_t(SPELLS) * size_t(TheSource.CharsCount), -1);
    for (int32_t s = 0; s < SPELLS; s++) {
      SpellSource& spell = TheSource.Spells[s];
      spell.ClassLevels = &levels[size_t(s) * size_t(TheSource.CharsCount)];
      spell.ClassLevels[WIZARD] = 1;
      spell.Probability = 5;
      spell.Schule = s < 3 ? ABJURATION : EVOCATION;
    }
    TheSource.Chars[WIZARD].SpellAttr = NONE;
    ListsChanged();
  }
  void TearDown() override {
    for (int32_t s = 0; s < SPELLS; s++) TheSource.Spells[s].ClassLevels = nullptr;
    Unset(&TheSource.Spells, &TheSource.SpellsCount);
    std::vector<int32_t>().swap(levels);
    SmallRules::TearDown();
  }
  // A wizard of level 1 who chooses count spells of the first level.
  void Wizard(int32_t count) {
    ResetCharacter(c);
    GiveClass(WIZARD, 1);
    c->SpellsChosenCount[0][1] = count;
  }
  std::vector<int32_t> levels;
};

TEST_F(ChosenSpells, ASpecialistNeverChoosesItsForbiddenSchool) {
  TheSource.Chars[WIZARD].Specialize = 1;
  for (int32_t run = 0; run < 30; run++) {
    Wizard(MAX_CHOSEN_SPELLS);
    c->Specialist = 1;
    c->School = ILLUSION;
    c->Forbidden[EVOCATION] = 1;
    CalculateSpells(c);
    for (int32_t k = 0; k < MAX_CHOSEN_SPELLS; k++)
      EXPECT_EQ(TheSource.Spells[c->SpellsChosen[0][1][k]].Schule, ABJURATION);
  }
}

TEST_F(ChosenSpells, ASpontaneousCasterNeverKnowsASpellTwice) {
  TheSource.Chars[WIZARD].SpontanCast = 1;
  for (int32_t run = 0; run < 30; run++) {
    Wizard(SPELLS);
    CalculateSpells(c);
    std::vector<int32_t> chosen(c->SpellsChosen[0][1], c->SpellsChosen[0][1] + SPELLS);
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(chosen, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  }
}

// Spells of levels 0 to 2 on the wizard's list, the second of each level and the last of
// level 0 of evocation, the others of abjuration; the first three of every level also belong to
// domain 0 at their spell level + 1.
class AddedSpells : public SmallRules {
 protected:
  static constexpr int32_t LEVEL_SIZES[3] = {6, 4, 3};
  void SetUp() override {
    SmallRules::SetUp();
    SetList(&TheSource.Spells, &TheSource.SpellsCount,
            {"Null1", "Null2", "Null3", "Null4", "Null5", "Null6", "Eins1", "Eins2", "Eins3",
             "Eins4", "Zwei1", "Zwei2", "Zwei3"});
    levels.assign(size_t(TheSource.SpellsCount) * size_t(TheSource.CharsCount), -1);
    int32_t s = 0;
    for (int32_t level = 0; level < 3; level++)
      for (int32_t k = 0; k < LEVEL_SIZES[level]; k++, s++) {
        SpellSource& spell = TheSource.Spells[s];
        spell.ClassLevels = &levels[size_t(s) * size_t(TheSource.CharsCount)];
        spell.ClassLevels[WIZARD] = level;
        spell.Probability = 5;
        spell.Schule = k == 1 || (level == 0 && k == 5) ? EVOCATION : ABJURATION;
        spell.DomainCount = k < 3 ? 1 : 0;
        spell.DomaeneL = level + 1;
      }
    ListsChanged();
  }
  void TearDown() override {
    for (int32_t s = 0; s < TheSource.SpellsCount; s++) TheSource.Spells[s].ClassLevels = nullptr;
    Unset(&TheSource.Spells, &TheSource.SpellsCount);
    std::vector<int32_t>().swap(levels);
    SmallRules::TearDown();
  }
  // A wizard slot of the progression type at the level, its spells counted and chosen.
  void Created(int32_t spellType, int32_t level, int32_t spontan, int32_t spellAttr) {
    CharSource& cls = TheSource.Chars[WIZARD];
    cls.SpellType = spellType;
    cls.SpontanCast = spontan;
    cls.SpellAttr = spellAttr;
    GiveClass(WIZARD, level);
    c->PreEpicLevels[0] = level;
    CalculateSpellCount(c);
    CalculateSpells(c);
  }
  // The slot raised to the level as AddLevels raises it, and its spells completed.
  void Raised(int32_t level) {
    c->ClassLevels[0] = c->PreEpicLevels[0] = level;
    CalculateAddedSpells(c);
  }
  std::vector<int32_t> Chosen(int32_t level) {
    const int32_t* chosen = c->SpellsChosen[0][level];
    return {chosen, chosen + std::max(0, c->SpellsChosenCount[0][level])};
  }
  std::vector<int32_t> levels;
};

// A sorcerer of level 1 raised to 4: the spells known stay, the new entries of every level hold
// spells of that level, and a spontaneous caster never knows one twice, old or new.
TEST_F(AddedSpells, NewEntriesHoldSpellsOfTheirLevelBesideTheOldOnes) {
  for (int32_t run = 0; run < 20; run++) {
    ResetCharacter(c);
    Created(0, 1, 1, NONE);
    std::vector<int32_t> before[3] = {Chosen(0), Chosen(1), Chosen(2)};
    ASSERT_EQ(before[0].size(), 4u);
    ASSERT_EQ(before[1].size(), 2u);
    ASSERT_TRUE(before[2].empty());
    Raised(4);
    const size_t known[3] = {6, 3, 1};
    for (int32_t level = 0; level < 3; level++) {
      std::vector<int32_t> now = Chosen(level);
      ASSERT_EQ(now.size(), known[level]) << level;
      EXPECT_TRUE(std::equal(before[level].begin(), before[level].end(), now.begin())) << level;
      for (int32_t spell : now) EXPECT_EQ(TheSource.Spells[spell].ClassLevels[WIZARD], level);
      std::sort(now.begin(), now.end());
      EXPECT_EQ(std::adjacent_find(now.begin(), now.end()), now.end()) << level;
    }
  }
}

// A specialist in evocation of level 1 raised to 3 (Int 12: one bonus spell of level 1): the
// extra slot of every level stays counted, the school spell chosen at creation stays, and the
// new level 2 gets its own.
TEST_F(AddedSpells, ASpecialistKeepsItsSchoolSpellOnEveryLevel) {
  TheSource.Chars[WIZARD].Specialize = 1;
  for (int32_t run = 0; run < 20; run++) {
    ResetCharacter(c);
    c->Specialist = 1;
    c->School = EVOCATION;
    c->IN = 12;
    c->MIN = 1;
    Created(1, 1, 0, INTELLIGENCE);
    EXPECT_EQ(std::vector<int32_t>(c->SpellsPerDay[0], c->SpellsPerDay[0] + 3),
              (std::vector<int32_t>{4, 3, -1}));
    std::vector<int32_t> before[2] = {Chosen(0), Chosen(1)};
    Raised(3);
    EXPECT_EQ(std::vector<int32_t>(c->SpellsPerDay[0], c->SpellsPerDay[0] + 3),
              (std::vector<int32_t>{5, 4, 2}));
    for (int32_t level = 0; level < 3; level++) {
      std::vector<int32_t> now = Chosen(level);
      ASSERT_EQ(int32_t(now.size()), c->SpellsPerDay[0][level]) << level;
      if (level < 2) {
        EXPECT_TRUE(std::equal(before[level].begin(), before[level].end(), now.begin()));
      }
      int32_t school = 0;
      for (int32_t spell : now) school += TheSource.Spells[spell].Schule == EVOCATION;
      EXPECT_GE(school, 1) << level;
      // The school spell of a new level comes after the level's other spells.
      if (level == 2) {
        EXPECT_EQ(TheSource.Spells[now.back()].Schule, EVOCATION);
      }
    }
  }
}

struct DomainCase {
  int32_t clericLevel, wisdom, highest;
};

// Domain spells reach (class level + 1) / 2, as the cleric's own spells, within the levels
// Wisdom allows; levels added later bring the domain spells of their new levels.
TEST_F(AddedSpells, DomainSpellsFollowTheClericsHighestSpellLevel) {
  TheSource.Chars[WIZARD].Domains = 1;
  const DomainCase cases[] = {{1, 18, 1}, {2, 18, 1}, {3, 18, 2}, {5, 18, 3}, {6, 18, 3},
                              {5, 12, 2}};
  for (const DomainCase& k : cases) {
    ResetCharacter(c);
    c->WE = k.wisdom;
    c->Domains[0] = 0;
    c->DomainCount = 1;
    Created(NONE, k.clericLevel, 0, NONE);
    EXPECT_EQ(c->DomainSpellCount, k.highest) << k.clericLevel << " " << k.wisdom;
    for (int32_t j = 1; j <= c->DomainSpellCount; j++)
      EXPECT_EQ(TheSource.Spells[c->DomainSpells[j - 1]].DomaeneL, j) << k.clericLevel;
  }
  ResetCharacter(c);
  c->WE = 18;
  c->Domains[0] = 0;
  c->DomainCount = 1;
  Created(NONE, 1, 0, NONE);
  int32_t first = c->DomainSpells[0];
  Raised(5);
  EXPECT_EQ(c->DomainSpellCount, 3);
  EXPECT_EQ(c->DomainSpells[0], first);
  for (int32_t j = 1; j <= 3; j++) EXPECT_EQ(TheSource.Spells[c->DomainSpells[j - 1]].DomaeneL, j);
}

// A domain class that added levels bring finds no domains, which are chosen at creation only:
// it chooses no domain spells.
TEST_F(AddedSpells, ADomainClassWithoutDomainsChoosesNoDomainSpells) {
  TheSource.Chars[WIZARD].Domains = 1;
  c->WE = 18;
  Created(NONE, 1, 0, NONE);
  Raised(5);
  EXPECT_EQ(c->DomainSpellCount, 0);
}

}  // namespace
