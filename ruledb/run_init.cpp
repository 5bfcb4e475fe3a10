// The data initialisation of a run, and the release of what it loaded when the runtime ends.
#include "ruledb/run_init.h"

#include <cstdlib>

#include "base/allocator.h"
#include "base/fatal.h"
#include "base/print.h"
#include "base/process.h"
#include "base/run_state.h"
#include "base/string.h"
#include "grammar/grammar.h"
#include "grammar/matcher.h"
#include "grammar/parse_tree.h"
#include "platform/clock.h"
#include "platform/fixed_memory.h"
#include "random/creation_record.h"
#include "ruledb/compact_source.h"
#include "ruledb/dump.h"
#include "ruledb/layout_plan.h"
#include "ruledb/region.h"
#include "ruledb/source.h"
#include "ruledb/source_build.h"
#include "script/builtins.h"
#include "script/compiler.h"
#include "script/interpreter.h"
#include "script/symbols.h"

namespace ZUV_RT {

OwnCharacterSeams OwnCharacter = {nullptr, nullptr};

#if ZUV_DEBUG_RUNTIME

namespace {

const char GRAMMAR_CONFIG[] = "Build/bnf.cfg";
const char TEST_SCRIPT[] = "Build/TestScript.scr";
// The profiling run's characters range over every HG the tables have.
constexpr int32_t HIGHEST_PROFILED_HG = 50;

// Compiles Build/TestScript.scr and runs it with debug output on, then prints what it wrote.
// A script that cannot be read or does not match leaves only SplitFile's message.
void RunTestScriptFile() {
  if (SplitFile(TEST_SCRIPT, &TheGrammar, OptimizeScript) != 0) {
    FreeTreeBuffer();
    return;
  }
  OptimizeScript2(TheSource.SymbolNames, nullptr, &pTree);
  StringEx text;
  int32_t debugOutput = DebugOutput;
  DebugOutput = 1;
  // The test script's character has thread 0's generator, so that the drawing built-ins work.
  Character* character = OwnCharacter.create(0);
  run_script(character, EmptyEquipSlot(), &text, pTree, "Testscript", -1, nullptr);
  OwnCharacter.destroy(character);
  DebugOutput = debugOutput;
  FreeTreeBuffer();
  Print("\n\nText:\n\n%s", text.Text());
}

// Guards every page of the region built at the first plan and lets runtime 1 create characters
// on it while the fault filter counts which blocks they use after which; then gives the region
// back and returns the size of the final plan. The record asks for anything, with the
// benchmark's fixed seeds and no first monster, so that every profiling run of the same data
// sees the same uses; the run's first monster is put back afterwards, so that the run that
// follows the rebuild draws as it would from a mapped dump. Its characters are new ones even
// when the rebuild runs inside a replay of the shared record (a consistency check's child).
int32_t RunProfilingPass(int32_t regionSize) {
  void* region = reinterpret_cast<void*>(REGION_BASE);
  ProtectFixedMemory(region, size_t(regionSize));
  Print("\nDoing Runtime Analysis...\n");
  Character* character = OwnCharacter.create(0);
  CreationRecord* record =
      static_cast<CreationRecord*>(xaq_checkmalloc(calloc(1, sizeof(CreationRecord))));
  record->CRMin = 0;
  record->CRMax = HIGHEST_PROFILED_HG;
  record->Kind = -1;
  record->Monster = -1;
  record->Mixed = -1;
  record->Race = -1;
  BenchmarkMode = 1;
  uint8_t sharedReplay = SharedRecordReplay;
  SharedRecordReplay = 0;
  int32_t firstMonster = FirstMonster;
  FirstMonster = -1;
  SeedGenerators();
  QuietCreation = 1;
  if (InstallFaultFilter(CountSourceAccess) != 0) {
    Print("Could not watch the Region\n");
    ThrowError("run_init");
  }
  ProfilingRunOfRuntime1(character, record);
  RemoveFaultFilter();
  OwnCharacter.destroy(character);
  free(record);
  QuietCreation = 0;
  BenchmarkMode = 0;
  FirstMonster = firstMonster;
  SharedRecordReplay = sharedReplay;
  CommitFixedMemory(region, size_t(regionSize));
  if (ReleaseRegion() != 0) {
    Print("Could not free Virtual Memmory - Cannot rebuild");
    ThrowError("run_init");
  }
  return ClusterRegionLayout();
}

// Builds the database on the heap to learn its blocks, plans the region from them, and builds
// it again into the region at the planned addresses; then dumps it. start is when run_init
// began.
int RebuildSource(int64_t start) {
  Print("Initializing Source\n");
  Print("Rebuilding as Dump could not be loaded correctly\n");
  // Both builds start without a tree buffer, so that they allocate alike, and each frees the
  // one it leaves: the buffer is no part of the database and stays off the plan.
  FreeTreeBuffer();
  int32_t firstId = AllocNextId();
  int32_t highestIndex = AllocHighestIndex();
  int built = SourceInit();
  FreeTreeBuffer();
  if (built != 0) return 1;
  Print("Done\n");
  if (RegionReserved && ReleaseRegion() != 0) {
    Print("Could not free Virtual Memmory - Cannot rebuild");
    ThrowError("run_init");
  }
  Print("Rebuilding Compact Source...\n\t");
  int32_t regionSize = PlanRegionLayout(firstId);
  FreeSource();
  int result = RebuildCompactSource(regionSize, firstId, highestIndex);
  if (result == 0 && ProfiledLayout) {
    regionSize = RunProfilingPass(regionSize);
    Print("Done\n\nReinitializing...\n\t");
    // The profiled build's blocks went with its region; the final build starts afresh.
    SourceBuilt = 0;
    result = RebuildCompactSource(regionSize, firstId, highestIndex);
  }
  FreeRegionPlan();
  if (result != 0) return 1;
  Print("Done\n");
  // A long profiling run takes more microseconds than 32 bits hold.
  int64_t end = PerfCounter();
  Print("Init took %lld usec\n\n", (long long)((end - start) * 1000000 / PerfFrequency));
  const DumpBlock symbols = {TheGrammar.pGrammarSymbolNames, TheGrammar.SymbolNamesSize};
  // The run goes on with the data in memory; the next start would rebuild, so the end says so.
  if (DumpSource(regionSize, DUMP_FILE_NAME, &TheSource, &symbols, 1) != 0) {
    Print("Could not Dump Source into File\n");
    NoteFailedFile(DUMP_FILE_NAME);
  }
  return 0;
}

}  // namespace

int run_init() {
  int64_t start = PerfCounter();
  if (!ConsistencyChild) Print("Initializing Data...\n");
  if (RebuildNeeded || TestScriptMode) {
    FreeDumpSymbols();
    if (!GrammarLoaded) {
      Print("Initializing Script Grammar\n");
      if (LoadGrammar(GRAMMAR_CONFIG, &TheGrammar) != 0) {
        Print("Error initialising Script Grammer\n");
        return 1;
      }
      GrammarLoaded = 1;
    }
  }
  TheSource.SymbolNames = TheGrammar.pGrammarSymbolNames;
  if (InitScriptSymbols(&TheGrammar) != 0) return 1;
  if (TestScriptMode) {
    RunTestScriptFile();
    return -1;
  }
  if (RebuildNeeded && !SourceRebuilt) {
    if (RebuildSource(start) != 0) return 1;
    SourceRebuilt = 1;
  } else if (!ConsistencyChild) {
    Print("No Source Rebuild required\n");
  }
  if (!ConsistencyChild) Print("Memmory Allocs after Init: %d\n", AllocHighestIndex());
  return 0;
}

void UnloadGrammarIfLoaded() {
  if (!GrammarLoaded) return;
  UnloadGrammar(&TheGrammar);
  GrammarLoaded = 0;
}

void FreeSourceIfBuilt() {
  if (SourceBuilt) FreeSource();
}

#else

int run_init() {
  if (!ConsistencyChild) Print("Initializing Data...\n");
  // Without a database there is no symbol-name block to bind either: refuse first.
  if (RebuildNeeded && !SourceRebuilt) {
    Print("Initializing Source\n");
    Print("Rebuilding as Dump could not be loaded correctly\n");
    Print("Cannot Rebuild AS Rebuild Code is not included!\n");
    if (DumpTablesChanged)
      Print("The tables in Build/ changed since %s was written: start the debug runtime once "
            "(./zuv 0) to rebuild it\n",
            DUMP_FILE_NAME);
    else
      Print("%s", DUMP_REBUILD_HINT);
    return 1;
  }
  TheSource.SymbolNames = TheGrammar.pGrammarSymbolNames;
  InitScriptSymbols(&TheGrammar);
  if (!ConsistencyChild) Print("No Source Rebuild required\n");
  return 0;
}

#endif  // ZUV_DEBUG_RUNTIME

}  // namespace ZUV_RT
