// Small helpers on code-page-1252 texts.
#include "base/text.h"

#include <cstring>

void ReplaceChar(char c, char replacement, char* text, int32_t n) {
  if (n == 0) n = int32_t(strlen(text));
  for (int32_t i = 0; i < n; i++)
    if (text[i] == c) text[i] = replacement;
}

int32_t CountChar(char c, const char* text, int32_t n) {
  if (n == 0) n = int32_t(strlen(text));
  int32_t count = 0;
  for (int32_t i = 0; i < n; i++)
    if (text[i] == c) count++;
  return count;
}

int32_t UpperCaseText(char* text) {
  int32_t n = 0;
  for (; text[n]; n++)
    if (text[n] >= 'a' && text[n] <= 'z') text[n] = char(text[n] - 'a' + 'A');
  return n;
}
