// The character sheet: the header above the box, the frame, the upper sections (identity,
// classes, attributes and base figures, the attack, save and armour tables), the companions'
// sheets below their master's, and the driver that walks a character once for its sheet, its
// export block and its overview rows.
#include "base/allocator.h"
#include "base/cp1252_literal.h"
#include "base/format.h"
#include "base/process.h"
#include "base/run_state.h"
#include "base/screens.h"
#include "generator/generator.h"
#include "platform/clock.h"
#include "ruledb/lookup.h"
#include "ruledb/source.h"
#include "sheet/export.h"
#include "sheet/line_writer.h"
#include "sheet/lists.h"
#include "sheet/overview.h"

namespace ZUV_RT {

namespace {

// The upper part of the sheet has three panes; its tables split each pane into two cells.
constexpr int32_t PANE_BORDERS[] = {39, 79};
// Columns 39 and 79 are the pane borders and 19, 59 and 99 split each pane in two, so the three
// panes become six cells.
constexpr int32_t CELL_BORDERS[] = {19, 39, 59, 79, 99};
constexpr Borders PANES = BordersAt(PANE_BORDERS);
constexpr Borders CELLS = BordersAt(CELL_BORDERS);
// The first column after the frame and after each pane border.
constexpr int32_t LEFT = 1;
constexpr int32_t MIDDLE = 40;
constexpr int32_t RIGHT = 80;
constexpr int32_t TABLE_CELLS = 6;
// Each cell starts one column after the border before it, for example 59 + 1 = 60.
constexpr int32_t CELL_STARTS[TABLE_CELLS] = {1, 20, 40, 60, 80, 100};

// A specialist's class line holds this many forbidden schools; the rest go to the line below.
constexpr int32_t FORBIDDEN_ON_CLASS_LINE = 2;

// Index a picks the score here and is also passed to AttributeShortName and AttributeModifier, so
// AttributeLines reads score a as c->*SCORES[a] in the same order as its name and modifier.
int32_t Character::*const SCORES[ATTRIBUTE_COUNT] = {
    &Character::ST, &Character::GE, &Character::KO, &Character::IN, &Character::WE, &Character::CH};

// Member pointers to one save's total and its parts, so SaveTable fills the columns of all three
// saves with one loop.
struct SaveRow {
  const char* name;
  int32_t Character::*total;
  int32_t Character::*base;
  int32_t Character::*attribute;
  int32_t Character::*magic;
  int32_t Character::*rest;
};
// The order of these rows is the order of the save table's rows.
const SaveRow SAVE_ROWS[] = {
    {"Reflex", &Character::RWRef, &Character::RWRefBase, &Character::RWRefAttr,
     &Character::RWRefMage, &Character::RWRefRest},
    {"Wille", &Character::RWWil, &Character::RWWilBase, &Character::RWWilAttr,
     &Character::RWWilMage, &Character::RWWilRest},
    {"Zähigkeit"_cp, &Character::RWZaeh, &Character::RWZaehBase, &Character::RWZaehAttr,
     &Character::RWZaehMage, &Character::RWZaehRest},
};

// The size modifier's caption, in the attack table and in the armour table.
const char* const SIZE_CAPTION = " + Größenmod."_cp;
// Cell 0 stays empty above the row names; the size caption is the one shared with the armour
// table.
const char* const ATTACK_HEADER[TABLE_CELLS] = {
    "", "Angriffsbonus", " = Grundbonus", " + Attributsmod.", SIZE_CAPTION, " + Sonst. Mod."};
const char* const SAVE_HEADER[TABLE_CELLS] = {
    "", "Rettungswurf", " = Grundbonus", " + Attributsmod.", " + Magiemod.", " + Sonst. Mod."};
// The armour table has no row names, so its first cell carries the total with its caption.
const char* const ARMOUR_HEADER[TABLE_CELLS] = {"RK = 10",        " + Rüstungsbonus"_cp,
                                                " + Schildbonus", " + Geschick.mod.",
                                                SIZE_CAPTION,     " + Sonst. Mod."};

// The single companions, each below its master's sheet in this order, and the markers around
// its export block.
struct SingleCompanion {
  // A null member means the master has no such companion, and it is skipped.
  Character* Character::*field;
  const char* label;
  const char* exportStart;
  const char* exportEnd;
};
const SingleCompanion SINGLE_COMPANIONS[] = {
    {&Character::FamiliarChar, "Vertrauter:", "STARTFAMILIAR\n", "ENDFAMILIAR\n"},
    {&Character::MountChar, "Paladin Mount:", "STARTMOUNT\n", "ENDMOUNT\n"},
    {&Character::ServantChar, "Fiendish Servant:", "STARTSERVANT\n", "ENDSERVANT\n"},
};

// The low 32 bits, which the header shows of the 64-bit times.
int32_t Low32(int64_t value) { return int32_t(uint32_t(uint64_t(value))); }

// Writes straight to the buffer's console in the frame colour, not through the page; n keeps the
// end of the text so each later part is appended behind it.
void WriteHeader(const Character* c, int32_t buffer, const SheetThread* thread) {
  char text[256];
  int n = FormatText(text, sizeof(text),
                   "Character Creation took %d (%d) microseconds, Concurrent Allocs: %d, "
                   "Current Allocs: %d",
                   Low32(c->CreateTime), Low32(c->ClassPartTime), AllocPeakIndex(),
                   AllocHighestIndex());
  // Only a caller that passes a thread gets the thread part; companion sheets pass nullptr.
  if (thread)
    n += FormatText(text + n, sizeof(text) - size_t(n), " - Thread %d (%d)", thread->index,
                  thread->handleValue);
  n += FormatText(text + n, sizeof(text) - size_t(n), "\n");
  ConsoleSetAttribute(Screen[buffer], COLOUR_FRAME);
  ConsoleWrite(Screen[buffer], text, n, CODE_PAGE_1252);
}

// A treasure-only sheet has no panes, so its top rule gets no pane joints; the corners then
// overwrite the rule's two ends.
void TopBorder(SheetPage* page, const Character* c) {
  Rule(page, 0, NO_BORDERS, c->TreasureOnly ? NO_BORDERS : PANES);
  page->line[0] = CORNER_TOP_LEFT;
  page->line[SHEET_WIDTH - 1] = CORNER_TOP_RIGHT;
  EmitLine(page);
}

void BottomBorder(SheetPage* page) {
  Rule(page, 0, NO_BORDERS, NO_BORDERS);
  page->line[0] = CORNER_BOTTOM_LEFT;
  page->line[SHEET_WIDTH - 1] = CORNER_BOTTOM_RIGHT;
  EmitLine(page);
}

// The borders above and below tell the rule where vertical lines meet it from each side.
void Separator(SheetPage* page, Borders above, Borders below) {
  Rule(page, 0, above, below);
  EmitLine(page);
}

// A monster shows its type and shown size; anyone else shows the subrace when one is set (not
// negative), else the race. A template is appended where that text ended.
void IdentityLine(SheetPage* page, const Character* c) {
  TextLine(page, PANES);
  int32_t at;
  if (c->IsMonster) {
    at = Labelled(page, LEFT, "Art   :", COLOUR_VALUE, "%18s (%s)",
                  TheSource.MonsterTypes[c->MonsterType].Name.Text(),
                  TheSource.Sizes[c->SizeShown].Name.Text());
  } else {
    int32_t race = c->SubRace >= 0 ? c->SubRace : c->Race;
    at = Labelled(page, LEFT, "Rasse :", COLOUR_VALUE, "%15s", TheSource.Races[race].Name.Text());
  }
  if (c->Template)
    Place(page, at, COLOUR_VALUE, " - %s", TheSource.Templates[c->Template].Name.Text());
  // The HG label stands in the middle pane with four blanks after it. A mixed creature shows the
  // sum and its parts: CR 5 with ClassCR 3 prints "8 (5/3)".
  at = Blanks(page, Place(page, MIDDLE, COLOUR_LABEL, "HG:"), 4);
  if (c->IsMixed)
    Place(page, at, COLOUR_VALUE, "%d (%d/%d)", c->CR + c->ClassCR, c->CR, c->ClassCR);
  else
    Place(page, at, COLOUR_VALUE, "%d", c->CR);
  EmitLine(page);
}

void MonsterLine(SheetPage* page, const Character* c) {
  TextLine(page, PANES);
  int32_t at = Place(page, LEFT, COLOUR_LABEL, "Monster:");
  at = Place(page, at, COLOUR_VALUE, "%18s", TheSource.Monsters[c->Monster].Name.Text());
  Labelled(page, Blanks(page, at, 1), "TW:", COLOUR_VALUE, "%2d", c->HD);
  EmitLine(page);
}

// Places the names of the forbidden schools numbered from first to before end, counted among
// the forbidden ones, from the column on, each followed by a blank; returns how many are
// forbidden in all.
int32_t PlaceForbidden(SheetPage* page, const Character* c, int32_t at, int32_t first,
                       int32_t end) {
  // The loop stays within both the rule database's school count and the slots of Forbidden.
  int32_t schools = TheSource.SchoolsCount < SCHOOL_SLOTS ? TheSource.SchoolsCount : SCHOOL_SLOTS;
  // k counts every forbidden school, placed or not, so the return value is the total even when
  // only part of the list is placed.
  int32_t k = 0;
  for (int32_t school = 0; school < schools; school++) {
    if (c->Forbidden[school] != 1) continue;
    // With four forbidden schools, the range 0 to 2 places the first two on the class line and the
    // range 2 to SCHOOL_SLOTS places the other two below it.
    if (k >= first && k < end)
      at = Blanks(page, Place(page, at, COLOUR_CELL, "%s", TheSource.Schools[school].Name.Text()),
                  1);
    k++;
  }
  return k;
}

// Specialisation in the middle pane, forbidden schools in the right one; returns how many
// schools are forbidden.
int32_t PlaceSpecialisation(SheetPage* page, const Character* c) {
  // Returning 0 keeps ClassLines from adding a line of forbidden schools.
  if (!c->Specialist) {
    Place(page, MIDDLE, COLOUR_LABEL, "Nicht spezialisiert");
    return 0;
  }
  Labelled(page, MIDDLE, "Spezialisiert:", COLOUR_CELL, "%s",
           TheSource.Schools[c->School].Name.Text());
  int32_t at = Place(page, RIGHT, COLOUR_LABEL, "Verboten:");
  return PlaceForbidden(page, c, Blanks(page, at, 1), 0, FORBIDDEN_ON_CLASS_LINE);
}

void PlaceDomains(SheetPage* page, const Character* c) {
  int32_t at = Blanks(page, Place(page, MIDDLE, COLOUR_LABEL, "%s", "Domänen:"_cp), 1);
  for (int32_t k = 0; k < c->DomainCount; k++)
    at = Blanks(
        page, Place(page, at, COLOUR_CELL, "%s", TheSource.Domains[c->Domains[k]].Name.Text()), 1);
}

// Gives one line to each class slot that is not marked CasterOnly, plus a second line when more
// schools are forbidden than the class line holds.
void ClassLines(SheetPage* page, const Character* c) {
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    if (c->CasterOnly[slot]) continue;
    const CharSource& cls = TheSource.Chars[c->Classes[slot]];
    TextLine(page, PANES);
    int32_t at = Labelled(page, LEFT, "Klasse:", COLOUR_VALUE, "%15s", cls.Name.Text());
    Labelled(page, Blanks(page, at, 1), "Level:", COLOUR_VALUE, "%2d", c->ClassLevels[slot]);
    int32_t forbidden = cls.Specialize ? PlaceSpecialisation(page, c) : 0;
    if (cls.Domains) PlaceDomains(page, c);
    EmitLine(page);
    // With three forbidden schools, two stand on the class line and the third goes to a line of
    // its own in the right pane.
    if (forbidden > FORBIDDEN_ON_CLASS_LINE) {
      TextLine(page, PANES);
      PlaceForbidden(page, c, RIGHT, FORBIDDEN_ON_CLASS_LINE, SCHOOL_SLOTS);
      EmitLine(page);
    }
  }
}

// The base figures that share the attribute lines, in the middle and right panes.
void PlaceBaseFigures(SheetPage* page, const Character* c, int32_t attribute) {
  switch (attribute) {
    case 0:
      Labelled(page, MIDDLE, "Trefferpunkte  :", COLOUR_VALUE, "%d", c->HPTotal);
      Labelled(page, RIGHT, "Grundangriffsbonus:", COLOUR_VALUE, "%d", c->BAB);
      break;
    case 1:
    case 3:
      Rule(page, MIDDLE - 1, PANES, PANES);
      break;
    case 2:
      Labelled(page, MIDDLE, "MR Durchbrechen:", COLOUR_VALUE, "+%d", c->BeatMR);
      // Range is printed as a double with %f.
      Labelled(page, RIGHT, "Grundbewegunsrate :", COLOUR_VALUE, "%f", double(c->Range));
      break;
    case 4:
      Labelled(page, MIDDLE, "MagieResistenz :", COLOUR_VALUE, "%d", c->SR);
      Labelled(page, RIGHT, "Angriffe Pro Runde    :", COLOUR_VALUE, "%d", c->AttacksTotal);
      break;
    case 5:
      // The second attack count is shown only when it is at least 1.
      if (c->Attacks2 >= 1)
        Labelled(page, RIGHT, "Angriffe Pro Runde (2):", COLOUR_VALUE, "%d", c->Attacks2);
      break;
  }
}

void AttributeLines(SheetPage* page, const Character* c) {
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) {
    TextLine(page, PANES);
    int32_t at = Place(page, LEFT, COLOUR_LABEL, "%s:", AttributeShortName(a));
    // The score, followed by its modifier in parentheses.
    Place(page, Blanks(page, at, 1), COLOUR_VALUE, "%2d (%2d)", c->*SCORES[a],
          AttributeModifier(c, a));
    PlaceBaseFigures(page, c, a);
    EmitLine(page);
  }
}

