// Monsters and mixed creatures of the shipped data, a thousand of each per HG band, seeded as
// the benchmark seeds its threads: whatever the draws, the HG, the hit dice and the class part
// keep the rules' bounds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "base/print.h"
#include "base/process.h"
#include "frontend/run_control.h"
#include "frontend/run_state.h"
#include "generator/generator.h"
#include "grammar/grammar.h"
#include "platform/clock.h"
#include "random/creation_record.h"
#include "random/isaac.h"
#include "random/thread_generators.h"
#include "ruledb/source.h"
#include "ruledb/source_build.h"
#include "script/symbols.h"
#include "tools/grammar_dev.h"

using namespace debugspace;

namespace {

constexpr int32_t CREATURES_PER_BAND = 1000;
// Creature types of the menu line.
constexpr int32_t MONSTER = 1;
constexpr int32_t MIXED = 2;
// A run whose HG maximum is above this allows epic monsters.
constexpr int32_t LARGE_CR = 20;

class MonsterInvariants : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(ZUV_BUILD_FOLDER), 0);
    testing::internal::CaptureStdout();
    int result = LoadGrammarFrom("Build/bnf.cfg", &TheGrammar);
    if (result == 0) result = InitScriptSymbols(&TheGrammar);
    if (result == 0) result = SourceInit();
    std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_EQ(result, 0) << printed;
    PerfFrequency = PERF_COUNTER_FREQUENCY;
    ThreadCount = 1;
    IsaacSeedPointers = generators;
    GeneratorsSeeded = 1;
    CreateCharContexts();
  }

  static void TearDownTestSuite() { ASSERT_EQ(chdir(previous), 0); }

  // The character of the seed, made as the benchmark mode makes thread `seed`'s.
  static Character* Create(int32_t kind, int32_t hg, int32_t seed) {
    uint32_t words[ISAAC_SEED_WORDS];
    for (int32_t i = 0; i < ISAAC_SEED_WORDS; i++) words[i] = uint32_t(seed + 2) * uint32_t(i);
    IsaacRange(&generator, 0, 0, 1, words);
    CreatureType = kind;
    LargeCR = hg > LARGE_CR;
    FillCreationRecord(&record, hg, hg);
    if (!character) character = new Character;
    character->Record = &record;
    character->Context = CharContexts[0];
    CreateCharacter(character, 0);
    return character;
  }

  static char previous[4096];
  static IsaacState generator;
  static IsaacState* generators[1];
  static CreationRecord record;
  static Character* character;
};

char MonsterInvariants::previous[4096];
IsaacState MonsterInvariants::generator;
IsaacState* MonsterInvariants::generators[1] = {&MonsterInvariants::generator};
CreationRecord MonsterInvariants::record;
Character* MonsterInvariants::character = nullptr;

void ExpectMonsterWithinItsRanges(const Character* c, int32_t hg, const std::string& at) {
  ASSERT_EQ(c->IsMonster, 1) << at;
  ASSERT_GE(c->Monster, 0) << at;
  ASSERT_LT(c->Monster, TheSource.MonstersCount) << at;
  const MonsterSource& m = TheSource.Monsters[c->Monster];
  EXPECT_EQ(c->CR + c->ClassCR, hg) << at;
  EXPECT_GE(c->HD, m.HD) << at;
  EXPECT_LE(c->HD, m.HDMax > m.HD ? m.HDMax : m.HD) << at;
  int32_t classLevels = 0;
  for (int32_t slot = 0; slot < c->ClassCount; slot++)
    if (!c->CasterOnly[slot]) classLevels += c->ClassLevels[slot];
  if (c->IsMixed) {
    EXPECT_EQ(classLevels, c->ClassCR + 1) << at;
    EXPECT_EQ(c->Level, c->HD + classLevels) << at;
  } else {
    EXPECT_EQ(classLevels, 0) << at;
    EXPECT_EQ(c->Level, c->HD) << at;
  }
}

struct Band {
  int32_t low, high;
};

TEST_F(MonsterInvariants, AThousandMonstersAndMixedCreaturesPerBandKeepTheirRanges) {
  for (Band band : {Band{0, 5}, Band{6, 15}, Band{16, 50}}) {
    for (int32_t kind : {MONSTER, MIXED}) {
      for (int32_t i = 0; i < CREATURES_PER_BAND; i++) {
        int32_t hg = band.low + i % (band.high - band.low + 1);
        const Character* c = Create(kind, hg, i);
        std::string at = "kind " + std::to_string(kind) + " HG " + std::to_string(hg) +
                         " seed " + std::to_string(i);
        ExpectMonsterWithinItsRanges(c, hg, at);
        if (HasFailure()) return;
      }
    }
  }
}

}  // namespace
