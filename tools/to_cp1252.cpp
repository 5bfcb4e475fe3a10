// Converts a UTF-8 data file into code page 1252, the program's code page; every other byte
// stays as it is. Usage: zuv_to_cp1252 <input> <output>. A character that code page cannot
// hold or a broken UTF-8 sequence is reported with its line and ends with status 1, leaving no
// output file, so that the build fails.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/codepage.h"

namespace {

// Decodes the UTF-8 sequence at s[i]; returns its code point and advances i, or -1.
int64_t DecodeUtf8(const std::string& s, size_t& i) {
  uint8_t lead = uint8_t(s[i]);
  size_t extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2
               : (lead & 0xF8) == 0xF0 ? 3 : 4;
  if (extra == 4 || i + extra >= s.size()) return -1;
  uint32_t cp = extra ? lead & (0x3Fu >> extra) : lead;
  for (size_t k = 1; k <= extra; k++) {
    uint8_t c = uint8_t(s[i + k]);
    if ((c & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (c & 0x3F);
  }
  i += extra + 1;
  return cp;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s <input> <output>\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    fprintf(stderr, "%s: cannot read\n", argv[1]);
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string out;
  int line = 1;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '\n') line++;
    int64_t cp = DecodeUtf8(text, i);
    int byte = cp < 0 ? -1 : UnicodeToCp1252(uint32_t(cp));
    if (byte < 0) {
      fprintf(stderr, "%s:%d: %s\n", argv[1], line,
              cp < 0 ? "broken UTF-8 sequence" : "character outside code page 1252");
      std::remove(argv[2]);
      return 1;
    }
    out.push_back(char(byte));
  }
  std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
  file << out;
  if (!file.flush()) {
    fprintf(stderr, "%s: cannot write\n", argv[2]);
    return 1;
  }
  return 0;
}
