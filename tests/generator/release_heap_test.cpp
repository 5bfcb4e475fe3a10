// Heap calls of creations in a release runtime (runtime 1) with the shipped data mapped from the
// build's dump, seeded as benchmark mode seeds its first thread: the texts come from the plain
// heap and the random front ends reuse the thread's scratch, so a creation costs only the calls
// of its texts and bonus nodes. Every malloc, calloc, realloc and free of the program's own code
// is counted through the linker's wrap, the logged allocator's included.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/process.h"
#include "base/run_state.h"
#include "base/string.h"
#include "frontend/run_control.h"
#include "generator/generator.h"
#include "grammar/grammar.h"
#include "platform/clock.h"
#include "platform/sysinfo.h"
#include "random/creation_record.h"
#include "random/isaac.h"
#include "random/thread_generators.h"
#include "ruledb/dump.h"
#include "ruledb/region.h"
#include "ruledb/run_init.h"
#include "ruledb/source.h"
#include "script/symbols.h"

extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);
void __real_free(void* block);
}

namespace {
std::atomic<int64_t> HeapCalls{0};
}  // namespace

extern "C" {
void* __wrap_malloc(size_t size) {
  HeapCalls++;
  return __real_malloc(size);
}
void* __wrap_calloc(size_t count, size_t size) {
  HeapCalls++;
  return __real_calloc(count, size);
}
void* __wrap_realloc(void* block, size_t size) {
  HeapCalls++;
  return __real_realloc(block, size);
}
void __wrap_free(void* block) {
  if (block) HeapCalls++;
  __real_free(block);
}
}

namespace {

using namespace sse3space;

constexpr int32_t HIGHEST_HG = 50;
constexpr int32_t PASSES = 300;
constexpr int64_t MOST_CALLS_PER_CREATION = 100;

TEST(ReleaseHeap, ACreationOfAnyKindMakesFewHeapCalls) {
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(ZUV_BUILD_FOLDER), 0);
  SystemInfo info;
  ReadSystemInfo(&info);
  PageSize = info.pageSize;
  PerfFrequency = PERF_COUNTER_FREQUENCY;
  char** const slots[] = {&TheGrammar.pGrammarSymbolNames};
  testing::internal::CaptureStdout();
  int mapped = ReAlloc(DUMP_FILE_NAME, &TheSource, slots, 1);
  if (mapped == 0) mapped = run_init();
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(mapped, 0);

  ThreadCount = 1;
  static IsaacState generator;
  IsaacState* generators[1] = {&generator};
  IsaacSeedPointers = generators;
  uint32_t seed[ISAAC_SEED_WORDS];
  for (int32_t i = 0; i < ISAAC_SEED_WORDS; i++) seed[i] = uint32_t(2 * i);
  IsaacRange(&generator, 0, 0, 1, seed);
  GeneratorsSeeded = 1;
  CreateCharContexts();
  CreatureType = -1;
  LargeCR = 1;
  static CreationRecord record;
  FillCreationRecord(&record, 0, HIGHEST_HG);
  TextHeap before = SetTextHeap(TEXT_PLAIN);
  Character* c = new Character;
  c->Record = &record;
  c->Context = CharContexts[0];

  // The first creation grows the thread's scratch arrays once.
  CreateCharacter(c, 0);
  int64_t start = HeapCalls;
  for (int32_t pass = 0; pass < PASSES; pass++) {
    record.HitPoints = HIT_POINTS_UNSET;
    CreateCharacter(c, 0);
  }
  int64_t perCreation = (HeapCalls - start) / PASSES;
  printf("heap calls per creation: %lld\n", (long long)perCreation);
  EXPECT_LE(perCreation, MOST_CALLS_PER_CREATION);

  DeleteCharacter(c);
  SetTextHeap(before);
  FreeCharContexts();
  FreeScriptSymbols();
  // The mapped database goes with the region; its texts must not be freed one by one.
  ReleaseRegion();
  memset(static_cast<void*>(&TheSource), 0, sizeof(Source));
  FreeDumpSymbols();
  IsaacSeedPointers = nullptr;
  ASSERT_EQ(chdir(previous), 0);
}

}  // namespace
