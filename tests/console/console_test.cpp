// Screen buffers without a terminal: console writing rules, fill, cursor, growth, the active
// buffer, and the standard buffer on the standard output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "base/cp1252_literal.h"
#include "base/print.h"
#include "platform/console.h"
#include "tests/console/fixtures.h"

namespace {

// Each test gets a fresh buffer; TearDown makes the standard buffer active before closing the
// test's buffer, so no closed buffer stays active.
class ConsoleBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    buffer = ConsoleCreateBuffer();
    ASSERT_NE(buffer, nullptr);
  }
  void TearDown() override {
    ConsoleSetActive(ConsoleStandard());
    ConsoleCloseBuffer(buffer);
  }
  // Asserts that every byte was written; the code page is 1252 unless the test passes another.
  void Write(const std::string& text, ConsoleCodePage codePage = CODE_PAGE_1252) {
    ASSERT_EQ(ConsoleWrite(buffer, text.data(), int32_t(text.size()), codePage),
              int32_t(text.size()));
  }
  void ExpectCursor(int32_t column, int32_t row) {
    int32_t x, y;
    ConsoleGetCursor(buffer, &x, &y);
    EXPECT_EQ(x, column);
    EXPECT_EQ(y, row);
  }
  ConsoleHandle buffer = nullptr;
};

// A new buffer takes the size of the standard buffer, holds spaces in the default attribute up to
// its last cell, and has its cursor at the origin.
TEST_F(ConsoleBufferTest, StartsBlankAsLargeAsTheStandardBuffer) {
  int32_t columns, rows, standardColumns, standardRows;
  ConsoleGetSize(buffer, &columns, &rows);
  ConsoleGetSize(ConsoleStandard(), &standardColumns, &standardRows);
  EXPECT_EQ(columns, standardColumns);
  EXPECT_EQ(rows, standardRows);
  ConsoleCell cell = ConsoleReadCell(buffer, columns - 1, rows - 1);
  EXPECT_EQ(cell.byte, ' ');
  EXPECT_EQ(cell.attribute, CONSOLE_DEFAULT_ATTRIBUTE);
  ExpectCursor(0, 0);
}

// With 10 columns, \r returns to column 0, \n also starts the next row, a tab reaches column 8,
// and 10 characters leave the cursor at the start of row 1.
TEST_F(ConsoleBufferTest, WritesFollowConsoleRules) {
  struct Case {
    const char* text;
    const char* row0;
    const char* row1;
    int32_t cursorX, cursorY;
  } cases[] = {
      {"abc", "abc", "", 3, 0},
      {"abc\rX", "Xbc", "", 1, 0},
      {"ab\ncd", "ab", "cd", 2, 1},
      {"ab\r\ncd\r\n", "ab", "cd", 0, 2},
      {"a\tb", "a       b", "", 9, 0},
      {"0123456789AB", "0123456789", "AB", 2, 1},  // wraps at the width of 10
      {"0123456789", "0123456789", "", 0, 1},
  };
  ASSERT_EQ(ConsoleSetSize(buffer, 10, 5), 0);
  for (const Case& c : cases) {
    // 50 cells cover the whole 10-by-5 buffer, which clears what the previous case wrote.
    ConsoleFill(buffer, ' ', 50, 0, 0);
    ConsoleSetCursor(buffer, 0, 0);
    Write(c.text);
    EXPECT_EQ(RowText(buffer, 0), c.row0) << c.text;
    EXPECT_EQ(RowText(buffer, 1), c.row1) << c.text;
    ExpectCursor(c.cursorX, c.cursorY);
  }
}

// Each cell keeps the attribute and code page in force when it was written, so two different bytes
// read back as the same letter.
TEST_F(ConsoleBufferTest, CellsKeepAttributeAndCodePage) {
  ConsoleSetAttribute(buffer, 0x1C);
  Write("\x84", CODE_PAGE_850);
  ConsoleSetAttribute(buffer, 0x0A);
  Write("\xE4");
  ConsoleCell oem = ConsoleReadCell(buffer, 0, 0), ansi = ConsoleReadCell(buffer, 1, 0);
  EXPECT_EQ(oem.attribute, 0x1C);
  EXPECT_EQ(oem.codePage, CODE_PAGE_850);
  EXPECT_EQ(ansi.attribute, 0x0A);
  EXPECT_EQ(ansi.codePage, CODE_PAGE_1252);
  EXPECT_EQ(RowText(buffer, 0), "ää");
}

