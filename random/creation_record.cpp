// Decision recording around each creation.
#include "random/creation_record.h"

#include <atomic>
#include <cstring>

#include "base/print.h"
#include "base/process.h"
#include "base/run_state.h"
#include "random/fatal_quit_rep.h"
#include "random/front_ends.h"
#include "random/isaac.h"
#include "random/shared_records.h"
#include "random/simple_rand.h"
#include "random/thread_generators.h"

namespace ZUV_RT {

int32_t SetupStack[REPRODUCE_SAVE];
uint32_t SetupStackCount = 0;
thread_local constinit int32_t* CurrentStack = SetupStack;
thread_local constinit uint32_t* CurrentStackCount = &SetupStackCount;

std::atomic<int32_t> Replaying{0};
std::atomic<int32_t> ReplayActive{0};
std::atomic<int32_t> GeneratorsSeeded{0};
thread_local constinit int32_t reposused = 0;
thread_local constinit int32_t ReplayModesKept = 0;

namespace {

// The largest seed word: the draw stays below the full 32-bit range.
const uint32_t SEED_WORD_MAX = 4294967294u;

void StoreRunOptions(RunOptions* options) {
  options->DrawType = DrawType;
  options->calctype = calctype;
  options->LargeCR = LargeCR;
  // A creating thread sets the run's first monster while others read it.
  options->FirstMonster = std::atomic_ref<int32_t>(FirstMonster).load();
}

void LoadRunOptions(const RunOptions& options) {
  DrawType = options.DrawType;
  calctype = options.calctype;
  LargeCR = options.LargeCR;
  std::atomic_ref<int32_t>(FirstMonster).store(options.FirstMonster);
}

void TraceSeed(const IsaacState& seed) {
  uint32_t words[sizeof(IsaacState) / sizeof(uint32_t)];
  memcpy(words, &seed, sizeof(words));
  Trace(2, "Charakter Seed:\n");
  for (uint32_t word : words) Trace(2, "%2X", word);
  Trace(2, "\n\n");
}

}  // namespace

uint8_t CurrentModes() {
  return uint8_t(MODES_KEPT | (ChooseClass ? MODE_CHOOSE_CLASS : 0) |
                 (ChooseAll ? MODE_CHOOSE_ALL : 0) |
                 (ChooseAllSetting ? MODE_CHOOSE_ALL_SETTING : 0));
}

void RestoreModes(uint8_t modes) {
  ChooseClass = (modes & MODE_CHOOSE_CLASS) != 0;
  ChooseAll = (modes & MODE_CHOOSE_ALL) != 0;
  ChooseAllSetting = (modes & MODE_CHOOSE_ALL_SETTING) != 0;
  UpdateLogLevels();
}

void InconsistentReproduction() {
  Print("Inconsistent Reproduction, maybe the Saved file corresponds to an old version?...\n");
  FatalQuitRep(0, nullptr);
}

void BeginReproduction(CreationRecord* record, IsaacState* generator) {
  Replaying = record->ReplayFlag != 0 || SharedRecordReplay ? 1 : 0;
  if (Replaying) {
    LoadRunOptions(record->Options);
    IsaacPath = record->SeedMarker == SEED_MARKER_ISAAC;
    ReplayModesKept = (record->Modes & MODES_KEPT) != 0;
    if (ReplayModesKept && !IsaacPath) RestoreModes(record->Modes);
    // A creation on the ISAAC path ran with the manual mode off and recorded nothing: so runs
    // its replay, whatever an earlier replay or the result menu left. Its recorded changes
    // bring their own modes back.
    if (IsaacPath) {
      ChooseClass = 0;
      ChooseAll = 0;
      ChooseAllSetting = 0;
      ReproduceMode = 0;
    }
    GeneratorsSeeded = 0;
    record->ReplayFlag = 0;
  } else {
    StoreRunOptions(&record->Options);
    record->OrderCount = 0;
    record->Modes = CurrentModes();
  }
  if (StackTableCount == 0 && !ChooseClass && !ChooseAll && !ChooseAllSetting && !Replaying) {
    IsaacPath = 1;
    Reproducible = 1;
    ReproduceMode = 0;
  } else if (!Replaying) {
    IsaacPath = 0;
  }
  // A step back before this character's first answered decision re-creates it from the start.
  reposused = 0;

  CurrentStack = SetupStack;
  CurrentStackCount = &SetupStackCount;
  // Only a run of one creating thread records into the setup stack; in a run of several its
  // count is 0 here already, and no thread writes it.
  if (SetupStackCount) SetupStackCount = 0;
  ReplayActive = Replaying.load();
  if (!Replaying && record->ReseedRequest) {
    SeedGenerators();
    record->ReseedRequest = 0;
  }
  if (IsaacPath) {
    if (!GeneratorsSeeded) {
      if (!Replaying)
        SeedGenerators();
      else if (IsaacRestoreState(generator, &record->Seed) != 0)
        InconsistentReproduction();
      GeneratorsSeeded = 1;
    }
    IsaacStoreState(generator, &record->Seed);
    Replaying = 0;
    ReplayActive = 0;
    record->SeedMarker = SEED_MARKER_ISAAC;
  } else {
    record->SeedMarker = SEED_MARKER_INTERACTIVE;
  }

  CurrentStack = record->Stack;
  CurrentStackCount = &record->StackCount;
  // A replay on the interactive path begins at the first value word.
  record->StackCount = Replaying ? 1 : 0;
  if (IsaacPath && (DebugOutput || LogThreshold >= 2)) TraceSeed(record->Seed);
  UpdateRecordCopy(*record, IsaacPath);
}

int32_t EndReproduction(CreationRecord* record, int32_t hp) {
  // A replay that used up its pairs without meeting the end marker stops on a flag word.
  if (*CurrentStackCount & 1) (*CurrentStackCount)--;
  if (record->HitPoints == HIT_POINTS_UNSET) record->HitPoints = hp;
  if (!IsaacPath) ReproduceMode = 1;
  ReplayActive = 0;
  return record->HitPoints;
}

void SeedGenerators() {
  if (!IsaacPath) return;
  if (SeedingWatch) SeedingWatch(SEEDING_THREADS);
  // The seed words come from the interactive path, silently.
  IsaacPath = 0;
  uint32_t words[ISAAC_SEED_WORDS];
  for (int32_t t = 0; t < ThreadCount; t++) {
    int32_t keptDebugOutput = DebugOutput, keptChooseAll = ChooseAll;
    int32_t keptTraceThreshold = TraceThreshold;
    DebugOutput = 0;
    ChooseAll = 0;
    TraceThreshold = -1;
    for (int i = 0; i < ISAAC_SEED_WORDS; i++)
      words[i] = BenchmarkMode ? uint32_t((t + 2) * i)
                               : RandRange(IsaacSeedPointers[t], 0, SEED_WORD_MAX, "", 0);
    DebugOutput = keptDebugOutput;
    ChooseAll = keptChooseAll;
    TraceThreshold = keptTraceThreshold;
    IsaacRange(IsaacSeedPointers[t], 0, 0, 1, words);
  }
  IsaacPath = 1;
}

}  // namespace ZUV_RT
