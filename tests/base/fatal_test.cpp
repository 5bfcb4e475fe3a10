// The fatal exits: message, no deadlock on the print lock, the log complete before the wait,
// and every error that escapes ending through them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/fatal.h"
#include "base/owned_ptr.h"
#include "base/print.h"

namespace {

// The death tests match the messages on standard error.
void MessagesToStderr() { dup2(fileno(stderr), fileno(stdout)); }

TEST(FatalQuitDeathTest, PrintsAndEndsWithFailure) {
  EXPECT_EXIT(
      {
        MessagesToStderr();
        freopen("/dev/null", "r", stdin);
        FatalQuit();
      },
      testing::ExitedWithCode(1), "Quitting due to error");
}

TEST(FatalQuitDeathTest, DoesNotWaitForItsOwnPrintLock) {
  EXPECT_EXIT(
      {
        MessagesToStderr();
        freopen("/dev/null", "r", stdin);
        LockPrint(&PrintLock);
        FatalQuit();
      },
      testing::ExitedWithCode(1), "Quitting due to error");
}

TEST(FatalQuitDeathTest, EndsWhileOtherThreadsRun) {
  EXPECT_EXIT(
      {
        MessagesToStderr();
        freopen("/dev/null", "r", stdin);
        std::thread([] {
          for (;;) Print("%s", "");
        }).detach();
        FatalQuit();
      },
      testing::ExitedWithCode(1), "Quitting due to error");
}

// The log is complete on disk while the fatal exit waits for Enter, so a user who ends the
// program there by force loses nothing: the Enter comes only once the whole log is readable.
TEST(FatalQuitDeathTest, LeavesTheLogCompleteBeforeItsWait) {
  remove("debug.out");
  EXPECT_EXIT(
      {
        MessagesToStderr();
        int keys[2];
        if (pipe(keys) != 0) _exit(3);
        dup2(keys[0], STDIN_FILENO);
        std::thread([keys] {
          for (int tries = 0; tries < 500; tries++) {
            std::ifstream in("debug.out");
            std::stringstream s;
            s << in.rdbuf();
            std::string log = s.str();
            if (log.find("line 999\n") != std::string::npos &&
                log.find("Quitting due to error\n") != std::string::npos) {
              if (write(keys[1], "\n", 1) != 1) _exit(3);
              return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
          _exit(2);  // the wait came before the log was written out
        }).detach();
        LogThreshold = 2;
        OpenLogFile();
        for (int i = 0; i < 1000; i++) Print("line %d\n", i);
        FatalQuit();
      },
      testing::ExitedWithCode(1), "Quitting due to error");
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
  EXPECT_EXIT(
      {
        MessagesToStderr();
        ExitOnUncaughtError("ClearConsole");
      },
      testing::ExitedWithCode(1), "Fatal error in ClearConsole\n");
}

// What escapes ends through the uncaught-error exit, never through an abort.
TEST(ThrowErrorDeathTest, EscapingErrorsEndThroughTheFatalExit) {
  struct Case {
    const char* name;
    void (*escape)();
    const char* message;
  } cases[] = {
      {"bad free in a destructor",
       [] {
         static int local;
         OwnedPtr<int> unlogged(&local);
       },
       "Freed On non allocated Block\n(.|\n)*Fatal error in freeloga\n"},
      {"step back outside a creation", [] { std::thread([] { throw xRestartChar{}; }).join(); },
       "Fatal error in xRestartChar\n"},
      {"error on another thread", [] { std::thread([] { ThrowError("run_thread"); }).join(); },
       "Fatal error in run_thread\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          MessagesToStderr();
          RouteTerminateToFatalExit();
          c.escape();
        },
        testing::ExitedWithCode(1), c.message)
        << c.name;
  }
}

}  // namespace
