// Scores, modifiers, base values and hit points: the rule arithmetic by tables, and the dice
// and choices driven through the replay stack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/print.h"
#include "base/run_state.h"
#include "generator/generator.h"
#include "random/creation_record.h"
#include "ruledb/counted_array.h"
#include "ruledb/source.h"
#include "tests/generator/creation_world.h"

using namespace debugspace;

namespace {

class Attributes : public CreationWorld {
 protected:
  // A reset character of the classes on thread 0.
  Character* Fresh() {
    Character* c = NewCharacter(0, 5, 5);
    ResetCharacter(c);
    return c;
  }
};

// The good save type; the world's classes have poor saves only.
constexpr int32_t GOOD = 1;

std::vector<int32_t> ScoresOf(const Character* c) { return {c->ST, c->GE, c->KO, c->IN, c->WE, c->CH}; }

void SetScores(Character* c, const std::vector<int32_t>& s) {
  c->ST = s[0];
  c->GE = s[1];
  c->KO = s[2];
  c->IN = s[3];
  c->WE = s[4];
  c->CH = s[5];
}

// A character with these classes and levels, all of them below level 20.
void GiveClasses(Character* c, std::initializer_list<std::pair<int32_t, int32_t>> classes) {
  c->ClassCount = 0;
  c->Level = c->HD;
  for (const auto& k : classes) {
    c->Classes[c->ClassCount] = k.first;
    c->ClassLevels[c->ClassCount] = k.second;
    c->PreEpicLevels[c->ClassCount] = k.second;
    c->ClassCount++;
    c->Level += k.second;
  }
}

TEST_F(Attributes, FighterTenWizardFiveHasTheBaseValuesOfBothClasses) {
  TheSource.Chars[FIGHTER].Zaeh = GOOD;
  TheSource.Chars[MAGE].Wil = GOOD;
  Character* c = Fresh();
  ResetCharacter(c);
  GiveClasses(c, {{FIGHTER, 10}, {MAGE, 5}});
  SetScores(c, {10, 10, 10, 10, 10, 10});
  CalcModifiers(c);
  CalcBaseValues(c);
  EXPECT_EQ(c->BAB, 12);
  EXPECT_EQ(c->Attacks, 3);
  EXPECT_EQ(c->RWRefBase, 4);
  EXPECT_EQ(c->RWWilBase, 7);
  EXPECT_EQ(c->RWZaehBase, 8);
  EXPECT_EQ(c->EpicAttack, 0);
  EXPECT_EQ(c->EpicSave, 0);
}

TEST_F(Attributes, AttacksAndEpicBonusesFollowTheLevels) {
  struct Case {
    int32_t fighterLevels, level, attacks, epicAttack, epicSave;
  } cases[] = {
      {1, 1, 1, 0, 0},     {5, 5, 1, 0, 0},     {6, 6, 2, 0, 0},     {11, 11, 3, 0, 0},
      {16, 16, 4, 0, 0},   {20, 21, 4, 1, 0},   {20, 25, 4, 3, 2},   {20, 40, 4, 10, 10},
  };
  Character* c = Fresh();
  for (const Case& k : cases) {
    ResetCharacter(c);
    GiveClasses(c, {{FIGHTER, k.fighterLevels}});
    c->Level = k.level;
    CalcBaseValues(c);
    EXPECT_EQ(c->Attacks, k.attacks) << k.level;
    EXPECT_EQ(c->EpicAttack, k.epicAttack) << k.level;
    EXPECT_EQ(c->EpicSave, k.epicSave) << k.level;
  }
}

TEST_F(Attributes, ModifiersHalveTheScoreAndAnAbsentAttributeHasNone) {
  Character* c = Fresh();
  SetScores(c, {1, 10, 11, 31, 4, 18});
  c->Absent[5] = 1;
  CalcModifiers(c);
  EXPECT_EQ(std::vector<int32_t>({c->MST, c->MGE, c->MKO, c->MIN, c->MWE, c->MCH}),
            std::vector<int32_t>({-5, 0, 0, 10, -3, 0}));
}

TEST_F(Attributes, HitPointsOfTheFirstLevelAreTheFullDieAndLaterOnesAtLeastOne) {
  Character* c = Fresh();
  struct Case {
    int32_t con, levels;
    std::initializer_list<int32_t> rolls;
    int32_t hp;
  } cases[] = {
      {2, 1, {}, 12},
      {-3, 1, {}, 7},
      {-3, 2, {1}, 8},
      {1, 3, {4, 10}, 11 + 5 + 11},
  };
  for (const Case& k : cases) {
    ResetCharacter(c);
    GiveClasses(c, {{FIGHTER, k.levels}});
    c->MKO = k.con;
    ReplayNow(c->Record, k.rolls);
    RollHitPoints(c, nullptr);
    EXPECT_EQ(c->HP, k.hp) << k.con << " " << k.levels;
  }
}

// The class part of a creature with monster hit dice: its first class level is no first hit
// die and rolls as every other level. A class part of a master without monster hit dice and a
// character keep the full first die.
TEST_F(Attributes, AClassPartOnMonsterHitDiceRollsItsFirstLevel) {
  constexpr int32_t NO_MASTER = -1;
  Character* c = Fresh();
  Character* master = Fresh();
  struct Case {
    int32_t masterHD, con, levels;
    std::initializer_list<int32_t> rolls;
    int32_t hp;
  } cases[] = {
      {NO_MASTER, 1, 2, {4}, 11 + 5}, {0, 1, 2, {4}, 11 + 5},       {6, 1, 2, {3, 4}, 4 + 5},
      {6, 1, 1, {10}, 11},            {6, -3, 1, {1}, 1},           {6, -3, 2, {2, 9}, 1 + 6},
  };
  for (const Case& k : cases) {
    ResetCharacter(c);
    GiveClasses(c, {{FIGHTER, k.levels}});
    c->MKO = k.con;
    if (k.masterHD != NO_MASTER) {
      master->HD = k.masterHD;
      c->IsSubChar = 1;
      c->Master = master;
    }
    ReplayNow(c->Record, k.rolls);
    RollHitPoints(c, nullptr);
    EXPECT_EQ(c->HP, k.hp) << k.masterHD << " " << k.con << " " << k.levels;
  }
}

TEST_F(Attributes, HitPointsOfAddedLevelsRollOnlyTheNewOnes) {
  Character* c = Fresh();
  GiveClasses(c, {{FIGHTER, 3}, {MAGE, 2}});
  c->HP = 20;
  const int32_t old[MAX_CLASSES] = {2, 1};
  ReplayNow(c->Record, {6, 3});
  RollHitPoints(c, old);
  EXPECT_EQ(c->HP, 29);
}

// A profile that hands out fewer levels than the character has leaves a low bound above the
// dice's maximum; the choice takes the maximum instead of failing.
TEST_F(Attributes, HitPointsUnderChooseAllStayWithinTheDice) {
  Character* c = Fresh();
  GiveClasses(c, {{FIGHTER, 2}});
  c->Level = 12;
  c->MKO = 1;
  ChooseAll = 1;
  RollHitPoints(c, nullptr);
  EXPECT_EQ(c->HP, 22);
}

// A prompt is formatted where someone can see it, under a manual mode or a trace; elsewhere it
// is only tested for being empty, and a stand-in that is not takes its place.
TEST_F(Attributes, APromptIsFormattedOnlyWhereItCanBeSeen) {
  Character* c = Fresh();
  int32_t promptTexts = PromptTexts, traceThreshold = TraceThreshold;
  PromptTexts = 1;
  struct Case {
    int32_t chooseAll, chooseClass, traceThreshold;
    bool shown;
  } cases[] = {{0, 0, 0, false}, {1, 0, 0, true}, {0, 1, 0, true}, {0, 0, 1, true}};
  for (const Case& k : cases) {
    ChooseAll = k.chooseAll;
    ChooseClass = k.chooseClass;
    TraceThreshold = k.traceThreshold;
    std::string prompt = FormatPrompt(c, "Wurf %d", 3);
    EXPECT_FALSE(prompt.empty());
    EXPECT_EQ(prompt == "Wurf 3", k.shown)
        << k.chooseAll << " " << k.chooseClass << " " << k.traceThreshold;
  }
  ChooseAll = 0;
  ChooseClass = 0;
  TraceThreshold = traceThreshold;
  PromptTexts = promptTexts;
}

// Added levels count from the first new class level: level 8 + 1 starts at 9 and gains nothing,
// level 7 + 1 starts at 8 and gains its point there.
TEST_F(Attributes, IncreaseAttributesGivesAPointPerFourLevelsFromTheFirstMultiple) {
  struct Case {
    int32_t from, levels, points;
  } cases[] = {{4, 3, 0}, {4, 4, 1},  {4, 11, 2}, {4, 12, 3},
               {6, 9, 1}, {9, 9, 0},  {8, 8, 1},  {9, 11, 0}};
  Character* c = Fresh();
  for (const Case& k : cases) {
    ResetCharacter(c);
    GiveClasses(c, {{FIGHTER, k.levels}});
    SetScores(c, {10, 10, 10, 10, 10, 10});
    IncreaseAttributes(c, k.from);
    int32_t sum = 0;
    for (int32_t score : ScoresOf(c)) sum += score;
    EXPECT_EQ(sum - 60, k.points) << k.from << " " << k.levels;
  }
}

TEST_F(Attributes, IncreaseAttributesNeverRaisesAnAbsentAttribute) {
  Character* c = Fresh();
  GiveClasses(c, {{FIGHTER, 40}});
  SetScores(c, {10, 10, 0, 10, 10, 10});
  c->Absent[2] = 1;
  IncreaseAttributes(c, 4);
  EXPECT_EQ(c->KO, 0);
}

// The dice of three-dice sets with these sums.
std::vector<int32_t> SetDice(std::initializer_list<int32_t> sums) {
  std::vector<int32_t> dice;
  for (int32_t sum : sums) {
    int32_t first = (sum - 1) / 3;
    dice.insert(dice.end(), {first, (sum - first) / 2, sum - first - (sum - first) / 2});
  }
  return dice;
}

TEST_F(Attributes, ThreeDiceArrangedDropsTheLowestSetForTheSeventh) {
  Character* c = Fresh();
  std::vector<int32_t> dice = SetDice({12, 15, 9, 14, 11, 16, 13});
  ReplayNow(c->Record, dice);
  RollAttributes(c, 1);
  EXPECT_EQ(ScoresOf(c), std::vector<int32_t>({12, 15, 13, 14, 11, 16}));
}

TEST_F(Attributes, AnAbsentAttributeGivesItsValueToTheLowestBelowIt) {
  Character* c = Fresh();
  c->Absent[2] = 1;
  ReplayNow(c->Record, SetDice({12, 15, 17, 14, 11, 16, 9}));
  RollAttributes(c, 1);
  EXPECT_EQ(ScoresOf(c), std::vector<int32_t>({12, 15, 0, 14, 17, 16}));
}

TEST_F(Attributes, FourDiceKeepTheBestThreeAndTheGoodDrawAFifth) {
  for (int32_t drawType : {0, 1}) {
    DrawType = drawType;
    Character* c = Fresh();
    std::vector<int32_t> dice = {1, 1, 6, 6};
    if (drawType) dice.push_back(5);
    for (int32_t a = 1; a < 6; a++) dice.insert(dice.end(), drawType ? 5 : 4, 6);
    ReplayNow(c->Record, dice);
    RollAttributes(c, 2);
    EXPECT_EQ(c->ST, drawType ? 17 : 13);
    EXPECT_EQ(c->CH, 18);
  }
}

TEST_F(Attributes, PoorRollsAreRolledAgainUnderMethodsOneAndTwoOnly) {
  // All thirteens: no score above 13; then all eighteens.
  std::vector<int32_t> dice(24, 0);
  for (int32_t a = 0; a < 6; a++) {
    dice[size_t(4 * a)] = 1;
    dice[size_t(4 * a + 1)] = 1;
    dice[size_t(4 * a + 2)] = 6;
    dice[size_t(4 * a + 3)] = 6;
  }
  dice.insert(dice.end(), 24, 6);
  Character* c = Fresh();
  ReplayNow(c->Record, dice);
  RollAttributes(c, 2);
  EXPECT_EQ(c->ST, 18);

  Character* plain = Fresh();
  ReplayNow(plain->Record, std::vector<int32_t>(18, 2));
  RollAttributes(plain, 0);
  EXPECT_EQ(ScoresOf(plain), std::vector<int32_t>(6, 6));
}

TEST_F(Attributes, AClearBestValueGoesToTheTopAttributeWithoutADraw) {
  Character* c = Fresh();
  c->Classes[0] = FIGHTER;
  SetScores(c, {8, 9, 10, 17, 11, 12});
  // The 12 and the values after it are drawn: constitution, dexterity, intelligence, wisdom,
  // charisma.
  ReplayNow(c->Record, {2, 1, 3, 4, 5});
  ArrangeAttributes(c);
  EXPECT_EQ(ScoresOf(c), std::vector<int32_t>({17, 11, 12, 10, 9, 8}));

  // With a second value above 13 the 17 is drawn too: here onto dexterity.
  SetScores(c, {8, 9, 10, 17, 15, 12});
  ReplayNow(c->Record, {1, 2, 3, 4, 5});
  ArrangeAttributes(c);
  EXPECT_EQ(ScoresOf(c), std::vector<int32_t>({15, 17, 12, 10, 9, 8}));
}

TEST_F(Attributes, RaceModifiersKeepIntelligenceAtThreeAndOthersAtOne) {
  Character* c = Fresh();
  const int32_t mods[ATTRIBUTE_COUNT] = {-4, 2, -4, -4, 0, -4};
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) TheSource.Races[0].RaceMod[a] = mods[a];
  SetScores(c, {3, 10, 0, 5, 10, 9});
  c->Absent[2] = 1;
  ApplyRaceMods(c);
  EXPECT_EQ(ScoresOf(c), std::vector<int32_t>({1, 12, 0, 3, 10, 5}));
}

