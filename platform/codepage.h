// The single-byte code pages of the program's texts and their Unicode code points.
#pragma once
#include <cstddef>
#include <cstdint>

// Unicode code points of the bytes 0x80 to 0x9F of code page 1252 (0 where the code page has
// no character); 0xA0 to 0xFF are the same as Unicode.
constexpr uint16_t CP1252_HIGH[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0};

constexpr uint32_t Cp1252ToUnicode(uint8_t c) {
  if (c < 0x80 || c >= 0xA0) return c;
  return CP1252_HIGH[c - 0x80];
}

// The code-page-1252 byte of a code point, or -1 when the code page cannot hold it.
constexpr int UnicodeToCp1252(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
  for (int i = 0; i < 32; i++)
    if (CP1252_HIGH[i] != 0 && CP1252_HIGH[i] == cp) return 0x80 + i;
  return -1;
}

// The lower-case form of an ASCII letter; every other byte stays (names that match without
// regard to case compare this way, umlauts exactly).
constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Encodes a code point as UTF-8 into out (room for 4 bytes); returns the byte count.
inline size_t EncodeUtf8(uint32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = char(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = char(0xC0 | (cp >> 6));
    out[1] = char(0x80 | (cp & 0x3F));
    return 2;
  }
  out[0] = char(0xE0 | (cp >> 12));
  out[1] = char(0x80 | ((cp >> 6) & 0x3F));
  out[2] = char(0x80 | (cp & 0x3F));
  return 3;
}
