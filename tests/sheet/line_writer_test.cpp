// The sheet line writer: colour runs, the console's letters, the line end, the suppressed and
// the collecting modes, and the comparison with runtime 0's text.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "base/cp1252_literal.h"
#include "base/process.h"
#include "base/run_state.h"
#include "base/screens.h"
#include "base/string.h"
#include "tests/sheet/sheet_fixture.h"
#include "tests/sheet/sheet_probe.h"

namespace {

using namespace debugspace;

class LineWriterTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    StartRun(1);
    int32_t column;
    ConsoleGetCursor(Screen[1], &column, &row);
    memset(line, ' ', SHEET_WIDTH);
    memset(colours, 7, SHEET_COLOURS);
  }
  void Put(int32_t column, const char* text, uint8_t colour) {
    for (size_t k = 0; text[k]; k++) {
      line[column + int32_t(k)] = text[k];
      colours[column + int32_t(k)] = colour;
    }
  }

  int32_t row = 0;
  char line[SHEET_LINE_SIZE];
  uint8_t colours[SHEET_COLOURS];
};

TEST_F(LineWriterTest, OneColourLineIsOneRunWithItsLineEnd) {
  memset(line, 'x', SHEET_WIDTH);
  memset(colours, 12, SHEET_COLOURS);
  int32_t before = BufferLine[1];
  WriteSheetLine(1, line, colours);
  EXPECT_EQ(std::string(line + SHEET_WIDTH, 3), std::string("\r\n\0", 3));
  for (int32_t x = 0; x < SHEET_WIDTH; x++) ASSERT_EQ(Attribute(1, x, row), 12) << x;
  EXPECT_EQ(RowBytes(1, row), std::string(SHEET_WIDTH, 'x'));
  // The line end went out in the same run: what follows it keeps the run's colour.
  ConsoleWrite(Screen[1], "y", 1, CODE_PAGE_1252);
  EXPECT_EQ(Attribute(1, 0, row + 1), 12);
  EXPECT_EQ(ConsoleReadCell(Screen[1], 0, row + 1).byte, 'y');
  EXPECT_EQ(BufferLine[1], before + 1);
  for (uint8_t colour : colours) ASSERT_EQ(colour, 7);
}

TEST_F(LineWriterTest, ColoursChangeByColumnAndLettersTurnIntoTheConsoles) {
  Put(1, "Größenmod."_cp, 12);
  Put(20, "Äxte äöÖüÜß"_cp, 9);
  line[0] = line[SHEET_WIDTH - 1] = char(0xB3);
  WriteSheetLine(1, line, colours);

  const std::string drawn = RowBytes(1, row);
  EXPECT_EQ(drawn.substr(1, 10),
            "Gr\x94\xE1"
            "enmod.");
  // Ä stays 0xC4, the console's horizontal line.
  EXPECT_EQ(drawn.substr(20, 11), "\xC4xte \x84\x94\x99\x81\x9A\xE1");
  EXPECT_EQ(drawn[0], char(0xB3));
  for (int32_t x = 0; x < SHEET_WIDTH; x++) {
    uint8_t expected = x >= 1 && x <= 10 ? 12 : x >= 20 && x <= 30 ? 9 : 7;
    ASSERT_EQ(Attribute(1, x, row), expected) << x;
    ASSERT_EQ(ConsoleReadCell(Screen[1], x, row).codePage, CODE_PAGE_850) << x;
  }
  // The caller's line keeps its own letters.
  EXPECT_EQ(std::string(line + 1, 10), std::string("Größenmod."_cp));
}

// A line that the standard output refuses ends the program with the writer's message, which
// then goes to standard error.
TEST_F(LineWriterTest, ALineTheStandardOutputRefusesIsFatal) {
  EXPECT_EXIT(
      {
        int full = open("/dev/full", O_WRONLY);
        if (!freopen("/dev/null", "r", stdin) || full < 0 || dup2(full, STDOUT_FILENO) < 0)
          _exit(9);
        WriteSheetLine(0, line, colours);
      },
      testing::ExitedWithCode(1), "Error writing to Buffer\nQuitting due to error\n");
}

TEST_F(LineWriterTest, SuppressedSheetsWriteNothing) {
  SheetSuppress = 1;
  Put(1, "nie", 12);
  int32_t before = BufferLine[1];
  WriteSheetLine(1, line, colours);
  EXPECT_EQ(BufferLine[1], before);
  EXPECT_EQ(RowBytes(1, row), std::string(SHEET_WIDTH, ' '));
  EXPECT_EQ(colours[1], 12);
}

TEST_F(LineWriterTest, TheConsistencyChildCollectsInsteadOfDrawing) {
  ConsistencyChild = 1;
  strConsistenceCheck = new String();
  Put(0, "eins", 12);
  WriteSheetLine(1, line, colours);
  memset(line, ' ', SHEET_WIDTH);
  Put(0, "zwei", 12);
  int32_t before = BufferLine[1];
  WriteSheetLine(1, line, colours);
  std::string pad(SHEET_WIDTH - 4, ' ');
  EXPECT_EQ(std::string(strConsistenceCheck->Text()),
            "eins" + pad + "\r\n" + "zwei" + pad + "\r\n");
  delete strConsistenceCheck;
  strConsistenceCheck = nullptr;
  EXPECT_EQ(BufferLine[1], before);
  EXPECT_EQ(RowBytes(1, row), std::string(SHEET_WIDTH, ' '));
}

// Each case runs in a runtime of its own, since a runtime reports one difference per process.
TEST(ConsistencyLineCheck, TheFirstDifferingLineIsReportedOncePerRuntime) {
  std::string pad(SHEET_WIDTH - 4, ' ');
  String reference(("eins" + pad + "\r\n" + "zwei" + pad + "\r\n").c_str());
  const std::string reported = "Inconsistence Found in Line:\ndrei" + pad + "\r\n\n";

  testing::internal::CaptureStdout();
  sse3space::CollectLines({"eins", "zwei"}, &reference);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the same lines";

  testing::internal::CaptureStdout();
  sse2space::CollectLines({"eins", "drei", "vier"}, &reference);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), reported) << "a line that differs";
  testing::internal::CaptureStdout();
  sse2space::CollectLines({"vier"}, &reference);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "reported before";

  // Runtime 0's text ends before this runtime's does.
  testing::internal::CaptureStdout();
  std::string collected = genericspace::CollectLines({"eins", "zwei", "drei"}, &reference);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), reported) << "past the reference's end";
  EXPECT_EQ(collected, std::string(reference.Text()) + "drei" + pad + "\r\n");
}

}  // namespace
