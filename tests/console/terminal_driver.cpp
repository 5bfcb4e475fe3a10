// Drives the console on a real terminal for the tmux test: a line on the normal screen, then
// a coloured sheet buffer with umlauts from both code pages, shown until a key decides:
//   q  back to the standard buffer and a normal exit
//   f  a fatal exit (which waits for Enter)
//   c  the standard buffer filled with blanks, as a clear does it
// Every other key that reaches the program is printed to the standard buffer (held while the
// sheet is shown). The driver writes its process id to the file "pid" for signal tests.
#include <stdio.h>
#include <unistd.h>

#include <cstring>

#include "base/fatal.h"
#include "base/print.h"
#include "platform/codepage.h"
#include "platform/console.h"
#include "platform/input.h"

namespace {

const int32_t SHEET_ROWS = 200;

void WriteSheet(ConsoleHandle sheet) {
  for (int32_t row = 0; row < SHEET_ROWS; row++) {
    char oem[64];
    // Sheet text converted to the console's code page, with a frame line.
    int n = snprintf(oem, sizeof(oem), "\xB3 Zeile %03d Gr\xF6\xDF" "e ", int(row));
    ConvertToOem(oem, size_t(n));
    ConsoleSetAttribute(sheet, row % 2 ? 0x0C : 0x0A);
    ConsoleWrite(sheet, oem, n, CODE_PAGE_850);
    // Text of the program's own code page in the same line.
    ConsoleSetAttribute(sheet, 0x1E);
    ConsoleWrite(sheet, "Z\xE4h\n", 4, CODE_PAGE_1252);
  }
  ConsoleSetCursor(sheet, 0, 0);
}

}  // namespace

int main() {
  FILE* pid = fopen("pid", "w");
  if (pid) {
    fprintf(pid, "%d\n", int(getpid()));
    fclose(pid);
  }
  Print("Normale Zeile: Gr\xF6\xDF" "e\n");
  ConsoleHandle sheet = ConsoleCreateBuffer();
  if (!sheet || ConsoleSetSize(sheet, 125, 500) != 0) return 2;
  WriteSheet(sheet);
  ConsoleSetActive(sheet);
  Print("Gehalten: \xFC\n");
  for (;;) {
    int key = ReadKey();
    if (key == 'q' || key == KEY_END_OF_INPUT) break;
    if (key == 'f') FatalQuit();
    if (key == 'c') {
      int32_t columns, rows;
      ConsoleGetSize(ConsoleStandard(), &columns, &rows);
      ConsoleFill(ConsoleStandard(), ' ', columns * rows, 0, 0);
      continue;
    }
    Print("Taste: %d\n", key);
  }
  ConsoleSetActive(ConsoleStandard());
  ConsoleCloseBuffer(sheet);
  Print("Zur\xFC" "ck\n");
  ConsoleRestoreTerminal();
  return 0;
}