void CombatLines(SheetPage* page, const Character* c) {
  Separator(page, PANES, PANES);
  TextLine(page, PANES);
  Labelled(page, LEFT, "Gelegenheitsangriffe pro Runde:", COLOUR_VALUE, "%d",
           c->AttacksOpportunity);
  Labelled(page, MIDDLE, "Rüstungsmalus  :"_cp, COLOUR_VALUE, "%d", c->ArmorMalusTotal);
  Labelled(page, RIGHT, "Initiative:", COLOUR_VALUE, "%2d = %2d + %2d (Gesch.Mod.)", c->Initiative,
           c->Init, c->InitDex);
  EmitLine(page);
  // The unarmed line is drawn only when both the dice count and the die size are nonzero.
  if (!c->Unarmed1 || !c->Unarmed2) return;
  Separator(page, PANES, PANES);
  TextLine(page, PANES);
  Labelled(page, MIDDLE, "Unbewaffneter Schaden:", COLOUR_VALUE, "%dW%d", c->Unarmed1, c->Unarmed2);
  Labelled(page, RIGHT, "Unbewaffnete Angriffe:", COLOUR_VALUE, "%d",
           c->AttacksTotal + c->MonkAttacks);
  EmitLine(page);
}

// The table's header between rules with a cross at every cell border; the first rule meets
// the borders of the lines above it.
void TableHeader(SheetPage* page, Borders above, const char* const texts[TABLE_CELLS]) {
  // The header rule meets the borders of the lines above it and the cells below it.
  Separator(page, above, CELLS);
  TextLine(page, CELLS);
  for (int32_t k = 0; k < TABLE_CELLS; k++)
    Place(page, CELL_STARTS[k], COLOUR_LABEL, "%s", texts[k]);
  EmitLine(page);
  Separator(page, CELLS, CELLS);
}

