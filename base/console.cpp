// Console services that every runtime shares.
#include "base/console.h"

#include <string.h>
#include <strings.h>

#include "platform/input.h"

void HomeCursor(ConsoleHandle buffer) { ConsoleSetCursor(buffer, 0, 0); }

int ReadInputLine(char* buffer, const char* extension) {
  DrainKeyboard();
  do {
    if (!ReadLine(buffer, INPUT_LINE_SIZE)) return 1;
  } while (buffer[0] == 0 || buffer[0] == '\r' || buffer[0] == '\n');
  buffer[strcspn(buffer, "\r\n")] = 0;
  size_t length = strlen(buffer), extensionLength = strlen(extension);
  if (length < extensionLength || strcasecmp(buffer + length - extensionLength, extension) != 0)
    memcpy(buffer + length, extension, extensionLength + 1);
  return 0;
}
