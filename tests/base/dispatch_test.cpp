// Runtime choice by argument and processor, dispatch and the float check.
#include <gtest/gtest.h>

#include <string>

#include "base/process.h"
#include "base/runtime_dispatch.h"
#include "platform/cpuid.h"

namespace {

// A fake processor: the feature words that leaf 1 and leaf 0x80000001 report.
struct FakeCpu {
  // ecx1 and edx1 are leaf 1's words, maxExt is the eax of leaf 0x80000000, and extEdx is the edx
  // of leaf 0x80000001.
  uint32_t ecx1, edx1, maxExt, extEdx;
};
FakeCpu Cpu;

// Replaces CpuidRead. Leaf 0 reports 1 as its highest leaf, every other leaf not set here reads as
// zeros, and the call always reports success.
int FakeCpuid(uint32_t leaf, CpuidRegs* r) {
  *r = {0, 0, 0, 0};
  if (leaf == 0) r->eax = 1;
  if (leaf == 1) {
    r->ecx = Cpu.ecx1;
    r->edx = Cpu.edx1;
  }
  if (leaf == 0x80000000u) r->eax = Cpu.maxExt;
  if (leaf == 0x80000001u) r->edx = Cpu.extEdx;
  return 1;
}

// SSE and SSE2, edx bits 25 and 26 of leaf 1.
const uint32_t SSE_SSE2 = (1u << 25) | (1u << 26);
const uint32_t ATHLON_EXT = (1u << 0) | (1u << 15) | (1u << 22) | (1u << 23) | (1u << 30) | (1u << 31);

// The fake entry last run; -1 until one runs.
int EnteredRuntime = -1;
// The value each fake runtime's float check returns; a test changes one entry to make the builds
// disagree.
double FloatResults[RUNTIME_COUNT];

// Returns 10 + N, so a result can be told apart from the runtime number entered.
template <int N>
int FakeEntry(int, char**) {
  EnteredRuntime = N;
  return 10 + N;
}
template <int N>
double FakeFloat(double) {
  return FloatResults[N];
}

// Bound in place of the real runtimes, indexed by runtime number 0 to 4.
const RuntimeBinding FAKE_RUNTIMES[RUNTIME_COUNT] = {
    {FakeEntry<0>, FakeFloat<0>}, {FakeEntry<1>, FakeFloat<1>}, {FakeEntry<2>, FakeFloat<2>},
    {FakeEntry<3>, FakeFloat<3>}, {FakeEntry<4>, FakeFloat<4>}};

class DispatchTest : public ::testing::Test {
 protected:
  // Every fake starts with the same check value, so the builds agree unless a test changes one.
  // TearDown puts the hardware cpuid back.
  void SetUp() override {
    BindRuntimes(FAKE_RUNTIMES);
    CpuidRead = FakeCpuid;
    EnteredRuntime = -1;
    for (double& v : FloatResults) v = startspace::FloatCheckValue(10.0);
  }
  void TearDown() override { CpuidRead = HardwareCpuid; }
};

// SSE3 (ecx bit 0) with SSE2 and the extended leaf picks runtime 1. The extended bits without SSE3
// pick 2. Otherwise 4 is chosen. Each choice prints a line naming its reason, and the output ends
// with a blank line.
TEST_F(DispatchTest, ProcessorDecidesWithoutArgument) {
  struct Case {
    FakeCpu cpu;
    int runtime;
    const char* line;
  } cases[] = {
      {{1, SSE_SSE2, 0x80000001u, 0}, 1, "SSE3"},
      {{0, SSE_SSE2, 0x80000001u, ATHLON_EXT}, 2, "3DNow"},
      {{0, SSE_SSE2, 0x80000001u, 0}, 4, "No special"},
      // SSE3 without SSE2 or without the extended leaf does not count.
      {{1, 1u << 25, 0x80000001u, 0}, 4, "No special"},
      {{1, SSE_SSE2, 0x80000000u, 0}, 4, "No special"},
  };
  for (const Case& c : cases) {
    Cpu = c.cpu;
    char program[] = "zuv";
    char* argv[] = {program, nullptr};
    testing::internal::CaptureStdout();
    int runtime = ChooseRuntime(1, argv);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(runtime, c.runtime);
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.size() - 2), "\n\n");
  }
}

