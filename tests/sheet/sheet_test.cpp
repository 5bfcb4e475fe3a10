// The character sheet: the frame, the upper sections, the header and key menu around a drawn
// sheet, the companions below their master, treasure-only and export sheets, and buffers that
// grow with long sheets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "base/cp1252_literal.h"
#include "base/run_state.h"
#include "base/screens.h"
#include "generator/generator.h"
#include "random/record_types.h"
#include "tests/console/fixtures.h"
#include "tests/sheet/sheet_characters.h"
#include "tests/sheet/sheet_fixture.h"

namespace {

using namespace debugspace;

// The byte that each pane border column must hold; the frame checks below compare raw sheet lines
// against it, so it stays a plain char and is not converted text.
const char V = char(0xB3);

// Each line goes through Readable before its newline is added, so an expected frame can be written
// as text; the result ends in a newline, like the raw-string literals it is compared with.
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += Readable(line) + "\n";
  return text;
}

// The text of the line from the column, trailing blanks cut.
std::string At(const std::string& line, size_t column, size_t length = std::string::npos) {
  // substr throws std::out_of_range when column lies past the line's end; when the slice is all
  // blanks, find_last_not_of gives npos, npos + 1 wraps to 0 and the result is "". Example: "Ab  "
  // keeps 2 characters.
  std::string text = line.substr(column, length);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The middle and right panes of a line from column 40, up to the right pane's text.
std::string Panes(const std::string& middle, const std::string& right) {
  // The middle text is padded to 39 characters, so V falls at column 40 + 39 = 79 of the sheet
  // line, the border between the middle and right panes; middle must not exceed 39 characters.
  return middle + std::string(39 - middle.size(), ' ') + V + right;
}

// A fighter with every figure of the upper sections set, and an epic save bonus.
void FillFighter(Character* c) {
  FillFighterFigures(c);
  // Shows as "+ 1 (episch)" in the base column of each of the three saves in the frame below.
  c->EpicSave = 1;
}

TEST_F(SheetTest, UpperSectionsOfAFighter) {
  CharacterPtr c = NewCharacter();
  FillFighter(c.get());
  // The frame is compared after Join runs each line through Readable, so its borders read as +, -
  // and |. Rows add up across their columns: Nahkampf 6 = 3 + 3 - 1 + 1, RK 17 = 10 + 5 + 1 + 1 -
  // 1 + 1.
  const std::string expected =
      R"(+--------------------------------------+---------------------------------------+---------------------------------------+
|Rasse :          Mensch               |HG:    3                               |                                       |
+--------------------------------------+---------------------------------------+---------------------------------------+
|Klasse:         Kämpfer Level:  3     |                                       |                                       |
+--------------------------------------+---------------------------------------+---------------------------------------+
|St: 16 ( 3)                           |Trefferpunkte  : 31                    |Grundangriffsbonus: 3                  |
|Ge: 12 ( 1)                           +---------------------------------------+---------------------------------------+
|Ko: 14 ( 2)                           |MR Durchbrechen: +2                    |Grundbewegunsrate : 9.000000           |
|In: 10 ( 0)                           +---------------------------------------+---------------------------------------+
|We:  8 (-1)                           |MagieResistenz : 12                    |Angriffe Pro Runde    : 1              |
|Ch:  9 (-1)                           |                                       |                                       |
+--------------------------------------+---------------------------------------+---------------------------------------+
|Gelegenheitsangriffe pro Runde: 1     |Rüstungsmalus  : -5                    |Initiative:  5 =  4 +  1 (Gesch.Mod.)  |
+------------------+-------------------+-------------------+-------------------+-------------------+-------------------+
|                  |Angriffsbonus      | = Grundbonus      | + Attributsmod.   | + Größenmod.      | + Sonst. Mod.     |
+------------------+-------------------+-------------------+-------------------+-------------------+-------------------+
|Nahkampf          |6                  |3 (0)              |3                  |-1                 |1                  |
|Fernkampf         |4                  |3 (0)              |1                  |-1                 |1                  |
+------------------+-------------------+-------------------+-------------------+-------------------+-------------------+
|                  |Rettungswurf       | = Grundbonus      | + Attributsmod.   | + Magiemod.       | + Sonst. Mod.     |
+------------------+-------------------+-------------------+-------------------+-------------------+-------------------+
|Reflex            |2                  |1 + 1 (episch)     |1                  |0                  |0                  |
|Wille             |0                  |1 + 1 (episch)     |-1                 |0                  |0                  |
|Zähigkeit         |8                  |3 + 1 (episch)     |2                  |2                  |1                  |
+------------------+-------------------+-------------------+-------------------+-------------------+-------------------+
|RK = 10           | + Rüstungsbonus   | + Schildbonus     | + Geschick.mod.   | + Größenmod.      | + Sonst. Mod.     |
+------------------+-------------------+-------------------+-------------------+-------------------+-------------------+
|17                |5                  |1                  |1                  |-1                 |1                  |
+------------------+-------------------+-------------------+-------------------+-------------------+-------------------+
)"_cp;
  std::vector<std::string> lines = Collect(c.get());
  lines.resize(29);  // the lists follow
  EXPECT_EQ(Join(lines), expected);
}

