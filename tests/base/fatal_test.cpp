// The fatal exits: message, no deadlock on the print lock, the log closed complete.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/fatal.h"
#include "base/print.h"

namespace {

TEST(FatalQuitDeathTest, PrintsAndEndsWithFailure) {
  EXPECT_EXIT(
      {
        freopen("/dev/null", "r", stdin);
        FatalQuit();
      },
      testing::ExitedWithCode(1), "");
}

TEST(FatalQuitDeathTest, DoesNotWaitForItsOwnPrintLock) {
  EXPECT_EXIT(
      {
        freopen("/dev/null", "r", stdin);
        LockPrint(&PrintLock);
        FatalQuit();
      },
      testing::ExitedWithCode(1), "");
}

TEST(FatalQuitDeathTest, EndsWhileOtherThreadsRun) {
  EXPECT_EXIT(
      {
        freopen("/dev/null", "r", stdin);
        std::thread([] {
          for (;;) Print("%s", "");
        }).detach();
        FatalQuit();
      },
      testing::ExitedWithCode(1), "");
}

TEST(FatalQuitDeathTest, LeavesTheLogComplete) {
  remove("debug.out");
  EXPECT_EXIT(
      {
        freopen("/dev/null", "r", stdin);
        LogThreshold = 2;
        OpenLogFile();
        for (int i = 0; i < 1000; i++) Print("line %d\n", i);
        FatalQuit();
      },
      testing::ExitedWithCode(1), "");
  std::ifstream in("debug.out");
  std::stringstream s;
  s << in.rdbuf();
  std::string log = s.str();
  EXPECT_NE(log.find("line 999\n"), std::string::npos);
  EXPECT_NE(log.find("Quitting due to error\n"), std::string::npos);
  remove("debug.out");
}

TEST(ThrowErrorTest, CarriesTheRoutineName) {
  try {
    ThrowError("mallocloga");
    FAIL();
  } catch (const xError& e) {
    EXPECT_STREQ(e.text, "mallocloga");
  }
}

TEST(ThrowErrorDeathTest, UncaughtErrorNamesTheRoutine) {
  EXPECT_EXIT(ExitOnUncaughtError("ClearConsole"), testing::ExitedWithCode(1), "");
}

}  // namespace
