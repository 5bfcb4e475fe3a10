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
    int32_t cp = DecodeUtf8(text.data(), text.size(), &i);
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