// The fill from column 8 runs into row 1 and keeps the attributes and the cursor; a fill stops at
// the last cell (5 cells from column 5 of row 2), and a fill from outside the buffer fills
// nothing.
TEST_F(ConsoleBufferTest, FillKeepsAttributesAndCursorAndStopsAtTheEnd) {
  ASSERT_EQ(ConsoleSetSize(buffer, 10, 3), 0);
  ConsoleSetAttribute(buffer, 0x0C);
  Write("abcdefghijkl");
  EXPECT_EQ(ConsoleFill(buffer, '-', 4, 8, 0), 4);
  EXPECT_EQ(RowText(buffer, 0), "abcdefgh--");
  EXPECT_EQ(RowText(buffer, 1), "--");
  EXPECT_EQ(ConsoleReadCell(buffer, 9, 0).attribute, 0x0C);
  ExpectCursor(2, 1);
  EXPECT_EQ(ConsoleFill(buffer, ' ', 1000, 5, 2), 5);
  EXPECT_EQ(ConsoleFill(buffer, ' ', 10, 0, 3), 0);
  EXPECT_EQ(ConsoleFill(buffer, ' ', 10, 10, 0), 0);
}

// Below the row limit the buffer adds rows instead of scrolling: four lines in 2 rows give 4 rows,
// and a cursor at row 40 gives 41 rows with the text kept.
TEST_F(ConsoleBufferTest, GrowsInRowsAndKeepsItsText) {
  ASSERT_EQ(ConsoleSetSize(buffer, 10, 2), 0);
  Write("one\ntwo\nthree\nfour");
  int32_t columns, rows;
  ConsoleGetSize(buffer, &columns, &rows);
  EXPECT_EQ(rows, 4);
  EXPECT_EQ(RowText(buffer, 0), "one");
  EXPECT_EQ(RowText(buffer, 3), "four");
  ASSERT_EQ(ConsoleSetCursor(buffer, 0, 40), 0);
  ConsoleGetSize(buffer, &columns, &rows);
  EXPECT_EQ(rows, 41);
  EXPECT_EQ(RowText(buffer, 2), "three");
}

// At CONSOLE_MAX_SIZE rows, the newline on the last row scrolls "first" up one row, "second" takes
// the last row, and the cursor cannot go further down.
TEST_F(ConsoleBufferTest, ScrollsAtTheRowLimit) {
  ASSERT_EQ(ConsoleSetSize(buffer, 10, CONSOLE_MAX_SIZE), 0);
  ASSERT_EQ(ConsoleSetCursor(buffer, 0, CONSOLE_MAX_SIZE - 1), 0);
  Write("first\nsecond");
  int32_t columns, rows;
  ConsoleGetSize(buffer, &columns, &rows);
  EXPECT_EQ(rows, CONSOLE_MAX_SIZE);
  EXPECT_EQ(RowText(buffer, CONSOLE_MAX_SIZE - 2), "first");
  EXPECT_EQ(RowText(buffer, CONSOLE_MAX_SIZE - 1), "second");
  ExpectCursor(6, CONSOLE_MAX_SIZE - 1);
  EXPECT_NE(ConsoleSetCursor(buffer, 0, CONSOLE_MAX_SIZE), 0);
}