// Returns what Place returns, which callers use as the column to place after the cell's number.
int32_t Cell(SheetPage* page, int32_t k, uint8_t colour, int32_t value) {
  return Place(page, CELL_STARTS[k], colour, "%d", value);
}

void AttackTable(SheetPage* page, const Character* c) {
  // The attack table follows the combat lines, which are drawn in panes, so its first rule meets
  // the pane borders; the save and armour tables follow cell rows and pass CELLS.
  TableHeader(page, PANES, ATTACK_HEADER);
  struct {
    const char* name;
    int32_t total, attribute, other;
  } rows[] = {{"Nahkampf", c->MeleeAttack, c->MeleeAttr, c->MeleeOther},
              {"Fernkampf", c->RangedAttack, c->RangedAttr, c->RangedOther}};
  for (const auto& row : rows) {
    TextLine(page, CELLS);
    Place(page, CELL_STARTS[0], COLOUR_LABEL, "%s", row.name);
    Cell(page, 1, COLOUR_CELL, row.total);
    // The base cell shows the base attack bonus with the epic bonus in parentheses. The size
    // modifier is the same for both rows.
    Place(page, CELL_STARTS[2], COLOUR_CELL, "%d (%d)", c->BAB, c->EpicAttack);
    Cell(page, 3, COLOUR_CELL, row.attribute);
    Cell(page, 4, COLOUR_CELL, c->SizeAttack);
    Cell(page, 5, COLOUR_CELL, row.other);
    EmitLine(page);
  }
}

