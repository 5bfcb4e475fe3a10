// Probes built once per runtime namespace (ZUV_RT), so that the runtimes can be compared: one
// fixed sequence of draws through every front end and weight mode, one weighted draw taken each
// way, and the fatal exit.
#include <cstring>

#include "base/fatal.h"
#include "base/run_state.h"
#include "random/creation_record.h"
#include "random/fatal_quit_rep.h"
#include "random/front_ends.h"
#include "random/isaac.h"
#include "tests/random/runtimes.h"

namespace ZUV_RT {

namespace {

// Seeds the generator with a fixed seed and puts the front ends in their state before a run,
// on the ISAAC path.
void StartDrawing(IsaacState* state) {
  uint32_t seed[ISAAC_SEED_WORDS];
  for (int i = 0; i < ISAAC_SEED_WORDS; i++) seed[i] = uint32_t(i) * 747796405u + 2891336453u;
  IsaacRange(state, 0, 0, 1, seed);
  IsaacPath = 1;
  ReproduceMode = 0;
  ReplayActive = 0;
  ChooseAll = ChooseClass = 0;
  StackTableCount = 0;
}

}  // namespace

void RandomProbe(uint32_t* out) {
  static IsaacState state;
  StartDrawing(&state);
  int32_t weights[100];
  for (int i = 0; i < 100; i++) weights[i] = (i * 7919) % 40000;
  const char* names[100];
  for (const char*& name : names) name = "";
  int n = 0;
  for (int mode = -1; mode <= 2; mode++) {
    calctype = mode;
    for (int i = 0; i < PROBE_DRAWS / 10; i++) {
      out[n++] = uint32_t(
          AdvancedRand(&state, 100, weights, 4, names, sizeof(char*), "", 0, 1, 0, 1));
      out[n++] = RandRange(&state, 1, 20 + i, "", 0);
    }
  }
  calctype = 0;
  for (int i = 0; n < PROBE_DRAWS; i++) {
    out[n++] = uint32_t(RandYesNo(&state, "", 3, 1, 0));
    out[n++] = uint32_t(RandThreshold(&state, "", 0, 30, i % 31, i & 1, 0));
  }
}

int32_t ProbeOneDraw(ProbeWay way) {
  IsaacState state;
  StartDrawing(&state);
  bool typed = way == WAY_TYPED || way == WAY_STEP_BACK;
  IsaacPath = typed ? 0 : 1;
  calctype = way == WAY_HEAVIEST ? 2 : 0;
  int32_t weights[] = {1, 2, 3};
  if (way == WAY_NO_WEIGHT) weights[0] = weights[1] = weights[2] = 0;
  const char* names[] = {"A", "B", "C"};
  int32_t result;
  try {
    if (way == WAY_MULTIRAND)
      result = multirand(&state, "", 0, 0, -1, 1, "a", 2, "b", -1);
    else
      result = AdvancedRand(&state, way == WAY_ONE_OPTION ? 1 : 3, weights, sizeof(int32_t),
                            names, sizeof(char*), "Wahl", typed ? 1 : 0, 1, 0, 0);
  } catch (const xRestartChar&) {
    result = STEPPED_BACK;
  }
  calctype = 0;
  return result;
}

void ProbeFatalQuitRep(CreationRecord* record) {
  SavingOn = 1;
  Reproducible = 1;
  FatalQuitRep(1, record);
}

}  // namespace ZUV_RT
