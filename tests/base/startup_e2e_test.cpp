// Start-up and shutdown of the whole program.
#include <gtest/gtest.h>
#include <sched.h>

#include "tests/e2e/harness.h"

namespace {

// The output must begin with exactly this text, which the test checks by calling rfind at position
// 0.
const char BANNER[] = "ZUV Kelmora V. 1.3.1.2 (Build 1505)\n\n";

// A fresh ProgramRun with no arguments and no input must exit 0, create the save and export
// folders, and print no float or leak message.
TEST(Startup, NormalStartCreatesFoldersAndExits) {
  ProgramRun run;
  RunResult r = run.Run({}, "");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.rfind(BANNER, 0), 0u) << r.output;
  EXPECT_NE(r.output.find("Detected "), std::string::npos);
  // The processor picks a release runtime, which cannot rebuild the missing dump itself.
  EXPECT_NE(r.output.find("Loading Source Dump...Could not open File\nStart the debug runtime "
                          "once (./zuv 0) to rebuild source.zuv\n\n"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("will rebuild later"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("\nExiting...\n"), std::string::npos);
  EXPECT_EQ(r.output.find("Float not consistent"), std::string::npos);
  EXPECT_EQ(r.output.find("Memmory Leak"), std::string::npos);
  EXPECT_EQ(r.output.find('\x1b'), std::string::npos);  // plain text through a pipe
  EXPECT_TRUE(run.Exists("save"));
  EXPECT_TRUE(run.Exists("export"));
}

TEST(Startup, ArgumentZeroRunsTheDebugRuntime) {
  ProgramRun run;
  RunResult r = run.Run({"0"}, "");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("Runtime choosen by Argument\n\nRunning Debug Code\n"), std::string::npos)
      << r.output;
}

// Each argument from 1 to 4 must print its banner right after the argument line, and "Running "
// must appear once, so no other runtime starts.
TEST(Startup, EveryRuntimeRunsByArgument) {
  const struct {
    const char* argument;
    const char* banner;
  } cases[] = {{"1", "\nRunning SSE3 Runtime\n"},
               {"2", "\nRunning SSE2 Runtime (Athlon)\n"},
               {"3", "\nRunning SSE3 Runtime (O3)\n"},
               {"4", "Running Generische Runtime\n"}};
  for (const auto& c : cases) {
    ProgramRun run;
    RunResult r = run.Run({c.argument}, "");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(CountOf(r.output, "Running "), 1) << r.output;
    EXPECT_NE(r.output.find(std::string("Runtime choosen by Argument\n") + c.banner),
              std::string::npos)
        << c.argument << ": " << r.output;
    EXPECT_NE(r.output.find("\nExiting...\n"), std::string::npos) << r.output;
  }
}

TEST(Startup, UnknownRuntimeAborts) {
  // Out of range, no number, beyond 32 bits (whose low word is 0) and trailing text.
  for (const char* argument : {"7", "-1", "abc", "4294967296", "0x", ""}) {
    ProgramRun run;
    RunResult r = run.Run({argument}, "");
    // A timedOut of false shows that a bad argument ends the run instead of leaving it waiting;
    // status 1 follows, and no banner is printed.
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 1) << argument;
    EXPECT_NE(r.output.find("Unknown Runtime\nExiting...\nAborting...\n"), std::string::npos)
        << argument << ": " << r.output;
    EXPECT_EQ(r.output.find("Running"), std::string::npos) << argument;
  }
}

// Restricts this process to one processor it may use before the run, so the program must count 1
// even on a machine with more.
TEST(Startup, CountsOnlyTheProcessorsItMayRunOn) {
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof(saved), &saved), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  // Takes the lowest processor in the saved mask; the break keeps only that one.
  for (int cpu = 0; cpu < CPU_SETSIZE; cpu++) {
    if (!CPU_ISSET(cpu, &saved)) continue;
    CPU_SET(cpu, &one);
    break;
  }
  // The child inherits the mask, as it would under "taskset -c".
  ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
  ProgramRun run;
  RunResult r = run.Run({}, "");
  // Restores the full mask for the tests that follow.
  sched_setaffinity(0, sizeof(saved), &saved);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("Detected 1 Processors\n"), std::string::npos) << r.output;
}

// A plain file where the save folder should be makes the program abort with status 1 before it
// detects processors.
TEST(Startup, PlainFileNamedSaveFails) {
  ProgramRun run;
  run.WriteFile("save", "not a folder");
  RunResult r = run.Run({}, "");
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("Cannot Create Save Directory\nAborting...\n"), std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("Detected"), std::string::npos);
}

// The first run creates the folders; the second must use them as they are and leave the files
// inside untouched.
TEST(Startup, ExistingFoldersAreUsed) {
  ProgramRun run;
  ASSERT_EQ(run.Run({}, "").status, 0);
  run.WriteFile("save/kept.rep", "kept save");
  run.WriteFile("export/kept.txt", "kept export");
  RunResult r = run.Run({}, "");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(run.ReadFile("save/kept.rep"), "kept save");
  EXPECT_EQ(run.ReadFile("export/kept.txt"), "kept export");
}

}  // namespace
