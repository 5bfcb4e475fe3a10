// The creating threads: the ranges, a thread that cannot start, the step back of a manual
// choice, and the loop mode's own pass counts.
#include <gtest/gtest.h>

#include <string>

#include "base/process.h"
#include "base/run_state.h"
#include "base/screens.h"
#include "frontend/run_control.h"
#include "frontend/threads.h"
#include "generator/generator.h"
#include "random/creation_record.h"
#include "tests/e2e/harness.h"
#include "tests/generator/creation_world.h"

using namespace debugspace;

namespace {

struct RangeCase {
  const char* name;
  int32_t n, threads, start;
  std::vector<std::pair<int32_t, int32_t>> ranges;
};

TEST(SplitRanges, GiveEachThreadAContiguousRange) {
  const RangeCase cases[] = {
      {"TenOnFour", 10, 4, 1, {{1, 3}, {3, 5}, {5, 7}, {7, 10}}},
      {"ThreeOnFour", 3, 4, 1, {{1, 1}, {1, 2}, {2, 2}, {2, 3}}},
      {"DuplicatedOnFour", 4, 4, 0, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}},
      {"NinetyNineOnEight", 99, 8, 1,
       {{1, 13}, {13, 25}, {25, 37}, {37, 50}, {50, 62}, {62, 74}, {74, 86}, {86, 99}}},
      {"TwoOnOne", 2, 1, 1, {{1, 2}}},
  };
  for (const RangeCase& k : cases) {
    ThreadData threads[8] = {};
    SplitRanges(threads, k.threads, k.n, k.start);
    for (int32_t t = 0; t < k.threads; t++) {
      EXPECT_EQ(threads[t].first, k.ranges[t].first) << k.name << " thread " << t;
      EXPECT_EQ(threads[t].end, k.ranges[t].second) << k.name << " thread " << t;
      EXPECT_EQ(threads[t].index, t);
      EXPECT_EQ(threads[t].isMain, t == 0 ? 1 : 0);
    }
  }
}

class Threads : public CreationWorld {
 protected:
  // A run of n characters of the creature type at the HG, with its screen buffers.
  void PrepareRun(int32_t n, int32_t creatureType, int32_t hg) {
    CharCount = n;
    CreatureType = creatureType;
    run_alloc();
    for (int32_t i = 0; i < n; i++) FillCreationRecord(&CT[i], hg, hg);
    CreateScreenBuffers();
  }
  void TearDown() override {
    if (Characters) run_free(1, 1, 0);
    CreationWorld::TearDown();
  }
};

TEST_F(Threads, CreateEveryCharacterInItsRange) {
  ThreadCount = 4;
  PrepareRun(10, 0, 2);
  testing::internal::CaptureStdout();
  EXPECT_EQ(run_main(), 0);
  std::string output = testing::internal::GetCapturedStdout();
  const char* lines[] = {"Generating Char 0 (Thread: 0)\n", "Generating Char 2 (Thread: 0)\n",
                         "Generating Char 3 (Thread: 1)\n", "Generating Char 6 (Thread: 2)\n",
                         "Generating Char 9 (Thread: 3)\n", "Waiting for Threads to terminate\n"};
  for (const char* line : lines) EXPECT_NE(output.find(line), std::string::npos) << line;
  EXPECT_EQ(CountOf(output, "Generating Char"), 10) << output;
  for (int32_t i = 0; i < 10; i++) {
    EXPECT_EQ(Characters[i].Level, 3) << i;
    // Later changes run on the main thread with its context.
    EXPECT_EQ(Characters[i].Context.Isaac, CharContexts[0].Isaac) << i;
  }
  EXPECT_EQ(FinishedThreads, 3);
}

TEST_F(Threads, OneCharacterShowsItsOwnBuffer) {
  ThreadCount = 4;
  PrepareRun(1, 0, 2);
  testing::internal::CaptureStdout();
  EXPECT_EQ(run_main(), 1);
  std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(CountOf(output, "Generating Char"), 1) << output;
  EXPECT_EQ(output.find("Waiting"), std::string::npos) << output;
}

int FailThirdThread(ThreadData* data) { return data->index == 2 ? 1 : StartSystemThread(data); }

TEST_F(Threads, AThreadThatCannotStartEndsTheRunAfterTheOthers) {
  ThreadCount = 3;
  StartThread = FailThirdThread;
  PrepareRun(5, 0, 2);
  testing::internal::CaptureStdout();
  EXPECT_EQ(run_main(), -1);
  std::string output = testing::internal::GetCapturedStdout();
  EXPECT_NE(output.find("Could not Create Thread\n"), std::string::npos) << output;
  EXPECT_EQ(StopAll, 1);
  // The thread that started has ended: its range [2, 3) is made and counted.
  EXPECT_EQ(FinishedThreads, 1);
  EXPECT_EQ(Characters[2].Level, 3);
  EXPECT_EQ(output.find("Generating Char 3 "), std::string::npos) << output;
}

TEST_F(Threads, AFatalErrorOnAWorkerEndsTheProcess) {
  ThreadCount = 2;
  PrepareRun(3, 0, 2);
  // The worker's character is a monster, and this world has none.
  CreatureType = 1;
  FillCreationRecord(&CT[2], 2, 2);
  std::string output = FatalOutputOf([] { run_main(); });
  EXPECT_NE(output.find("No Monsters in Build/Data/Monsters.txt\n"), std::string::npos) << output;
  EXPECT_NE(output.find("Quitting due to error\n"), std::string::npos) << output;
}

TEST_F(Threads, AStepBackInTheFirstQuestionCreatesTheCharacterAgain) {
  ThreadCount = 1;
  ChooseClass = 1;
  ReproduceMode = 1;
  PrepareRun(1, -1, 4);
  Characters[0].Context = CharContexts[0];
  // The kind is asked: a step back, then a character; then no NPC classes.
  Input("-3\n0\n0\n");
  ThreadData data = {};
  data.end = 1;
  data.isMain = 1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(run_thread(&data), 0);
  std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(CountOf(output, "(0 Char / 1 Monster)"), 2) << output;
  EXPECT_EQ(Characters[0].IsMonster, 0);
  EXPECT_EQ(Characters[0].CR, 4);
  EXPECT_EQ(Replaying, 0);
  EXPECT_EQ(CT[0].ReseedRequest, 1);
}

TEST_F(Threads, LoopPassesCountPerThread) {
  // Two threads loop over copies of one character; the main thread stops at the ninth key.
  // Its ninth pass adds 8 levels 3 times, whatever the other thread counted meanwhile.
  ThreadCount = 2;
  LoopMode = 1;
  AmountMin = AmountMax = 1;
  CRMin = CRMax = 5;
  run_setup();
  ASSERT_EQ(Duplicated, 1);
  CreateScreenBuffers();
  Input("xxxxxxxxq");
  testing::internal::CaptureStdout();
  EXPECT_EQ(run_main(), 1);
  std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(Characters[0].Level, 6 + 3 * 8);
  EXPECT_EQ(QuitRequested, 1);
  EXPECT_EQ(StopAll, 1);
  EXPECT_EQ(FinishedThreads, 1);
  EXPECT_EQ(CountOf(output, "Generating Char"), 2) << output;
}

TEST_F(Threads, EndOfInputStopsTheLoop) {
  ThreadCount = 1;
  LoopMode = 1;
  PrepareRun(1, 0, 3);
  Input("");
  testing::internal::CaptureStdout();
  EXPECT_EQ(run_main(), 1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(QuitRequested, 1);
}

}  // namespace
