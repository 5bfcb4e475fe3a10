// The code page tables against the C library's converters, and the sheet's letter conversion.
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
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

// Only the shortest sequence of a code point decodes: a longer one (an overlong "/" as C0 AF)
// would pass checks made on the decoded text, so it is broken like a surrogate or a code point
// beyond Unicode, and the position stays.
TEST(CodePage, OnlyShortestUtf8Decodes) {
  struct Case {
    const char* bytes;
    int32_t cp;
  } cases[] = {
      {"/", '/'},
      {"\xC2\x80", 0x80},
      {"\xDF\xBF", 0x7FF},
      {"\xE0\xA0\x80", 0x800},
      {"\xED\x9F\xBF", 0xD7FF},
      {"\xEE\x80\x80", 0xE000},
      {"\xF0\x90\x80\x80", 0x10000},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF},
      {"\xC0\xAF", -1},
      {"\xC1\xBF", -1},
      {"\xE0\x80\xAF", -1},
      {"\xE0\x9F\xBF", -1},
      {"\xF0\x80\x80\xAF", -1},
      {"\xF0\x8F\xBF\xBF", -1},
      {"\xED\xA0\x80", -1},
      {"\xED\xBF\xBF", -1},
      {"\xF4\x90\x80\x80", -1},
      {"\xF7\xBF\xBF\xBF", -1},
  };
  for (const Case& c : cases) {
    size_t at = 0;
    EXPECT_EQ(DecodeUtf8(c.bytes, strlen(c.bytes), &at), c.cp) << c.bytes;
    EXPECT_EQ(at, c.cp < 0 ? 0 : strlen(c.bytes)) << c.bytes;
  }
}

// The data converter names the file and the line of a sequence that is not the shortest.
TEST(CodePage, TheConverterRefusesOverlongUtf8WithFileAndLine) {
  char folder[] = "/tmp/zuv-convert-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string base = folder;
  std::ofstream(base + "/in.txt", std::ios::binary) << "Name\nweg\xC0\xAF" "etc\n";
  std::ofstream(base + "/list.txt") << base + "/in.txt\n" + base + "/out.txt\n";
  std::string command = "'" ZUV_TO_CP1252 "' '" + base + "/list.txt' 2>'" + base + "/err.txt'";
  int status = system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  std::ifstream err(base + "/err.txt");
  std::string message((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
  EXPECT_EQ(message, base + "/in.txt:2: broken UTF-8 sequence\n");
  EXPECT_NE(access((base + "/out.txt").c_str(), F_OK), 0);
  std::string clean = "rm -rf '" + base + "'";
  EXPECT_EQ(system(clean.c_str()), 0);
}

}  // namespace
