// The result menu: the keys that browse the run's screen buffers and the changes a user orders
// on its characters, each redrawn where it shows.
#include "frontend/result_menu.h"

#include <cstdio>
#include <cstring>

#include "base/console.h"
#include "base/cp1252_literal.h"
#include "base/fatal.h"
#include "base/numbers.h"
#include "base/print.h"
#include "base/run_state.h"
#include "base/screens.h"
#include "frontend/threads.h"
#include "generator/generator.h"
#include "platform/input.h"
#include "random/creation_record.h"
#include "random/rep_file.h"
#include "sheet/sheet.h"

namespace ZUV_RT {

namespace {

// The mode message stands right of the buffer's current line.
constexpr int32_t MANUAL_MODE_COLUMN = 40;
// A typed file name, with room for the extension that ReadInputLine appends.
constexpr size_t FILE_NAME_SIZE = INPUT_LINE_SIZE + 8;
// One typed line of the add-levels prompt.
constexpr size_t LEVEL_LINE_SIZE = 64;

int32_t Row(int32_t buffer) { return BufferLine[buffer] & 0xFFFF; }

Character* CharacterOf(int32_t buffer) { return &Characters[buffer - 1]; }

void MoveTo(int32_t key, int32_t* cur) {
  switch (key) {
    case 'A': *cur = Max(*cur - 1, 0); return;
    case 'D': *cur = Min(*cur + 1, CharCount); return;
    case 'W': *cur = CharCount; return;
    case 'S': *cur = 0; return;
  }
  if (key >= '0' && key <= '9' && key - '0' <= CharCount) *cur = key - '0';
}

// The questions that follow a key are asked, and its messages shown, on the standard buffer.
void ShowStandard() {
  ClearConsole(0);
  ConsoleSetActive(Screen[0]);
}

// The table is drawn again after a save or an export. The redraw clears the standard buffer, so
// a failure goes below the new table, where it stays in view; a wait for a key would swallow
// the next key of piped input.
void RedrawTable(const char* failure) {
  DoTable();
  if (!failure) return;
  ConsoleSetCursor(Screen[0], 0, RowBelowTable());
  ConsoleWrite(Screen[0], failure, int32_t(strlen(failure)), CODE_PAGE_1252);
}

void Export(int32_t cur) {
  ShowStandard();
  Print("Enter Export Filename! ");
  char name[FILE_NAME_SIZE];
  bool failed = ReadInputLine(name, ".exp") == 0 && !ExportCharacters(name, cur);
  RedrawTable(failed ? "Coult not oepn export file!\n" : nullptr);
}

// off -> classes chosen -> everything chosen -> off.
void CycleManualMode(int32_t cur) {
  if (!ChooseClass && !ChooseAll) {
    ChooseClass = 1;
  } else if (ChooseClass && !ChooseAll) {
    ChooseAll = 1;
  } else {
    ChooseClass = 0;
    ChooseAll = 0;
  }
  // The ISAAC path comes back with the next creation, which decides it afresh.
  if (ChooseClass || ChooseAll) IsaacPath = 0;
  ReproduceMode = !ChooseClass && !ChooseAll && IsaacPath ? 0 : 1;
  ChooseAllSetting = ChooseAll.load();
  UpdateLogLevels();
  // The later changes of every character take the mode, and record their decisions under it.
  for (int32_t i = 0; i < CharCount; i++) {
    CarriedStates[i].Modes = CurrentModes();
    if (ChooseClass || ChooseAll) CarriedStates[i].IsaacPath = 0;
  }
  char line[64];
  int n = snprintf(line, sizeof(line), "Manual mode set to: %d\n", ChooseAll ? 2 : ChooseClass);
  ConsoleSetCursor(Screen[cur], MANUAL_MODE_COLUMN, Row(cur));
  ConsoleWrite(Screen[cur], line, n, CODE_PAGE_1252);
}

// Creates the character of the buffer afresh and draws it there; the questions of a manual
// creation are asked on the standard buffer.
void Recreate(int32_t buffer) {
  Character* c = CharacterOf(buffer);
  ClearConsole(buffer);
  ConsoleSetActive(Screen[0]);
  c->Record->HitPoints = HIT_POINTS_UNSET;
  CreateAgain(c);
  SaveCarriedState(c, &CarriedStates[buffer - 1]);
  ShownHP[buffer] = c->HPShown;
  ShowCharacter(c, buffer, 0, nullptr, nullptr);
  ConsoleSetActive(Screen[buffer]);
}

void RecreateAll() {
  ClearConsole(0);
  if (ChooseAll || ChooseClass) ConsoleSetActive(Screen[0]);
  for (int32_t buffer = 1; buffer <= CharCount; buffer++) Recreate(buffer);
  ConsoleSetActive(Screen[0]);
  DoTable();
}

void RecreateOne(int32_t cur) {
  ShowStandard();
  Recreate(cur);
  DoTable();
}

// The order that a change runs: AddLevels or ChangeHD with its argument.
struct Change {
  int32_t order;
  int32_t argument;
};

// The run's random path and manual modes, which the next creation starts from.
struct RunRandomState {
  int32_t isaacPath;
  int32_t reproduceMode;
  uint8_t modes;
};

RunRandomState KeepRunRandomState() { return {IsaacPath, ReproduceMode, CurrentModes()}; }

// A change leaves the run's path and modes as they were, except that the answer "all random"
// ends the run's manual modes, as it does in a creation: it alone turns these two off.
void RestoreRunRandomState(const RunRandomState& run, uint8_t changeBegan, uint8_t changeEnded) {
  const uint8_t lasting = MODE_CHOOSE_CLASS | MODE_CHOOSE_ALL_SETTING;
  bool allRandom = (changeBegan & lasting) && !(changeEnded & lasting);
  IsaacPath = run.isaacPath;
  ReproduceMode = run.reproduceMode;
  RestoreModes(allRandom ? MODES_KEPT : run.modes);
}

// Runs the change on the character of the buffer as if it followed the character's creation
// or its last change at once, as a replay of its record runs it: from the character's own
// stack, context arrays, generator, registers, random path and manual modes. The main
// thread's generator is kept aside meanwhile, so that the change draws nothing from it and
// leaves it as it was.
void RunChange(int32_t buffer, Change change) {
  Character* c = CharacterOf(buffer);
  CarriedState* carried = &CarriedStates[buffer - 1];
  CurrentStack = c->Record->Stack;
  CurrentStackCount = &c->Record->StackCount;
  IsaacState kept = *c->Context.Isaac;
  RunRandomState run = KeepRunRandomState();
  uint8_t began = carried->Modes;
  RestoreCarriedState(c, carried);
  // A step back before the change's first answer asks that question again.
  reposused = int32_t(*CurrentStackCount);
  try {
    if (change.order == ORDER_ADD_LEVELS)
      AddLevels(c, change.argument, 0);
    else
      ChangeHD(c, change.argument, 0);
    CalculateFinalValues(c, 0);
  } catch (const xRestartChar&) {
    // The replay ends with the final values of all its orders.
    CreateAgainAfterStepBack(c);
  }
  SaveCarriedState(c, carried);
  *c->Context.Isaac = kept;
  RestoreRunRandomState(run, began, carried->Modes);
}

// Asks until a number from 1 to most is typed; 0 when input ended first.
int32_t AskLevelCount(int32_t most) {
  for (;;) {
    Print("%s(1 - %d)", "Wie viele Stufen hinzufügen? "_cp, most);
    char line[LEVEL_LINE_SIZE];
    if (!ReadLine(line, sizeof(line))) return 0;
    const char* end;
    int32_t n;
    if (ReadDecimal(line, &end, &n) == 0 && end[strspn(end, " \t\r\n")] == 0 && n >= 1 &&
        n <= most)
      return n;
  }
}

// A creature that can take no more levels says why, as '+' does at the largest hit dice, and
// records nothing.
void AddLevelsTo(int32_t cur) {
  const Character* c = CharacterOf(cur);
  if (!CanTakeClassLevels(c)) {
    Print("Keine Klassenstufen: Monster ohne Klassen und geistlose Kreaturen nehmen keine\n");
    return;
  }
  int32_t most = MAX_CHARACTER_LEVEL - (c->Level - c->HD);
  if (most <= 0) {
    Print("Mehr Stufen gehen nicht: %d ist das Maximum\n", MAX_CHARACTER_LEVEL);
    return;
  }
  ShowStandard();
  DrainKeyboard();
  DiscardInput();
  int32_t n = AskLevelCount(most);
  if (n == 0) return;
  RunChange(cur, {ORDER_ADD_LEVELS, n});
  ClearConsole(cur);
  ShowCharacter(CharacterOf(cur), cur, 0, nullptr, nullptr);
  ConsoleSetActive(Screen[cur]);
  DoTable();
  SetConsole(cur, 0);
}

// The remaining hit points follow the change of the total, on the screen and in the record, so
// that a save brings back what the screen shows.
void ChangeHitDiceOrSize(int32_t cur, int32_t key) {
  const Character* c = CharacterOf(cur);
  int32_t before = c->HPTotal;
  ClearConsole(0);
  ClearConsole(cur);
  RunChange(cur, {ORDER_CHANGE_HD, key});
  ShowCharacter(CharacterOf(cur), cur, 0, nullptr, nullptr);
  DoTable();
  int64_t change = int64_t(c->HPTotal) - before;
  ShownHP[cur] = SaturateInt32(ShownHP[cur] + change);
  c->Record->HitPoints = SaturateInt32(c->Record->HitPoints + change);
  DoConsoleTP(cur);
  SetConsole(cur, 0);
}

void Save(int32_t cur) {
  ShowStandard();
  Print("Dateinamen zum speichern angeben! ");
  char name[FILE_NAME_SIZE];
  const char* failure = nullptr;
  if (ReadInputLine(name, ".rep") == 0)
    failure = cur == 0 ? SaveReproduction(name, 1, CT, CharCount, 0)
                       : SaveReproduction(name, 1, CharacterOf(cur)->Record, 1, 0,
                                          &CharacterOf(cur)->CR);
  RedrawTable(failure);
}

// The damage counts on the record too, so that a saved character comes back with its wounds;
// healing stops at the character's total.
void EnterDamage(int32_t cur) {
  const Character* c = CharacterOf(cur);
  CreationRecord* r = c->Record;
  r->HitPoints = SaturateInt32(int64_t(r->HitPoints) - DoConsoleDamage(cur, c->HPTotal));
  DoConsoleTP(cur);
}

// The keys that work on the run's characters. A treasure has no classes and no hit dice to
// change.
void ActOnCharacters(int32_t key, int32_t cur) {
  bool changeable = cur > 0 && !CharacterOf(cur)->TreasureOnly;
  switch (key) {
    case 'X': Export(cur); return;
    case 'E': CycleManualMode(cur); return;
    case 'R':
      if (cur == 0)
        RecreateAll();
      else
        RecreateOne(cur);
      return;
    case 'C':
      if (changeable) AddLevelsTo(cur);
      return;
    case '+':
    case '-':
    case '*':
      if (changeable) ChangeHitDiceOrSize(cur, key);
      return;
    case 'V': Save(cur); return;
    case 'T':
      if (cur > 0) EnterDamage(cur);
      return;
  }
}

// Letters count in either case.
int32_t UpperCase(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

}  // namespace

void run_menu(int32_t first) {
  int32_t cur = first;
  for (;;) {
    int key = ReadKey();
    // Nobody could press a key any more.
    if (key == KEY_END_OF_INPUT) return;
    key = UpperCase(key);
    if (key == 'Q') return;
    if (key == 'N') {
      RestartRequested = 1;
      ClearConsole(0);
      ConsoleSetActive(Screen[0]);
      return;
    }
    MoveTo(key, &cur);
    if (CharCount > 0) ActOnCharacters(key, cur);
    ConsoleSetActive(Screen[cur]);
  }
}

}  // namespace ZUV_RT