void SaveTable(SheetPage* page, const Character* c) {
  TableHeader(page, CELLS, SAVE_HEADER);
  for (const SaveRow& row : SAVE_ROWS) {
    TextLine(page, CELLS);
    Place(page, CELL_STARTS[0], COLOUR_LABEL, "%s", row.name);
    Cell(page, 1, COLOUR_VALUE, c->*row.total);
    // The epic bonus is a part of the total like the others.
    int32_t at = Cell(page, 2, COLOUR_CELL, c->*row.base);
    // Shown only when the epic bonus is nonzero, placed behind the base bonus at the column Cell
    // returned.
    if (c->EpicSave) Place(page, at, COLOUR_CELL, " + %d (episch)", c->EpicSave);
    Cell(page, 3, COLOUR_CELL, c->*row.attribute);
    Cell(page, 4, COLOUR_CELL, c->*row.magic);
    Cell(page, 5, COLOUR_CELL, c->*row.rest);
    EmitLine(page);
  }
}

void ArmourTable(SheetPage* page, const Character* c) {
  TableHeader(page, CELLS, ARMOUR_HEADER);
  TextLine(page, CELLS);
  // The worn bonus is moved from the last column into the armour column, so the sum of the cells
  // stays the same: ACArmor 5, worn 2 and AC 3 show as 7 and 1.
  int32_t worn = ArmourBonusOutsideArmour(c);
  const int32_t values[TABLE_CELLS] = {c->ACTotal, c->ACArmor + worn, c->ACShield,
                                       c->ACDex,   c->ACSize,         c->AC - worn};
  for (int32_t k = 0; k < TABLE_CELLS; k++) Cell(page, k, COLOUR_CELL, values[k]);
  EmitLine(page);
  // The closing rule has no borders below, because the lower lists follow without panes.
  Separator(page, CELLS, NO_BORDERS);
}

