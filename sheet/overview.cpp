// The overview table in the standard buffer: each character's rows, built while its sheet is
// drawn, and the table of the whole run with its footer.
#include "sheet/overview.h"

#include <cinttypes>
#include <cstdarg>
#include <cstring>

#include "base/cp1252_literal.h"
#include "base/fatal.h"
#include "base/format.h"
#include "base/print.h"
#include "base/run_state.h"
#include "base/screens.h"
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

// The row of the standard buffer after the last table written.
int32_t TableEndRow = 0;

// Names are cut to their fields, so that the columns after them stay in place. Every '|' of a
// format stands on a bar of the row layout, so that a field's text is told from the next one's
// even when a number is wider than its field: the monster's first row gives its reflex save a
// field of its own (in place of a wide field under the attack texts), with the same columns.
const char* const MONSTER_FIRST_ROW =
    "| %2d:   %4d | %23.23s | %3d | %3d | %21s | %8s | %11s | %3d | %3d | %4d |\n";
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

// The fields between the bars of the row layout.
constexpr int32_t FIELD_COUNT = int32_t(sizeof(ROW_BARS) / sizeof(ROW_BARS[0])) - 1;

// A row while it is built: the text of each field between two bars, as the formats wrote it. A
// number wider than its field leaves a text longer than the field; the row is fitted only when
// it is complete (FitRow).
struct RowFields {
  char text[FIELD_COUNT][ROW_SIZE];
};

int32_t FieldWidth(int32_t field) { return ROW_BARS[field + 1] - ROW_BARS[field] - 1; }

void BlankRow(RowFields* row) {
  for (int32_t k = 0; k < FIELD_COUNT; k++)
    FormatText(row->text[k], ROW_SIZE, "%*s", FieldWidth(k), "");
}

