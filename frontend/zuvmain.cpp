// The entry of a runtime: settings from the command line or the menu line, option codes,
// validation, and the loop over runs.
#include "frontend/zuvmain.h"

#include <cstdlib>
#include <cstring>

#include "base/allocator.h"
#include "base/cp1252_literal.h"
#include "base/numbers.h"
#include "base/print.h"
#include "base/process.h"
#include "base/run_state.h"
#include "base/runtime_dispatch.h"
#include "base/string.h"
#include "frontend/run_control.h"
#include "frontend/run_seams.h"
#include "platform/input.h"
#include "random/creation_record.h"
#include "random/front_ends.h"
#include "random/simple_rand.h"
#include "random/thread_generators.h"

namespace ZUV_RT {

namespace {

const int MENU_LINE_SIZE = 1024;  // at most 1023 characters and the NUL
const int SETTING_COUNT = 9;      // the command line's settings; the menu line adds DebugOutput
const int SWITCH_RULE_WIDTH = 120;

// Ten setting pointers in the order a menu line fills them. The command line and ResetSettings
// cover only the first nine, so DebugOutput keeps its last value unless a menu line gives a tenth
// number.
int32_t* const SETTINGS[SETTING_COUNT + 1] = {&CreatureType, &CRMin,       &CRMax,    &AmountMin,
                                              &AmountMax,    &DrawType,    &ChooseClass,
                                              &calctype,     &worktype,    &DebugOutput};

const char* const MENU_SETTINGS_TEXT =
    "\nDurch Leerzeichen getrennt eingeben:\n\tArt (0: Standartkklassen, 1: Monster, 2: Gemischt, "
    "3: Treasure, 4 = NPC-Klasse, -1: Zufällig (0-2))\n\tMinimum HG, Maximum HG\n\tMinimale "
    "Anzahl, Maximale Anzahl\n\tWürfelart (0 Standart, -1 Schlecht, 1 Gut)\n\tKlasse/Monster "
    "wählen (0 = Nein, 1 = Ja, 2 = Alles wählen)\n\tBerechnungsart (-1 = Wurzel, 0 = Linear, 1 = "
    "Quadratisch, 2 = Maximal\n\tSpezieller Parameter: 0 = Normal, 1 = CR-List, 2 = Spell-List, 3 "
    "= Loop , 4 = Reproduce, 5 = Benchmark, 6 = Consistence)\n\tDebug Output: 1 = Ja, 0 = Nein, 2 "
    "= Erweitert\n"_cp;
const char* const MENU_CODES_TEXT =
    "\n\t300 = Force Rebuild (301: No Profiled Alining)\n\t40X = Spezieller Parameter X\n\t50X = "
    "Use X Threads\n\t60x = Log to file\n\tq   = Quit\n\n";

// OPTION_RUN goes on to validation and the run, OPTION_MENU shows the menu again, and
// OPTION_SWITCHED ends zuvmain with the other runtime's result.
enum MenuInput { MENU_QUIT, MENU_SETTINGS, MENU_INVALID };
enum OptionOutcome { OPTION_RUN, OPTION_MENU, OPTION_SWITCHED };

// Runs before every menu prompt, so a line with fewer numbers leaves the rest at 0. ReproduceMode
// 1 here is what SetUpAndRun later turns into a reproducible run.
void ResetSettings() {
  LargeCR = 0;
  TestScriptMode = 0;
  FirstMonster = -1;
  StackTableCount = 0;
  ReproduceMode = 1;
  BenchmarkMode = 0;
  TreasureItemsMin = TreasureItemsMax = 0;
  for (int i = 0; i < SETTING_COUNT; i++) *SETTINGS[i] = 0;
}

void PrintMenu() {
  Print("%s", MENU_SETTINGS_TEXT);
  // Code 100 names DEBUG_RUNTIME and code 100 + r names runtime r. ApplyOptionCode passes code -
  // 100, so 103 runs runtime 3.
  Print("\n\t\tAndere Runtimes:\t100 = %s\n", RUNTIME_NAMES[DEBUG_RUNTIME]);
  for (int r = 1; r < RUNTIME_COUNT; r++) Print("\t\t\t\t\t%d = %s\n", 100 + r, RUNTIME_NAMES[r]);
  Print("%s", MENU_CODES_TEXT);
}

// End of input counts as Q, so a closed input never re-reads an old line.
MenuInput ReadMenuLine() {
  char line[MENU_LINE_SIZE];
  if (!ReadLine(line, sizeof(line))) return MENU_QUIT;
  if (line[0] == 'q' || line[0] == 'Q') return MENU_QUIT;
  const char* at = line;
  // Reads at most ten numbers. A ReadDecimal result of 1 stops the reading and keeps the line, and
  // a result of 2 rejects the whole line. Numbers before a rejected one are already stored.
  for (int i = 0; i <= SETTING_COUNT; i++) {
    int32_t value;
    int r = ReadDecimal(at, &at, &value);
    if (r == 1) break;
    if (r == 2) return MENU_INVALID;
    *SETTINGS[i] = value;
  }
  return MENU_SETTINGS;
}

// argv[1] to argv[9] fill the first nine settings in order. The first invalid one returns 1, with
// the earlier settings already written. Any other result stores value, which starts at 0.
int TakeCommandLine(char** argv) {
  for (int i = 0; i < SETTING_COUNT; i++) {
    const char* end;
    int32_t value = 0;
    if (ReadDecimal(argv[i + 1], &end, &value) == 2) return 1;
    *SETTINGS[i] = value;
  }
  Print("Took Arguments from Command Line:\nCreatureType: %d\tCR: %d - %d\tAmount: %d-%d\n"
        "DrawType: %d\tChooseClass: %d\tcalctype: %d\tworktype: %d\n",
        CreatureType, CRMin, CRMax, AmountMin, AmountMax, DrawType, ChooseClass, calctype,
        worktype);
  return 0;
}

// Code 600 turns logging off and closes an open log file. Codes 601 to 699 set threshold 2 and
// open debug.out only while output still goes to stdout. A failed open turns logging off again.
void SwitchLogging(int32_t code) {
  if (code == 600) {
    LogThreshold = -1;
    if (LogFile != stdout) {
      Print("Stopping to save debug output\n");
      CloseLogFile();
    }
  } else {
    LogThreshold = 2;
    if (LogFile == stdout) {
      if (OpenLogFile() == 0) {
        Print("Writing Debug Output to File: debug.out\n");
      } else {
        LogThreshold = -1;
        Print("Cannot open debug.out\n");
      }
    }
  }
  UpdateLogLevels();
}

// Code 50X forces X threads, so 504 gives 4. ThreadsForced outlives the run, so later runs keep
// the count.
void ForceThreads(int32_t code) {
#if ZUV_DEBUG_RUNTIME
  (void)code;
  Print("1 Thread forced because of MALLOC_LOG enabled!\n");
#else
  ThreadsForced = code - 500;
  ThreadCount = code - 500;
  Print("Using %d Threads\n", ThreadCount);
#endif
}

// Code 40X selects work mode X and a single creature per run. Loop mode (403) with no amount given
// gets a random type over HG 0 to 50. Every other mode resets CreatureType from the code to 0, so
// the range check accepts it.
void ChooseWorkMode(int32_t code) {
  worktype = code - 400;
  if (worktype == 3 && AmountMax == 0) {
    CreatureType = -1;
    CRMin = 0;
    CRMax = 50;
    DrawType = ChooseClass = calctype = 0;
  } else {
    CreatureType = 0;
  }
  AmountMin = AmountMax = 1;
}

// The option codes in place of CreatureType; a switch of runtime leaves its result in result.
OptionOutcome ApplyOptionCode(int* result) {
  // The code stands in CreatureType, and each hundred selects one action. Codes 300 to 499 change
  // settings and still run. A value in no range reaches NormaliseSettings unchanged, and its range
  // check rejects it.
  int32_t code = CreatureType;
  if (code >= 100 && code <= 199) {
    // The other runtime gets an argument list of one empty name and no settings.
    static char empty[] = "";
    static char* noArguments[] = {empty, nullptr};
    char rule[SWITCH_RULE_WIDTH + 1];
    memset(rule, '-', SWITCH_RULE_WIDTH);
    rule[SWITCH_RULE_WIDTH] = 0;
    Print("Switching Runtime\n");
    Print("%s\n", rule);
    *result = RunRuntime(code - 100, 1, noArguments);
    return OPTION_SWITCHED;
  }
#if ZUV_DEBUG_RUNTIME
  if (code == 200) {
    CreatureType = 0;
    TestScriptMode = 1;
  }
#endif
  if (code >= 300 && code <= 399) {
    RebuildNeeded = 1;
    CreatureType = 0;
    ProfiledLayout = ZUV_DEBUG_RUNTIME && code == 301 ? 0 : 1;
  }
  if (code >= 400 && code <= 499) ChooseWorkMode(code);
  if (code >= 501 && code <= 599) {
    ForceThreads(code);
    return OPTION_MENU;
  }
  if (code >= 600 && code <= 699) {
    SwitchLogging(code);
    return OPTION_MENU;
  }
  return OPTION_RUN;
}

void Swap(int32_t* a, int32_t* b) {
  int32_t t = *a;
  *a = *b;
  *b = t;
}

bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// Reversed ranges are swapped first, so HG 10 to 2 becomes 2 to 10. For treasure (type 3) the
// amounts become the item range, and one treasure is created.
bool NormaliseSettings() {
  if (AmountMin > AmountMax) Swap(&AmountMin, &AmountMax);
  if (CRMin > CRMax) Swap(&CRMin, &CRMax);
  // Checked before a treasure-only run turns the amounts into its item range, so that the
  // range is checked with them.
  bool valid = InRange(CreatureType, -1, 4) && CRMax <= 50 && CRMin >= 0 && AmountMin >= 0 &&
               AmountMax <= 99 && InRange(ChooseClass, 0, 2) && InRange(DrawType, -1, 1) &&
               InRange(calctype, -1, 2) && InRange(worktype, 0, 6) &&
               InRange(DebugOutput, 0, 2);
  if (CreatureType == 3) {
    TreasureItemsMin = AmountMin;
    TreasureItemsMax = AmountMax;
    AmountMin = AmountMax = 1;
  }
  return valid;
}

// Decided before the generator memory is sized, so that the memory always has one state per
// creating thread.
int32_t RunThreadCount() {
  // Manual choices, replay (worktype 4) and the debug runtime use one thread. A forced count of 0
  // or less also gives one thread.
  if (ZUV_DEBUG_RUNTIME || ChooseClass != 0 || worktype == 4) return 1;
  if (ThreadsForced) return ThreadsForced > 0 ? ThreadsForced : 1;
  return ProcessorCount;
}

// A null block gets a fresh allocation. The release branch relies on realloc allocating when block
// is null.
void* ResizeBlock(void* block, size_t size, const char* tag) {
#if ZUV_DEBUG_RUNTIME
  return block ? reallocloga(block, size) : mallocloga(size, tag);
#else
  (void)tag;
  return xaq_checkmalloc(realloc(block, size));
#endif
}

void FreeBlock(void* block) {
#if ZUV_DEBUG_RUNTIME
  if (block) freeloga(block);
#else
  free(block);
#endif
}

// One IsaacState per creating thread, with each pointer slot aimed at its own state. The blocks
// are resized each run because ThreadCount can change between runs.
void SizeGeneratorMemory() {
  size_t n = size_t(ThreadCount);
  IsaacSeedPointers = static_cast<IsaacState**>(
      ResizeBlock(IsaacSeedPointers, n * sizeof(IsaacState*), "zuvmain-isaacseds"));
  IsaacSeedData = static_cast<IsaacState*>(
      ResizeBlock(IsaacSeedData, n * sizeof(IsaacState), "zuvmain-isaacseeddata"));
  for (size_t t = 0; t < n; t++) IsaacSeedPointers[t] = &IsaacSeedData[t];
}

void FreeGeneratorMemory() {
  FreeBlock(IsaacSeedPointers);
  FreeBlock(IsaacSeedData);
  IsaacSeedPointers = nullptr;
  IsaacSeedData = nullptr;
}

// Replaces every setting, including worktype 3. That is why SetUpAndRun calls it before it checks
// worktype 3 to switch on loop mode.
void EnterBenchmarkMode() {
  CreatureType = -1;
  CRMin = 0;
  CRMax = 50;
  AmountMin = AmountMax = 1;
  DrawType = ChooseClass = calctype = 0;
  worktype = 3;
  DebugOutput = 0;
  BenchmarkMode = 1;
}

// Prepares the run from the valid settings and runs it.
int SetUpAndRun() {
  // Order matters here. ThreadCount must be set before the generator memory is sized. The
  // consistency check (worktype 6) returns before the replay and loop settings are applied.
  CalibrateRandCallers();
  if (DebugOutput > 1) {
    DebugOutput = 1;
    ExtendedDebug = 1;
  }
  if (worktype == 5) EnterBenchmarkMode();
  ThreadCount = RunThreadCount();
  if (!ConsistencyChild) SizeGeneratorMemory();
  GeneratorsSeeded = 0;
  if (worktype == 6) return ConsistenceCheck();
  if (worktype == 4) {
    ReproduceMode = 2;
    ChooseClass = 0;
    ChooseAll = 0;
  }
  if (worktype == 3) {
    LoopMode = 1;
    SheetSuppress = 1;
  }
  // ChooseClass 2 means choose everything: ChooseAll becomes 1 and ChooseClass becomes 1.
  ChooseAll = ChooseClass == 2 ? 1 : 0;
  if (ChooseClass == 2) ChooseClass = 1;
  // Only runs without manual choices seed the generators. The default ReproduceMode 1 makes the
  // run reproducible. Replay's ReproduceMode 2 does not.
  if (ChooseClass == 0) {
    IsaacPath = 1;
    Reproducible = ReproduceMode == 1 ? 1 : 0;
    if (ReproduceMode == 1) ReproduceMode = 0;
    if (!ConsistencyChild) SeedGenerators();
  }
  UpdateLogLevels();
  PromptTexts = 1;
  return run_batch();
}

// Runs after each run, so a restart sizes and seeds the generator memory anew.
void FinishRun() {
  FreeCharContexts();
  if (!ConsistencyChild) FreeGeneratorMemory();
}

// A child of the consistency check ends while the calling runtime and the later children still
// use the grammar and the rule database, even when the child itself loaded them; its script
// symbols are its own.
void EndRuntime() {
  FreeScriptSymbols();
#if ZUV_DEBUG_RUNTIME
  if (ConsistencyChild) return;
  UnloadGrammarIfLoaded();
  FreeSourceIfBuilt();
#endif
}

}  // namespace

void BindSeams() { OwnCharacter = {NewOwnContextCharacter, DeleteOwnContextCharacter}; }

// A cleanup call only deletes the consistency string and returns.
int zuvmain(int argc, char** argv) {
  BindSeams();
  if (ConsistencyCleanup) {
    delete strConsistenceCheck;
    strConsistenceCheck = nullptr;
    return 0;
  }
  SeedSimpleRandAtStart();
  if (ConsistencyChild) {
    if (ZUV_DEBUG_RUNTIME) SetNewTag("strConsistenceCheck");
    strConsistenceCheck = new String();
  }
  bool settingsGiven = false;
  // A shared record replay skips the menu and behaves as if code 404 were entered: a one-thread
  // replay run.
  if (SharedRecordReplay) {
    for (int i = 0; i < SETTING_COUNT; i++) *SETTINGS[i] = 0;
    CreatureType = 404;
    settingsGiven = true;
  } else if (argc == SETTING_COUNT + 1) {
    settingsGiven = TakeCommandLine(argv) == 0;
    if (!settingsGiven) Print("Fehlerhafte eingabe\n");
  }

  int result = 0;
  for (;;) {
    if (!settingsGiven) {
      ResetSettings();
      PrintMenu();
      MenuInput input = ReadMenuLine();
      if (input == MENU_QUIT) {
        result = 0;
        break;
      }
      if (input == MENU_INVALID) {
        Print("Fehlerhafte eingabe\n");
        continue;
      }
    }
    // Settings from the command line or a replay are used once. Every later pass reads the menu.
    settingsGiven = false;
    OptionOutcome outcome = ApplyOptionCode(&result);
    if (outcome == OPTION_SWITCHED) return result;
    if (outcome == OPTION_MENU) continue;
    if (!NormaliseSettings()) {
      Print("Fehlerhafte eingabe\n");
      continue;
    }
    result = SetUpAndRun();
    FinishRun();
    // Only a restart request, such as N in loop mode or a failed file replay, goes back to the
    // menu. Otherwise one run ends the runtime.
    if (!RestartRequested) break;
    Print("\nRestarting\n");
    RestartRequested = 0;
    // Keys and input left over from the run are dropped, so the next menu line is not taken from
    // them.
    DrainKeyboard();
    DiscardInput();
  }
  EndRuntime();
  return result;
}

}  // namespace ZUV_RT
