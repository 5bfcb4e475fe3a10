// Start-up and shutdown of the whole program.
#include <gtest/gtest.h>

#include "tests/e2e/harness.h"

namespace {

const char BANNER[] = "ZUV Kelmora V. 1.3.1.2 (Build 1505)\n\n";

TEST(Startup, NormalStartCreatesFoldersAndExits) {
  ProgramRun run;
  RunResult r = run.Run({}, "");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.rfind(BANNER, 0), 0u) << r.output;
  EXPECT_NE(r.output.find("Detected "), std::string::npos);
  EXPECT_NE(r.output.find("will rebuild later...\n\n"), std::string::npos);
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

TEST(Startup, EveryRuntimeRunsByArgument) {
  for (const char* runtime : {"1", "2", "3", "4"}) {
    ProgramRun run;
    RunResult r = run.Run({runtime}, "");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("\nExiting...\n"), std::string::npos) << r.output;
  }
}

TEST(Startup, UnknownRuntimeAborts) {
  ProgramRun run;
  RunResult r = run.Run({"7"}, "");
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("Unknown Runtime\nExiting...\nAborting...\n"), std::string::npos)
      << r.output;
}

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

TEST(Startup, ExistingFoldersAreUsed) {
  ProgramRun run;
  run.Run({}, "");
  RunResult r = run.Run({}, "");
  EXPECT_EQ(r.status, 0) << r.output;
}

}  // namespace
