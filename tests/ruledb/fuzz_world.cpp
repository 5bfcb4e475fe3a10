/*
 * Builds the rule world for a fuzz target once. It copies the init fixture's Build folder and the
 * program's grammar files into a fresh temporary folder and makes that folder the working folder.
 * It then sets the globals that main would set: the page size, the counter frequency, and one
 * creating thread with its own generator. Finally it loads the grammar and runs the debug
 * runtime's data initialisation with a rebuild asked for. Every exit removes the folder through
 * CallOnEveryExit.
 */
#include "tests/ruledb/fuzz_world.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "base/process.h"
#include "frontend/zuvmain.h"
#include "generator/profiling_run.h"
#include "grammar/grammar.h"
#include "platform/clock.h"
#include "platform/sysinfo.h"
#include "random/isaac.h"
#include "random/thread_generators.h"
#include "ruledb/layout_plan.h"
#include "ruledb/run_init.h"
#include "tests/ruledb/fuzz_exit.h"
#include "tools/grammar_dev.h"

namespace fs = std::filesystem;

namespace {

fs::path WorkFolder;

void RemoveWorkFolder() {
  std::error_code ignored;
  // Leaves the folder first, so the process's working folder is not the tree being deleted.
  fs::current_path("/", ignored);
  fs::remove_all(WorkFolder, ignored);
}

// The generator of the one creating thread.
IsaacState Generator;
// IsaacSeedPointers is pointed at this one-entry array, which matches the ThreadCount of one.
IsaacState* GeneratorPointers[1] = {&Generator};

}  // namespace

int BuildFixtureWorld(char* pattern) {
  if (!mkdtemp(pattern)) return 1;
  WorkFolder = pattern;
  // Registered before any step can return 1, so a failed grammar load or build still has its
  // folder removed at exit.
  CallOnEveryExit(RemoveWorkFolder);
  fs::copy(fs::path(ZUV_INIT_FIXTURES) / "Build", WorkFolder / "Build", fs::copy_options::recursive);
  for (const char* grammarFile : {"script.bnf", "bnf.cfg"})
    fs::copy(fs::path(ZUV_BUILD_FOLDER) / "Build" / grammarFile, WorkFolder / "Build" / grammarFile,
             fs::copy_options::overwrite_existing);
  fs::current_path(WorkFolder);
  SystemInfo info;
  ReadSystemInfo(&info);
  PageSize = info.pageSize;
  PerfFrequency = PERF_COUNTER_FREQUENCY;
  if (LoadGrammarFrom("Build/bnf.cfg", &TheGrammar) != 0) return 1;
  GrammarLoaded = 1;
  RebuildNeeded = 1;
  ThreadCount = 1;
  IsaacSeedPointers = GeneratorPointers;
  ProfilingRunOfRuntime1 = debugspace::ProfilingRun;
  debugspace::BindSeams();
  // The rebuild's profiling run, and a record's manual choices, end at the end of the input,
  // as they do in a piped run.
  if (!freopen("/dev/null", "r", stdin) || debugspace::run_init() != 0) return 1;
  RebuildNeeded = 0;
  return 0;
}
