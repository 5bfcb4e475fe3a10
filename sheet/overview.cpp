// The overview table in the standard buffer: each character's rows, built while its sheet is
// drawn, and the table of the whole run with its footer.
#include "sheet/overview.h"

#include <cinttypes>
#include <cstdarg>
#include <cstring>

#include "base/cp1252_literal.h"
#include "base/fatal.h"
#include "base/print.h"
#include "base/screens.h"
#include "frontend/run_state.h"
#include "ruledb/source.h"
#include "sheet/sheet.h"

namespace ZUV_RT {

namespace {

// A row: 120 columns, its line feed and a NUL.
constexpr int32_t ROW_SIZE = SHEET_WIDTH + 2;
// The column bars of every row; the first and the last frame it.
constexpr int32_t ROW_BARS[] = {0, 13, 39, 45, 51, 75, 86, 100, 106, 112, SHEET_WIDTH - 1};
// Where a weapon's or natural attack's text and a class's text are laid over a row.
constexpr int32_t ATTACK_COLUMN = 47;
constexpr int32_t CLASS_COLUMN = 10;
// Experience points that the footer shows per HG of the party's base.
constexpr int32_t EXPERIENCE_PER_HG = 300;

// Names are cut to their fields, so that the columns after them stay in place.
const char* const MONSTER_FIRST_ROW =
    "| %2d:   %4d | %23.23s | %3d | %3d | %18s | %8s | %3s %3s   %3s %6d | %3d | %4d |\n";
const char* const MONSTER_ATTACK = "%3d | %18.18s(%d) | %2d(%1d/-%1d) | %1dW%3d + %3d |";
const char* const CHARACTER_FIRST_ROW =
    "| %2d:%2d   %2s | %23s | %3d | %3d | %21s | %8s | %3s %3s   %2s| %3d | %3d | %4d |\n";
const char* const WEAPON_ATTACK = "%3d | %21.21s | %8d | %1dW%3d + %3d |";
const char* const CLASS_TEXT = "%2d | %23.23s |";
const char* const TABLE_TITLE = "|   %10s %25s %5s %5s %23s %10s %13s %5s %5s %4s |\n";
const char* const TABLE_FOOTER =
    "| Wert der Ausrüstung: %10"_cp PRId64
    "                  | Erfahrung (HG): %10d (%2d)                                   |\n";

void AppendRule(String* text) {
  char rule[ROW_SIZE];
  memset(rule, '-', SHEET_WIDTH);
  rule[SHEET_WIDTH] = '\n';
  rule[SHEET_WIDTH + 1] = 0;
  text->Append(rule);
}

void BlankRow(char* row) { snprintf(row, ROW_SIZE, "| %116s |\n", ""); }

// Lays the formatted text over the row from the column on. It never reaches the last bar: a
// name or a number longer than its field is cut at the row's end.
void LayOver(char* row, int32_t column, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void LayOver(char* row, int32_t column, const char* format, ...) {
  char text[2 * ROW_SIZE];
  va_list arguments;
  va_start(arguments, format);
  int32_t length = vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
  for (int32_t k = column; k < column + length && k < SHEET_WIDTH - 1; k++)
    row[k] = text[k - column];
}

// The bars again where the texts laid over the row put something else.
void SetBars(char* row) {
  for (int32_t column : ROW_BARS) row[column] = '|';
}

void MonsterRows(StringEx* entry, const Character* c, int32_t buffer) {
  const MonsterSource& monster = TheSource.Monsters[c->Monster];
  for (int32_t n = 0; n < c->NatCount; n++) {
    char row[ROW_SIZE];
    BlankRow(row);
    if (n == 0)
      LayOver(row, 0, MONSTER_FIRST_ROW, buffer, monster.CR, monster.Name.Text(), c->HPTotal,
              c->ACTotal, "", "", "", "", "", c->RWRef, c->RWWil, c->RWZaeh);
    LayOver(row, ATTACK_COLUMN, MONSTER_ATTACK, c->ACTotal, c->NatName[n].Text(), c->NatKind[n],
            c->NatAttack[n], c->NatNumber[n], c->NatAttRed[n], c->NatDice[n], c->NatDie[n],
            c->NatDmgBonus[n]);
    SetBars(row);
    entry->Append(row);
  }
}

// Row r holds class slot r and, when item slot r is a weapon, that weapon; a row with neither
// is left out.
void ClassAndWeaponRows(StringEx* entry, const Character* c, int32_t buffer) {
  int32_t rows = c->ClassCount > c->EquipCount ? c->ClassCount : c->EquipCount;
  bool first = true;
  for (int32_t r = 0; r < rows; r++) {
    char row[ROW_SIZE];
    BlankRow(row);
    if (first)
      LayOver(row, 0, CHARACTER_FIRST_ROW, buffer, c->Level, "", "", c->HPTotal, c->ACTotal, "", "",
              "", "", "", c->RWRef, c->RWWil, c->RWZaeh);
    bool filled = false;
    if (r < c->EquipCount && c->Equipment[r].EquipType == EQUIP_WEAPON) {
      const EquipSlot& weapon = c->Equipment[r];
      // A weapon that is not used with the shield leaves the shield's bonus out.
      int32_t ac = weapon.WithShield == 1 ? c->ACTotal : c->ACTotal - c->ACShield;
      LayOver(row, ATTACK_COLUMN, WEAPON_ATTACK, ac, TheSource.Equipment[weapon.Item].Name.Text(),
              weapon.AttackTotal, weapon.Damage1, weapon.Damage2, weapon.DamageTotal);
      filled = true;
    }
    if (r < c->ClassCount) {
      LayOver(row, CLASS_COLUMN, CLASS_TEXT, c->ClassLevels[r],
              TheSource.Chars[c->Classes[r]].Name.Text());
      filled = true;
    }
    if (!filled) continue;
    SetBars(row);
    entry->Append(row);
    first = false;
  }
}

}  // namespace

void BuildOverviewRows(const Character* c, int32_t buffer) {
  StringEx* entry = &TempTables[buffer - 1];
  entry->Clear();
  AppendRule(entry);
  if (c->IsMonster) MonsterRows(entry, c, buffer);
  if (!c->IsMonster || c->IsMixed) ClassAndWeaponRows(entry, c, buffer);
}

void DoTable() {
  if (CharCount > 0) ClearConsole(0);
  String table;
  AppendRule(&table);
  // Room for a footer whose sum has more digits than its field.
  char line[2 * ROW_SIZE];
  snprintf(line, sizeof(line), TABLE_TITLE, "HG Level |", "Klasse |", "TP |", "RK |", "Waffe |",
           "Angriff |", "Schaden |", "Ref |", "Wil |", "Zaeh");
  table.Append(line);
  // The characters' own money stands for the value of the party's equipment.
  int64_t equipment = 0;
  for (int32_t i = 0; i < CharCount; i++) {
    table.Append(TempTables[i]);
    equipment += Characters[i].Money;
  }
  if (CharCount == 1) BaseCR = Characters[0].CR;
  AppendRule(&table);
  snprintf(line, sizeof(line), TABLE_FOOTER, equipment, BaseCR * EXPERIENCE_PER_HG, BaseCR);
  table.Append(line);
  AppendRule(&table);
  if (ConsoleWrite(Screen[0], table.Text(), table.Length(), CODE_PAGE_1252) != table.Length() &&
      !DebugOutput) {
    Print("Error Writing to Console\n");
    ThrowError("DoTable");
  }
  if (CharCount > 0) SetConsole(0, 1);
}

}  // namespace ZUV_RT
