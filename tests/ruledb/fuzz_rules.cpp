// libFuzzer target: the whole build of the rule database (the real table handlers, the
// resolvers and the profile reader) over the tests' rule data with one file of it replaced by
// the input. A bad table may end the program through its fatal exit, so each build runs in a
// child process: a build that returns, or that ends with status 1 right after a fatal
// message, refused the input as the program would; any other end (a sanitizer report, a
// signal, a hang) is a finding. The child's coverage comes back to libFuzzer through shared
// memory, written as the child ends (the fatal exit ends in _Exit, which the link wraps). The
// working folder and the seed corpus are removed however the target ends.
#include <sanitizer/common_interface_defs.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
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

#include "base/fatal.h"
#include "grammar/grammar.h"
#include "ruledb/source_build.h"
#include "script/symbols.h"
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

// A build of the fixture takes well under a second even under the sanitizers; a child still
// running after this long loops.
const unsigned CHILD_SECONDS = 20;

// The two ways the program ends on bad data: the fatal exit and an error nobody catches.
const char FATAL_MESSAGE[] = "Quitting due to error\n";
const char UNCAUGHT_MESSAGE[] = "Fatal error in ";
const int FATAL_STATUS = 1;
// The sanitizers end with status 1 as the fatal exit does; in the child a report ends with this.
const int REPORTED_STATUS = 86;

// libFuzzer's coverage counters, as the instrumented code hands them over at start, and the
// child's copy of them.
uint8_t* Counters = nullptr;
size_t CounterCount = 0;
uint8_t* ChildCounters = nullptr;
bool InChild = false;

void ShareCounters() {
  void* shared =
      mmap(nullptr, CounterCount, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) abort();
  ChildCounters = static_cast<uint8_t*>(shared);
}

// What the parent counted before the fork the child counted too, so the higher count holds.
void TakeChildCounters() {
  for (size_t i = 0; i < CounterCount; i++) Counters[i] = std::max(Counters[i], ChildCounters[i]);
}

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

[[noreturn]] void EndReportedChild() { _exit(REPORTED_STATUS); }

// Every end of the child (the program's own ends too) hands its coverage over; the end of the
// target takes the working folder with it.
void AtEveryExit() {
  if (InChild)
    memcpy(ChildCounters, Counters, CounterCount);
  else
    RemoveWorkFolder();
}

}  // namespace

// The link wraps it: the instrumented code registers its counters through it at start.
extern "C" void __real___sanitizer_cov_8bit_counters_init(uint8_t* start, uint8_t* stop);
extern "C" void __wrap___sanitizer_cov_8bit_counters_init(uint8_t* start, uint8_t* stop) {
  Counters = start;
  CounterCount = size_t(stop - start);
  __real___sanitizer_cov_8bit_counters_init(start, stop);
}

namespace {

// The child: builds and frees the database in the working folder, with no input and its
// messages into the pipe. Never returns.
[[noreturn]] void BuildInChild(int messages) {
  __sanitizer_set_death_callback(EndReportedChild);
  signal(SIGALRM, SIG_DFL);
  alarm(CHILD_SECONDS);
  InChild = true;
  if (dup2(messages, STDOUT_FILENO) < 0 || chdir(WorkFolder.c_str()) != 0) _Exit(2);
  RouteTerminateToFatalExit();
  if (debugspace::SourceInit() == 0) debugspace::FreeSource();
  fflush(stdout);
  _Exit(0);
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string LastLine(const std::string& text) {
  size_t end = EndsWith(text, "\n") ? text.size() - 1 : text.size();
  size_t start = end == 0 ? std::string::npos : text.rfind('\n', end - 1);
  return text.substr(start == std::string::npos ? 0 : start + 1);
}

// A refusal the program itself would make: status 1 right after one of its fatal messages.
bool EndedCleanly(int status, const std::string& messages) {
  if (!WIFEXITED(status)) return false;
  if (WEXITSTATUS(status) == 0) return true;
  return WEXITSTATUS(status) == FATAL_STATUS &&
         (EndsWith(messages, FATAL_MESSAGE) || LastLine(messages).rfind(UNCAUGHT_MESSAGE, 0) == 0);
}

void BuildWithInput(const RuleFile& file, size_t size) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) abort();
  fflush(nullptr);
  pid_t child = fork();
  if (child < 0) abort();
  if (child == 0) {
    close(pipeEnds[0]);
    BuildInChild(pipeEnds[1]);
  }
  close(pipeEnds[1]);
  std::string messages;
  char chunk[4096];
  for (ssize_t n; (n = read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
    messages.append(chunk, size_t(n));
  close(pipeEnds[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child) abort();
  TakeChildCounters();
  if (EndedCleanly(status, messages)) return;
  fprintf(stderr, "The build with %s replaced (%zu bytes) ended with %s %d; it printed:\n%s\n",
          file.path.c_str(), size, WIFEXITED(status) ? "status" : "signal",
          WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status), messages.c_str());
  abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // The build's messages would drown libFuzzer's own reports, which go to stderr; the fatal
  // exit waits for a key, which /dev/null answers at once.
  if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "r", stdin)) return 1;
  MakeWorkFolder();
  CallOnEveryExit(AtEveryExit);
  LoadScriptGrammar();
  ShareCounters();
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