TEST_F(Attributes, InherentBonusesSpendWholePointsAndRefundTheRest) {
  Character* c = Fresh();
  GiveClasses(c, {{FIGHTER, 20}});
  c->CR = 5;
  c->Money = TheSource.Treasure[5] + 60000;
  c->MoneyLeft = 70000;
  SetScores(c, {10, 10, 10, 10, 10, 10});
  BuyInherentBonuses(c);
  int32_t raised = 0;
  for (int32_t score : ScoresOf(c)) raised += score - 10;
  EXPECT_GE(raised, 1);
  EXPECT_LE(raised, 2);
  EXPECT_EQ(c->MoneyLeft, 70000 - raised * 27000);
  EXPECT_EQ(c->Money, TheSource.Treasure[5] + 60000 - raised * 27000);
}

// Races with subraces in place of the world's one race: a race fits while its HGMod is below
// the class levels.
class Races : public Attributes {
 protected:
  enum { HUMAN_RACE, GIANT, ELF_RACE, HIGH_ELF, DROW };
  void SetUp() override {
    Attributes::SetUp();
    worldRaces_ = TheSource.Races;
    worldCount_ = TheSource.RacesCount;
    struct {
      const char* name;
      int32_t prob, subRace, hgMod, range, size;
    } rows[] = {{"Mensch", 1, -1, 0, 9, 0},      {"Riese", 1000, -1, 3, 12, 2},
                {"Elf", 1, -1, 0, 10, 1},        {"Hochelf", 1, ELF_RACE, 1, 0, 0},
                {"Drow", 1000, ELF_RACE, 3, 0, 0}};
    TheSource.Races = NewCountedArray<RaceSource>(5, "Races-races");
    TheSource.RacesCount = 5;
    for (int32_t r = 0; r < 5; r++) {
      RaceSource& race = TheSource.Races[r];
      race.Name.Assign(rows[r].name);
      race.Prob = rows[r].prob;
      race.SubRace = rows[r].subRace;
      race.HGMod = rows[r].hgMod;
      race.Range = rows[r].range;
      race.Size = rows[r].size;
    }
    FreeCharContexts();
    CreateCharContexts();
  }
  void TearDown() override {
    DeleteCountedArray(TheSource.Races);
    TheSource.Races = worldRaces_;
    TheSource.RacesCount = worldCount_;
    Attributes::TearDown();
  }
  // A character of three class levels whose race is left to chance.
  Character* ThreeLevels() {
    Character* c = Fresh();
    c->Level = c->HD + 3;
    return c;
  }

