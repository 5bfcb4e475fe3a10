// Probes built once per runtime namespace (ZUV_RT), so that the runtimes can be compared: one
// fixed sequence of draws through every front end and weight mode, and the fatal exit.
#include <cstring>

#include "base/run_state.h"
#include "random/creation_record.h"
#include "random/fatal_quit_rep.h"
#include "random/front_ends.h"
#include "random/isaac.h"
#include "tests/random/runtimes.h"

namespace ZUV_RT {

void RandomProbe(uint32_t* out) {
  static IsaacState state;
  uint32_t seed[ISAAC_SEED_WORDS];
  for (int i = 0; i < ISAAC_SEED_WORDS; i++) seed[i] = uint32_t(i) * 747796405u + 2891336453u;
  IsaacRange(&state, 0, 0, 1, seed);
  IsaacPath = 1;
  ReproduceMode = 0;
  ReplayActive = 0;
  ChooseAll = ChooseClass = 0;
  StackTableCount = 0;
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

void ProbeFatalQuitRep(CreationRecord* record) {
  SavingOn = 1;
  Reproducible = 1;
  FatalQuitRep(1, record);
}

}  // namespace ZUV_RT
