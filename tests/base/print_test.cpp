// Message levels, the log file and the print lock.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "base/print.h"

namespace {

std::string ReadAll(const char* name) {
  std::ifstream in(name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class PrintTest : public ::testing::Test {
 protected:
  // Undoes the global state any test may change (log file, thresholds and debug.out), so the tests
  // do not depend on their order.
  void TearDown() override {
    CloseLogFile();
    LogThreshold = -1;
    UpdateLogLevels({0, 0, 0, 0});
    remove("debug.out");
  }
  // Returns only what the traces of levels 0 to 3 put on stdout, so a result of "L0 L1 " means
  // levels up to 1 passed.
  static std::string PrintAllLevels() {
    testing::internal::CaptureStdout();
    for (int level = 0; level <= 3; level++) Trace(level, "L%d ", level);
    return testing::internal::GetCapturedStdout();
  }
};

// A 1 in the third or fourth field lets level 1 through, a 1 in the second lets level 2 through,
// and a 1 in the first lets level 3 through.
TEST_F(PrintTest, ConsoleThresholdFollowsSettings) {
  struct Case {
    LogSettings settings;
    const char* shown;
  } cases[] = {
      {{0, 0, 0, 0}, "L0 "},
      {{0, 0, 1, 0}, "L0 L1 "},
      {{0, 0, 0, 1}, "L0 L1 "},
      {{0, 1, 0, 0}, "L0 L1 L2 "},
      {{1, 0, 0, 0}, "L0 L1 L2 L3 "},
  };
  for (const Case& c : cases) {
    UpdateLogLevels(c.settings);
    EXPECT_EQ(PrintAllLevels(), c.shown);
  }
}

// The log file takes traces up to LogThreshold 2, while the console still shows only level 0.
TEST_F(PrintTest, LogFileTakesLevelTwoTraces) {
  LogThreshold = 2;
  ASSERT_EQ(OpenLogFile(), 0);
  UpdateLogLevels({0, 0, 0, 0});
  EXPECT_EQ(TraceThreshold, 2);
  EXPECT_EQ(PrintAllLevels(), "L0 ");
  CloseLogFile();
  EXPECT_EQ(ReadAll("debug.out"), "L0 L1 L2 ");
}

// Reopening empties debug.out, so only the text written after the second open remains.
TEST_F(PrintTest, OpeningTheLogStartsAnEmptyFile) {
  LogThreshold = 2;
  ASSERT_EQ(OpenLogFile(), 0);
  Print("first\n");
  CloseLogFile();
  ASSERT_EQ(OpenLogFile(), 0);
  Print("second\n");
  CloseLogFile();
  EXPECT_EQ(ReadAll("debug.out"), "second\n");
}

TEST_F(PrintTest, LongMessagesArePrintedWhole) {
  std::string text(10000, 'x');
  testing::internal::CaptureStdout();
  Print("<%s>", text.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "<" + text + ">");
}

// Every captured line must be one whole run of 40 letters, and there must be 4000 of them, so no
// message is split or lost.
TEST_F(PrintTest, ThreadsNeverInterleaveMessages) {
  const int lines = 2000;
  testing::internal::CaptureStdout();
  auto writer = [](char c) {
    std::string line(40, c);
    for (int i = 0; i < lines; i++) Print("%s\n", line.c_str());
  };
  std::thread a(writer, 'a'), b(writer, 'b');
  a.join();
  b.join();
  std::istringstream out(testing::internal::GetCapturedStdout());
  std::string line;
  int count = 0;
  while (std::getline(out, line)) {
    ASSERT_TRUE(line == std::string(40, 'a') || line == std::string(40, 'b')) << line;
    count++;
  }
  EXPECT_EQ(count, 2 * lines);
}

// The bytes are taken as code page 1252 and reach stdout as UTF-8.
TEST_F(PrintTest, CodePageTextReachesTheConsoleAsUtf8) {
  testing::internal::CaptureStdout();
  Print("Gr\xF6\xDF" "e \x80\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Größe €\n");
}

}  // namespace