 private:
  RaceSource* worldRaces_ = nullptr;
  int32_t worldCount_ = 0;
};

TEST_F(Races, TheSubracePassTakesASubraceOfTheChosenRaceAndItsHGMod) {
  struct Case {
    std::vector<int32_t> decisions;  // race, subrace?, subrace
    int32_t race, subRace, level;
  } cases[] = {
      {{ELF_RACE, 1, HIGH_ELF}, ELF_RACE, HIGH_ELF, 2},
      {{ELF_RACE, 0}, ELF_RACE, -1, 3},
      // The drow's HGMod of 3 is not below three class levels: only the high elf fits.
      {{ELF_RACE, 1}, ELF_RACE, HIGH_ELF, 2},
      // A race without subraces keeps none.
      {{HUMAN_RACE, 1}, HUMAN_RACE, -1, 3},
  };
  for (const Case& k : cases) {
    Character* c = ThreeLevels();
    ReplayNow(c->Record, k.decisions);
    ChooseRace(c);
    EXPECT_EQ(c->Race, k.race) << k.decisions.size();
    EXPECT_EQ(c->SubRace, k.subRace) << k.decisions.size();
    EXPECT_EQ(c->Level - c->HD, k.level) << k.decisions.size();
    EXPECT_EQ(c->Range, float(TheSource.Races[k.race].Range));
    EXPECT_EQ(c->ACSize, -TheSource.Races[k.race].Size);
  }
}

// The giant's HGMod of 3 keeps it out of a character of three class levels, however heavy.
TEST_F(Races, ARaceWhoseHGModIsNotBelowTheClassLevelsIsNeverDrawn) {
  for (int32_t n = 0; n < 20; n++) {
    Character* c = ThreeLevels();
    ChooseRace(c);
    EXPECT_NE(c->Race, GIANT);
  }
}

TEST_F(Races, NoRaceBelowTheClassLevelsEndsTheProgram) {
  Character* c = Fresh();
  c->Level = c->HD;
  EXPECT_EQ(FatalOutputOf([&] { ChooseRace(c); }),
            "No Probability given\nQuitting due to error\n");
}

}  // namespace
