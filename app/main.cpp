// The process entry: prepares what all runtimes share, runs one and cleans up after it.
#include <signal.h>

#include <cstdint>
#include <cstring>

#include "base/allocator.h"
#include "base/fatal.h"
#include "base/files.h"
#include "base/print.h"
#include "base/process.h"
#include "base/runtime_dispatch.h"
#include "grammar/grammar.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/sysinfo.h"
#include "platform/terminal.h"
#include "random/rep_file.h"
#include "ruledb/dump.h"
#include "ruledb/layout_plan.h"
#include "ruledb/region.h"
#include "ruledb/source.h"
#include "runtimes/registry.h"

static const int BUILD_NUMBER = 1505;

// The dump brings the Source object and the grammar's symbol-name block.
static int MapSourceDump() {
  char** const slots[] = {&TheGrammar.pGrammarSymbolNames};
  return ReAlloc(DUMP_FILE_NAME, &TheSource, slots, 1);
}

// Gives back what the rule database and the grammar hold for the whole process; 1 when the
// region could not be released.
static int ReleaseSourceData() {
  int status = 0;
  if (RegionReserved && ReleaseRegion() != 0) {
    Print("Failed freeing Memory for some reason, Shouldn't make a difference yet though :|\n\n");
    status = 1;
  }
  memset(static_cast<void*>(&TheSource), 0, sizeof(Source));
  FreeDumpSymbols();
  // Only runtime 0 unloads the grammar at its end; a grammar that runtime 0 loaded as a child of
  // another runtime's consistency check is still loaded here.
  if (GrammarLoaded) {
    UnloadGrammar(&TheGrammar);
    GrammarLoaded = 0;
  }
  return status;
}

static int CreateFolder(const char* name) { return MakeFolder(name); }

static int RunProcess(int argc, char** argv) {
  SystemInfo info;
  ReadSystemInfo(&info);
  PageSize = info.pageSize;
  Print("ZUV Kelmora V. 1.3.1.2 (Build %d)\n\n", BUILD_NUMBER);
  CheckFloatConsistency();

  int status = 0;
  if (CreateFolder("save") != 0 || CreateFolder("export") != 0) {
    Print("Cannot Create Save Directory\n");
    status = 1;
  } else {
    RemoveStaleTemporaries();
    PerfFrequency = PERF_COUNTER_FREQUENCY;
    ReadSystemInfo(&info);
    Print("Detected %d Processors\n", info.processorCount);
    ProcessorCount = info.processorCount;
    ThreadCount = ProcessorCount;
    RebuildNeeded = MapSourceDump();
    // Only the debug runtime can rebuild; the others need it once, and say so before anything
    // is asked of them.
    if (RebuildNeeded && RuntimeToChoose(argc, argv) == DEBUG_RUNTIME)
      Print("will rebuild later...\n\n");
    else if (RebuildNeeded)
      Print("%s\n", DUMP_REBUILD_HINT);
    else
      DumpLoaded = 1;
    status = RunRuntime(ChooseRuntime(argc, argv), argc, argv);
    if (ReleaseSourceData() != 0) status = 1;
    ListAlloc(0);
  }

  DrainKeyboard();
  DiscardInput();
  if (status != 0) {
    Print("Aborting...\n");
    WaitForKey();
  } else {
    Print("\nExiting...\n");
  }
  CloseLogFile();
  ConsoleRestoreTerminal();
  return status;
}

int main(int argc, char** argv) {
  HoldClosedStandardStreams();
  // A reader that has gone makes a failed write like any other, which the end reports; so does
  // a write past the file-size limit, as on a full disk, which leaves the old file in place.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  InstallEndingSignalHandlers(FlushLogFile);
  RouteTerminateToFatalExit();
  BindRuntimes(RUNTIME_TABLE);
  // The rebuild's profiling run uses the generator of the most common processors.
  ProfilingRunOfRuntime1 = sse3space::ProfilingRun;
  try {
    return StatusAfterOutput(RunProcess(argc, argv));
  } catch (const xError& e) {
    ExitOnUncaughtError(e.text);
  }
}
