// The consistency mode of the built program over the shipped data: a bounded number of passes
// over all five runtimes, also after the database was rebuilt in the same process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/e2e/harness.h"

namespace {

// Each key after the mode's code ends one pass; the Q stops the check after the eleventh, so
// that the rate line of ten characters shows.
const char* const ELEVEN_PASSES = "xxxxxxxxxxq";

// The shipped data; a rebuild writes its dump into the working folder, so it gets a copy.
void InstallShippedData(const ProgramRun& run, bool copyDump) {
  ASSERT_EQ(symlink(ZUV_BUILD_FOLDER "/Build", run.PathOf("Build").c_str()), 0);
  if (copyDump)
    std::filesystem::copy_file(ZUV_BUILD_FOLDER "/source.zuv", run.PathOf("source.zuv"));
  else
    ASSERT_EQ(symlink(ZUV_BUILD_FOLDER "/source.zuv", run.PathOf("source.zuv").c_str()), 0);
}

void ExpectConsistentPasses(const ProgramRun& run, const RunResult& r) {
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("\n0 Consistent Chars ("), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("\n10 Consistent Chars ("), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("nsistence Found"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("Memmory Leak"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("\nExiting...\n"), std::string::npos) << r.output;
  EXPECT_FALSE(run.Exists("save/inconsistent.rep"));
}

class ConsistencyE2E : public ::testing::TestWithParam<const char*> {};

TEST_P(ConsistencyE2E, ElevenPassesOverAllRuntimes) {
  ProgramRun run;
  InstallShippedData(run, false);
  ExpectConsistentPasses(run, run.Run({GetParam()}, std::string("406\n") + ELEVEN_PASSES));
}

INSTANTIATE_TEST_SUITE_P(Runtimes, ConsistencyE2E, ::testing::Values("0", "1"),
                         [](const auto& info) { return std::string("Runtime") + info.param; });

// The runtime 0 that rebuilds the database is a child of the check: its end must leave the
// grammar and the database to the runtimes after it, and the process unloads the grammar. The
// first q ends the rebuild's profiling run.
TEST(ConsistencyE2ERebuild, PassesAfterARebuildInTheSameProcess) {
  ProgramRun run;
  InstallShippedData(run, true);
  RunResult r = run.Run({"1"}, std::string("300 0 0 1 1 0 0 0 6\nq") + ELEVEN_PASSES);
  EXPECT_NE(r.output.find("Rebuilding Compact Source"), std::string::npos) << r.output;
  ExpectConsistentPasses(run, r);
}

TEST(ConsistencyE2EKeys, NRestartsAtTheMenuLine) {
  ProgramRun run;
  InstallShippedData(run, false);
  RunResult r = run.Run({"1"}, "406\nnq\n");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("\nRestarting\n"), std::string::npos) << r.output;
  EXPECT_EQ(CountOf(r.output, "Durch Leerzeichen getrennt eingeben"), 2) << r.output;
}

}  // namespace
