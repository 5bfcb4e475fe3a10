// The screen buffers of a run: headers, key menu, hit-point line, damage input, the line input
// of names, and the failures of console writes.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <string>

#include "base/console.h"
#include "base/fatal.h"
#include "base/process.h"
#include "base/run_state.h"
#include "base/screens.h"
#include "tests/base/fatal_output.h"
#include "tests/console/fixtures.h"

namespace {

using namespace debugspace;

// The key menu as SetConsole writes it, one entry per row: a character buffer holds it from row 4
// on, and the overview prints it after two empty lines.
const char* const MENU_LINES[] = {
    "[Q]  : Beenden",
    "[E]  : Manual Mode",
    "[R]  : Neu Berechnen",
    "[A]  : Voriger Screenbuffer",
    "[D]  : Nächster Screenbuffer",
    "[S]  : Erster Screenbuffer",
    "[W]  : Letzter Screenbuffer",
    "[T]  : Trefferpunkte ändern",
    "[*]  : Größe erhöhen (Nur Monster)",
    "[v]  : Speichern",
    "[x]  : Exportieren",
    "[n]  : Neu starten",
    "[+/-]: TW erhöhen/senken",
    "[1-0]: Screenbuffer Anwählen",
};

// A run of three characters: the standard buffer and three character buffers.
class ScreensTest : public ::testing::Test {
 protected:
  // Buffers 1 to CHARACTERS are made by CreateScreenBuffers, and slot 0 is the standard buffer, so
  // handles needs CHARACTERS + 1 entries.
  static const int32_t CHARACTERS = 3;