// Lays the formatted text over the row from the column on: every '|' of the text is the next
// bar, and what stands between two bars becomes that field's text; the field in which the text
// begins keeps what stood before the column. Nothing goes past the last bar.
void LayOver(RowFields* row, int32_t column, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void LayOver(RowFields* row, int32_t column, const char* format, ...) {
  char text[2 * ROW_SIZE];
  va_list arguments;
  va_start(arguments, format);
  FormatTextV(text, sizeof(text), format, arguments);
  va_end(arguments);
  int32_t field = 0;
  while (ROW_BARS[field + 1] <= column) field++;
  // A text that begins on a bar fills the field after it.
  const char* at = text;
  int32_t offset = column - ROW_BARS[field] - 1;
  if (offset < 0) {
    offset = 0;
    if (*at == '|') at++;
  }
  for (; field < FIELD_COUNT; field++, offset = 0) {
    size_t length = strcspn(at, "|");
    FormatText(row->text[field] + offset, size_t(ROW_SIZE - offset), "%.*s", int(length), at);
    // A text that ends on a bar leaves the fields after it as they are.
    if (!at[length] || !at[length + 1]) break;
    at += length + 1;
  }
}

// Takes one blank out of a field's text that is wider than it may be: first from the longest
// run of blanks inside it (the padding of a number or a name), then the blank before its
// closing bar, then the one after its opening bar. 0 when the text holds none.
int RemoveBlank(char* text) {
  int32_t length = int32_t(strlen(text)), best = -1, bestRun = 0;
  for (int32_t k = 1; k < length - 1; k++) {
    bool runStart = text[k] == ' ' && (k == 1 || text[k - 1] != ' ');
    if (!runStart) continue;
    int32_t run = 0;
    while (k + run < length - 1 && text[k + run] == ' ') run++;
    if (run > bestRun) best = k, bestRun = run;
  }
  if (best < 0 && length > 0 && text[length - 1] == ' ') best = length - 1;
  if (best < 0 && length > 0 && text[0] == ' ') best = 0;
  if (best < 0) return 0;
  memmove(text + best, text + best + 1, size_t(length - best));
  return 1;
}

// Writes the row in its 120 columns. The formats' fixed widths hold the usual figures; a
// number wider than its field (a damage bonus over 100, hit points over 1,000) takes the
// blanks of its own field first, and then pushes its closing bar into the blank after it,
// which the next field gives up in turn. So a bar is never laid over a digit, and the bars
// after the next one stand in their columns while the fields have blanks to give. Only what
// would pass the last bar is cut.
void FitRow(const RowFields* fields, char* row) {
  int32_t at = 0;
  row[at++] = '|';
  for (int32_t k = 0; k < FIELD_COUNT; k++) {
    char text[ROW_SIZE];
    FormatText(text, sizeof(text), "%s", fields->text[k]);
    int32_t room = ROW_BARS[k + 1] - at;
    while (int32_t(strlen(text)) > room)
      if (!RemoveBlank(text)) break;
    // Room is left for every bar still to come.
    int32_t length = int32_t(strlen(text)), most = SHEET_WIDTH - (FIELD_COUNT - k) - at;
    if (length > most) length = most;
    memcpy(row + at, text, size_t(length));
    at += length;
    while (at < ROW_BARS[k + 1]) row[at++] = ' ';
    row[at++] = '|';
  }
  row[at++] = '\n';
  row[at] = 0;
}

void AppendRow(StringEx* entry, const RowFields* fields) {
  char row[ROW_SIZE];
  FitRow(fields, row);
  entry->Append(row);
}

// A row per natural attack; a monster without one (a shrieker) keeps its first row, so that no
// creature is missing from the table. Its HG is the whole HG, as the sheet shows it: the
// record's CR leaves out a template, advanced hit dice and class levels.
void MonsterRows(StringEx* entry, const Character* c, int32_t buffer) {
  const MonsterSource& monster = TheSource.Monsters[c->Monster];
  int32_t rows = c->NatCount > 0 ? c->NatCount : 1;
  for (int32_t n = 0; n < rows; n++) {
    RowFields row;
    BlankRow(&row);
    if (n == 0)
      LayOver(&row, 0, MONSTER_FIRST_ROW, buffer, c->CR + c->ClassCR, monster.Name.Text(),
              c->HPTotal, c->ACTotal, "", "", "", c->RWRef, c->RWWil, c->RWZaeh);
    if (n < c->NatCount)
      LayOver(&row, ATTACK_COLUMN, MONSTER_ATTACK, c->ACTotal, c->NatName[n].Text(),
              c->NatKind[n], c->NatAttack[n], c->NatNumber[n], c->NatAttRed[n], c->NatDice[n],
              c->NatDie[n], c->NatDmgBonus[n]);
    AppendRow(entry, &row);
  }
}

// Row r holds class slot r and, when item slot r is a weapon of the creature's own, that
// weapon; a row with neither is left out. A weapon of its treasure is not wielded and has no
// figures.
void ClassAndWeaponRows(StringEx* entry, const Character* c, int32_t buffer) {
  int32_t own = OwnSlots(c);
  int32_t rows = c->ClassCount > own ? c->ClassCount : own;
  bool first = true;
  for (int32_t r = 0; r < rows; r++) {
    RowFields row;
    BlankRow(&row);
    if (first)
      LayOver(&row, 0, CHARACTER_FIRST_ROW, buffer, c->Level, "", "", c->HPTotal, c->ACTotal, "",
              "", "", "", "", c->RWRef, c->RWWil, c->RWZaeh);
    bool filled = false;
    if (r < own && c->Equipment[r].EquipType == EQUIP_WEAPON) {
      const EquipSlot& weapon = c->Equipment[r];
      // A weapon that is not used with the shield leaves the shield's bonus out.
      int32_t ac = weapon.WithShield == 1 ? c->ACTotal : c->ACTotal - c->ACShield;
      LayOver(&row, ATTACK_COLUMN, WEAPON_ATTACK, ac, TheSource.Equipment[weapon.Item].Name.Text(),
              weapon.AttackTotal, weapon.Damage1, weapon.Damage2, weapon.DamageTotal);
      filled = true;
    }
    if (r < c->ClassCount) {
      LayOver(&row, CLASS_COLUMN, CLASS_TEXT, c->ClassLevels[r],
              TheSource.Chars[c->Classes[r]].Name.Text());
      filled = true;
    }
    if (!filled) continue;
    AppendRow(entry, &row);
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
  FormatText(line, sizeof(line), TABLE_TITLE, "HG Level |", "Klasse |", "TP |", "RK |", "Waffe |",
           "Angriff |", "Schaden |", "Ref |", "Wil |", "Zaeh");
  table.Append(line);
  // The characters' own money stands for the value of the party's equipment.
  int64_t equipment = 0;
  for (int32_t i = 0; i < CharCount; i++) {
    table.Append(TempTables[i]);
    equipment += Characters[i].Money;
  }
  // A run of one character keeps its CR as the base HG, which a saved run carries and a load
  // checks against the HG range; its footer shows the character's whole HG, which for a mixed
  // creature with levels added can pass that range.
  if (CharCount == 1) BaseCR = Characters[0].CR;
  int32_t hg = CharCount == 1 ? Characters[0].CR + Characters[0].ClassCR : BaseCR;
  AppendRule(&table);
  FormatText(line, sizeof(line), TABLE_FOOTER, equipment, hg * EXPERIENCE_PER_HG, hg);
  table.Append(line);
  AppendRule(&table);
  if (ConsoleWrite(Screen[0], table.Text(), table.Length(), CODE_PAGE_1252) != table.Length() &&
      !DebugOutput) {
    Print("Error Writing to Console\n");
    ThrowError("DoTable");
  }
  int32_t column;
  ConsoleGetCursor(Screen[0], &column, &TableEndRow);
  if (CharCount > 0) SetConsole(0, 1);
}

int32_t RowBelowTable() { return TableEndRow; }

}  // namespace ZUV_RT
