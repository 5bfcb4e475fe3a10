// The sheet's lists: natural attacks, item effects, text blocks, the ends of the spell and
// power levels, the treasure divider, colours of an item line, and texts too long for a line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp1252_literal.h"
#include "base/run_state.h"
#include "base/screens.h"
#include "ruledb/source.h"
#include "sheet/line_writer.h"
#include "sheet/sheet.h"
#include "tests/sheet/sheet_characters.h"

namespace {

using namespace debugspace;

// The line's text from the column, trailing blanks and the right border cut.
std::string TextAt(const std::string& line, size_t column) {
  // Takes the columns from the given one up to 118, so the right border at column 119 is never
  // part of the text; a line "|  Lvl 9   …|" read from column 2 gives "Lvl 9".
  std::string text = line.substr(column, 119 - column);
  // When everything is blank, find_last_not_of gives npos and npos + 1 wraps to 0, so the result
  // is the empty string.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The index of the first line from the start whose text at the column begins with the prefix.
size_t Find(const std::vector<std::string>& lines, size_t column, const std::string& prefix,
            size_t start = 0) {
  // The start lets a search resume behind an earlier hit, as the spell level test does to skip the
  // first class's "Lvl 0"; npos means no line matched.
  for (size_t k = start; k < lines.size(); k++)
    if (lines[k].compare(column, prefix.size(), prefix) == 0) return k;
  return std::string::npos;
}

TEST_F(SheetTest, NaturalAttacksGoByKindAndListOrMultiplyTheirBonuses) {
  // Each case adds number claws with bonus 5: one gives "5", two give "5/5", twelve without
  // reduction fold into "12 * 5", and a reduction of 1 lowers each further claw by one, from 5
  // down to 5 - 11 = -6.
  struct {
    int32_t number, reduction;
    std::string bonuses;
  } cases[] = {
      {1, 0, "5"}, {2, 0, "5/5"}, {12, 0, "12 * 5"}, {12, 1, "5/4/3/2/1/0/-1/-2/-3/-4/-5/-6"}};
  for (const auto& test : cases) {
    CharacterPtr c = NewCharacter();
    MakeMonster(c.get(), FIXTURE_RED_DRAGON, {});
    // The claw of kind 1 is added before the bite of kind 0, so finding the claw right under the
    // bite shows the sheet orders by kind, not by the order of adding.
    AddNaturalAttack(c.get(), "Klaue", 1, 5, test.number, test.reduction);
    AddNaturalAttack(c.get(), "Biss", 0, 7, 1, 0);
    std::vector<std::string> lines = Collect(c.get());
    size_t bite = Find(lines, 2, "Primär  : "_cp), claw = Find(lines, 2, "Sekundär: "_cp);
    ASSERT_NE(bite, std::string::npos);
    EXPECT_EQ(claw, bite + 1) << "kind 0 before kind 1";
    EXPECT_EQ(TextAt(lines[claw], 2),
              std::string("Sekundär: "_cp) + std::string(15, ' ') +
                  "Klaue      Schaden:  1W 6 +  2 Angriffsbonus: " + test.bonuses);
  }
}

TEST_F(SheetTest, ItemEffectsWrapAtFixedWidths) {
  CharacterPtr c = NewCharacter();
  c->TreasureOnly = 1;
  EquipSlot* mail = AddItem(c.get(), CHAIN_MAIL, 1);
  // Counting the mail as an own item keeps it out of any treasure section.
  c->OwnItemCount = 1;
  // "    Effeckte:" and 167 characters of effects: 75, 61 and 44 characters.
  AddEffect(mail, RESISTANCE, std::string(155, 'x').c_str());
  std::vector<std::string> lines = Collect(c.get());
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(TextAt(lines[2], 20), "    Effeckte: Resistenz(" + std::string(51, 'x'));
  // Columns 95 to 118 stay blank, so the first piece stops 75 columns after its start at 20 and
  // never reaches the border at 119.
  EXPECT_EQ(lines[2].substr(20 + 75, 24), std::string(24, ' '));
  EXPECT_EQ(TextAt(lines[3], 34), std::string(61, 'x'));
  EXPECT_EQ(TextAt(lines[4], 34), std::string(43, 'x') + ")");
}

// The cases cover a 250-letter word cut into 106 + 106 + 38 with a dash at each break, blank
// paragraphs and a leading blank dropped, a trailing line end that opens no paragraph, and a line
// of exactly 106 letters that needs no dash.
TEST_F(SheetTest, TextBlocksWrapWithDashesAndStartParagraphsAfterLineEnds) {
  struct {
    std::string note;
    std::vector<std::string> lines;  // from column 2 to 111
  } cases[] = {
      {std::string(250, 'a'),
       {"-  " + std::string(106, 'a') + "-", "   " + std::string(106, 'a') + "-",
        "   " + std::string(38, 'a')}},
      {"a\n\n\n b", {"-  a", "-  b"}},
      {"a\r\n", {"-  a"}},
      {std::string(106, 'c') + "\nd", {"-  " + std::string(106, 'c'), "-  d"}},
  };
  StartRun(1);
  for (const auto& test : cases) {
    CharacterPtr c = NewCharacter();
    c->Notes.Assign(test.note.c_str());
    std::vector<std::string> lines = Collect(c.get());
    size_t caption = Find(lines, 2, "Anmerkungen:");
    ASSERT_NE(caption, std::string::npos);
    // One line lies between the caption and the block, and one line, the bottom border, follows
    // the block; nothing else may come after it.
    ASSERT_EQ(lines.size(), caption + 2 + test.lines.size() + 1) << test.note;
    for (size_t k = 0; k < test.lines.size(); k++)
      EXPECT_EQ(TextAt(lines[caption + 2 + k], 2), test.lines[k]);

    // Drawn, the dashes are labels and the text a value; the bottom border that follows the
    // block is the frame's colour all along.
    ClearConsole(1);
    int32_t column, first;
    ConsoleGetCursor(Screen[1], &column, &first);
    ShowCharacter(c.get(), 1, 1, nullptr, nullptr);
    // The screen row of a collected line is the cursor row before drawing plus the line's index,
    // since the sheet is drawn from that row on.
    int32_t block = first + int32_t(caption) + 2;
    for (size_t k = 0; k < test.lines.size(); k++) {
      std::string expected(SHEET_WIDTH, char(COLOUR_FRAME)), drawn;
      for (size_t x = 0; x < test.lines[k].size(); x++) {
        char shown = test.lines[k][x];
        // Text starts at column 2, hence the offset; a dash is a label, a blank keeps the frame's
        // colour and any other letter is a value.
        expected[2 + x] =
            char(shown == '-' ? COLOUR_LABEL : shown == ' ' ? COLOUR_FRAME : COLOUR_VALUE);
      }
      for (int32_t x = 0; x < SHEET_WIDTH; x++) drawn += char(Attribute(1, x, block + int32_t(k)));
      EXPECT_EQ(drawn, expected) << test.note << " line " << k;
    }
    int32_t border = block + int32_t(test.lines.size());
    // The row right after the block's last line must be the bottom border, checked by its first
    // byte.
    EXPECT_EQ(uint8_t(RowBytes(1, border)[0]), 0xC0) << test.note;
    for (int32_t x = 0; x < SHEET_WIDTH; x++)
      EXPECT_EQ(Attribute(1, x, border), COLOUR_FRAME) << test.note << " column " << x;
  }
}

TEST_F(SheetTest, TheLastSpellAndPowerLevelsEndTheirClass) {
  for (int32_t cls : {WIZARD, PSION}) {
    CharacterPtr c = NewCharacter();
    AddClass(c.get(), cls, 20);
    AddClass(c.get(), cls, 1);
    // Every spell level of the first class is filled, so level 9 is the last one drawn for it.
    for (int32_t level = 0; level < SPELL_LEVELS; level++) SetLevel(c.get(), 0, level, 1, 1, {});
    // The next class's first level lies right behind the first class's last one.
    SetLevel(c.get(), 1, 0, 1, 1, {});
    std::vector<std::string> lines = Collect(c.get());
    // Searching for "Lvl 0" from level 9 on finds the second class's level, not the first class's.
    size_t nine = Find(lines, 1, "Lvl 9"), next = Find(lines, 1, "Lvl 0", nine);
    ASSERT_NE(nine, std::string::npos);
    // Two lines under "Lvl 9" the level's box closes, and five lines under it the next class's
    // first level begins.
    EXPECT_EQ(Readable(lines[nine + 2]).substr(0, 10), "+--------+") << "level 9 closes";
    EXPECT_EQ(uint8_t(lines[nine + 2][9]), 0xC1);
    EXPECT_EQ(next, nine + 5) << "the second class follows";
  }
}

TEST_F(SheetTest, TheTreasureDividerStandsOnceBeforeTheFirstTreasureShown) {
  struct {
    int32_t ownItems;
    int32_t dividers;
  } cases[] = {{3, 0}, {1, 1}, {0, 1}};
  for (const auto& test : cases) {
    CharacterPtr c = NewCharacter();
    c->TreasureOnly = 1;
    AddItem(c.get(), DAGGER, 0);
    AddItem(c.get(), NONE_ITEM, 5);
    AddItem(c.get(), RING, 7);
    c->OwnItemCount = test.ownItems;
    std::vector<std::string> lines = Collect(c.get());
    int32_t dividers = 0;
    for (const std::string& line : lines)
      dividers += line.compare(2, 63, std::string(53, '-') + " Treasure ") == 0;
    EXPECT_EQ(dividers, test.dividers) << test.ownItems;
    // Five lines plus the divider: the NONE_ITEM slot adds no line.
    EXPECT_EQ(lines.size(), 5u + size_t(test.dividers)) << "the None slot is not shown";
  }
}

TEST_F(SheetTest, ItemLinesColourLabelsNamesAndGold) {
  StartRun(1);
  Character* c = &Characters[0];
  c->TreasureOnly = 1;
  c->ACShield = 2;
  EquipSlot* sword = AddItem(c, LONGSWORD, 0);
  sword->WithShield = 1;
  AddItem(c, DAGGER, 0)->Treasure = 1;
  c->OwnItemCount = 2;
  ShowCharacter(c, 1, 1, nullptr, nullptr);
  int32_t first = 0;  // the top border's row
  while (first < 10 && RowBytes(1, first)[0] != char(0xDA)) first++;
  EXPECT_EQ(RowBytes(1, first + 1).substr(24, 4), "Dmg:");
  struct {
    int32_t column, row;
    uint8_t colour;
  } cells[] = {{5, first + 1, 9},    {5, first + 2, 6},    {24, first + 1, 12},
               {28, first + 1, 9},   {115, first + 1, 12}, {118, first + 1, 12},
               {115, first + 2, 14}, {119, first + 2, 7}};
  for (const auto& cell : cells)
    EXPECT_EQ(Attribute(1, cell.column, cell.row), cell.colour) << cell.column << ", " << cell.row;
  EXPECT_EQ(RowBytes(1, first + 2).substr(115, 4), "Gold");
}

// A character with a weapon in each hand and without Two-Weapon Fighting also learns what its
// first weapon attacks with alone: without the two-weapon penalty, eased by a light second
// weapon.
TEST_F(SheetTest, APairOfWeaponsWithoutTwoWeaponFightingShowsTheFirstOnesAttackAlone) {
  const std::string label = "Allein geführt: Angriff "_cp;
  struct {
    const char* what;
    int32_t second;  // -1: the first weapon alone
    int32_t secondSize;
    std::string shown;
  } cases[] = {
      {"two longswords", LONGSWORD, 0, label + "13"},
      {"a longsword and a light dagger", DAGGER, -1, label + "11"},
      {"a longsword alone", -1, 0, ""},
  };
  for (const auto& k : cases) {
    CharacterPtr c = NewCharacter();
    c->TreasureOnly = 1;
    EquipSlot* first = AddItem(c.get(), LONGSWORD, 0);
    first->AttackTotal = 7;
    first->eTwoWeapon = k.second >= 0;
    if (k.second >= 0) {
      // The size lives in the shared source record, so it is set back to 0 after the case.
      TheSource.Equipment[k.second].Size = k.secondSize;
      EquipSlot* second = AddItem(c.get(), k.second, 0);
      second->eTwoWeapon = second->eTwoWeaponSecond = 1;
    }
    std::vector<std::string> lines = Collect(c.get());
    std::string shown;
    for (const std::string& line : lines)
      if (line.find(label) != std::string::npos)
        shown = line.substr(line.find(label), label.size() + 2);
    EXPECT_EQ(shown, k.shown) << k.what;
    if (k.second >= 0) TheSource.Equipment[k.second].Size = 0;
  }
}

TEST_F(SheetTest, LongTextsAndNumbersStopAtTheRightBorder) {
  CharacterPtr c = NewCharacter();
  std::string longName(300, 'n');
  AddFeatEntry(c.get(), WEAPON_FOCUS, PARAM_ALL, 0);
  AddFeatEntry(c.get(), WEAPON_FOCUS, PARAM_ALL, 0);
  // Values near both ends of the int32 range, which would widen any field that grows with its
  // number.
  AddSkillEntry(c.get(), CLIMB, 2000000000, 9, -2000000000, 2000000000, -2000000000);
  c->Money = -2000000000, c->MoneyLeft = 2000000000, c->SaleValue = -2000000000;
  c->TreasureBudget = 2000000000, c->TreasureLeft = -2000000000;
  EquipSlot* ring = AddItem(c.get(), RING, 7);
  ring->Description.Assign(longName.c_str());
  AddEffect(ring, PROTECTION, longName.c_str());
  ring->Value = 2000000000;
  c->PrimaryText.Assign(longName.c_str());
  // Every line keeps its 120 columns, and column 119 holds one of the four border bytes, whatever
  // the long names and figures are.
  for (const std::string& line : Collect(c.get())) {
    ASSERT_EQ(line.size(), 120u);
    EXPECT_EQ(uint8_t(line[119]) == 0xB3 || uint8_t(line[119]) == 0xB4 ||
                  uint8_t(line[119]) == 0xBF || uint8_t(line[119]) == 0xD9,
              true)
        << Readable(line);
  }
}

}  // namespace
