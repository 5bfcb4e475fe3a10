// The consistency check over five fake runtimes bound in place of the real ones: each child
// draws its "sheet" from the handed-over generator state, as a real runtime re-creates the
// character, and a test makes one runtime fail or differ on purpose.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/process.h"
#include "base/run_state.h"
#include "base/runtime_dispatch.h"
#include "base/string.h"
#include "frontend/run_seams.h"
#include "random/isaac.h"
#include "random/shared_records.h"
#include "random/thread_generators.h"
#include "runtimes/registry.h"
#include "tests/base/log_probe.h"
#include "tests/e2e/harness.h"
#include "tests/generator/creation_world.h"

using namespace debugspace;

namespace {

constexpr int NONE = -1;
constexpr size_t REP_HEADER = 12;
constexpr size_t TEXT_SIZE = 64;

enum Difference { SAME, LINE_ADDED, LINE_MISSING, BYTE_CHANGED };

struct FakeRuntimes {
  int failing = NONE;    // this runtime's child run fails
  int differing = NONE;  // this runtime's text differs from runtime 0's
  Difference difference = SAME;
  int calls[RUNTIME_COUNT] = {};
  int cleanups[RUNTIME_COUNT] = {};
  char texts[RUNTIME_COUNT][TEXT_SIZE] = {};  // each runtime's last text
  int newCharacters = 0;  // passes whose runtime 0 drew another character than the pass before
  IsaacState lastSeed = {};  // the generator state handed over last
};
FakeRuntimes Fake;

void Collect(int runtime) {
  IsaacRestoreState(IsaacSeedPointers[0], &SharedRecord.Seed);
  Fake.lastSeed = SharedRecord.Seed;
  SharedRecordReplay = 0;
  char text[64];
  snprintf(text, sizeof text, "Char %u\r\n", IsaacRange(IsaacSeedPointers[0], 0, 1u << 30));
  if (runtime == Fake.differing && Fake.difference == BYTE_CHANGED) text[0] = 'X';
  if (runtime != Fake.differing || Fake.difference != LINE_MISSING)
    strConsistenceCheck->Append(text);
  if (runtime == Fake.differing && Fake.difference == LINE_ADDED)
    strConsistenceCheck->Append("Extra\r\n");
  if (runtime == DEBUG_RUNTIME && strcmp(Fake.texts[0], strConsistenceCheck->Text()) != 0)
    Fake.newCharacters++;
  snprintf(Fake.texts[runtime], TEXT_SIZE, "%s", strConsistenceCheck->Text());
}

std::string ReadWhole(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

template <int R>
int FakeEntry(int, char**) {
  if (ConsistencyCleanup) {
    Fake.cleanups[R]++;
    delete strConsistenceCheck;
    strConsistenceCheck = nullptr;
    return 0;
  }
  Fake.calls[R]++;
  EXPECT_EQ(ConsistencyChild, 1);
  EXPECT_EQ(SharedRecordReplay, 1);
  EXPECT_EQ(SharedRecord.ReplayFlag, 1);
  EXPECT_EQ(SharedRecord.HitPoints, HIT_POINTS_UNSET);
  EXPECT_EQ(ConsistencyReference != nullptr, R != DEBUG_RUNTIME && Fake.failing != DEBUG_RUNTIME);
  strConsistenceCheck = new String();
  if (R == Fake.failing) return 1;
  Collect(R);
  return 0;
}

double FakeFloat(double x) { return x; }

const RuntimeBinding FAKE_RUNTIMES[RUNTIME_COUNT] = {
    {FakeEntry<0>, FakeFloat}, {FakeEntry<1>, FakeFloat}, {FakeEntry<2>, FakeFloat},
    {FakeEntry<3>, FakeFloat}, {FakeEntry<4>, FakeFloat}};

class ConsistencyCheck : public CreationWorld {
 protected:
  void SetUp() override {
    CreationWorld::SetUp();
    Fake = FakeRuntimes();
    BindRuntimes(FAKE_RUNTIMES);
  }
  void TearDown() override {
    BindRuntimes(RUNTIME_TABLE);
    RestartRequested = 0;
    CreationWorld::TearDown();
  }

  // Runs the check on the keys; returns its result and keeps its output.
  int Check(const std::string& keys) {
    Input(keys);
    testing::internal::CaptureStdout();
    int32_t firstId = AllocNextId();
    int result = ConsistenceCheck();
    leftBlocks_ = LiveSince(firstId);
    output_ = testing::internal::GetCapturedStdout();
    return result;
  }

  // The check leaves no flag set and no block allocated.
  void ExpectCleanEnd() {
    EXPECT_EQ(ConsistencyChild, 0);
    EXPECT_EQ(ConsistencyCleanup, 0);
    EXPECT_EQ(SharedRecordReplay, 0);
    EXPECT_EQ(ConsistencyReference, nullptr);
    EXPECT_EQ(strConsistenceCheck, nullptr);
    EXPECT_EQ(leftBlocks_, 0);
  }

  std::string output_;
  int leftBlocks_ = 0;
};

TEST_F(ConsistencyCheck, PassesOverAllRuntimesUntilQ) {
  EXPECT_EQ(Check("xxxxxxxxxxq"), 0);
  for (int r = 0; r < RUNTIME_COUNT; r++) {
    EXPECT_EQ(Fake.calls[r], 11) << r;
    EXPECT_EQ(Fake.cleanups[r], 11) << r;
  }
  // Every pass tests a new character: the last runtime's draws moved the generator on.
  EXPECT_EQ(Fake.newCharacters, 11);
  EXPECT_EQ(SharedRecord.Kind, -1);  // any kind, drawn
  EXPECT_EQ(SharedRecord.Monster, -1);
  EXPECT_EQ(SharedRecord.Race, -1);
  EXPECT_EQ(SharedRecord.CRMax, 50);
  EXPECT_EQ(output_.find("0 Consistent Chars (0 / sec)\n"), 0u) << output_;
  EXPECT_NE(output_.find("\n10 Consistent Chars ("), std::string::npos) << output_;
  EXPECT_EQ(output_.find("Insonsistence"), std::string::npos) << output_;
  EXPECT_FALSE(std::filesystem::exists("save/inconsistent.rep"));
  ExpectCleanEnd();
}

TEST_F(ConsistencyCheck, KeysStopRestartOrResetTheCount) {
  struct Case {
    const char* keys;
    int zeroLines;  // rate lines of 0 characters
    int restart;
  } cases[] = {{"Q", 1, 0}, {"n", 1, 1}, {"N", 1, 1}, {"", 1, 0}, {"rq", 2, 0}, {"Rxq", 2, 0}};
  for (const Case& c : cases) {
    RestartRequested = 0;
    EXPECT_EQ(Check(c.keys), 0) << c.keys;
    EXPECT_EQ(CountOf(output_, "0 Consistent Chars (0 / sec)\n"), c.zeroLines) << c.keys;
    EXPECT_EQ(RestartRequested, c.restart) << c.keys;
    ExpectCleanEnd();
  }
}

TEST_F(ConsistencyCheck, ADifferenceIsShownAndSaved) {
  const Difference differences[] = {LINE_ADDED, LINE_MISSING, BYTE_CHANGED};
  const char* const files[] = {"save/inconsistent.rep", "save/inconsistent0.rep",
                               "save/inconsistent1.rep"};
  for (int k = 0; k < 3; k++) {
    Fake = FakeRuntimes();
    Fake.differing = 2;
    Fake.difference = differences[k];
    EXPECT_EQ(Check("xxq"), 1) << k;
    std::string report = std::string("Insonsistence Found: Runtime (2)\n\n\nReference:\n") +
                         Fake.texts[0] + "\n\n\nError:\n" + Fake.texts[2] + "\n\n";
    EXPECT_NE(output_.find(report), std::string::npos) << output_;
    EXPECT_EQ(CountOf(output_, "Insonsistence Found"), 1) << output_;
    // The check ends in the pass of the difference, after the clean-up of the runtime.
    EXPECT_EQ(Fake.calls[2], 1);
    EXPECT_EQ(Fake.cleanups[2], 1);
    EXPECT_EQ(Fake.calls[3], 0);
    ASSERT_TRUE(std::filesystem::exists(files[k])) << files[k];
    std::string saved = ReadWhole(files[k]);
    ASSERT_EQ(saved.size(), REP_HEADER + sizeof(CreationRecord));
    EXPECT_EQ(memcmp(saved.data() + REP_HEADER + offsetof(CreationRecord, Seed), &Fake.lastSeed,
                     sizeof(IsaacState)),
              0);
    ExpectCleanEnd();
  }
}

TEST_F(ConsistencyCheck, AFailedChildIsSkippedAndCleanedUp) {
  // Runtime 0's failure leaves no reference: nothing is compared in its passes.
  for (int failing : {1, DEBUG_RUNTIME}) {
    Fake = FakeRuntimes();
    Fake.failing = failing;
    Fake.differing = 2;
    Fake.difference = LINE_ADDED;
    EXPECT_EQ(Check("xq"), failing == DEBUG_RUNTIME ? 0 : 1) << failing;
    EXPECT_EQ(Fake.cleanups[failing], Fake.calls[failing]) << failing;
    ExpectCleanEnd();
  }
}

}  // namespace