TEST_F(SheetTest, RulesJoinThePaneBordersAboveAndBelow) {
  CharacterPtr c = NewCharacter();
  FillFighter(c.get());
  std::vector<std::string> lines = Collect(c.get());
  // 47 lines for this fighter; the drawn, companion and long-sheet tests reuse this count as the
  // master's sheet length.
  ASSERT_EQ(lines.size(), 47u);
  // Builds a full-width rule of byte 0xC4 with the given end bytes and a junction byte at each
  // listed column; 19, 39, 59, 79 and 99 are the inner borders of the six-column tables, 39 and 79
  // those of the three panes.
  auto rule = [](char left, char right, std::vector<std::pair<int, char>> junctions) {
    std::string line(SHEET_WIDTH, char(0xC4));
    line.front() = left;
    line.back() = right;
    for (auto [column, c] : junctions) line[size_t(column)] = c;
    return line;
  };
  const char DOWN = char(0xC2), UP = char(0xC1), CROSS = char(0xC5);
  // The top rule has nothing above it, so only DOWN junctions, at the two pane borders.
  EXPECT_EQ(lines[0], rule(char(0xDA), char(0xBF), {{39, DOWN}, {79, DOWN}}));
  EXPECT_EQ(lines[2], rule(char(0xC3), char(0xB4), {{39, CROSS}, {79, CROSS}}));
  std::string attributeRule = rule(V, char(0xB4), {{39, char(0xC3)}, {79, CROSS}});
  // On this row the left pane still holds the Ge line, so columns 1 to 38 are copied from the
  // sheet and only the middle and right panes are ruled; column 39 takes 0xC3 because the rule
  // starts there.
  attributeRule.replace(1, 38, lines[6].substr(1, 38));
  EXPECT_EQ(lines[6], attributeRule);
  EXPECT_EQ(At(lines[6], 0, 39), V + std::string("Ge: 12 ( 1)"));
  EXPECT_EQ(lines[13], rule(char(0xC3), char(0xB4),
                            {{19, DOWN}, {39, CROSS}, {59, DOWN}, {79, CROSS}, {99, DOWN}}));
  EXPECT_EQ(lines[15], rule(char(0xC3), char(0xB4),
                            {{19, CROSS}, {39, CROSS}, {59, CROSS}, {79, CROSS}, {99, CROSS}}));
  EXPECT_EQ(lines[28],
            rule(char(0xC3), char(0xB4), {{19, UP}, {39, UP}, {59, UP}, {79, UP}, {99, UP}}));
  EXPECT_EQ(lines.back(), rule(char(0xC0), char(0xD9), {}));
  // Rows 14, 16 and 27 are table text rows; each of the seven border columns holds V.
  for (int row : {14, 16, 27})
    for (int column : {0, 19, 39, 59, 79, 99, 119})
      EXPECT_EQ(lines[size_t(row)][size_t(column)], V);
}

