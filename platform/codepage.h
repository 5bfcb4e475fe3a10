// The single-byte code pages of the program's texts and of the console, and their Unicode code
// points.
#pragma once
#include <cstddef>
#include <cstdint>

// Unicode code points of the bytes 0x80 to 0x9F of code page 1252 (0 where the code page has
// no character); 0xA0 to 0xFF are the same as Unicode.
constexpr uint16_t CP1252_HIGH[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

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

// 1 when the two texts are equal but for the case of ASCII letters, else 0.
constexpr int EqualsIgnoringAsciiCase(const char* a, const char* b) {
  for (; *a && LowerAscii(*a) == LowerAscii(*b); a++, b++) {
  }
  return *a == 0 && *b == 0;
}

// Unicode code points of the bytes 0x80 to 0xFF of code page 850, the German console's OEM code
// page; below 0x80 it is ASCII.
constexpr uint16_t CP850_HIGH[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

constexpr uint32_t Cp850ToUnicode(uint8_t c) { return c < 0x80 ? c : CP850_HIGH[c - 0x80]; }

// The German letters that a sheet line converts from code page 1252 into the console's code
// page. Only these: a sheet line also carries frame bytes of the console's code page, and a
// text byte that is a frame byte there (0xC4, Ä in code page 1252, is the horizontal line)
// cannot be told apart from the frame, so it stays as it is.
struct OemLetter {
  uint8_t ansi;
  uint8_t oem;
};
constexpr OemLetter OEM_LETTERS[] = {{0xE4, 0x84}, {0xF6, 0x94}, {0xD6, 0x99},
                                     {0xFC, 0x81}, {0xDC, 0x9A}, {0xDF, 0xE1}};

// Converts the letters of OEM_LETTERS in place; every other byte stays.
inline void ConvertToOem(char* text, size_t length) {
  for (size_t i = 0; i < length; i++)
    for (const OemLetter& letter : OEM_LETTERS)
      if (uint8_t(text[i]) == letter.ansi) {
        text[i] = char(letter.oem);
        break;
      }
}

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

// The least code point that needs a sequence of 1 + extra bytes: a longer sequence than the
// shortest one (an overlong "/" as C0 AF) would slip past checks of the shortest.
constexpr uint32_t UTF8_LEAST[] = {0, 0x80, 0x800, 0x10000};
constexpr uint32_t UNICODE_LAST = 0x10FFFF;
constexpr uint32_t SURROGATE_FIRST = 0xD800, SURROGATE_LAST = 0xDFFF;

// Decodes the UTF-8 sequence at text[*at], of the text's length bytes; returns its code point
// and moves *at behind it, or returns -1 for a broken or cut sequence, one longer than the
// shortest for its code point, a surrogate or a code point beyond Unicode, and leaves *at.
constexpr int32_t DecodeUtf8(const char* text, size_t length, size_t* at) {
  uint8_t lead = uint8_t(text[*at]);
  size_t extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2
               : (lead & 0xF8) == 0xF0 ? 3 : 4;
  if (extra == 4 || *at + extra >= length) return -1;
  uint32_t cp = extra ? lead & (0x3Fu >> extra) : lead;
  for (size_t k = 1; k <= extra; k++) {
    uint8_t c = uint8_t(text[*at + k]);
    if ((c & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < UTF8_LEAST[extra] || cp > UNICODE_LAST ||
      (cp >= SURROGATE_FIRST && cp <= SURROGATE_LAST))
    return -1;
  *at += extra + 1;
  return int32_t(cp);
}