void UpperSections(SheetPage* page, const Character* c) {
  IdentityLine(page, c);
  Separator(page, PANES, PANES);
  if (c->IsMonster) MonsterLine(page, c);
  if (!c->IsMonster || c->IsMixed) ClassLines(page, c);
  Separator(page, PANES, PANES);
  AttributeLines(page, c);
  CombatLines(page, c);
  AttackTable(page, c);
  SaveTable(page, c);
  ArmourTable(page, c);
  // The export lines of the upper sections are written once, after all of them are drawn.
  ExportUpperSections(page->exportFile, c);
}

// The rule in the companion colour and the companion's label, below a blank line when asked.
void CompanionOpening(SheetPage* page, bool blankFirst, const char* label) {
  if (blankFirst) {
    FillLine(page, ' ', COLOUR_FRAME);
    EmitLine(page);
  }
  FillLine(page, '-', COLOUR_COMPANION);
  EmitLine(page);
  FillLine(page, ' ', COLOUR_FRAME);
  Place(page, 0, COLOUR_LABEL, "%s", label);
  EmitLine(page);
}

// Each companion is drawn through ShowCharacter with noHeader 1 and no thread, so it gets no
// header line, no overview rows and no console switch. Its export block lies inside the master's
// block, because this runs before the master's ENDCHARACTER.
void CompanionSheets(SheetPage* page, const Character* c) {
  for (const SingleCompanion& companion : SINGLE_COMPANIONS) {
    Character* sheet = c->*companion.field;
    if (!sheet) continue;
    CompanionOpening(page, true, companion.label);
    ExportText(page->exportFile, "%s", companion.exportStart);
    ShowCharacter(sheet, page->buffer, 1, page->exportFile, nullptr);
    ExportText(page->exportFile, "%s", companion.exportEnd);
  }
  // Animal companions are numbered from 1 in the label and from 0 in the export marker. Only the
  // first gets the blank line above it.
  for (int32_t k = 1; k <= c->CompanionCount; k++) {
    char label[64];
    FormatText(label, sizeof(label), "Tiergefährte (%d / %d):"_cp, k, c->CompanionCount);
    CompanionOpening(page, k == 1, label);
    ExportText(page->exportFile, "STARTCOMPANION=%d\n", k - 1);
    ShowCharacter(&c->Companions[k - 1], page->buffer, 1, page->exportFile, nullptr);
    ExportText(page->exportFile, "ENDCOMPANION\n");
  }
}

}  // namespace

