// Converts UTF-8 data files into code page 1252, the program's code page; every other byte
// stays as it is. Usage: zuv_to_cp1252 <list>, where the list file names the files in pairs
// of lines, an input and its output; one run converts the whole data folder. A character that
// code page cannot hold or a broken UTF-8 sequence is reported with its file and line and ends
// with status 1, leaving no output file for it, so that the build fails.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/codepage.h"

namespace {

int Convert(const std::string& input, const std::string& output) {
  std::ifstream in(input, std::ios::binary);
  if (!in) {
    fprintf(stderr, "%s: cannot read\n", input.c_str());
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
      fprintf(stderr, "%s:%d: %s\n", input.c_str(), line,
              cp < 0 ? "broken UTF-8 sequence" : "character outside code page 1252");
      std::remove(output.c_str());
      return 1;
    }
    out.push_back(char(byte));
  }
  std::ofstream file(output, std::ios::binary | std::ios::trunc);
  file << out;
  if (!file.flush()) {
    fprintf(stderr, "%s: cannot write\n", output.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s <list of input and output lines>\n", argv[0]);
    return 2;
  }
  std::ifstream list(argv[1]);
  if (!list) {
    fprintf(stderr, "%s: cannot read\n", argv[1]);
    return 1;
  }
  int status = 0;
  for (std::string input, output; std::getline(list, input) && std::getline(list, output);)
    if (Convert(input, output) != 0) status = 1;
  return status;
}
