// The console: the standard output as the program's buffer 0, and the terminal's state.
#include "platform/console.h"

#include <cstdio>

#include "platform/codepage.h"
#include "platform/input.h"

void ConsoleWriteStandard(const char* text, size_t length) {
  char out[512];
  size_t used = 0;
  for (size_t i = 0; i < length; i++) {
    if (used > sizeof(out) - 4) {
      fwrite(out, 1, used, stdout);
      used = 0;
    }
    uint32_t cp = Cp1252ToUnicode(uint8_t(text[i]));
    used += EncodeUtf8(cp ? cp : '?', out + used);
  }
  fwrite(out, 1, used, stdout);
  fflush(stdout);
}

void ConsoleFlush() { fflush(stdout); }

void ConsoleRestoreTerminal() {
  fflush(stdout);
  InputRestoreTerminal();
}
