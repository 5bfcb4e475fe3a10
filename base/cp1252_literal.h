// Texts of the program are code page 1252, one byte per character, so that the column widths
// of sheets and tables hold. A UTF-8 literal with umlauts becomes such a text at compile time:
// "Zäh"_cp. A character that code page cannot hold fails to compile.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/codepage.h"

template <size_t N>
struct Cp1252Text {
  char bytes[N] = {};

  consteval Cp1252Text(const char (&utf8)[N]) {
    size_t out = 0;
    for (size_t i = 0; i + 1 < N;) {
      uint32_t c = uint8_t(utf8[i]);
      size_t extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
      if (extra) c &= 0x3Fu >> extra;
      for (size_t k = 1; k <= extra; k++) c = (c << 6) | (uint8_t(utf8[i + k]) & 0x3F);
      i += extra + 1;
      int byte = UnicodeToCp1252(c);
      if (byte < 0) throw "character outside code page 1252";
      bytes[out++] = char(byte);
    }
  }
};

template <Cp1252Text T>
constexpr const char* operator""_cp() {
  return T.bytes;
}
