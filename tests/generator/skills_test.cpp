// The character's skill list: ranks bought with points, half ranks, and boosts by ranks,
// synergy, plain and typed bonuses.
#include <gtest/gtest.h>

#include "generator/generator.h"
#include "tests/generator/generator_test_support.h"

namespace {

using namespace ZUV_RT;

// Klettern is a class skill, Springen a cross-class skill, Schwimmen not available.
class SkillsTest : public SmallRules {
 protected:
  // Base fixture setup runs first, then Reset builds the character the cases start from.
  void SetUp() override {
    SmallRules::SetUp();
    Reset();
  }
  // A new character: the reset clears the thread's class skills too.
  void Reset() {
    ResetCharacter(c);
    // Class-skill entries of 2 and 1 price ranks as the cases show: CLIMB costs 1 point a rank,
    // JUMP and SWIM 2 a rank.
    c->Context.ClassSkills[CLIMB] = 2;
    c->Context.ClassSkills[JUMP] = 1;
  }
};

TEST_F(SkillsTest, RanksCostOnePointForClassSkillsAndTwoForOthers) {
  struct Case {
    int32_t skill, ranks, half;
    int32_t pointsLeft;
  } cases[] = {
      {CLIMB, 4, 0, 6},
      {JUMP, 2, 0, 6},
      {JUMP, 2, HALF_RANK, 5},
      {SWIM, 3, 0, 4},
      {CLIMB, 4, HALF_RANK, 5},
  };
  for (const Case& k : cases) {
    Reset();
    int32_t points = 10;
    // The fifth argument is the ranks already held and the sixth updates an existing slot; here
    // both are 0, so a fresh slot is added.
    ChangeSkill(c, &points, k.ranks, k.skill, 0, 0, k.half);
    EXPECT_EQ(points, k.pointsLeft) << k.skill;
    ASSERT_EQ(c->SkillCount, 1);
    EXPECT_EQ(c->Skills[0], k.skill);
    EXPECT_EQ(c->SkillRanks[0], k.ranks);
    EXPECT_EQ(c->SkillHalf[0], k.half);
    EXPECT_EQ(GetSkillRanks(c, k.skill), k.ranks);
  }
}

TEST_F(SkillsTest, ChangingInPlaceChargesOnlyTheNewRanks) {
  int32_t points = 10;
  ChangeSkill(c, &points, 2, CLIMB, 0, 0, 0);
  ChangeSkill(c, &points, 1, JUMP, 0, 0, 0);
  EXPECT_EQ(points, 6);
  // Only the new ranks are paid for: CLIMB goes from 2 to 5, so 3 ranks at 1 point each take 6
  // down to 3.
  ChangeSkill(c, &points, 5, CLIMB, 2, 1, 0);
  EXPECT_EQ(points, 3);
  ChangeSkill(c, &points, 2, JUMP, 1, 1, 0);
  EXPECT_EQ(points, 1);
  EXPECT_EQ(c->SkillCount, 2);
  EXPECT_EQ(GetSkillRanks(c, CLIMB), 5);
  EXPECT_EQ(GetSkillRanks(c, JUMP), 2);
  // In place, a skill without a slot is appended.
  ChangeSkill(c, &points, 1, SWIM, 0, 1, 0);
  // A cross-class rank costs 2 with 1 point left, and the count goes to -1 with no refusal.
  EXPECT_EQ(points, -1);
  EXPECT_EQ(c->SkillCount, 3);
  EXPECT_EQ(FindSkillEntry(c, SWIM), 2);
}

TEST_F(SkillsTest, TwoHalfRanksOfOneSkillMakeOneRank) {
  int32_t points = 10;
  ChangeSkill(c, &points, 2, JUMP, 0, 0, HALF_RANK);
  EXPECT_EQ(points, 5);
  ChangeSkill(c, &points, 2, JUMP, 2, 1, HALF_RANK);
  // The second half rank costs 1 point and joins the first one, raising the ranks from 2 to 3 and
  // clearing the half flag.
  EXPECT_EQ(points, 4);
  int32_t slot = FindSkillEntry(c, JUMP);
  EXPECT_EQ(c->SkillRanks[slot], 3);
  EXPECT_EQ(c->SkillHalf[slot], 0);
  ChangeSkill(c, &points, 3, JUMP, 3, 1, HALF_RANK);
  EXPECT_EQ(c->SkillRanks[slot], 3);
  EXPECT_EQ(c->SkillHalf[slot], HALF_RANK);
}

TEST_F(SkillsTest, ASkillWithoutASlotHasNoRanks) {
  EXPECT_EQ(FindSkillEntry(c, CLIMB), -1);
  EXPECT_EQ(GetSkillRanks(c, CLIMB), 0);
}

TEST_F(SkillsTest, BoostsRaiseTheirPartAndAppendAMissingSkill) {
  // Numbers left in the slots by an earlier character do not leak into an appended slot.
  for (int32_t slot = 0; slot < 4; slot++) {
    // The slots are filled with 99 so that any field an append fails to reset shows up in the
    // checks below.
    c->SkillBoost[slot] = c->SkillSynergy[slot] = c->SkillRanks[slot] = 99;
    c->SkillHalf[slot] = c->SkillMalus[slot] = c->SkillTotal[slot] = 99;
  }
  // A fourth argument of 1 adds to the ranks whatever the bonus type, so CLIMB ends with 2 + 3 = 5
  // ranks and no bonus node.
  BoostSkill(c, CLIMB, 2, 1, PLAIN_BONUS, "Test");
  BoostSkill(c, CLIMB, 3, 1, MORALE, "Test");
  // Synergy bonuses stack: 2 + 2 gives 4, and plain boosts on SWIM give 1 + 2 = 3.
  BoostSkill(c, JUMP, 2, 0, SYNERGY_BONUS, "Test");
  BoostSkill(c, JUMP, 2, 0, SYNERGY_BONUS, "Test");
  BoostSkill(c, SWIM, 1, 0, PLAIN_BONUS, "Test");
  BoostSkill(c, SWIM, 2, 0, PLAIN_BONUS, "Test");
  ASSERT_EQ(c->SkillCount, 3);
  struct Slot {
    int32_t skill, ranks, boost, synergy;
  } expected[] = {{CLIMB, 5, 0, 0}, {JUMP, 0, 0, 4}, {SWIM, 0, 3, 0}};
  for (int32_t slot = 0; slot < 3; slot++) {
    EXPECT_EQ(c->Skills[slot], expected[slot].skill);
    EXPECT_EQ(c->SkillRanks[slot], expected[slot].ranks);
    EXPECT_EQ(c->SkillBoost[slot], expected[slot].boost);
    EXPECT_EQ(c->SkillSynergy[slot], expected[slot].synergy);
    EXPECT_EQ(c->SkillHalf[slot], 0);
    EXPECT_EQ(c->SkillMalus[slot], 0);
    EXPECT_EQ(c->SkillTotal[slot], 0);
  }
  EXPECT_EQ(c->Bonuses, nullptr);
}

TEST_F(SkillsTest, ATypedBoostIsABonusOnTheSkillsBoost) {
  BoostSkill(c, JUMP, 2, 0, MORALE, "Segen");
  // Morale bonuses do not stack, only the higher 4 counts, while the two dodge bonuses add up,
  // giving 4 + 1 + 1 = 6.
  BoostSkill(c, JUMP, 4, 0, MORALE, "Heldenmut");
  BoostSkill(c, JUMP, 1, 0, DODGE, "Gewandt");
  BoostSkill(c, JUMP, 1, 0, DODGE, "Gewandt");
  int32_t slot = FindSkillEntry(c, JUMP);
  EXPECT_EQ(c->SkillBoost[slot], 6);
  int32_t n = 0;
  // Each call adds one node in call order, so node 1 comes from the second call.
  for (const BonusNode* node = c->Bonuses; node; node = node->Next, n++) {
    EXPECT_EQ(node->Target, FieldOffset(c, &c->SkillBoost[slot]));
    if (n == 1) {
      EXPECT_STREQ(node->Source.Text(), "Heldenmut");
    }
  }
  EXPECT_EQ(n, 4);
}

}  // namespace
