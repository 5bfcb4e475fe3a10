// Console services that every runtime shares.
#include "base/console.h"

#include <stdint.h>
#include <string.h>
#include <strings.h>

#include "platform/input.h"

namespace {

// The length of a line cut at its last byte without the UTF-8 character that the cut split:
// a terminal types UTF-8, and half a character would make the name a broken one.
size_t WithoutSplitCharacter(const char* text, size_t length) {
  size_t lead = length;
  while (lead > 0 && length - lead < 3 && (uint8_t(text[lead - 1]) & 0xC0) == 0x80) lead--;
  if (lead == 0) return length;
  uint8_t c = uint8_t(text[lead - 1]);
  size_t needed = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  return length - (lead - 1) < needed ? lead - 1 : length;
}

}  // namespace

void HomeCursor(ConsoleHandle buffer) { ConsoleSetCursor(buffer, 0, 0); }

int ReadTypedName(char* buffer) {
  if (!ReadLine(buffer, INPUT_LINE_SIZE)) {
    buffer[0] = 0;
    return 1;
  }
  size_t kept = strlen(buffer);
  buffer[strcspn(buffer, "\r\n")] = 0;
  // A line of the whole size without its end was cut.
  if (kept == size_t(INPUT_LINE_SIZE - 1) && strlen(buffer) == kept)
    buffer[WithoutSplitCharacter(buffer, kept)] = 0;
  return 0;
}

int ReadInputLine(char* buffer, const char* extension) {
  DrainKeyboard();
  do {
    if (ReadTypedName(buffer) != 0) return 1;
  } while (buffer[0] == 0);
  size_t length = strlen(buffer), extensionLength = strlen(extension);
  if (length < extensionLength || strcasecmp(buffer + length - extensionLength, extension) != 0)
    memcpy(buffer + length, extension, extensionLength + 1);
  return 0;
}
