// The overview table: each character's rows as its sheet is drawn, the table of the run with
// its footer in the standard buffer, and rows that keep their 120 columns whatever they hold.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/cp1252_literal.h"
#include "base/fatal.h"
#include "base/run_state.h"
#include "platform/codepage.h"
#include "ruledb/source.h"
#include "sheet/sheet.h"
#include "tests/sheet/sheet_fixture.h"

namespace {

using namespace debugspace;

const std::string RULE(SHEET_WIDTH, '-');

// The text as the standard output gets it.
std::string Utf8(const std::string& cp1252) {
  std::string text;
  for (char c : cp1252) {
    char utf8[4];
    text.append(utf8, EncodeUtf8(Cp1252ToUnicode(uint8_t(c)), utf8));
  }
  return text;
}

std::vector<std::string> Rows(const StringEx& entry) {
  std::vector<std::string> rows;
  std::string text = entry.Text();
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    rows.push_back(text.substr(at, end - at));
  return rows;
}

void FillFighterRogue(Character* c) {
  AddClass(c, FIGHTER, 3);
  AddClass(c, ROGUE, 2);
  c->HPTotal = 42, c->ACTotal = 18, c->ACShield = 2;
  c->RWRef = 4, c->RWWil = 1, c->RWZaeh = 6;
  EquipSlot* sword = AddItem(c, LONGSWORD, 0);
  sword->AttackTotal = 8, sword->Damage1 = 1, sword->Damage2 = 8, sword->DamageTotal = 3;
  sword->WithShield = 1;
  AddItem(c, CHAIN_MAIL, 1);
  EquipSlot* dagger = AddItem(c, DAGGER, 0);
  dagger->AttackTotal = 7, dagger->Damage1 = 1, dagger->Damage2 = 4, dagger->DamageTotal = 3;
}

// A red dragon advanced by hit dice from its record's HG 5 to HG 8.
void FillDragon(Character* c) {
  MakeMonster(c, FIXTURE_RED_DRAGON, {"Biss", "Klaue", "Schwanz"});
  c->CR = 8;
  c->HPTotal = 95, c->ACTotal = 21, c->RWRef = 7, c->RWWil = 5, c->RWZaeh = 9;
  for (int k = 0; k < 3; k++) {
    c->NatKind[k] = k;
    c->NatAttack[k] = 12 - k;
    c->NatNumber[k] = k + 1;
    c->NatAttRed[k] = k == 2 ? 5 : 0;
    c->NatDice[k] = 2;
    c->NatDie[k] = 6 + k;
    c->NatDmgBonus[k] = 4 - k;
  }
}

// Each row in two halves: up to the armour class, and from the weapon on.
const char* const FIGHTER_ROGUE_ROWS[] = {
    "|  1: 5    3 |                 Kämpfer |  42 |  18 |"_cp
    "           Langschwert |        8 | 1W  8 +   3 |   4 |   1 |    6 |",
    "|          2 |                 Schurke |     |     |"
    "                       |          |             |     |     |      |",
    "|            |                         |     |  16 |"
    "                 Dolch |        7 | 1W  4 +   3 |     |     |      |"};
const char* const DRAGON_ROWS[] = {
    "|  2:      8 |            Roter Drache |  95 |  21 |"
    "               Biss(0) | 12(1/-0) | 2W  6 +   4 |   7 |   5 |    9 |",
    "|            |                         |     |  21 |"
    "              Klaue(1) | 11(2/-0) | 2W  7 +   3 |     |     |      |",
    "|            |                         |     |  21 |"
    "            Schwanz(2) | 10(3/-5) | 2W  8 +   2 |     |     |      |"};

TEST_F(SheetTest, EachClassAndWeaponSlotGetsARowAndAWeaponWithoutTheShieldLosesItsBonus) {
  StartRun(1);
  FillFighterRogue(&Characters[0]);
  Collect(&Characters[0], 1, 0);
  std::vector<std::string> expected = {RULE};
  expected.insert(expected.end(), std::begin(FIGHTER_ROGUE_ROWS), std::end(FIGHTER_ROGUE_ROWS));
  EXPECT_EQ(Rows(TempTables[0]), expected);

  // Drawn again, the character's rows replace the earlier ones.
  Characters[0].ClassCount = 1;
  Characters[0].EquipCount = 1;
  Collect(&Characters[0], 1, 0);
  EXPECT_EQ(Rows(TempTables[0]), (std::vector<std::string>{RULE, FIGHTER_ROGUE_ROWS[0]}));
}

TEST_F(SheetTest, TheFirstRowThatIsKeptCarriesTheCharactersFigures) {
  StartRun(1);
  Character* c = &Characters[0];
  c->Level = 4, c->HPTotal = 20, c->ACTotal = 12;
  AddItem(c, CHAIN_MAIL, 1);
  EquipSlot* dagger = AddItem(c, DAGGER, 0);
  dagger->WithShield = 1, dagger->AttackTotal = 5, dagger->Damage1 = 1, dagger->Damage2 = 4;
  Collect(c, 1, 0);
  EXPECT_EQ(Rows(TempTables[0]),
            (std::vector<std::string>{
                RULE,
                "|  1: 4      |                         |  20 |  12 |                 Dolch |"
                "        5 | 1W  4 +   0 |   0 |   0 |    0 |"}));
}

// Only the creature's own slots give weapon rows: a weapon of its treasure is neither wielded
// nor totalled. Until the own items are counted (a treasure-only run) every slot is its own.
TEST_F(SheetTest, AWeaponOfTheTreasureGetsNoRow) {
  const std::string fighterAlone =
      "|  1: 5    3 |                 Kämpfer |  42 |  18 |                       |"_cp
      "          |             |   4 |   1 |    6 |";
  const std::vector<std::string> all(std::begin(FIGHTER_ROGUE_ROWS), std::end(FIGHTER_ROGUE_ROWS));
  struct Case {
    int32_t ownItems;
    std::vector<std::string> rows;
  } cases[] = {
      {OWN_ITEMS_UNCOUNTED, all},
      {3, all},
      {2, {all[0], all[1]}},
      {0, {fighterAlone, all[1]}},
  };
  for (const Case& test : cases) {
    StartRun(1);
    FillFighterRogue(&Characters[0]);
    Characters[0].OwnItemCount = test.ownItems;
    Collect(&Characters[0], 1, 0);
    std::vector<std::string> expected = {RULE};
    expected.insert(expected.end(), test.rows.begin(), test.rows.end());
    EXPECT_EQ(Rows(TempTables[0]), expected) << "own items " << test.ownItems;
    TearDown();
    SetUp();
  }
}

// A monster's HG is its own, not its record's; a mixed creature's counts its class part.
TEST_F(SheetTest, AMonsterGetsARowPerNaturalAttackAndAMixedCreatureItsClassesToo) {
  StartRun(2);
  FillDragon(&Characters[1]);
  Collect(&Characters[1], 2, 0);
  std::vector<std::string> expected = {RULE};
  expected.insert(expected.end(), std::begin(DRAGON_ROWS), std::end(DRAGON_ROWS));
  EXPECT_EQ(Rows(TempTables[1]), expected);

  Characters[1].IsMixed = 1;
  Characters[1].CR = 3, Characters[1].ClassCR = 5;
  Characters[1].Level = 2;
  AddClass(&Characters[1], ROGUE, 2);
  Collect(&Characters[1], 2, 0);
  expected.push_back(
      "|  2: 4    2 |                 Schurke |  95 |  21 |                       |          |"
      "             |   7 |   5 |    9 |");
  EXPECT_EQ(Rows(TempTables[1]), expected);
}

// A monster without natural attacks still has its row, with its figures and no attack.
TEST_F(SheetTest, AMonsterWithoutNaturalAttacksKeepsItsFirstRow) {
  StartRun(1);
  FillDragon(&Characters[0]);
  Characters[0].NatCount = 0;
  Collect(&Characters[0], 1, 0);
  EXPECT_EQ(Rows(TempTables[0]),
            (std::vector<std::string>{
                RULE,
                "|  1:      8 |            Roter Drache |  95 |  21 |                       |"
                "          |             |   7 |   5 |    9 |"}));
}

// The fields of a row between its bars; a row that is not 120 columns framed by bars has none.
std::vector<std::string> Fields(const std::string& row) {
  std::vector<std::string> fields;
  if (row.size() != size_t(SHEET_WIDTH) || row.front() != '|' || row.back() != '|') return fields;
  for (size_t at = 1, bar; (bar = row.find('|', at)) != std::string::npos; at = bar + 1)
    fields.push_back(row.substr(at, bar - at));
  return fields;
}

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The widest figures a creature can have fill their fields beyond the formats' widths: every
// value reads back from its own field, nothing covers a digit and the row keeps its 120 columns.
// Names are cut to their fields.
TEST_F(SheetTest, RowsKeepTheirColumnsWhateverTheyHold) {
  StartRun(2);
  const std::string longName(40, 'N');
  TheSource.Chars[ROGUE].Name.Assign(longName.c_str());
  TheSource.Equipment[DAGGER].Name.Assign(longName.c_str());
  TheSource.Monsters[FIXTURE_RED_DRAGON].Name.Assign(longName.c_str());
  FillFighterRogue(&Characters[0]);
  FillDragon(&Characters[1]);
  for (Character* c : {&Characters[0], &Characters[1]}) {
    c->HPTotal = 2345, c->ACTotal = 123, c->ACShield = 0;
    c->RWRef = 104, c->RWWil = -12, c->RWZaeh = 1123;
  }
  Characters[0].Level = 60;
  Characters[0].ClassLevels[0] = 40;
  for (int32_t slot : {0, 2}) {
    EquipSlot& weapon = Characters[0].Equipment[slot];
    weapon.AttackTotal = 123456, weapon.Damage1 = 20, weapon.Damage2 = 12;
    weapon.DamageTotal = 124;
  }
  Character& dragon = Characters[1];
  dragon.NatName[0].Assign(longName.c_str());
  for (int32_t n = 0; n < dragon.NatCount; n++) {
    dragon.NatAttack[n] = 123, dragon.NatNumber[n] = 12, dragon.NatAttRed[n] = 10;
    dragon.NatDice[n] = 20, dragon.NatDie[n] = 12, dragon.NatDmgBonus[n] = 135;
  }
  Collect(&Characters[0], 1, 0);
  Collect(&Characters[1], 2, 0);
  TheSource.Chars[ROGUE].Name.Assign("Schurke");
  TheSource.Equipment[DAGGER].Name.Assign("Dolch");
  TheSource.Monsters[FIXTURE_RED_DRAGON].Name.Assign("Roter Drache");

  std::vector<std::string> rows = Rows(TempTables[0]);
  ASSERT_EQ(rows.size(), 4u);
  std::vector<std::vector<std::string>> fields;
  for (size_t r = 1; r < rows.size(); r++) {
    fields.push_back(Fields(rows[r]));
    ASSERT_EQ(fields.back().size(), 10u) << rows[r];
  }
  int buffer = 0, level = 0, classLevel = 0;
  ASSERT_EQ(sscanf(fields[0][0].c_str(), "%d:%d %d", &buffer, &level, &classLevel), 3)
      << rows[1];
  EXPECT_EQ(std::vector<int>({buffer, level, classLevel}), std::vector<int>({1, 60, 40}));
  EXPECT_EQ(Trimmed(fields[1][0]), "2");
  EXPECT_EQ(Trimmed(fields[0][1]), "Kämpfer"_cp);
  EXPECT_EQ(Trimmed(fields[1][1]), longName.substr(0, 23));
  EXPECT_EQ(Trimmed(fields[0][2]), "2345");
  for (size_t r : {0u, 2u}) {
    EXPECT_EQ(Trimmed(fields[r][3]), "123") << rows[r + 1];
    EXPECT_EQ(Trimmed(fields[r][5]), "123456") << rows[r + 1];
    int dice = 0, die = 0, bonus = 0;
    ASSERT_EQ(sscanf(fields[r][6].c_str(), "%dW%d +%d", &dice, &die, &bonus), 3) << rows[r + 1];
    EXPECT_EQ(std::vector<int>({dice, die, bonus}), std::vector<int>({20, 12, 124}));
  }
  EXPECT_EQ(Trimmed(fields[0][4]), "Langschwert");
  EXPECT_EQ(Trimmed(fields[2][4]), longName.substr(0, 21));
  EXPECT_EQ(std::vector<std::string>({Trimmed(fields[0][7]), Trimmed(fields[0][8]),
                                      Trimmed(fields[0][9])}),
            std::vector<std::string>({"104", "-12", "1123"}));

  rows = Rows(TempTables[1]);
  ASSERT_EQ(rows.size(), 4u);
  for (size_t r = 1; r < rows.size(); r++) {
    std::vector<std::string> f = Fields(rows[r]);
    ASSERT_EQ(f.size(), 10u) << rows[r];
    int kind = -1, attack = 0, number = 0, reduction = 0, dice = 0, die = 0, bonus = 0;
    std::string name = f[4].substr(0, f[4].rfind('('));
    ASSERT_EQ(sscanf(f[4].c_str() + name.size(), "(%d)", &kind), 1) << rows[r];
    ASSERT_EQ(sscanf(f[5].c_str(), "%d(%d/-%d)", &attack, &number, &reduction), 3) << rows[r];
    ASSERT_EQ(sscanf(f[6].c_str(), "%dW%d +%d", &dice, &die, &bonus), 3) << rows[r];
    EXPECT_EQ(Trimmed(name), r == 1 ? longName.substr(0, 18) : dragon.NatName[r - 1].Text());
    EXPECT_EQ(std::vector<int>({kind, attack, number, reduction, dice, die, bonus}),
              std::vector<int>({int(r) - 1, 123, 12, 10, 20, 12, 135}))
        << rows[r];
    EXPECT_EQ(Trimmed(f[3]), "123") << rows[r];
  }
  std::vector<std::string> first = Fields(rows[1]);
  int cr = 0;
  ASSERT_EQ(sscanf(first[0].c_str(), "%d: %d", &buffer, &cr), 2) << rows[1];
  EXPECT_EQ(std::vector<int>({buffer, cr}), std::vector<int>({2, 8}));
  EXPECT_EQ(Trimmed(first[1]), longName.substr(0, 23));
  EXPECT_EQ(std::vector<std::string>({Trimmed(first[2]), Trimmed(first[7]), Trimmed(first[8]),
                                      Trimmed(first[9])}),
            std::vector<std::string>({"2345", "104", "-12", "1123"}));
}

// A table that the standard output refuses raises DoTable's error after its message, which
// then goes to standard error. (With characters, the clear before it is refused first.)
TEST_F(SheetTest, ATableTheStandardOutputRefusesRaisesItsError) {
  StartRun(0);
  EXPECT_EXIT(
      {
        int full = open("/dev/full", O_WRONLY);
        if (full < 0 || dup2(full, STDOUT_FILENO) < 0) _exit(9);
        try {
          DoTable();
        } catch (const xError& e) {
          _exit(strcmp(e.text, "DoTable") == 0 ? 3 : 4);
        }
        _exit(5);
      },
      testing::ExitedWithCode(3), "^Error Writing to Console\n$");
}

// A run of one character shows that character's whole HG; a mixed creature's counts its class
// part, while the base HG that a saved run carries keeps the CR of its monster part.
TEST_F(SheetTest, TheTableSumsTheMoneyAndShowsTheExperienceOfTheBaseHG) {
  struct Case {
    int32_t characters, baseCR, cr, classCR;
    const char* footer;
    int32_t baseCRAfter;
  } cases[] = {
      {1, -1, 6, 0,
       "| Wert der Ausrüstung:       1500                  | Erfahrung (HG):       1800 ( 6)"_cp,
       6},
      {1, -1, 3, 5,
       "| Wert der Ausrüstung:       1500                  | Erfahrung (HG):       2400 ( 8)"_cp,
       3},
      {2, 4, 6, 0,
       "| Wert der Ausrüstung:       1520                  | Erfahrung (HG):       1200 ( 4)"_cp,
       4},
  };
  for (const Case& test : cases) {
    StartRun(test.characters);
    BaseCR = test.baseCR;
    if (test.classCR) {
      FillDragon(&Characters[0]);
      Characters[0].IsMixed = 1;
      AddClass(&Characters[0], ROGUE, test.classCR + 1);
    } else {
      FillFighterRogue(&Characters[0]);
    }
    Characters[0].CR = test.cr, Characters[0].ClassCR = test.classCR;
    Characters[0].Money = 1500;
    Collect(&Characters[0], 1, 0);
    if (test.characters == 2) {
      FillDragon(&Characters[1]);
      Characters[1].Money = 20;
      Collect(&Characters[1], 2, 0);
    }
    testing::internal::CaptureStdout();
    DoTable();
    std::string shown = testing::internal::GetCapturedStdout();
    const std::string title =
        "|   HG Level |                  Klasse |  TP |  RK |                 Waffe |  Angriff |"
        "     Schaden | Ref | Wil | Zaeh |";
    std::string table = RULE + "\n" + title + "\n" + TempTables[0].Text();
    if (test.characters == 2) table += TempTables[1].Text();
    table += RULE + "\n" + test.footer + std::string(35, ' ') + "|\n" + RULE + "\n";
    // The standard buffer's header comes first and the key menu after the table.
    size_t at = shown.find(RULE);
    ASSERT_NE(at, std::string::npos) << shown;
    EXPECT_EQ(shown.substr(0, at),
              "Screenbuffer:  0 /  " + std::to_string(test.characters) + "\n\n");
    EXPECT_EQ(shown.substr(at, Utf8(table).size()), Utf8(table));
    EXPECT_NE(shown.find("[Q]  : Beenden"), std::string::npos);
    EXPECT_EQ(BaseCR, test.baseCRAfter);
    TearDown();
    SetUp();
  }
}

}  // namespace