TEST_F(SheetTest, SpecialistsListTwoForbiddenSchoolsOnTheClassLineAndTheRestBelow) {
  struct Case {
    const char* name;
    int32_t cls, specialist;
    std::vector<int> forbidden;
    // Each entry is compared with the line's text from column 40, built by Panes.
    std::vector<std::string> expected;  // class lines from column 40
  } cases[] = {
      {"five forbidden",
       WIZARD,
       1,
       {0, 1, 2, 3, 6},
       {Panes("Spezialisiert: Hervorrufung", "Verboten: Bannmagie Beschwörung"_cp),
        Panes("", "Erkenntnis Verzauberung Nekromantie")}},
      {"two forbidden",
       WIZARD,
       1,
       {5, 7},
       {Panes("Spezialisiert: Hervorrufung", "Verboten: Illusion Verwandlung")}},
      {"no specialist", WIZARD, 0, {}, {Panes("Nicht spezialisiert", "")}},
      {"domains", CLERIC, 0, {}, {Panes("Domänen: Feuer Sonne"_cp, "")}},
  };
  for (const Case& test : cases) {
    CharacterPtr c = NewCharacter();
    AddClass(c.get(), FIGHTER, 1);
    AddClass(c.get(), test.cls, 5);
    c->Specialist = test.specialist;
    // School 4 is shown as Hervorrufung in the expected texts; with Specialist 0 the pane reads
    // "Nicht spezialisiert" instead.
    c->School = 4;
    for (int school : test.forbidden) c->Forbidden[school] = 1;
    // Set for every case, but only the cleric's expected line shows the domains.
    c->Domains[0] = 0, c->Domains[1] = 2, c->DomainCount = 2;
    std::vector<std::string> lines = Collect(c.get());
    EXPECT_EQ(At(lines[3], 1, 38), "Klasse:         Kämpfer Level:  1"_cp) << test.name;
    // The first class line keeps its middle and right panes empty: 39 blanks, then V at column 79,
    // which At does not trim.
    EXPECT_EQ(At(lines[3], 40, 79), Panes("", "")) << test.name;
    std::string name = test.cls == WIZARD ? "         Magier" : "       Kleriker";
    EXPECT_EQ(At(lines[4], 1, 38), "Klasse: " + name + " Level:  5") << test.name;
    for (size_t k = 0; k < test.expected.size(); k++)
      EXPECT_EQ(At(lines[4 + k], 40, 79), test.expected[k]) << test.name << " line " << k;
    EXPECT_EQ(uint8_t(lines[4 + test.expected.size()][0]), 0xC3) << test.name;
  }
}

TEST_F(SheetTest, MonstersShowTheirTypeAndMonsterLineAndMixedCreaturesTheirClassesBelow) {
  for (int32_t mixed : {0, 1}) {
    CharacterPtr c = NewCharacter();
    MakeMonster(c.get(), FIXTURE_RED_DRAGON, {});
    c->IsMixed = mixed;
    c->CR = 5;
    // ClassCR is set only for the mixed creature, whose HG shows 7 = 5 + 2 with "(5/2)".
    c->ClassCR = mixed ? 2 : 0;
    c->HD = 8;
    c->Template = FIXTURE_HALF_CELESTIAL;
    AddClass(c.get(), FIGHTER, 2);
    AddClass(c.get(), WIZARD, 4);
    c->CasterOnly[1] = 1;  // the monster's spellcasting: no line of its own
    std::vector<std::string> lines = Collect(c.get());
    EXPECT_EQ(At(lines[1], 1, 38), "Art   :             Drache (Groß) - Ha"_cp);
    // The template's name runs on into the middle pane, where the HG text covers what it can.
    EXPECT_EQ(At(lines[1], 40, 79), Panes(mixed ? "HG:    7 (5/2)" : "HG:    5sch", ""));
    EXPECT_EQ(At(lines[3], 1, 38), "Monster:      Roter Drache TW:  8");
    // Only the mixed creature lists its classes: the fighter line follows the monster line, and
    // the wizard, marked CasterOnly, has none.
    if (mixed) {
      EXPECT_EQ(At(lines[4], 1, 38), "Klasse:         Kämpfer Level:  2"_cp);
    }
    EXPECT_EQ(uint8_t(lines[mixed ? 5 : 4][0]), 0xC3) << "the class lines end";
  }
}

