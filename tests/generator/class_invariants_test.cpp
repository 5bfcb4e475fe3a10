// Characters and treasures of the shipped data, a thousand per HG band, seeded as the benchmark
// seeds its threads: whatever the draws, the classes, scores, hit points and final figures keep
// the rules' bounds, and a treasure's value keeps to the treasure table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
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

constexpr int32_t CHARACTERS_PER_BAND = 1000;
// Creature types of the menu line.
constexpr int32_t CLASSES = 0;
constexpr int32_t TREASURE = 3;
constexpr int32_t NPC = 4;
// EquipType of trade goods.
constexpr int32_t GOODS = 10;
// Scores before items: inherent bonuses and rolls stay far below this.
constexpr int32_t HIGHEST_SCORE = 60;

class ClassInvariants : public ::testing::Test {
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

char ClassInvariants::previous[4096];
IsaacState ClassInvariants::generator;
IsaacState* ClassInvariants::generators[1] = {&ClassInvariants::generator};
CreationRecord ClassInvariants::record;
Character* ClassInvariants::character = nullptr;

// Each level gives at least 1 and at most its die plus the Con modifier (at least 1).
void ExpectHitPointsWithinTheDice(const Character* c, const std::string& at) {
  int32_t low = 0, high = 0;
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    int32_t die = TheSource.Chars[c->Classes[slot]].TW;
    int32_t most = die + c->MKO > 1 ? die + c->MKO : 1;
    low += c->ClassLevels[slot];
    high += most * c->ClassLevels[slot];
  }
  EXPECT_GE(c->HP, low) << at;
  EXPECT_LE(c->HP, high) << at;
}

void ExpectClassesWithinTheirCaps(const Character* c, const std::string& at) {
  int32_t levels = 0;
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    const CharSource& cls = TheSource.Chars[c->Classes[slot]];
    levels += c->ClassLevels[slot];
    EXPECT_GE(c->ClassLevels[slot], 1) << at;
    EXPECT_LE(c->PreEpicLevels[slot], c->ClassLevels[slot]) << at;
    if (cls.MaxLvl > 0) {
      EXPECT_LE(c->ClassLevels[slot], cls.MaxLvl) << at << " " << slot;
    }
  }
  EXPECT_EQ(levels, c->Level - c->HD) << at;
  ASSERT_GE(c->ClassCount, 1) << at;
  EXPECT_EQ(TheSource.Chars[c->Classes[0]].Prest, 0) << at;
}

void ExpectScoresInRange(const Character* c, const std::string& at) {
  const int32_t scores[ATTRIBUTE_COUNT] = {c->ST, c->GE, c->KO, c->IN, c->WE, c->CH};
  for (int32_t a = 0; a < ATTRIBUTE_COUNT; a++) {
    if (c->Absent[a]) {
      EXPECT_EQ(scores[a], 0) << at << " " << a;
      continue;
    }
    EXPECT_GE(scores[a], 1) << at << " " << a;
    EXPECT_LE(scores[a], HIGHEST_SCORE) << at << " " << a;
  }
}

// The final figures are the sums of their parts, and every level gives a hit point.
void ExpectTotalsAreTheirParts(const Character* c, const std::string& at) {
  int32_t attack = c->BAB + c->EpicAttack + c->SizeAttack;
  EXPECT_EQ(c->MeleeAttack, attack + c->MeleeAttr + c->MeleeOther) << at;
  EXPECT_EQ(c->RangedAttack, attack + c->RangedAttr + c->RangedOther) << at;
  EXPECT_EQ(c->RWRef, c->RWRefBase + c->EpicSave + c->RWRefAttr + c->RWRefMage + c->RWRefRest)
      << at;
  EXPECT_EQ(c->RWWil, c->RWWilBase + c->EpicSave + c->RWWilAttr + c->RWWilMage + c->RWWilRest)
      << at;
  EXPECT_EQ(c->RWZaeh,
            c->RWZaehBase + c->EpicSave + c->RWZaehAttr + c->RWZaehMage + c->RWZaehRest)
      << at;
  EXPECT_EQ(c->ACDex, c->MaxDex < c->MGE ? c->MaxDex : c->MGE) << at;
  EXPECT_EQ(c->ACTotal, c->ACArmor + c->ACDex + c->AC + c->ACShield + c->ACSize + 10) << at;
  EXPECT_GE(c->HPTotal, c->Level) << at;
  EXPECT_GE(c->MoneyLeft, 0) << at;
}

struct Band {
  int32_t low, high;
};

TEST_F(ClassInvariants, AThousandCharactersPerBandKeepTheBounds) {
  for (Band band : {Band{0, 5}, Band{6, 15}, Band{16, 50}}) {
    for (int32_t i = 0; i < CHARACTERS_PER_BAND; i++) {
      int32_t hg = band.low + i % (band.high - band.low + 1);
      int32_t kind = i % 4 == 3 ? NPC : CLASSES;
      const Character* c = Create(kind, hg, i);
      std::string at = "kind " + std::to_string(kind) + " HG " + std::to_string(hg) + " seed " +
                       std::to_string(i);
      ExpectClassesWithinTheirCaps(c, at);
      ExpectScoresInRange(c, at);
      ExpectHitPointsWithinTheDice(c, at);
      ExpectTotalsAreTheirParts(c, at);
      if (HasFailure()) return;
    }
  }
}

// A treasure's value is 75 to 125 percent of the treasure table at its HG; purchases beyond the
// money raise it by at most what the items are worth. Every item is treasure.
void ExpectTreasureWithinTheTable(const Character* c, int32_t hg, const std::string& at) {
  EXPECT_EQ(c->Level, hg) << at;
  int64_t table = TheSource.Treasure[hg];
  int64_t worth = 0, items = 0;
  for (int32_t slot = 0; slot < c->EquipCount; slot++) {
    const EquipSlot& s = c->Equipment[slot];
    EXPECT_EQ(s.Treasure, 1) << at << " " << slot;
    worth += s.Value;
    if (s.EquipType != GOODS) items++;
  }
  EXPECT_GE(c->Money, 75 * table / 100) << at;
  EXPECT_LE(c->Money, 125 * table / 100 + worth) << at;
  int64_t most = int64_t(std::sqrt(double(125 * table / 100) / 200.0));
  EXPECT_GE(items, 1) << at;
  EXPECT_LE(items, most > 1 ? most : 1) << at;
  EXPECT_GE(c->MoneyLeft, 0) << at;
  EXPECT_LE(c->MoneyLeft, c->Money) << at;
}

TEST_F(ClassInvariants, AThousandTreasuresPerBandStayWithinTheTreasureTable) {
  for (Band band : {Band{0, 5}, Band{6, 15}, Band{16, 50}}) {
    for (int32_t i = 0; i < CHARACTERS_PER_BAND; i++) {
      int32_t hg = band.low + i % (band.high - band.low + 1);
      const Character* c = Create(TREASURE, hg, i);
      std::string at = "HG " + std::to_string(hg) + " seed " + std::to_string(i);
      ExpectTreasureWithinTheTable(c, hg, at);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
