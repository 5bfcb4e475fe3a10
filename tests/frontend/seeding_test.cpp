// The seeds of a run: the simple generator is seeded from the clock once, when the process
// starts, before the threads' generators draw their seed words (and the party) from it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/process.h"
#include "base/run_state.h"
#include "frontend/zuvmain.h"
#include "random/simple_rand.h"

namespace {

std::vector<SeedingKind> seedings;
void Record(SeedingKind kind) { seedings.push_back(kind); }

// The runtime entry with a party line on its command line, in an empty working folder: the run
// seeds its generators, then stops where it would read its data.
void RunPartyLine() {
  char* args[] = {const_cast<char*>("zuv"), const_cast<char*>("0"), const_cast<char*>("8"),
                  const_cast<char*>("8"),   const_cast<char*>("4"), const_cast<char*>("4"),
                  const_cast<char*>("0"),   const_cast<char*>("0"), const_cast<char*>("0"),
                  const_cast<char*>("0")};
  testing::internal::CaptureStdout();
  debugspace::zuvmain(sizeof args / sizeof args[0], args);
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("Error initialising Script Grammer"), std::string::npos) << printed;
}

TEST(Seeding, TheSimpleGeneratorIsSeededOnceBeforeTheThreadsGenerators) {
  ASSERT_TRUE(freopen("/dev/null", "r", stdin));  // no key waits
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  char folder[] = "/tmp/zuv_seeding_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  ASSERT_EQ(chdir(folder), 0);
  int32_t keptRebuild = RebuildNeeded, keptThreads = ThreadCount;
  RebuildNeeded = 1;
  SimpleRandSeededAtStart = 0;
  SeedingWatch = Record;

  RunPartyLine();
  EXPECT_EQ(seedings, (std::vector<SeedingKind>{SEEDING_SIMPLE, SEEDING_THREADS}));
  // A second run in the same process draws on from the sequence.
  seedings.clear();
  RunPartyLine();
  EXPECT_EQ(seedings, (std::vector<SeedingKind>{SEEDING_THREADS}));

  SeedingWatch = nullptr;
  RebuildNeeded = keptRebuild;
  ThreadCount = keptThreads;
  ASSERT_EQ(chdir(previous), 0);
  ASSERT_EQ(rmdir(folder), 0);
}

}  // namespace