TEST_F(SheetTest, OptionalFiguresShowOnlyWhenTheyAreThere) {
  for (int32_t attacks2 : {0, 2}) {
    CharacterPtr c = NewCharacter();
    FillFighter(c.get());
    // Attacks2 of 0 hides both the right-pane attack line on the Ch row and the unarmed row.
    c->Attacks2 = attacks2;
    c->Unarmed1 = attacks2 ? 1 : 0;
    c->Unarmed2 = 6;
    c->MonkAttacks = 2;
    std::vector<std::string> lines = Collect(c.get());
    const std::string& sixth = lines[10];
    EXPECT_EQ(At(sixth, 0, 39), V + std::string("Ch:  9 (-1)"));
    // Column 80 starts the right pane of the Ch row.
    EXPECT_EQ(At(sixth, 80, 39), attacks2 ? "Angriffe Pro Runde (2): 2" : "");
    if (attacks2) {
      EXPECT_EQ(uint8_t(lines[13][39]), 0xC5);
      EXPECT_EQ(At(lines[14], 40, 79),
                Panes("Unbewaffneter Schaden: 1W6", "Unbewaffnete Angriffe: 3"));
    }
    // The unarmed row and its rule add 2 lines: 49 instead of 47.
    EXPECT_EQ(lines.size(), attacks2 ? 49u : 47u);
  }
}

TEST_F(SheetTest, TreasureOnlyComesFromTheCharacterNotFromItsRecord) {
  std::unique_ptr<CreationRecord> record(new CreationRecord());
  for (int32_t treasureOnly : {0, 1}) {
    CharacterPtr c = NewCharacter();
    FillFighter(c.get());
    c->Record = record.get();
    // The record's flag is always the opposite of the character's, so a sheet that followed the
    // record would have the wrong length.
    record->TreasureOnly = 1 - treasureOnly;
    c->TreasureOnly = treasureOnly;
    std::vector<std::string> lines = Collect(c.get());
    // A treasure-only sheet is 3 lines: the top rule, the money line and the bottom rule.
    ASSERT_EQ(lines.size(), treasureOnly ? 3u : 47u);
    if (treasureOnly) {
      EXPECT_EQ(Readable(lines[0]), "+" + std::string(118, '-') + "+") << "no pane borders";
    }
  }
}

