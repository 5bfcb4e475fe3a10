// The start-up cost of the rule database: mapping the dump "source.zuv" against the rebuild of
// the debug runtime (heap build, plan, replayed build into the region, writing the dump). Both
// run in a temporary working folder, removed on every way out but a fatal exit, on a copy of
// the Build folder given as the argument (tables, monster texts and profiles; build/Build for
// the program's own data), else on the tests' small rule data.
//   zuv_bench_init [benchmark flags] [BUILD_FOLDER]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/print.h"
#include "base/process.h"
#include "base/run_state.h"
#include "grammar/grammar.h"
#include "platform/clock.h"
#include "platform/sysinfo.h"
#include "ruledb/dump.h"
#include "ruledb/region.h"
#include "ruledb/run_init.h"
#include "ruledb/source.h"
#include "ruledb/source_build.h"
#include "tools/grammar_dev.h"

namespace fs = std::filesystem;

namespace {

// What a rebuild leaves: the database, its region and the flag that allows no second rebuild.
void DropDatabase() {
  if (SourceBuilt) debugspace::FreeSource();
  if (RegionReserved) ReleaseRegion();
  memset(static_cast<void*>(&TheSource), 0, sizeof(Source));
  SourceRebuilt = 0;
}

// The rebuild without the profiling run, which would wait for a key.
void Rebuild(benchmark::State& state) {
  RebuildNeeded = 1;
  debugspace::ProfiledLayout = 0;
  for (auto _ : state) {
    if (debugspace::run_init() != 0) state.SkipWithError("the rebuild failed");
    DropDatabase();
  }
  RebuildNeeded = 0;
  state.counters["dump_bytes"] = double(fs::file_size(DUMP_FILE_NAME));
}
BENCHMARK(Rebuild)->Unit(benchmark::kMillisecond);

void MapDump(benchmark::State& state) {
  char* symbols = nullptr;
  char** const slots[] = {&symbols};
  for (auto _ : state) {
    if (ReAlloc(DUMP_FILE_NAME, &TheSource, slots, 1) != 0) state.SkipWithError("no dump");
    ReleaseRegion();
    freeloga(symbols);
    memset(static_cast<void*>(&TheSource), 0, sizeof(Source));
  }
  state.counters["dump_bytes"] = double(fs::file_size(DUMP_FILE_NAME));
}
BENCHMARK(MapDump)->Unit(benchmark::kMillisecond);

// Copies the rule data and the script grammar into a temporary working folder and enters it.
fs::path EnterWorkFolder(const fs::path& build) {
  char pattern[] = "/tmp/zuv-init-bench-XXXXXX";
  fs::path folder = mkdtemp(pattern);
  fs::copy(build, folder / "Build", fs::copy_options::recursive);
  for (const char* grammarFile : {"script.bnf", "bnf.cfg"})
    fs::copy(fs::path(ZUV_BUILD_FOLDER) / "Build" / grammarFile, folder / "Build" / grammarFile,
             fs::copy_options::overwrite_existing);
  fs::current_path(folder);
  return folder;
}

// The first start's rebuild writes the dump that MapDump maps. Its messages stay on the
// console, so that a table it cannot read is named.
int BuildFirstDump() {
  SystemInfo info;
  ReadSystemInfo(&info);
  PageSize = info.pageSize;
  PerfFrequency = PERF_COUNTER_FREQUENCY;
  if (LoadGrammarFrom("Build/bnf.cfg", &TheGrammar) != 0) {
    fprintf(stderr, "cannot load the script grammar\n");
    return 1;
  }
  GrammarLoaded = 1;
  RebuildNeeded = 1;
  debugspace::ProfiledLayout = 0;
  if (debugspace::run_init() != 0) {
    fprintf(stderr, "cannot build the rule database\n");
    return 1;
  }
  RebuildNeeded = 0;
  DropDatabase();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  fs::path build = argc > 1 ? fs::absolute(argv[1]) : fs::path(ZUV_INIT_FIXTURES) / "Build";
  fs::path folder = EnterWorkFolder(build);
  printf("Rule data: %s\n", build.c_str());
  int status = BuildFirstDump();
  if (status == 0) {
    // The rebuilds' own messages would bury the results.
    ConsoleThreshold = -1;
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  fs::current_path("/");
  fs::remove_all(folder);
  return status;
}
