// Small helpers on code-page-1252 texts.
#pragma once
#include <cstdint>

// Replaces every c by replacement in the first n bytes (n = 0: the whole text).
void ReplaceChar(char c, char replacement, char* text, int32_t n);

// Occurrences of c in the first n bytes (n = 0: the whole text).
int32_t CountChar(char c, const char* text, int32_t n);

// Upper-cases the letters a to z in place (no umlauts); returns the length.
int32_t UpperCaseText(char* text);

// The standard text-to-integer conversion (leading white space, an optional sign, decimal
// digits up to the first other character; 0 without digits), saturating at the 32-bit limits
// where it would overflow.
int32_t TextToInt(const char* text);
