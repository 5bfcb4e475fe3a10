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
  // The loop stops at the terminating NUL, so n ends as the text's length.
  for (; text[n]; n++)
    if (text[n] >= 'a' && text[n] <= 'z') text[n] = char(text[n] - 'a' + 'A');
  return n;
}

int32_t TextToInt(const char* text) {
  // Bytes are read as unsigned, so a code-page-1252 byte above 127 is never mistaken for white
  // space or a digit.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) p++;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') p++;
  // Past the magnitude of INT32_MIN every further digit leaves the result saturated.
  const int64_t limit = int64_t(INT32_MAX) + 1;
  int64_t magnitude = 0;
  for (; *p >= '0' && *p <= '9'; p++) {
    magnitude = magnitude * 10 + (*p - '0');
    // Capping at 2147483648 keeps the magnitude within 64 bits however many digits follow;
    // "99999999999" stops there.
    if (magnitude > limit) magnitude = limit;
  }
  // Negating the cap gives exactly INT32_MIN, so "-2147483648" and every longer negative number
  // end there.
  if (negative) return int32_t(-magnitude);
  return magnitude > INT32_MAX ? INT32_MAX : int32_t(magnitude);
}