// A width of 0 and too many rows are refused; shrinking to 3 columns cuts "kept" to "kep", and a
// cell beyond the width reads as a space.
TEST_F(ConsoleBufferTest, SizeAndCursorRefuseWhatDoesNotFit) {
  Write("kept");
  EXPECT_NE(ConsoleSetSize(buffer, 0, 10), 0);
  EXPECT_NE(ConsoleSetSize(buffer, 10, CONSOLE_MAX_SIZE + 1), 0);
  ASSERT_EQ(ConsoleSetSize(buffer, 3, 2), 0);
  EXPECT_EQ(RowText(buffer, 0), "kep");
  ExpectCursor(2, 0);  // pulled inside the smaller buffer
  EXPECT_NE(ConsoleSetCursor(buffer, 3, 0), 0);
  EXPECT_NE(ConsoleSetCursor(buffer, -1, 0), 0);
  ExpectCursor(2, 0);
  EXPECT_EQ(ConsoleReadCell(buffer, 3, 0).byte, ' ');
}

// Setting null as active is refused and changes nothing; closing the active buffer makes the
// standard one active again.
TEST_F(ConsoleBufferTest, ActiveBufferAndClosingIt) {
  EXPECT_EQ(ConsoleActive(), ConsoleStandard());
  ASSERT_EQ(ConsoleSetActive(buffer), 0);
  EXPECT_EQ(ConsoleActive(), buffer);
  EXPECT_NE(ConsoleSetActive(nullptr), 0);
  EXPECT_EQ(ConsoleActive(), buffer);
  ConsoleCloseBuffer(buffer);
  buffer = nullptr;
  EXPECT_EQ(ConsoleActive(), ConsoleStandard());
}

// Nothing written to another buffer reaches stdout, even while that buffer is active; both code
// pages print the same UTF-8 text, and a fill of the standard buffer prints nothing.
TEST_F(ConsoleBufferTest, OnlyTheStandardBufferReachesTheStandardOutput) {
  ConsoleHandle standard = ConsoleStandard();
  testing::internal::CaptureStdout();
  ConsoleSetActive(buffer);
  Write("sheet only\n");
  ConsoleWrite(standard, "Gr\xF6\xDF" "e\n", 6, CODE_PAGE_1252);
  ConsoleWrite(standard, "Gr\x94\xE1" "e\n", 6, CODE_PAGE_850);
  ConsoleFill(standard, ' ', 1 << 30, 0, 0);
  ConsoleSetActive(standard);
  ConsoleFlush();
  // Not on a terminal: the text as UTF-8, and never an escape code.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Größe\nGröße\n");
}

// The standard buffer keeps its row count: the row past the last one is refused, and two lines
// written from the last row scroll the text up, leaving the last row empty.
TEST(ConsoleStandardTest, ScrollsInsteadOfGrowing) {
  ConsoleHandle standard = ConsoleStandard();
  int32_t columns, rows;
  ConsoleGetSize(standard, &columns, &rows);
  ASSERT_EQ(ConsoleSetCursor(standard, 0, rows - 1), 0);
  EXPECT_NE(ConsoleSetCursor(standard, 0, rows), 0);
  testing::internal::CaptureStdout();
  ConsoleWrite(standard, "first\nsecond\n", 13, CODE_PAGE_1252);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "first\nsecond\n");
  int32_t after;
  ConsoleGetSize(standard, &columns, &after);
  EXPECT_EQ(after, rows);
  EXPECT_EQ(RowText(standard, rows - 3), "first");
  EXPECT_EQ(RowText(standard, rows - 2), "second");
  EXPECT_EQ(RowText(standard, rows - 1), "");
}

// The standard buffer is the standard output: a write that the standard output refuses was not
// written, and a message that it refuses goes to standard error instead, in UTF-8.
TEST(ConsoleDeathTest, TheStandardBufferReportsARefusedStandardOutput) {
  // /dev/full refuses every write, so the write must report 0 bytes and the Print text must reach
  // stderr, the stream EXPECT_EXIT matches; exit codes 8 and 9 mark steps that failed.
  EXPECT_EXIT(
      {
        int full = open("/dev/full", O_WRONLY);
        if (full < 0 || dup2(full, STDOUT_FILENO) < 0) _exit(9);
        if (ConsoleWrite(ConsoleStandard(), "abc", 3, CODE_PAGE_1252) != 0) _exit(8);
        Print("%s", "Größe\n"_cp);
        _exit(0);
      },
      testing::ExitedWithCode(0), "^Größe\n$");
}

}  // namespace
