// Run control: the party set-up with its HG spread and records, and the run storage.
#include <gtest/gtest.h>

#include <vector>

#include "base/allocator.h"
#include "base/process.h"
#include "base/run_state.h"
#include "frontend/run_control.h"
#include "frontend/threads.h"
#include "random/creation_record.h"
#include "random/rep_file.h"
#include "tests/base/log_probe.h"
#include "tests/generator/creation_world.h"

using namespace debugspace;

namespace {

using RunSetUp = CreationWorld;

// One row per party: the base HG, the party size and the start HG that PartyStartHG must return
// for them.
struct StartCase {
  int32_t baseCR;
  int32_t n;
  int32_t start;
};

// A party of one keeps its base ({7, 1, 7}), and the rows {0, 2, 0} and {1, 99, 0} show the floor
// at 0 however many halvings there are.
TEST(PartyStartHG, HalvesThePartyDownToOne) {
  // Each halving takes 1, 1 more above 5 and 1 more above 10, never below 0.
  const StartCase cases[] = {{4, 2, 3},  {20, 8, 11}, {20, 3, 17}, {0, 2, 0},
                             {50, 2, 47}, {1, 99, 0}, {7, 1, 7},   {12, 4, 8}};
  for (const StartCase& k : cases)
    EXPECT_EQ(PartyStartHG(k.baseCR, k.n), k.start) << k.baseCR << " " << k.n;
}

// The expected HG in hg is per member and in member order. Each deviation entry becomes one stack
// word followed by a zero word.
struct SpreadCase {
  const char* name;
  int32_t n;
  int32_t baseCR;
  std::vector<int32_t> deviations;  // per pair: d, then 1 to invert it
  std::vector<int32_t> hg;
};

// In ThreeKeepTheMiddle the start HG is 17, as PartyStartHG(20, 3) gives. The pair moves 2 above
// and 2 below it, to 19 and 15, while the odd member keeps 17.
TEST_F(RunSetUp, PartyHGSpreadsInPairsInsideTheTables) {
  const SpreadCase cases[] = {
      {"TwoAtFour", 2, 4, {0, 0}, {3, 3}},
      {"EightAtTwenty", 8, 20, {0, 0, 0, 0, 0, 0, 0, 0}, {11, 11, 11, 11, 11, 11, 11, 11}},
      {"ThreeKeepTheMiddle", 3, 20, {2, 0}, {19, 17, 15}},
      {"Inverted", 4, 20, {3, 1, 1, 0}, {11, 15, 13, 17}},
      {"NotUpToTheBase", 2, 4, {1, 0}, {3, 3}},
      // Below 0 and above 50 the pair stays as it is.
      {"AtZero", 2, 0, {1, 1}, {0, 0}},
      {"AtFifty", 2, 50, {11, 1}, {47, 47}},
      {"NearFifty", 4, 50, {11, 0, 5, 0}, {44, 49, 39, 44}},
  };
  for (const SpreadCase& k : cases) {
    AmountMin = AmountMax = k.n;
    CRMin = CRMax = k.baseCR;
    // Word 0 of the stack is 0. Each deviation entry and a zero word follow it, and
    // STACK_END_MARKER closes the list, so run_setup reads exactly these values while ReplayActive
    // is set.
    SetupStack[0] = 0;
    uint32_t word = 1;
    for (int32_t d : k.deviations) {
      SetupStack[word++] = d;
      SetupStack[word++] = 0;
    }
    SetupStack[word] = STACK_END_MARKER;
    SetupStackCount = 1;
    ReplayActive = 1;
    run_setup();
    ASSERT_EQ(CharCount, k.n) << k.name;
    EXPECT_EQ(BaseCR, k.baseCR) << k.name;
    for (int32_t i = 0; i < k.n; i++) {
      EXPECT_EQ(CT[i].CRMin, k.hg[i]) << k.name << " member " << i;
      EXPECT_EQ(CT[i].CRMax, k.hg[i]) << k.name << " member " << i;
    }
    // Each case frees its party, so that the next run_setup starts from no characters.
    run_free(0, 1, 0);
  }
}

TEST_F(RunSetUp, OneCharacterTakesTheWholeHGRange) {
  AmountMin = AmountMax = 1;
  CRMin = 3;
  CRMax = 21;
  run_setup();
  ASSERT_EQ(CharCount, 1);
  // With one character there is no spread, so BaseCR stays -1 and the record keeps the whole range
  // from CRMin to CRMax.
  EXPECT_EQ(BaseCR, -1);
  EXPECT_EQ(CT[0].CRMin, 3);
  EXPECT_EQ(CT[0].CRMax, 21);
  EXPECT_EQ(LargeCR, 1);
  EXPECT_EQ(Characters[0].Record, &CT[0]);
  EXPECT_EQ(Duplicated, 0);
  run_free(0, 1, 0);
}

struct RecordCase {
  int32_t creatureType;
  int32_t kind, mixed, treasureOnly, npc;
};

// Each row gives the creature type and the Kind, Mixed, TreasureOnly and NPCClasses it should
// yield. Type -1 leaves Kind at -1, type 2 is the only mixed one, 3 the only treasure, and 4 keeps
// Kind 0 but sets NPCClasses.
TEST_F(RunSetUp, RecordsFollowTheCreatureType) {
  const RecordCase cases[] = {{-1, -1, 0, 0, 0}, {0, 0, 0, 0, 0}, {1, 1, 0, 0, 0},
                              {2, 1, 1, 0, 0},   {3, 1, 0, 1, 0}, {4, 0, 0, 0, 1}};
  // Every record copies the item amounts, whatever its type, as the loop checks.
  TreasureItemsMin = 5;
  TreasureItemsMax = 10;
  for (const RecordCase& k : cases) {
    CreatureType = k.creatureType;
    CreationRecord r;
    FillCreationRecord(&r, 2, 7);
    EXPECT_EQ(r.Kind, k.kind) << k.creatureType;
    EXPECT_EQ(r.Mixed, k.mixed) << k.creatureType;
    EXPECT_EQ(r.TreasureOnly, k.treasureOnly) << k.creatureType;
    EXPECT_EQ(r.NPCClasses, k.npc) << k.creatureType;
    EXPECT_EQ(r.CRMin, 2);
    EXPECT_EQ(r.CRMax, 7);
    EXPECT_EQ(r.Monster, -1);
    EXPECT_EQ(r.Race, -1);
    EXPECT_EQ(r.HitPoints, HIT_POINTS_UNSET);
    EXPECT_EQ(r.ItemsMin, 5);
    EXPECT_EQ(r.ItemsMax, 10);
    EXPECT_EQ(r.ReplayFlag, 0);
    EXPECT_EQ(r.OrderCount, 0u);
  }
}

struct DiceCase {
  int32_t drawType, chooseClass, chooseAll;
  int32_t dice;
};

// Each row gives DrawType, ChooseClass and ChooseAll, then the expected DiceMethod. Only
// ChooseClass without ChooseAll gives 1 when DrawType is 0 or 1, and DrawType -1 gives 0 either
// way.
TEST_F(RunSetUp, RecordsDecideTheDiceMethodByTheManualMode) {
  const DiceCase cases[] = {{0, 0, 0, -1}, {0, 1, 0, 1}, {0, 1, 1, -1}, {-1, 1, 0, 0},
                            {-1, 0, 0, 0}, {1, 1, 0, 1}};
  for (const DiceCase& k : cases) {
    DrawType = k.drawType;
    ChooseClass = k.chooseClass;
    ChooseAll = k.chooseAll;
    CreationRecord r;
    FillCreationRecord(&r, 0, 0);
    EXPECT_EQ(r.DiceMethod, k.dice) << k.drawType << k.chooseClass << k.chooseAll;
  }
}

// Every thread gets its own copy of the one record with the full HG range, and Duplicated marks
// that the party was copied.
TEST_F(RunSetUp, LoopModeCopiesTheOneCharacterForEveryThread) {
  LoopMode = 1;
  AmountMin = AmountMax = 1;
  CRMin = 0;
  CRMax = 50;
  run_setup();
  ASSERT_EQ(CharCount, THREADS);
  EXPECT_EQ(Duplicated, 1);
  for (int32_t i = 0; i < THREADS; i++) {
    EXPECT_EQ(CT[i].CRMin, 0);
    EXPECT_EQ(CT[i].CRMax, 50);
    EXPECT_EQ(Characters[i].Record, &CT[i]);
  }
  // A later run sets its party up afresh.
  run_free(0, 1, 0);
  EXPECT_EQ(Duplicated, 0);
}

// AllocNextId marks the point from which LiveSince counts allocations still alive, so a result of
// 0 shows that the empty run left nothing behind.
TEST_F(RunSetUp, EmptyRunAllocatesAndFreesCleanly) {
  int32_t first = AllocNextId();
  AmountMin = AmountMax = 0;
  run_setup();
  EXPECT_EQ(CharCount, 0);
  EXPECT_EQ(FirstCharacterCR, nullptr);
  EXPECT_EQ(run_main(), 0);
  run_free(0, 1, 0);
  EXPECT_EQ(LiveSince(first), 0);
  EXPECT_EQ(Characters, nullptr);
  // Nothing left to free a second time.
  run_free(0, 1, 0);
}

}  // namespace