// The argument is read as a runtime number and returned as it is, even 7, beyond the five bound
// runtimes.
TEST_F(DispatchTest, SingleArgumentChoosesWithoutRangeCheck) {
  char program[] = "zuv", seven[] = "7";
  char* argv[] = {program, seven, nullptr};
  testing::internal::CaptureStdout();
  EXPECT_EQ(ChooseRuntime(2, argv), 7);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Runtime choosen by Argument\n");
}

// A processor lacking the features gets a warning, but the runtime is entered anyway. Its return
// value comes back, except for runtime 3, which gives 0.
TEST_F(DispatchTest, RunRuntimeWarnsAndStillRuns) {
  Cpu = {0, 0, 0x80000001u, 0};  // neither SSE2 nor SSE3
  struct Case {
    int runtime;
    int result;
    const char* warning;
  } cases[] = {
      {0, 10, "\nRunning Debug Code\n"},
      {1, 11, "WARNING, NO SSE3 Capable CPU Found\n"},
      {2, 12, "WARNING, NO SSE2 Capable FOUND\n"},
      {3, 0, "WARNING, NO SSE3 Capable CPU Found\n"},  // runtime 3 never hands its result on
      {4, 14, "Running"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunRuntime(c.runtime, 1, nullptr), c.result);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(EnteredRuntime, c.runtime);
    EXPECT_NE(out.find(c.warning), std::string::npos) << out;
  }
}

// As the consistency check's child, neither runtime prints a banner or a warning.
TEST_F(DispatchTest, ConsistencyChildRunsWithoutBanner) {
  ConsistencyChild = 1;
  testing::internal::CaptureStdout();
  RunRuntime(0, 1, nullptr);
  RunRuntime(4, 1, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ConsistencyChild = 0;
}

// With all five results equal, the check returns 0 and prints nothing.
TEST_F(DispatchTest, FloatCheckSilentWhenBuildsAgree) {
  Cpu = {1, SSE_SSE2, 0x80000001u, 0};
  testing::internal::CaptureStdout();
  EXPECT_EQ(CheckFloatConsistency(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// One build off by 1e-15 brings the warning, and the check still returns 0. Standard input is
// empty, so waiting for the key ends at end of file.
TEST_F(DispatchTest, FloatCheckWarnsOnDifference) {
  Cpu = {1, SSE_SSE2, 0x80000001u, 0};
  FloatResults[3] += 1e-15;
  ASSERT_TRUE(freopen("/dev/null", "r", stdin));  // the key it waits for
  testing::internal::CaptureStdout();
  EXPECT_EQ(CheckFloatConsistency(), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Float not consistent between Compilers !!!\n"), std::string::npos);
}

// Without the features, builds 1 to 3 are skipped with a note each. Their -1 results would
// disagree with the others, so the missing warning shows they were never called.
TEST_F(DispatchTest, FloatCheckSkipsBuildsTheProcessorCannotRun) {
  Cpu = {0, 0, 0, 0};
  FloatResults[1] = FloatResults[2] = FloatResults[3] = -1.0;  // never called
  testing::internal::CaptureStdout();
  CheckFloatConsistency();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("no SSE3 support"), std::string::npos);
  EXPECT_NE(out.find("no SSE2 support"), std::string::npos);
  EXPECT_EQ(out.find("not consistent"), std::string::npos);
}

TEST(FloatCheckValue, MatchesTheFormula) {
  // Pins the reference value to within 1e-12.
  EXPECT_NEAR(startspace::FloatCheckValue(10.0), 1.41348652289974, 1e-12);
}

}  // namespace
