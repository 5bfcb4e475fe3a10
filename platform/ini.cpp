// Ini files: a small reader that scans the whole file for every question asked.
#include "platform/ini.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/codepage.h"
#include "platform/files.h"

namespace {

// A piece of the file's text; not NUL-terminated.
struct Span {
  const char* start;
  size_t length;
};

// The file's bytes on the plain heap; empty when it cannot be read.
struct IniText {
  char* bytes;
  size_t size;
};

IniText LoadIniText(const char* fileName) {
  IniText text = {nullptr, 0};
  // A FIFO or a device in place of the file reads as a missing file, never as a wait.
  FILE* f = OpenPlainFile(fileName);
  if (!f) return text;
  int64_t size = OpenFileSize(f);
  if (size > 0) {
    text.bytes = static_cast<char*>(malloc(size_t(size)));
    if (text.bytes) text.size = fread(text.bytes, 1, size_t(size), f);
  }
  fclose(f);
  return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

Span Trim(Span s) {
  while (s.length > 0 && IsBlank(s.start[0])) {
    s.start++;
    s.length--;
  }
  while (s.length > 0 && IsBlank(s.start[s.length - 1])) s.length--;
  return s;
}

bool SameName(Span s, const char* name) {
  size_t n = strlen(name);
  if (n != s.length) return false;
  for (size_t i = 0; i < n; i++)
    if (LowerAscii(s.start[i]) != LowerAscii(name[i])) return false;
  return true;
}

// One line of the file, classified. Lines before the first section belong to none.
struct IniLine {
  enum Kind { OTHER, SECTION, ENTRY } kind;
  Span name;   // the section's name or the entry's key
  Span value;  // the entry's value
};

// Reads the line at *cursor and moves the cursor behind it; false at the end of the text.
bool NextLine(const IniText& text, size_t* cursor, IniLine* line) {
  if (*cursor >= text.size) return false;
  const char* start = text.bytes + *cursor;
  const char* end = static_cast<const char*>(memchr(start, '\n', text.size - *cursor));
  size_t length = end ? size_t(end - start) : text.size - *cursor;
  *cursor += length + 1;
  Span s = Trim({start, length});
  line->kind = IniLine::OTHER;
  if (s.length == 0 || s.start[0] == ';' || s.start[0] == '#') return true;
  if (s.start[0] == '[') {
    const char* close = static_cast<const char*>(memchr(s.start, ']', s.length));
    size_t inner = close ? size_t(close - s.start) - 1 : s.length - 1;
    line->kind = IniLine::SECTION;
    line->name = Trim({s.start + 1, inner});
    return true;
  }
  const char* equals = static_cast<const char*>(memchr(s.start, '=', s.length));
  if (!equals) return true;
  line->kind = IniLine::ENTRY;
  line->name = Trim({s.start, size_t(equals - s.start)});
  line->value = Trim({equals + 1, s.length - size_t(equals - s.start) - 1});
  return true;
}

// The value of the first matching key inside a matching section. The key's line goes to
// *where; without the key, the line of the first matching section, if any.
bool FindValue(const IniText& text, const char* section, const char* key, Span* value,
               uint32_t* where = nullptr) {
  size_t cursor = 0;
  bool inSection = false;
  IniLine line;
  for (uint32_t number = 1; NextLine(text, &cursor, &line); number++) {
    if (line.kind == IniLine::SECTION) {
      inSection = SameName(line.name, section);
      if (inSection && where && !*where) *where = number;
    } else if (line.kind == IniLine::ENTRY && inSection && SameName(line.name, key)) {
      *value = line.value;
      if (where) *where = number;
      return true;
    }
  }
  return false;
}

uint32_t CopyCut(Span s, char* out, uint32_t size) {
  if (size == 0) return 0;
  size_t n = s.length < size - 1 ? s.length : size - 1;
  memcpy(out, s.start, n);
  out[n] = 0;
  return uint32_t(n);
}

// Longest value IniReadInt looks at: more digits than any 32-bit number has.
const uint32_t NUMBER_TEXT_SIZE = 32;

}  // namespace

uint32_t IniReadString(const char* section, const char* key, const char* defaultValue, char* out,
                       uint32_t size, const char* fileName) {
  IniText text = LoadIniText(fileName);
  Span value;
  if (!FindValue(text, section, key, &value)) value = {defaultValue, strlen(defaultValue)};
  uint32_t copied = CopyCut(value, out, size);
  free(text.bytes);
  return copied;
}

int32_t IniReadInt(const char* section, const char* key, int32_t defaultValue,
                   const char* fileName) {
  IniText text = LoadIniText(fileName);
  Span value;
  bool found = FindValue(text, section, key, &value);
  char number[NUMBER_TEXT_SIZE];
  if (found) CopyCut(value, number, NUMBER_TEXT_SIZE);
  free(text.bytes);
  if (!found) return defaultValue;
  long n = strtol(number, nullptr, 10);
  if (n > INT32_MAX) return INT32_MAX;
  if (n < INT32_MIN) return INT32_MIN;
  return int32_t(n);
}

uint32_t IniKeyLine(const char* section, const char* key, const char* fileName) {
  IniText text = LoadIniText(fileName);
  Span value;
  uint32_t line = 0;
  FindValue(text, section, key, &value, &line);
  free(text.bytes);
  return line;
}

uint32_t IniReadSectionNames(char* out, uint32_t size, const char* fileName) {
  if (size < 2) return 0;
  IniText text = LoadIniText(fileName);
  size_t used = 0;
  size_t cursor = 0;
  IniLine line;
  while (NextLine(text, &cursor, &line)) {
    if (line.kind != IniLine::SECTION) continue;
    // The name, its NUL and the list's closing NUL must fit.
    if (used + line.name.length + 2 > size) break;
    memcpy(out + used, line.name.start, line.name.length);
    used += line.name.length;
    out[used++] = 0;
  }
  out[used] = 0;
  free(text.bytes);
  return uint32_t(used);
}
