// Draws per second of the random front ends on the ISAAC path, as the creating threads take
// them: numbers in a range, and weighted choices over 100 options in each weight mode.
#include <benchmark/benchmark.h>

#include <cstring>

#include "base/run_state.h"
#include "random/creation_record.h"
#include "random/front_ends.h"
#include "random/isaac.h"

namespace {

using namespace genericspace;

const int OPTIONS = 100;

IsaacState* SeededGenerator() {
  static IsaacState state;
  uint32_t seed[ISAAC_SEED_WORDS];
  for (int i = 0; i < ISAAC_SEED_WORDS; i++) seed[i] = uint32_t(i) * 2654435761u;
  IsaacRange(&state, 0, 0, 1, seed);
  IsaacPath = 1;
  ReproduceMode = 0;
  ChooseAll = ChooseClass = 0;
  StackTableCount = 0;
  return &state;
}

void BM_RandRange(benchmark::State& s) {
  IsaacState* g = SeededGenerator();
  for (auto _ : s) benchmark::DoNotOptimize(RandRange(g, 1, 20, "W20", 0));
  s.SetItemsProcessed(s.iterations());
}
BENCHMARK(BM_RandRange);

// Argument: the weight mode (calctype).
void BM_AdvancedRand100(benchmark::State& s) {
  IsaacState* g = SeededGenerator();
  calctype = int32_t(s.range(0));
  int32_t weights[OPTIONS];
  const char* names[OPTIONS];
  for (int i = 0; i < OPTIONS; i++) {
    weights[i] = 1 + (i * 37) % 500;
    names[i] = "Option";
  }
  for (auto _ : s)
    benchmark::DoNotOptimize(AdvancedRand(g, OPTIONS, weights, sizeof(int32_t), names,
                                          sizeof(char*), "Wahl", 0, 1, 0, 0));
  s.SetItemsProcessed(s.iterations());
  calctype = 0;
}
BENCHMARK(BM_AdvancedRand100)->Arg(-1)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
