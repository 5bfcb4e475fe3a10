// Creations per second of CreateCharacter on one thread (runtime 4), per creature type, with
// the shipped rule data mapped from the build's dump as the program maps it. Each pass makes a
// new character of HG 0 to 50 from the thread's generator, as the loop mode does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "base/print.h"
#include "base/process.h"
#include "base/run_state.h"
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

namespace {

using namespace genericspace;

constexpr int32_t HIGHEST_HG = 50;

// The creature types of the menu line.
constexpr int64_t CLASSES = 0, MONSTERS = 1, MIXED = 2, TREASURE = 3, NPC_CLASSES = 4;

void BM_CreateCharacter(benchmark::State& s) {
  CreatureType = int32_t(s.range(0));
  // A run of HG up to 50 allows epic monsters.
  LargeCR = 1;
  static CreationRecord record;
  FillCreationRecord(&record, 0, HIGHEST_HG);
  Character* c = new Character;
  c->Record = &record;
  c->Context = CharContexts[0];
  for (auto _ : s) {
    record.HitPoints = HIT_POINTS_UNSET;
    CreateCharacter(c, 0);
    benchmark::DoNotOptimize(c->Level);
  }
  DeleteCharacter(c);
  s.SetItemsProcessed(s.iterations());
}
BENCHMARK(BM_CreateCharacter)
    ->Arg(CLASSES)
    ->Arg(MONSTERS)
    ->Arg(MIXED)
    ->Arg(TREASURE)
    ->Arg(NPC_CLASSES);

// A character of the classes of the HG, made once, for the stage benchmarks below.
Character* CharacterOfHG(int32_t hg) {
  static CreationRecord record;
  CreatureType = int32_t(CLASSES);
  FillCreationRecord(&record, hg, hg);
  Character* c = new Character;
  c->Record = &record;
  c->Context = CharContexts[0];
  CreateCharacter(c, 0);
  return c;
}

// The feat choice alone: the character's last feats are chosen again, by weight and
// requirements, on every pass.
void BM_FeatChoice(benchmark::State& s) {
  constexpr int32_t FEATS_PER_PASS = 6;
  Character* c = CharacterOfHG(int32_t(s.range(0)));
  int32_t base = c->FeatCount > FEATS_PER_PASS ? c->FeatCount - FEATS_PER_PASS : 0;
  for (auto _ : s) {
    int32_t start = base;
    for (int32_t slot = base; slot < base + FEATS_PER_PASS; slot++) c->Feats[slot] = -1;
    c->FeatCount = base + FEATS_PER_PASS;
    DoFeats(c, c->Context.FeatModifiers, 0, 0, &start, 0);
    benchmark::DoNotOptimize(c->Feats[base]);
  }
  DeleteCharacter(c);
  s.SetItemsProcessed(s.iterations() * FEATS_PER_PASS);
}
BENCHMARK(BM_FeatChoice)->Arg(1)->Arg(10)->Arg(20);

// The skill points of a first creation spent again on every pass.
void BM_SkillPoints(benchmark::State& s) {
  Character* c = CharacterOfHG(int32_t(s.range(0)));
  for (auto _ : s) {
    c->SkillPoints = 0;
    c->BonusSkillPointsUsed = 0;
    CalculateSkills(c, nullptr);
    benchmark::DoNotOptimize(c->SkillCount);
  }
  DeleteCharacter(c);
  s.SetItemsProcessed(s.iterations());
}
BENCHMARK(BM_SkillPoints)->Arg(1)->Arg(10)->Arg(20);

// The equipment stages alone: a character of the classes is made untimed, its items are put
// away, and buying them again with their scripts is timed.
void BM_GenerateEquipment(benchmark::State& s) {
  CreatureType = int32_t(CLASSES);
  static CreationRecord record;
  FillCreationRecord(&record, 0, HIGHEST_HG);
  Character* c = new Character;
  c->Record = &record;
  c->Context = CharContexts[0];
  for (auto _ : s) {
    s.PauseTiming();
    record.HitPoints = HIT_POINTS_UNSET;
    CreateCharacter(c, 0);
    for (int32_t slot = 0; slot < c->EquipCount; slot++) c->Equipment[slot].Clear();
    c->EquipCount = 0;
    c->Thrown = 0;
    s.ResumeTiming();
    GenerateEquipment(c);
    RunEquipmentScripts(c);
    benchmark::DoNotOptimize(c->MoneyLeft);
  }
  DeleteCharacter(c);
  s.SetItemsProcessed(s.iterations());
}
BENCHMARK(BM_GenerateEquipment);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (chdir(ZUV_BUILD_FOLDER) != 0) return 1;
  SystemInfo info;
  ReadSystemInfo(&info);
  PageSize = info.pageSize;
  PerfFrequency = PERF_COUNTER_FREQUENCY;
  char** const slots[] = {&TheGrammar.pGrammarSymbolNames};
  if (ReAlloc(DUMP_FILE_NAME, &TheSource, slots, 1) != 0) {
    fprintf(stderr, "cannot map %s/%s\n", ZUV_BUILD_FOLDER, DUMP_FILE_NAME);
    return 1;
  }
  // The data initialisation's own messages would bury the results.
  ConsoleThreshold = -1;
  if (run_init() != 0) return 1;
  ThreadCount = 1;
  static IsaacState generator;
  IsaacState* generators[1] = {&generator};
  IsaacSeedPointers = generators;
  uint32_t seed[ISAAC_SEED_WORDS];
  for (int32_t i = 0; i < ISAAC_SEED_WORDS; i++) seed[i] = uint32_t(2 * i);
  IsaacRange(&generator, 0, 0, 1, seed);
  GeneratorsSeeded = 1;
  CreateCharContexts();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  FreeCharContexts();
  FreeScriptSymbols();
  // The mapped database goes with the region; its texts must not be freed one by one.
  ReleaseRegion();
  memset(static_cast<void*>(&TheSource), 0, sizeof(Source));
  FreeDumpSymbols();
  return 0;
}
