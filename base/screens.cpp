// The screen buffers of a run: creating and clearing them, the key menu, the hit-point line
// and the damage input.
#include "base/screens.h"

#include <cstdio>
#include <cstring>

#include "base/console.h"
#include "base/cp1252_literal.h"
#include "base/fatal.h"
#include "base/print.h"
#include "base/process.h"
#include "base/run_state.h"
#include "platform/input.h"

namespace ZUV_RT {

ConsoleHandle* Screen = nullptr;
int32_t BufferLine[MAX_SCREENBUFFERS];
int32_t ShownHP[MAX_SCREENBUFFERS];

namespace {

// A character's buffer holds a whole sheet at this size.
const int32_t MIN_BUFFER_COLUMNS = 125;
const int32_t MIN_BUFFER_ROWS = 500;
// A clear blanks at least this many rows of what the console reports.
const int32_t MIN_CLEAR_ROWS = 300;
// The first line under a buffer's header.
const int32_t FIRST_SHEET_LINE = 3;
const int32_t DAMAGE_PROMPT_COLUMN = 30;
// Nine digits keep the damage inside 32 bits.
const int32_t MAX_DAMAGE_DIGITS = 9;

const char* const KEY_MENU =
    "\n\n[Q]  : Beenden\n[E]  : Manual Mode\n[R]  : Neu Berechnen\n[A]  : Voriger Screenbuffer\n"
    "[D]  : Nächster Screenbuffer\n[S]  : Erster Screenbuffer\n[W]  : Letzter Screenbuffer\n"
    "[T]  : Trefferpunkte ändern\n[*]  : Größe erhöhen (Nur Monster)\n[v]  : Speichern\n"
    "[x]  : Exportieren\n[n]  : Neu starten\n[+/-]: TW erhöhen/senken\n"
    "[1-0]: Screenbuffer Anwählen\n"_cp;

int32_t AtLeast(int32_t value, int32_t minimum) { return value > minimum ? value : minimum; }

// Only the low 16 bits of a buffer line are a row.
int32_t BufferRow(int32_t buffer) { return BufferLine[buffer] & 0xFFFF; }

// Debug output goes into the standard buffer at the same time, so its writes are not checked.
bool WritesChecked(int32_t buffer) { return !(DebugOutput && buffer == 0); }

// 1 when the whole text went into the buffer.
int WriteWhole(ConsoleHandle handle, const char* text, int32_t length) {
  return ConsoleWrite(handle, text, length, CODE_PAGE_1252) == length;
}

[[noreturn]] void WriteFailed(const char* routine) {
  Print("Error writing to console\n");
  ThrowError(routine);
}

// Lowers the shown hit points, saturating at the ends of their range; healing stops at the most
// and never lowers them. Returns by how much they went down.
int32_t LowerShownHP(int32_t buffer, int32_t damage, int32_t most) {
  int64_t lowered = int64_t(ShownHP[buffer]) - damage;
  if (damage < 0 && lowered > most) lowered = ShownHP[buffer] > most ? ShownHP[buffer] : most;
  if (lowered < INT32_MIN) lowered = INT32_MIN;
  if (lowered > INT32_MAX) lowered = INT32_MAX;
  int32_t applied = int32_t(ShownHP[buffer] - lowered);
  ShownHP[buffer] = int32_t(lowered);
  return applied;
}

}  // namespace

int CreateScreenBuffers() {
  if (CharCount + 1 > MAX_SCREENBUFFERS) {
    Print("Screenbuffer Array Overflow, Increase MAX_SCREENBUFFERS!\n");
    FatalQuit();
  }
  int32_t columns, rows;
  ConsoleGetSize(ConsoleStandard(), &columns, &rows);
  columns = AtLeast(columns, MIN_BUFFER_COLUMNS);
  rows = AtLeast(rows, MIN_BUFFER_ROWS);
  Screen[0] = ConsoleStandard();
  for (int32_t i = 1; i <= CharCount; i++) {
    Screen[i] = ConsoleCreateBuffer();
    if (!Screen[i]) {
      Print("Could not create screen buffer\n");
      FatalQuit();
    }
    if (!ConsistencyChild) ConsoleSetSize(Screen[i], columns, rows);
    ClearConsole(i);
  }
  return 0;
}

void ClearConsole(int32_t buffer) {
  ConsoleHandle handle = buffer == -1 ? ConsoleStandard() : Screen[buffer];
  if (buffer != -1) BufferLine[buffer] = FIRST_SHEET_LINE;
  int32_t columns, rows;
  ConsoleGetSize(handle, &columns, &rows);
  int32_t filled = ConsoleFill(
      handle, ' ', AtLeast(columns, MIN_BUFFER_COLUMNS) * AtLeast(rows, MIN_CLEAR_ROWS), 0, 0);
  int whole = 1;
  if (buffer == -1) {
    HomeCursor(handle);
  } else {
    SetConsole(buffer, 0);
    char header[64];
    int n = snprintf(header, sizeof(header), "Screenbuffer: %2d / %2d\n\n", buffer, CharCount);
    whole = WriteWhole(handle, header, n);
  }
  if (WritesChecked(buffer) && (filled == 0 || !whole)) WriteFailed("ClearConsole");
}

void SetConsole(int32_t buffer, int32_t writeMenu) {
  ConsoleHandle handle = Screen[buffer];
  if (writeMenu) {
    if (!WriteWhole(handle, KEY_MENU, int32_t(strlen(KEY_MENU))) && WritesChecked(buffer))
      WriteFailed("SetConsole");
    if (buffer != 0) DoConsoleTP(buffer);
  }
  HomeCursor(handle);
}

void DoConsoleTP(int32_t buffer) {
  ConsoleHandle handle = Screen[buffer];
  ConsoleSetCursor(handle, 0, BufferRow(buffer));
  // The 50 blanks wipe the rest of an older, longer line.
  char line[96];
  int n = snprintf(line, sizeof(line), "Verbleibende Trefferpunkte: %4d%50s", ShownHP[buffer], "");
  if (!WriteWhole(handle, line, n)) WriteFailed("DoConsoleTP");
}

int32_t DoConsoleDamage(int32_t buffer, int32_t most) {
  static const char PROMPT[] = "Schaden eingeben!: ";
  ConsoleHandle handle = Screen[buffer];
  ConsoleSetCursor(handle, DAMAGE_PROMPT_COLUMN, BufferRow(buffer));
  ConsoleWrite(handle, PROMPT, int32_t(sizeof(PROMPT) - 1), CODE_PAGE_1252);
  int32_t value = 0, sign = 1, digits = 0;
  for (;;) {
    int key = ReadKey();
    if (key == KEY_END_OF_INPUT) return 0;  // the input is cancelled
    bool enter = key == '\r' || key == '\n';
    if (key >= '0' && key <= '9' && digits < MAX_DAMAGE_DIGITS) {
      value = value * 10 + (key - '0');
      digits++;
    } else if (key == '-' && value == 0) {
      sign = -sign;
    } else if (!enter) {
      continue;
    }
    char echo = char(key);
    ConsoleWrite(handle, &echo, 1, CODE_PAGE_1252);
    if (enter) break;
  }
  return LowerShownHP(buffer, sign * value, most);
}

}  // namespace ZUV_RT
