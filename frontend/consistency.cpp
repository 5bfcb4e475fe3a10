// The consistency check: pass after pass, one fresh character re-created in each of the five
// runtimes, whose collected sheet texts must all equal runtime 0's.
#include <cstdint>

#include "base/print.h"
#include "base/process.h"
#include "base/run_state.h"
#include "base/runtime_dispatch.h"
#include "base/string.h"
#include "frontend/run_seams.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "random/creation_record.h"
#include "random/isaac.h"
#include "random/rep_file.h"
#include "random/shared_records.h"
#include "random/thread_generators.h"

namespace ZUV_RT {

namespace {

// A rate line every this many passes.
constexpr int32_t RATE_LINE_PASSES = 10;
// The test characters may have any HG.
constexpr int32_t TEST_CR_MAX = 50;
// The test characters' kind: any, drawn.
constexpr int32_t TEST_KIND = -1;
constexpr int CHECK_RUNNING = -1;
const char INCONSISTENT_FILE[] = "inconsistent.rep";

struct CheckState {
  int32_t passes;
  int64_t start;
  int result;        // CHECK_RUNNING, 0 stopped by the user, 1 a difference was found
  String reference;  // runtime 0's text of the current pass
};

// Runs the runtime as the check's child; on the clean-up call it only deletes its collector.
int CallChild(int runtime, uint8_t cleanup) {
  static char empty[] = "";
  static char* oneArgument[] = {empty, nullptr};
  ConsistencyCleanup = cleanup;
  int result = RunRuntime(runtime, 1, oneArgument);
  ConsistencyCleanup = 0;
  return result;
}

void PrintRate(const CheckState* s) {
  int64_t elapsed = PerfCounter() - s->start;
  // Passes within one tick of the counter have no rate yet.
  int64_t rate = elapsed > 0 ? int64_t(s->passes) * PerfFrequency / elapsed : 0;
  Print("%d Consistent Chars (%lld / sec)\n", s->passes, (long long)rate);
}

void ReportDifference(CheckState* s, int runtime) {
  Print("Insonsistence Found: Runtime (%d)\n\n\nReference:\n%s\n\n\nError:\n%s\n\n", runtime,
        s->reference.Text(), strConsistenceCheck->Text());
  SaveReproduction(INCONSISTENT_FILE, 1, &SharedRecord, 1, 1);
  s->result = 1;
}

// Runtime 0's text becomes the pass's reference; every later one is compared with it. Without a
// reference (runtime 0's run failed) nothing is compared.
void TakeCollectedText(CheckState* s, int runtime) {
  if (runtime == DEBUG_RUNTIME) {
    s->reference.Assign(*strConsistenceCheck);
    ConsistencyReference = &s->reference;
    return;
  }
  if (ConsistencyReference && !strConsistenceCheck->Equals(s->reference))
    ReportDifference(s, runtime);
}

void RunPass(CheckState* s) {
  if (s->passes % RATE_LINE_PASSES == 0) PrintRate(s);
  s->passes++;
  IsaacPath = 1;
  ReproduceMode = 0;
  // The last runtime of the previous pass advanced this state: every pass tests a new
  // character.
  IsaacStoreState(IsaacSeedPointers[0], &SharedRecord.Seed);
  ConsistencyReference = nullptr;
  for (int r = 0; r < RUNTIME_COUNT && s->result == CHECK_RUNNING; r++) {
    SharedRecordReplay = 1;
    SharedRecord.ReplayFlag = 1;
    SharedRecord.SeedMarker = SEED_MARKER_ISAAC;
    SharedRecord.HitPoints = HIT_POINTS_UNSET;
    GeneratorsSeeded = 0;
    // A failed child made its collector too, so the clean-up call follows in every case.
    if (CallChild(r, 0) == 0) TakeCollectedText(s, r);
    CallChild(r, 1);
  }
}

// The end of the input stops the check as Q does: nobody could stop it any more.
void TakeKey(CheckState* s) {
  if (!KeyWaiting()) return;
  switch (ReadKey()) {
    case 'n':
    case 'N':
      RestartRequested = 1;
      s->result = 0;
      break;
    case 'q':
    case 'Q':
    case KEY_END_OF_INPUT:
      s->result = 0;
      break;
    case 'r':
    case 'R':
      s->passes = 0;
      s->start = PerfCounter();
      break;
  }
}

}  // namespace

// The runtime entry frees the generator states after every run, this one included, so that the
// next run allocates them anew.
int ConsistenceCheck() {
  DrainKeyboard();
  DiscardInput();
  CheckState s;
  s.passes = 0;
  s.start = PerfCounter();
  s.result = CHECK_RUNNING;
  ConsistencyChild = 1;
  QuietCreation = 1;
  IsaacPath = 1;
  ReproduceMode = 0;
  SeedGenerators();
  // The other fields keep their values, so the test characters have CRMin 0, DiceMethod 0
  // and run options 0 unless an earlier check or hand-over set them.
  SharedRecord.Kind = TEST_KIND;
  SharedRecord.Monster = -1;
  SharedRecord.CRMax = TEST_CR_MAX;
  SharedRecord.Race = -1;
  while (s.result == CHECK_RUNNING) {
    RunPass(&s);
    if (s.result == CHECK_RUNNING) TakeKey(&s);
  }
  ConsistencyReference = nullptr;
  ConsistencyChild = 0;
  QuietCreation = 0;
  SharedRecordReplay = 0;
  return s.result;
}

}  // namespace ZUV_RT