TEST_F(SheetTest, ADrawnSheetHasItsHeaderItsColoursAndTheKeyMenu) {
  StartRun(2);
  Character* c = &Characters[1];
  FillFighter(c);
  c->Race = AE_RACE;
  // The upper word 5 does not reach the header: it shows "1234 (7)", the low word and
  // ClassPartTime.
  c->CreateTime = (int64_t(5) << 32) + 1234;
  c->ClassPartTime = 7;
  ShownHP[2] = 31;
  SheetThread thread = {3, 4321};
  ShowCharacter(c, 2, 0, nullptr, &thread);

  // The allocation counts change between runs, so the header is matched with [0-9]+ for them.
  EXPECT_TRUE(std::regex_match(RowText(Screen[2], 2),
                               std::regex("Character Creation took 1234 \\(7\\) microseconds, "
                                          "Concurrent Allocs: [0-9]+, Current Allocs: [0-9]+ - "
                                          "Thread 3 \\(4321\\)")))
      << RowText(Screen[2], 2);
  // The sheet starts at screen row 3, below the header on row 2.
  EXPECT_EQ(RowBytes(2, 3).substr(0, 2), "\xDA\xC4");
  const std::string identity = RowBytes(2, 4);
  EXPECT_EQ(identity.substr(1, 23), "Rasse :    \xC4quatorianer") << "Ä is the line character";
  EXPECT_EQ(RowBytes(2, 17).substr(80, 13),
            " + Gr\x94\xE1"
            "enmod.");
  struct {
    int32_t column, row;
    uint8_t colour;
  } cells[] = {{0, 4, 7},   {1, 4, 12},   {7, 4, 12},  {8, 4, 7},   {9, 4, 10},   {23, 4, 10},
               {40, 4, 12}, {47, 4, 10},  {1, 6, 12},  {16, 6, 10}, {40, 6, 7},   {1, 8, 12},
               {4, 8, 7},   {5, 8, 10},   {40, 8, 12}, {57, 8, 10}, {20, 17, 12}, {1, 19, 12},
               {20, 19, 9}, {20, 24, 10}, {40, 24, 9}, {1, 30, 9},  {119, 30, 7}};
  // Screen row r is sheet line r - 3; for example {20, 17, 12} checks column 20 of the attack
  // header line.
  for (const auto& cell : cells)
    EXPECT_EQ(Attribute(2, cell.column, cell.row), cell.colour) << cell.column << ", " << cell.row;

  // 47 sheet lines from row 3; the hit-point line goes where the next line would.
  EXPECT_EQ(BufferLine[2], 50);
  // Row 50 = 3 + 47.
  EXPECT_EQ(RowText(Screen[2], 50), "Verbleibende Trefferpunkte:   31");
  EXPECT_EQ(RowText(Screen[2], 52), "[Q]  : Beenden");
  int32_t x, y;
  ConsoleGetCursor(Screen[2], &x, &y);
  // The test takes x + y of 0 as the cursor back at the top left.
  EXPECT_EQ(x + y, 0);
  EXPECT_NE(TempTables[1].Length(), 0);
  EXPECT_EQ(TempTables[0].Length(), 0);
}

TEST_F(SheetTest, CompanionsFollowTheirMasterEachBelowAColouredRule) {
  StartRun(1);
  Character* master = &Characters[0];
  FillFighter(master);
  // release hands the familiar to the master's pointer.
  master->FamiliarChar = NewCharacter().release();
  // Treasure-only keeps each companion's block to 3 lines.
  master->FamiliarChar->TreasureOnly = 1;
  master->CompanionCount = 2;
  master->Companions = new Character[2];
  for (int k = 0; k < 2; k++) {
    ResetCharacter(&master->Companions[k]);
    master->Companions[k].TreasureOnly = 1;
  }
  const std::string blank(SHEET_WIDTH, ' '), rule(SHEET_WIDTH, '-');
  // Pads text to SHEET_WIDTH; text must not be longer.
  auto label = [&](const std::string& text) { return text + blank.substr(text.size()); };
  const std::string top = "+" + std::string(118, '-') + "+";
  const std::string money =
      label(
          "|Wert:        0, davon Geld:        0, Endwert bei Verkauf:        0, "
          "Treasure: 0 (0 Geld)")
          .substr(0, 119) +
      "|";
  // The familiar and the first animal companion each begin with a blank line, the second companion
  // only with its rule; 17 lines in all.
  std::vector<std::string> expected = {blank,
                                       rule,
                                       label("Vertrauter:"),
                                       top,
                                       money,
                                       top,
                                       blank,
                                       rule,
                                       label("Tiergefährte (1 / 2):"_cp),
                                       top,
                                       money,
                                       top,
                                       rule,
                                       label("Tiergefährte (2 / 2):"_cp),
                                       top,
                                       money,
                                       top};
  std::vector<std::string> lines = Collect(master, 1, 0);
  ASSERT_EQ(lines.size(), 47 + expected.size());
  for (size_t k = 0; k < expected.size(); k++) EXPECT_EQ(Readable(lines[47 + k]), expected[k]) << k;
  EXPECT_EQ(std::count(TempTables[0].Text(), TempTables[0].Text() + TempTables[0].Length(), '\n'),
            2)
      << "the companions have no overview rows";

  ClearConsole(1);
  ShowCharacter(master, 1, 0, nullptr, nullptr);
  // Screen row 50 holds the first line after the master's 47.
  const int32_t firstRow = 3 + 47;
  // Rows 51, 57 and 62 are the three rules, indexes 1, 7 and 12 of the list above; each of their
  // columns takes attribute 11.
  for (int32_t row : {firstRow + 1, firstRow + 7, firstRow + 12})
    for (int32_t x = 0; x < SHEET_WIDTH; x++)
      ASSERT_EQ(Attribute(1, x, row), 11) << row << " " << x;
  // The familiar's label row takes a different attribute.
  EXPECT_EQ(Attribute(1, 0, firstRow + 2), 12);
}

