// The code page tables against the C library's converters, and the sheet's letter conversion.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>

#include "platform/codepage.h"

namespace {

// The code point the C library gives for one byte of the code page; 0 where it has none.
uint32_t LibraryCodePoint(const char* codePage, uint8_t byte) {
  iconv_t cd = iconv_open("UTF-32LE", codePage);
  if (cd == iconv_t(-1)) return 0xFFFFFFFF;
  char in[1] = {char(byte)};
  unsigned char out[4] = {};
  char *inPtr = in, *outPtr = reinterpret_cast<char*>(out);
  size_t inLeft = 1, outLeft = 4;
  size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (done == size_t(-1)) return 0;
  return out[0] | out[1] << 8 | out[2] << 16 | uint32_t(out[3]) << 24;
}

TEST(CodePage, TablesMatchTheLibrary) {
  for (int byte = 0x20; byte < 0x100; byte++) {
    EXPECT_EQ(Cp850ToUnicode(uint8_t(byte)), LibraryCodePoint("CP850", uint8_t(byte))) << byte;
    EXPECT_EQ(Cp1252ToUnicode(uint8_t(byte)), LibraryCodePoint("CP1252", uint8_t(byte))) << byte;
  }
}

TEST(CodePage, OemLettersShowTheSameLetter) {
  for (const OemLetter& letter : OEM_LETTERS)
    EXPECT_EQ(Cp850ToUnicode(letter.oem), Cp1252ToUnicode(letter.ansi)) << int(letter.ansi);
}

TEST(CodePage, ConvertToOemChangesOnlyTheGermanLetters) {
  struct Case {
    const char* text;
    const char* oem;
  } cases[] = {
      {"Gr\xF6\xDF" "enmod.", "Gr\x94\xE1" "enmod."},
      {"\xE4\xF6\xFC\xC4\xD6\xDC\xDF", "\x84\x94\x81\xC4\x99\x9A\xE1"},  // 0xC4 is the frame line
      {"\xB3 \xE9 RK 10", "\xB3 \xE9 RK 10"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    ConvertToOem(text.data(), text.size());
    EXPECT_EQ(text, c.oem);
  }
}

}  // namespace