void ShowCharacter(Character* character, int32_t buffer, int32_t noHeader, FILE* exportFile,
                   const SheetThread* thread) {
  int64_t start = PerfCounter();
  // SheetSuppress drops only the header line; the export block is still written.
  if (!noHeader && !SheetSuppress) WriteHeader(character, buffer, thread);
  ExportText(exportFile, "STARTCHARACTER\n");
  SheetPage page;
  StartPage(&page, buffer, exportFile);
  TopBorder(&page, character);
  // A treasure-only sheet has only items and money between its borders.
  if (!character->TreasureOnly) {
    UpperSections(&page, character);
    FeatsToNaturalAttacks(&page, character);
  }
  ItemsAndMoney(&page, character);
  if (!character->TreasureOnly) SpellsAndTexts(&page, character);
  BottomBorder(&page);
  // The rows are built after the box is closed and before the companions are drawn, so companion
  // sheets, which pass noHeader, add no rows.
  if (!noHeader) BuildOverviewRows(character, buffer);
  CompanionSheets(&page, character);
  if (!SheetSuppress && !noHeader && !ConsistencyChild) SetConsole(buffer, 1);
  // The time in microseconds multiplies before it divides, so a part of a tick still counts: 2,500
  // ticks at 10,000,000 per second give 250. The time includes the companions' sheets.
  character->SheetTime = int32_t((PerfCounter() - start) * 1000000 / PERF_COUNTER_FREQUENCY);
  ExportText(exportFile, "ENDCHARACTER\n");
}

}  // namespace ZUV_RT
