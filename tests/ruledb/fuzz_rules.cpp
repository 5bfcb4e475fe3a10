// libFuzzer target: the whole build of the rule database (the real table handlers, the
// resolvers and the profile reader) over the tests' rule data with one file of it replaced by
// the input. A bad table may end the program through its fatal exit, so each build runs in a
// child process (fuzz_child.h): a build that returns, or that ends with the program's own fatal
// exit, refused the input as the program would; any other end is a finding. The working folder
// and the seed corpus are removed however the target ends.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "grammar/grammar.h"
#include "ruledb/source_build.h"
#include "script/symbols.h"
#include "tests/ruledb/fuzz_child.h"
#include "tests/ruledb/fuzz_exit.h"
#include "tools/grammar_dev.h"

namespace fs = std::filesystem;

namespace {

// The input's first byte chooses the file (modulo their count), the rest is its content.
// The seed corpus holds every file as the fixture has it, so the search starts from valid
// tables.
struct RuleFile {
  std::string path;  // relative to the working folder
  std::string content;
};

fs::path WorkFolder;
std::vector<RuleFile> RuleFiles;
std::vector<char*> Arguments;
std::string SeedFolderArgument;

void RemoveWorkFolder() {
  std::error_code ignored;
  fs::remove_all(WorkFolder, ignored);
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteWhole(const fs::path& path, const char* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data, std::streamsize(size));
  if (!out) abort();
}

void WriteSeed(const fs::path& seeds, size_t file, const std::string& content) {
  std::string seed = char(file) + content;
  std::string name = std::to_string(std::distance(fs::directory_iterator(seeds), {}));
  WriteWhole(seeds / name, seed.data(), seed.size());
}

// The tests' rule data and the program's script grammar in a fresh folder, every rule file
// remembered in name order, and one seed per file beside them.
void MakeWorkFolder() {
  char pattern[] = "/tmp/zuv-fuzz-rules-XXXXXX";
  if (!mkdtemp(pattern)) abort();
  WorkFolder = pattern;
  fs::copy(fs::path(ZUV_RULEDB_FIXTURES) / "Build", WorkFolder / "Build",
           fs::copy_options::recursive);
  for (const auto& entry : fs::recursive_directory_iterator(WorkFolder / "Build"))
    if (entry.is_regular_file())
      RuleFiles.push_back(
          {fs::relative(entry.path(), WorkFolder).string(), ReadWhole(entry.path())});
  std::sort(RuleFiles.begin(), RuleFiles.end(),
            [](const RuleFile& a, const RuleFile& b) { return a.path < b.path; });
  for (const char* grammarFile : {"script.bnf", "bnf.cfg"})
    fs::copy(fs::path(ZUV_BUILD_FOLDER) / "Build" / grammarFile,
             WorkFolder / "Build" / grammarFile);
  fs::path seeds = WorkFolder / "seeds";
  fs::create_directory(seeds);
  for (size_t i = 0; i < RuleFiles.size(); i++) WriteSeed(seeds, i, RuleFiles[i].content);
  // The fixture's other versions of a rule file (its own folders beside Build) seed that file.
  for (const auto& entry : fs::recursive_directory_iterator(ZUV_RULEDB_FIXTURES))
    if (entry.is_regular_file() && entry.path().string().find("/Build/") == std::string::npos)
      for (size_t i = 0; i < RuleFiles.size(); i++)
        if (fs::path(RuleFiles[i].path).filename() == entry.path().filename())
          WriteSeed(seeds, i, ReadWhole(entry.path()));
  SeedFolderArgument = seeds.string();
}

// The grammar loaded and its symbols bound, as the program's data initialisation leaves them.
void LoadScriptGrammar() {
  fs::path previous = fs::current_path();
  fs::current_path(WorkFolder);
  if (LoadGrammarFrom("Build/bnf.cfg", &TheGrammar) != 0 ||
      debugspace::InitScriptSymbols(&TheGrammar) != 0)
    abort();
  fs::current_path(previous);
}

// The child's work: builds and frees the database in the working folder.
void BuildInWorkFolder() {
  if (chdir(WorkFolder.c_str()) != 0) _Exit(2);
  if (debugspace::SourceInit() == 0) debugspace::FreeSource();
}

void BuildWithInput(const RuleFile& file, size_t size) {
  std::string what =
      "The build with " + file.path + " replaced (" + std::to_string(size) + " bytes)";
  RunInChild(BuildInWorkFolder, what.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // The build's messages would drown libFuzzer's own reports, which go to stderr; the fatal
  // exit waits for a key, which /dev/null answers at once.
  if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "r", stdin)) return 1;
  MakeWorkFolder();
  CallOnEveryExit(RemoveWorkFolder);
  LoadScriptGrammar();
  ShareChildCoverage();
  // Without a corpus or input files of the caller's, the seeds become libFuzzer's corpus (the
  // arguments are read after this call), and what it adds to them goes with the folder.
  for (int i = 1; i < *argc; i++)
    if ((*argv)[i][0] != '-') return 0;
  Arguments.assign(*argv, *argv + *argc);
  Arguments.push_back(SeedFolderArgument.data());
  Arguments.push_back(nullptr);
  *argc += 1;
  *argv = Arguments.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const RuleFile& file = RuleFiles[data[0] % RuleFiles.size()];
  fs::path path = WorkFolder / file.path;
  WriteWhole(path, reinterpret_cast<const char*>(data + 1), size - 1);
  BuildWithInput(file, size - 1);
  WriteWhole(path, file.content.data(), file.content.size());
  return 0;
}
