// The skill stage: points of a creation, spending the rest on skills held, synergies and the
// sheet order with the typed bonuses that follow their skills.
#include <gtest/gtest.h>

#include <vector>

#include "base/allocator.h"
#include "generator/generator.h"
#include "tests/generator/generator_test_support.h"

namespace {

using namespace ZUV_RT;

constexpr int32_t CLASSES = 6;

class SkillPointsTest : public SmallRules {
 protected:
  void SetUp() override {
    SmallRules::SetUp();
    // Klettern a class skill of every class, Springen cross-class, Schwimmen absent.
    for (int32_t k = 0; k < CLASSES; k++) prob[CLIMB][k] = 2, prob[JUMP][k] = 1, prob[SWIM][k] = 0;
    for (int32_t s = 0; s < 3; s++) TheSource.Skills[s].Prob = prob[s];
  }
  void TearDown() override {
    for (int32_t s = 0; s < 3; s++) TheSource.Skills[s].Prob = nullptr;
    SmallRules::TearDown();
  }

 public:
  void SetSynergy(int32_t skill, int32_t target) {
    int32_t* block = static_cast<int32_t*>(mallocloga(2 * sizeof(int32_t), "t"));
    block[0] = 1;
    block[1] = target;
    TheSource.Skills[skill].Synergy.Set(block);
  }
  int32_t prob[3][CLASSES];
};

TEST_F(SkillPointsTest, ACreationGetsFourTimesTheFirstLevelAndAHumanMore) {
  struct {
    int32_t race, level, intModifier, points;
  } cases[] = {
      {ELF, 1, -1, 4},   {ELF, 1, 0, 8},    {ELF, 1, 2, 16},   {ELF, 5, -1, 8},
      {ELF, 5, 0, 16},   {ELF, 5, 2, 32},   {HUMAN, 1, -1, 8}, {HUMAN, 1, 0, 12},
      {HUMAN, 1, 2, 20}, {HUMAN, 5, -1, 16}, {HUMAN, 5, 0, 24}, {HUMAN, 5, 2, 40},
  };
  TheSource.Chars[FIGHTER].Skills = 2;
  for (auto k : cases) {
    ResetCharacter(c);
    c->Race = k.race;
    c->Level = k.level;
    c->MIN = k.intModifier;
    GiveClass(FIGHTER, k.level);
    CalculateSkills(c, nullptr);
    EXPECT_EQ(c->SkillPoints, k.points) << k.race << " " << k.level << " " << k.intModifier;
    // Points spent never pass the points gained, nor ranks their maximum.
    int32_t spent = 0;
    for (int32_t slot = 0; slot < c->SkillCount; slot++) {
      bool cross = c->Skills[slot] == JUMP;
      spent += c->SkillRanks[slot] * (cross ? 2 : 1) + (c->SkillHalf[slot] == HALF_RANK);
      EXPECT_LE(c->SkillRanks[slot], cross ? (k.level + 3) / 2 : k.level + 3);
      EXPECT_NE(c->Skills[slot], SWIM);
    }
    EXPECT_LE(spent, k.points);
  }
}

// The class part of a creature with monster hit dice counts its first level's points once:
// four times is for a creature whose first hit die is a class level. A class part never gets
// the human's extra.
TEST_F(SkillPointsTest, AClassPartOnMonsterHitDiceCountsItsFirstLevelOnce) {
  struct {
    int32_t masterHD, level, intModifier, points;
  } cases[] = {
      {4, 1, 0, 2},  {4, 5, 0, 2 + 4 * 2}, {4, 5, 2, 4 + 4 * 4}, {4, 1, -3, 1},
      {0, 1, 0, 8},  {0, 5, 0, 8 + 4 * 2},
  };
  TheSource.Chars[FIGHTER].Skills = 2;
  Character* master = debugspace::NewOwnContextCharacter(0);
  for (auto k : cases) {
    ResetCharacter(c);
    master->HD = k.masterHD;
    c->IsSubChar = 1;
    c->Master = master;
    c->Race = HUMAN;
    c->Level = k.level;
    c->MIN = k.intModifier;
    GiveClass(FIGHTER, k.level);
    CalculateSkills(c, nullptr);
    EXPECT_EQ(c->SkillPoints, k.points) << k.masterHD << " " << k.level << " " << k.intModifier;
  }
  c->Master = nullptr;
  debugspace::DeleteOwnContextCharacter(master);
}

// Ranks that feats and classes require are bought whenever the points pay for them all: a
// required skill may take every point it needs, and no skill, required, favoured or random,
// takes the points the others' required ranks still need. The level-1 elf fighter of one point
// per level has Level + 3 points; every case is drawn many times, since the stages draw ranks
// between what a skill needs and its limit.
TEST_F(SkillPointsTest, RequiredRanksAreMetWheneverThePointsPayForThem) {
  constexpr int32_t NONE = 0, CROSS = 1, CLASS = 2, FAVOURED = 3, DRAWS = 40;
  struct {
    const char* what;
    int32_t level;
    int32_t kind[3], required[3];  // Klettern, Springen, Schwimmen
  } cases[] = {
      {"a class skill needs every point", 5, {CLASS, CROSS, NONE}, {8, 0, 0}},
      {"a class skill and a favoured one", 3, {CLASS, CROSS, FAVOURED}, {2, 0, 4}},
      {"a favoured skill before a required one", 3, {FAVOURED, CROSS, FAVOURED}, {0, 0, 4}},
      {"a class skill and a cross-class one", 3, {CLASS, CROSS, NONE}, {2, 2, 0}},
      {"a cross-class skill at half the level's ranks", 7, {CLASS, CROSS, NONE}, {0, 5, 0}},
  };
  TheSource.Chars[FIGHTER].Skills = 1;
  for (const auto& k : cases) {
    for (int32_t s = 0; s < 3; s++) prob[s][FIGHTER] = k.kind[s];
    int32_t shortDraws = 0;
    for (int32_t draw = 0; draw < DRAWS; draw++) {
      ResetCharacter(c);
      c->Race = ELF;
      c->Level = k.level;
      GiveClass(FIGHTER, k.level);
      for (int32_t s = 0; s < 3; s++) c->RequiredRanks[s] = k.required[s];
      CalculateSkills(c, nullptr);
      EXPECT_EQ(c->SkillPoints, k.level + 3) << k.what;
      int32_t spent = 0;
      bool met = true;
      for (int32_t s = 0; s < 3; s++) {
        met = met && GetSkillRanks(c, s) >= k.required[s];
        spent += GetSkillRanks(c, s) * (k.kind[s] < CLASS ? 2 : 1);
      }
      shortDraws += !met;
      EXPECT_LE(spent, c->SkillPoints) << k.what;
    }
    EXPECT_EQ(shortDraws, 0) << k.what;
  }
}

TEST_F(SkillPointsTest, TheRestGoesToTheSkillsHeldUpToTheirMaximum) {
  c->Level = 2;
  c->Context.ClassSkills[CLIMB] = 2;
  c->Context.ClassSkills[JUMP] = 1;
  BoostSkill(c, CLIMB, 2, 1, PLAIN_BONUS, nullptr);
  BoostSkill(c, JUMP, 1, 1, PLAIN_BONUS, nullptr);
  SpendOnSkills(c, 10);
  EXPECT_EQ(c->SkillRanks[0], 5);
  EXPECT_EQ(c->SkillRanks[1], 2);
  EXPECT_EQ(c->SkillHalf[1], HALF_RANK);
}

TEST_F(SkillPointsTest, FiveRanksGiveASynergyFourDoNot) {
  SetSynergy(CLIMB, JUMP);
  BoostSkill(c, CLIMB, 4, 1, PLAIN_BONUS, nullptr);
  DoSynergies(c);
  EXPECT_EQ(c->SkillCount, 1);
  BoostSkill(c, CLIMB, 1, 1, PLAIN_BONUS, nullptr);
  DoSynergies(c);
  ASSERT_EQ(c->SkillCount, 2);
  EXPECT_EQ(c->Skills[1], JUMP);
  EXPECT_EQ(c->SkillSynergy[1], 2);
  EXPECT_EQ(c->SkillTotal[1], 2);
  // Built again from SkillBoost, the synergy does not stack up.
  DoSynergies(c);
  EXPECT_EQ(c->SkillSynergy[1], 2);
}

TEST_F(SkillPointsTest, ATypedBonusFollowsItsSkillIntoTheSheetOrder) {
  BoostSkill(c, SWIM, 2, 0, MORALE, "a");
  BoostSkill(c, JUMP, 1, 1, PLAIN_BONUS, nullptr);
  BoostSkill(c, CLIMB, 3, 1, PLAIN_BONUS, nullptr);
  ReArrangeSkills(c);
  // Klettern, Schwimmen, Springen.
  ASSERT_EQ(c->Skills[1], SWIM);
  EXPECT_EQ(c->SkillRanks[0], 3);
  EXPECT_EQ(c->SkillBoost[1], 2);
  // A larger morale bonus on the same skill replaces the first one instead of adding to it.
  BoostSkill(c, SWIM, 3, 0, MORALE, "b");
  EXPECT_EQ(c->SkillBoost[1], 3);
  EXPECT_EQ(c->SkillBoost[0], 0);
}

}  // namespace
