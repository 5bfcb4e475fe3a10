// Reports string and character literals in the program's C++ sources that hold a non-ASCII
// character without the _cp suffix, which converts them to the program's code page. Tests are
// not scanned: they compare with the UTF-8 that reaches the terminal. Usage:
// zuv_check_literals <source root>. Exit status 1 when it found any.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

const char* const FOLDERS[] = {"platform", "base",  "random",   "grammar", "script",
                               "ruledb",   "generator", "sheet", "frontend", "runtimes"};

bool IsSource(const fs::path& p) {
  std::string e = p.extension().string();
  return e == ".cpp" || e == ".h";
}

// Scans one file; prints and counts the literals that break the rule.
int CheckFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int bad = 0, line = 1;
  bool pendingNonAscii = false;
  for (size_t i = 0; i < s.size(); i++) {
    char c = s[i];
    if (c == '\n') line++;
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      while (i < s.size() && s[i] != '\n') i++;
      line++;
      continue;
    }
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      size_t end = s.find("*/", i + 2);
      if (end == std::string::npos) break;
      for (size_t k = i; k < end; k++) line += s[k] == '\n';
      i = end + 1;
      continue;
    }
    if (c != '"' && c != '\'') continue;
    // A quote right after an identifier character or digit separator is no literal start
    // (1'000) unless it is a prefix such as u8.
    if (c == '\'' && i > 0 && isalnum(static_cast<unsigned char>(s[i - 1]))) continue;
    bool raw = c == '"' && i > 0 && s[i - 1] == 'R';
    size_t end;
    if (raw) {
      size_t open = s.find('(', i);
      std::string delim(1, ')');
      delim.append(s, i + 1, open - i - 1).push_back('"');
      end = s.find(delim, open);
      if (end == std::string::npos) break;
      end += delim.size() - 1;
    } else {
      end = i + 1;
      while (end < s.size() && s[end] != c && s[end] != '\n') end += s[end] == '\\' ? 2 : 1;
    }
    bool nonAscii = false;
    for (size_t k = i + 1; k < end && k < s.size(); k++)
      if (static_cast<unsigned char>(s[k]) >= 0x80) nonAscii = true;
    // Adjacent literals are one text: the suffix after the last one converts them all.
    size_t next = end + 1;
    while (next < s.size() && isspace(static_cast<unsigned char>(s[next]))) next++;
    if (c == '"' && next < s.size() && s[next] == '"') {
      pendingNonAscii = pendingNonAscii || nonAscii;
    } else {
      if ((nonAscii || pendingNonAscii) && s.compare(end + 1, 3, "_cp") != 0) {
        printf("%s:%d: non-ASCII literal without _cp\n", path.string().c_str(), line);
        bad++;
      }
      pendingNonAscii = false;
    }
    for (size_t k = i; k < end && k < s.size(); k++) line += s[k] == '\n';
    i = end;
  }
  return bad;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s <source root>\n", argv[0]);
    return 2;
  }
  int bad = 0;
  for (const char* folder : FOLDERS) {
    fs::path dir = fs::path(argv[1]) / folder;
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
      if (entry.is_regular_file() && IsSource(entry.path())) bad += CheckFile(entry.path());
  }
  return bad ? 1 : 0;
}