TEST_F(SheetTest, LongSheetsGrowTheirBuffer) {
  StartRun(1);
  Character* master = &Characters[0];
  FillFighter(master);
  const int32_t companions = 20;
  master->CompanionCount = companions;
  master->Companions = new Character[companions];
  for (int32_t k = 0; k < companions; k++) {
    ResetCharacter(&master->Companions[k]);
    FillFighter(&master->Companions[k]);
  }
  ShowCharacter(master, 1, 0, nullptr, nullptr);
  // Each companion takes its rule, its label and its 47 lines; the first a blank line too.
  const int32_t lines = 47 + 1 + companions * (2 + 47);
  // Ensures the sheet runs longer than 500 rows.
  ASSERT_GT(3 + lines, 500);
  // 3 + 1028 = 1031, the row after the last line.
  EXPECT_EQ(BufferLine[1], 3 + lines);
  int32_t columns, rows;
  ConsoleGetSize(Screen[1], &columns, &rows);
  EXPECT_GT(rows, 3 + lines);
  EXPECT_EQ(Readable(RowBytes(1, 3 + lines - 1)), "+" + std::string(118, '-') + "+");
  // The last companion's label sits 48 rows above the end: the label, then its 47 lines.
  EXPECT_EQ(RowText(Screen[1], 3 + lines - 48), "Tiergefährte (20 / 20):");
}

TEST_F(SheetTest, ExportModeWritesItsMarkersAndNothingReachesTheConsole) {
  StartRun(1);
  Character* c = &Characters[0];
  FillFighter(c);
  // Left without TreasureOnly, so the familiar writes a full character block.
  c->FamiliarChar = NewCharacter().release();
  FILE* file = tmpfile();
  ASSERT_NE(file, nullptr);
  int32_t x, y;
  ConsoleGetCursor(Screen[1], &x, &y);
  ShowCharacter(c, 1, 1, file, nullptr);
  rewind(file);
  // Zeroed, and fread takes at most sizeof - 1 bytes, so text stays NUL-terminated.
  char text[8192] = {};
  EXPECT_GT(fread(text, 1, sizeof(text) - 1, file), 0u);
  fclose(file);
  const std::string block = text;
  // The familiar's ENDCHARACTER and ENDFAMILIAR come before the master's ENDCHARACTER, so the
  // familiar's block sits inside the master's.
  const std::string familiarEnd = "ENDCHARACTER\r\nENDFAMILIAR\r\nENDCHARACTER\r\n";
  // 16 is the length of "STARTCHARACTER\r\n".
  EXPECT_EQ(block.substr(0, 16), "STARTCHARACTER\r\n");
  EXPECT_EQ(block.substr(block.size() - familiarEnd.size()), familiarEnd);
  EXPECT_NE(block.find("STARTFAMILIAR\r\nSTARTCHARACTER\r\nTYPE=Humanoid\r\n"), std::string::npos);
  int32_t x2, y2;
  ConsoleGetCursor(Screen[1], &x2, &y2);
  // Export draws nothing: cursor, BufferLine and TempTables[0] stay as they were before the call.
  EXPECT_EQ(x2, x);
  EXPECT_EQ(y2, y);
  EXPECT_EQ(BufferLine[1], 3);
  EXPECT_EQ(TempTables[0].Length(), 0);
}

}  // namespace