  void SetUp() override {
    // Both CharCount and Screen must be set before CreateScreenBuffers, which makes CharCount
    // buffers into the array Screen points at.
    CharCount = CHARACTERS;
    Screen = handles;
    // Creating the buffers must print nothing to standard output.
    testing::internal::CaptureStdout();
    EXPECT_EQ(CreateScreenBuffers(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
  void TearDown() override {
    // Only slots 1 to 3 are closed, since slot 0 is the standard buffer. The globals are reset so
    // that the next test starts with the debug and child flags off.
    for (int32_t i = 1; i <= CHARACTERS; i++) ConsoleCloseBuffer(handles[i]);
    Screen = nullptr;
    CharCount = 0;
    DebugOutput = 0;
    ConsistencyChild = 0;
  }
  static void ExpectCursor(ConsoleHandle buffer, int32_t column, int32_t row) {
    int32_t x, y;
    ConsoleGetCursor(buffer, &x, &y);
    EXPECT_EQ(x, column);
    EXPECT_EQ(y, row);
  }

  // Zero-filled, so a slot that was never made reads as nullptr.
  ConsoleHandle handles[CHARACTERS + 1] = {};
};

TEST_F(ScreensTest, EveryCharacterGetsALargeBufferWithItsHeader) {
  EXPECT_EQ(Screen[0], ConsoleStandard());
  for (int32_t i = 1; i <= CHARACTERS; i++) {
    ASSERT_NE(Screen[i], nullptr);
    EXPECT_NE(Screen[i], ConsoleStandard());
    int32_t columns, rows;
    ConsoleGetSize(Screen[i], &columns, &rows);
    EXPECT_GE(columns, 125);
    EXPECT_GE(rows, 500);
    // The header takes row 0 and row 1 stays empty: the cursor is left at row 2, while BufferLine
    // starts at 3.
    EXPECT_EQ(BufferLine[i], 3);
  }
  EXPECT_EQ(RowText(Screen[2], 0), "Screenbuffer:  2 /  3");
  EXPECT_EQ(RowText(Screen[2], 1), "");
  ExpectCursor(Screen[2], 0, 2);
}

TEST_F(ScreensTest, ConsistencyChildBuffersKeepTheStandardSize) {
  // SetUp has already run before the body, so the buffers are torn down and made again with the
  // flag set.
  TearDown();
  ConsistencyChild = 1;
  SetUp();
  int32_t columns, rows, standardColumns, standardRows;
  ConsoleGetSize(Screen[1], &columns, &rows);
  ConsoleGetSize(ConsoleStandard(), &standardColumns, &standardRows);
  EXPECT_EQ(columns, standardColumns);
  EXPECT_EQ(rows, standardRows);
  EXPECT_EQ(RowText(Screen[1], 0), "Screenbuffer:  1 /  3");
}

TEST_F(ScreensTest, ClearingBlanksTheBufferAndWritesTheHeaderAgain) {
  // Text on row 499 of a buffer of at least 500 rows shows that the clear reaches the whole
  // buffer. BufferLine is moved so that its reset to 3 can be seen.
  ConsoleSetCursor(Screen[3], 0, 499);
  ConsoleWrite(Screen[3], "old", 3, CODE_PAGE_1252);
  BufferLine[3] = 40;
  ClearConsole(3);
  EXPECT_EQ(RowText(Screen[3], 499), "");
  EXPECT_EQ(RowText(Screen[3], 0), "Screenbuffer:  3 /  3");
  EXPECT_EQ(BufferLine[3], 3);
}

TEST_F(ScreensTest, TheStandardBufferClearsIntoTheStandardOutput) {
  ConsoleHandle standard = ConsoleStandard();
  // Writes to the standard buffer also reach standard output. ClearConsole(-1) blanks the buffer
  // and homes the cursor without a header. ClearConsole(0) writes the header, which the capture
  // ends with two line ends.
  testing::internal::CaptureStdout();
  ConsoleWrite(standard, "old", 3, CODE_PAGE_1252);
  ClearConsole(-1);
  EXPECT_EQ(RowText(standard, 0), "");
  ExpectCursor(standard, 0, 0);
  ClearConsole(0);
  EXPECT_EQ(RowText(standard, 0), "Screenbuffer:  0 /  3");
  EXPECT_EQ(BufferLine[0], 3);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "oldScreenbuffer:  0 /  3\n\n");
}

TEST_F(ScreensTest, KeyMenuAndHitPointsInACharacterBuffer) {
  ShownHP[2] = 30;
  ConsoleSetCursor(Screen[2], 0, 3);
  // None of the 80 X is left after SetConsole, so the hit-point line blanks the row past its own
  // text.
  ConsoleWrite(Screen[2], std::string(80, 'X').c_str(), 80, CODE_PAGE_1252);
  ConsoleSetCursor(Screen[2], 0, 2);
  SetConsole(2, 1);
  EXPECT_EQ(RowText(Screen[2], 2), "");
  EXPECT_EQ(RowText(Screen[2], 3), "Verbleibende Trefferpunkte:   30");
  for (size_t i = 0; i < std::size(MENU_LINES); i++)
    EXPECT_EQ(RowText(Screen[2], int32_t(4 + i)), MENU_LINES[i]);
  ExpectCursor(Screen[2], 0, 0);
}

TEST_F(ScreensTest, KeyMenuOfTheOverviewGoesToTheStandardOutput) {
  std::string menu = "\n\n";
  for (const char* line : MENU_LINES) menu += std::string(line) + "\n";
  testing::internal::CaptureStdout();
  // For buffer 0 only the menu is printed, after two line ends and with no hit-point line.
  SetConsole(0, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), menu);
  ExpectCursor(ConsoleStandard(), 0, 0);
}

// Non-digits are skipped, '-' counts only before any non-zero digit, and nine digits at most are
// taken. Healing stops at the total: with 30 shown and 40 as the total, "-15" applies only -10 and
// shows 40.
TEST_F(ScreensTest, DamageInput) {
  struct Case {
    const char* keys;
    int32_t shown;
    int32_t applied;
    const char* echo;
    // The last three cases pass their own total in place of this default.
    int32_t most = 40;  // the character's total, where healing stops
  } cases[] = {
      {"12\n", 18, 12, "Schaden eingeben!: 12"},
      {"-5\n", 35, -5, "Schaden eingeben!: -5"},
      {"1-2\n", 18, 12, "Schaden eingeben!: 12"},  // '-' after a digit is ignored
      {"--3\n", 27, 3, "Schaden eingeben!: --3"},
      {"0-4\n", 34, -4, "Schaden eingeben!: 0-4"},  // no non-zero digit before the '-'
      {"a7x+\r", 23, 7, "Schaden eingeben!: 7"},
      {"1234567891\n", 30 - 123456789, 123456789, "Schaden eingeben!: 123456789"},
      {"12", 30, 0, "Schaden eingeben!: 12"},  // input ended: nothing is applied
      {"-15\n", 40, -10, "Schaden eingeben!: -15"},      // healed up to the total
      {"-5\n", 30, 0, "Schaden eingeben!: -5", 30},      // already whole
      {"-5\n", 30, 0, "Schaden eingeben!: -5", 25},      // above a lowered total: kept
      {"6\n", 24, 6, "Schaden eingeben!: 6", 25},        // damage is never capped
  };
  for (const Case& c : cases) {
    ClearConsole(2);
    // The prompt is written on row BufferLine, so its echo is read from row 20, starting at column
    // 30.
    BufferLine[2] = 20;
    ShownHP[2] = 30;
    ASSERT_TRUE(FeedInput(c.keys));
    EXPECT_EQ(DoConsoleDamage(2, c.most), c.applied) << c.keys;
    EXPECT_EQ(ShownHP[2], c.shown) << c.keys;
    EXPECT_EQ(RowText(Screen[2], 20, 30), c.echo);
  }
}

TEST_F(ScreensTest, HealingStopsAtTheLargestHitPoints) {
  ShownHP[1] = INT32_MAX - 5;
  ASSERT_TRUE(FeedInput("-999999999\n"));
  // 30 more than INT32_MAX - 5 would overflow, so the heal is capped: -5 is applied and INT32_MAX
  // is shown.
  EXPECT_EQ(DoConsoleDamage(1, INT32_MAX), -5);
  EXPECT_EQ(ShownHP[1], INT32_MAX);
}

TEST_F(ScreensTest, FailedWritesNameTheRoutine) {
  struct Case {
    std::function<void()> call;
    int32_t buffer;
    int32_t debugOutput;
    const char* routine;  // nullptr: no error
  } cases[] = {
      {[] { ClearConsole(1); }, 1, 0, "ClearConsole"},
      {[] { ClearConsole(0); }, 0, 0, "ClearConsole"},
      {[] { ClearConsole(0); }, 0, 1, nullptr},
      {[] { SetConsole(3, 1); }, 3, 1, "SetConsole"},
      {[] { SetConsole(0, 1); }, 0, 1, nullptr},
      {[] { SetConsole(3, 0); }, 3, 0, nullptr},
      {[] { DoConsoleTP(2); }, 2, 1, "DoConsoleTP"},
  };
  for (const Case& c : cases) {
    ConsoleHandle kept = Screen[c.buffer];
    // A null handle makes the routine's console write fail. For buffer 0 the failure is raised
    // only while DebugOutput is 0, and SetConsole(3, 0) raises none.
    Screen[c.buffer] = nullptr;  // a handle that takes no write
    DebugOutput = c.debugOutput;
    const char* raised = nullptr;
    testing::internal::CaptureStdout();
    try {
      c.call();
    } catch (const xError& e) {
      raised = e.text;
    }
    std::string out = testing::internal::GetCapturedStdout();
    // The real handle goes back before the checks, so that TearDown closes it.
    Screen[c.buffer] = kept;
    if (c.routine) {
      EXPECT_STREQ(raised, c.routine);
      EXPECT_EQ(out, "Error writing to console\n");
    } else {
      EXPECT_EQ(raised, nullptr);
      EXPECT_EQ(out, "");
    }
  }
}

// With CharCount at MAX_SCREENBUFFERS the buffers would need one slot more than the limit allows,
// and the run ends through the fatal path with both messages.
TEST(ScreensDeathTest, MoreBuffersThanTheLimitAreFatal) {
  ConsoleHandle handles[MAX_SCREENBUFFERS + 1] = {};
  std::string out = FatalOutputOf([&] {
    Screen = handles;
    CharCount = MAX_SCREENBUFFERS;
    CreateScreenBuffers();
  });
  EXPECT_EQ(out,
            "Screenbuffer Array Overflow, Increase MAX_SCREENBUFFERS!\nQuitting due to error\n");
}

TEST(ScreensLimitTest, OneBufferLessThanTheLimitIsCreated) {
  ConsoleHandle handles[MAX_SCREENBUFFERS] = {};
  Screen = handles;
  // MAX_SCREENBUFFERS - 1 characters fill a MAX_SCREENBUFFERS array exactly, and the last slot is
  // checked. No fixture is used here, so the cleanup is done by hand.
  CharCount = MAX_SCREENBUFFERS - 1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(CreateScreenBuffers(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_NE(handles[CharCount], nullptr);
  for (int32_t i = 1; i <= CharCount; i++) ConsoleCloseBuffer(handles[i]);
  Screen = nullptr;
  CharCount = 0;
}

// The extension is kept when the name already ends with it in any case, and "rep" alone still gets
// one. Empty lines, CR-only lines and a line that begins with NUL are skipped. A last line without
// a line end is taken, and end of input with no name returns 1 and an empty name.
TEST(ReadInputLineTest, AppendsTheExtensionUnlessTheNameHasIt) {
  struct Case {
    std::string input;
    int result;
    const char* name;
  } cases[] = {
      {"abc\n", 0, "abc.rep"},
      {"X.REP\n", 0, "X.REP"},
      {"a\n", 0, "a.rep"},
      {"rep\n", 0, "rep.rep"},
      {"\n\r\nname\r\n", 0, "name.rep"},
      {std::string("\0zz\nok\n", 7), 0, "ok.rep"},
      {"last", 0, "last.rep"},
      {"", 1, ""},
      {"\n\n", 1, ""},
  };
  for (const Case& c : cases) {
    // The name holds INPUT_LINE_SIZE - 1 kept bytes, the four bytes of ".rep" and the closing NUL.
    char name[INPUT_LINE_SIZE + 4];
    ASSERT_TRUE(FeedInput(c.input));
    EXPECT_EQ(ReadInputLine(name, ".rep"), c.result);
    EXPECT_STREQ(name, c.name);
  }
}

// A name cut at the end of the line's room keeps only whole UTF-8 characters: the one that the
// cut would split goes with it.
TEST(ReadInputLineTest, ACutNeverSplitsAUtf8Character) {
  const std::string ae = "\xC3\xA4", euro = "\xE2\x82\xAC", face = "\xF0\x9F\x98\x80";
  // For example, the two bytes of an umlaut after kept - 2 letters end exactly at the limit and
  // stay. After kept - 1 letters the second byte has no room, so both bytes are dropped.
  const size_t kept = INPUT_LINE_SIZE - 1;
  struct Case {
    size_t before;
    std::string character;
    bool whole;
  } cases[] = {
      {kept - 2, ae, true},   {kept - 1, ae, false},   {kept - 3, euro, true},
      {kept - 2, euro, false}, {kept - 1, euro, false}, {kept - 4, face, true},
      {kept - 3, face, false},
  };
  for (const Case& c : cases) {
    const std::string typed = std::string(c.before, 'n') + c.character;
    ASSERT_TRUE(FeedInput(typed + "tail\n"));
    char name[INPUT_LINE_SIZE + 4];
    EXPECT_EQ(ReadInputLine(name, ".rep"), 0);
    EXPECT_EQ(std::string(name), (c.whole ? typed : std::string(c.before, 'n')) + ".rep")
        << c.before << " + " << c.character.size();
  }
}

TEST(ReadInputLineTest, DropsTheRestOfALongLine) {
  ASSERT_TRUE(FeedInput(std::string(300, 'n') + "\nnext\n"));
  char name[INPUT_LINE_SIZE + 4];
  EXPECT_EQ(ReadInputLine(name, ".rep"), 0);
  // Only INPUT_LINE_SIZE - 1 bytes of the 300 are kept and the rest of that line is discarded, so
  // the next call reads "next".
  EXPECT_EQ(std::string(name), std::string(INPUT_LINE_SIZE - 1, 'n') + ".rep");
  EXPECT_EQ(ReadInputLine(name, ".rep"), 0);
  EXPECT_STREQ(name, "next.rep");
}

}  // namespace
