// Characters of the shipped data, a thousand per HG band, seeded as the benchmark seeds its
// threads: whatever the draws, the classes, scores, hit points and bought equipment keep the
// rules' bounds.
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

constexpr int32_t CHARACTERS_PER_BAND = 1000;
// Creature types of the menu line.
constexpr int32_t CLASSES = 0;
constexpr int32_t NPC = 4;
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
      if (HasFailure()) return;
    }
  }
}

// The equipment stage bought again for a made character, from empty slots: every payment is
// in a slot's price or value, so the money spent is their sum and the money left never drops
// below 0; the slots keep the lists' limits and every weapon has its row of weights.
void ExpectEquipmentPaidAndWithinLimits(Character* c, const std::string& at) {
  for (int32_t slot = 0; slot < c->EquipCount; slot++) c->Equipment[slot].Clear();
  c->EquipCount = 0;
  c->Thrown = 0;
  GenerateEquipment(c);
  ASSERT_LE(c->EquipCount, MAX_EQUIP) << at;
  int64_t paid = 0;
  bool primary = false, secondary = false;
  for (int32_t slot = 0; slot < c->EquipCount; slot++) {
    const EquipSlot& s = c->Equipment[slot];
    std::string item = at + " slot " + std::to_string(slot);
    paid += int64_t(s.PricePaid) + s.Value;
    EXPECT_GE(s.EffectCount, 0) << item;
    EXPECT_LE(s.EffectCount, MAX_EFFECTS) << item;
    EXPECT_GE(s.Enhencement, 0) << item;
    EXPECT_LE(s.Enhencement, 6) << item;
    EXPECT_GE(s.FreePoints, 0) << item;
    EXPECT_GE(s.MaxStr, 0) << item;
    EXPECT_LE(s.MaxStr, 5) << item;
    if (s.EquipType != EQUIP_WEAPON) continue;
    const EquipmentSource& weapon = TheSource.Equipment[s.Item];
    EXPECT_TRUE(weapon.ClassProb && weapon.RaceProb) << item << " " << weapon.Name.Text();
    primary |= s.Primary == 1;
    secondary |= s.Secondary == 1;
  }
  EXPECT_GE(c->MoneyLeft, 0) << at;
  EXPECT_EQ(int64_t(c->Money) - c->MoneyLeft, paid) << at;
  EXPECT_EQ(primary, c->AttackStyle != 0) << at;
  EXPECT_EQ(secondary, c->AttackStyle != 0 && c->AttackStyle2 != 0) << at;
}

TEST_F(ClassInvariants, AThousandCharactersPerBandPayForTheirEquipment) {
  for (Band band : {Band{0, 5}, Band{6, 15}, Band{16, 50}}) {
    for (int32_t i = 0; i < CHARACTERS_PER_BAND; i++) {
      int32_t hg = band.low + i % (band.high - band.low + 1);
      int32_t kind = i % 4 == 3 ? NPC : CLASSES;
      Character* c = Create(kind, hg, i);
      std::string at = "kind " + std::to_string(kind) + " HG " + std::to_string(hg) + " seed " +
                       std::to_string(i);
      ExpectEquipmentPaidAndWithinLimits(c, at);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
