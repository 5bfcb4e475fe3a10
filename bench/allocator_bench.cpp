// Allocate/free pairs through the allocation log against the plain heap, alone, across
// threads, and with many blocks alive (a free searches the log from the newest record down).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "base/allocator.h"

namespace {

struct LoggedHeap {
  static void* Allocate(size_t size) { return mallocloga(size, "Bench-block"); }
  static void Free(void* block) { freeloga(block); }
};

struct PlainHeap {
  static void* Allocate(size_t size) { return malloc(size); }
  static void Free(void* block) { free(block); }
};

template <typename Heap>
void Pair(benchmark::State& state) {
  size_t size = size_t(state.range(0));
  for (auto _ : state) {
    void* block = Heap::Allocate(size);
    benchmark::DoNotOptimize(block);
    Heap::Free(block);
  }
}
BENCHMARK(Pair<LoggedHeap>)->Arg(16)->Arg(4096)->Threads(1)->Threads(4);
BENCHMARK(Pair<PlainHeap>)->Arg(16)->Arg(4096)->Threads(1)->Threads(4);

// Frees the oldest of range(0) live blocks and allocates a new one per round.
template <typename Heap>
void OldestOfMany(benchmark::State& state) {
  const int live = int(state.range(0));
  void** ring = static_cast<void**>(malloc(sizeof(void*) * size_t(live)));
  for (int i = 0; i < live; i++) ring[i] = Heap::Allocate(64);
  int oldest = 0;
  for (auto _ : state) {
    Heap::Free(ring[oldest]);
    ring[oldest] = Heap::Allocate(64);
    benchmark::DoNotOptimize(ring[oldest]);
    oldest = (oldest + 1) % live;
  }
  for (int i = 0; i < live; i++) Heap::Free(ring[i]);
  free(ring);
}
BENCHMARK(OldestOfMany<LoggedHeap>)->Arg(100)->Arg(10000);
BENCHMARK(OldestOfMany<PlainHeap>)->Arg(100)->Arg(10000);

}  // namespace
