// Characters of the shipped data, a thousand per HG band, that buy by hand a weapon, an armour
// and every kind of wondrous item with the effect stage and the named-item choice: whatever the
// draws and the effects' scripts, the money adds up, never runs below 0, and the effects stay
// within their list and their rules.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/process.h"
#include "frontend/run_control.h"
#include "frontend/run_state.h"
#include "generator/generator.h"
#include "grammar/grammar.h"
#include "platform/clock.h"
#include "random/creation_record.h"
#include "random/front_ends.h"
#include "random/isaac.h"
#include "random/thread_generators.h"
#include "ruledb/source.h"
#include "ruledb/source_build.h"
#include "script/symbols.h"
#include "tools/grammar_dev.h"

using namespace debugspace;

namespace {

constexpr int32_t CHARACTERS_PER_BAND = 1000;
constexpr int32_t CLASSES = 0;
constexpr int32_t NPC = 4;
// The highest enhancement bonus a draw gives (an artifact).
constexpr int32_t HIGHEST_ENHANCEMENT = 6;
// Wondrous kinds: amulet, ring, gloves, boots, cloak, belt, helmet, bracers, vest.
constexpr int32_t WONDROUS_TYPES[] = {4, 3, 8, 6, 5, 7, 9, 12, 13};

class EffectInvariants : public ::testing::Test {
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

  // The character of the seed, made as the benchmark mode makes thread `seed`'s, with the
  // start money of its HG to spend.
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
    character->Money = character->MoneyLeft = TheSource.StartMoney[character->CR];
    return character;
  }

  // The n-th record (counted round) of the EquipType.
  static int32_t ItemOfType(int32_t type, int32_t n) {
    std::vector<int32_t> items;
    for (int32_t i = 0; i < TheSource.EquipmentCount; i++)
      if (TheSource.Equipment[i].EquipType == type) items.push_back(i);
    return items[size_t(n) % items.size()];
  }

  // A weapon or armour bought with a drawn enhancement and effect points, as a named item
  // when one is chosen.
  static void BuyEnhanced(Character* c, int32_t item) {
    int32_t s = c->EquipCount++;
    FillEquipSlot(c, item, s, 1);
    EquipSlot& slot = c->Equipment[s];
    if (GenerateEquipmentEnhencement(c, s)) {
      ApplySpecificItem(c, s);
      return;
    }
    slot.Enhencement = ChooseEnhancement(c->Context.Isaac, c->Level, 0);
    slot.EffectCount =
        int32_t(RandRange(c->Context.Isaac, 0, uint32_t(slot.Enhencement), "Effekte", 0));
    DoEffects2(c, s);
  }

  // A wondrous item as a named item or with its effects.
  static void BuyWondrous(Character* c, int32_t type) {
    int32_t s = c->EquipCount;
    EquipSlot& slot = c->Equipment[s];
    slot.Item = ItemOfType(type, 0);
    slot.EquipType = type;
    if (GenerateEquipmentEnhencement(c, s))
      ApplySpecificItem(c, s);
    else
      AddItemEffects(c);
    c->EquipCount++;
  }

  static char previous[4096];
  static IsaacState generator;
  static IsaacState* generators[1];
  static CreationRecord record;
  static Character* character;
};

char EffectInvariants::previous[4096];
IsaacState EffectInvariants::generator;
IsaacState* EffectInvariants::generators[1] = {&EffectInvariants::generator};
CreationRecord EffectInvariants::record;
Character* EffectInvariants::character = nullptr;

// How often the paths of the stage were taken.
struct Paths {
  int64_t effects = 0, named = 0, protection = 0, shortfalls = 0;
};

void ExpectEffectsWithinTheRules(const Character* c, const std::string& at, Paths* paths) {
  std::vector<int32_t> taken(size_t(TheSource.EffectsCount), 0);
  for (int32_t s = 0; s < c->EquipCount; s++) {
    const EquipSlot& slot = c->Equipment[s];
    EXPECT_GE(slot.Enhencement, 0) << at << " slot " << s;
    EXPECT_LE(slot.Enhencement, HIGHEST_ENHANCEMENT) << at << " slot " << s;
    EXPECT_GE(slot.EffectCount, 0) << at << " slot " << s;
    ASSERT_LE(slot.EffectCount, MAX_EFFECTS) << at << " slot " << s;
    EXPECT_GE(slot.Value, 0) << at << " slot " << s;
    for (int32_t k = 0; k < slot.EffectCount; k++) {
      int32_t e = slot.Effects[k];
      ASSERT_GE(e, 0) << at;
      ASSERT_LT(e, TheSource.EffectsCount) << at;
      EXPECT_EQ(taken[size_t(e)]++, 0) << at << " effect " << TheSource.Effects[e].Name.Text();
    }
    paths->effects += slot.EffectCount;
    if (slot.Description.Contains(" Schutz")) paths->protection++;
    if (slot.Specific) {
      paths->named++;
      EXPECT_EQ(TheSource.Specific[slot.Specific].On, slot.Item) << at;
    }
  }
}

struct Band {
  int32_t low, high;
};

TEST_F(EffectInvariants, AThousandCharactersPerBandPayForTheirEffectsAndKeepTheirRules) {
  for (Band band : {Band{0, 5}, Band{6, 15}, Band{16, 50}}) {
    Paths paths;
    for (int32_t i = 0; i < CHARACTERS_PER_BAND; i++) {
      int32_t hg = band.low + i % (band.high - band.low + 1);
      int32_t kind = i % 4 == 3 ? NPC : CLASSES;
      Character* c = Create(kind, hg, i);
      std::string at = "kind " + std::to_string(kind) + " HG " + std::to_string(hg) + " seed " +
                       std::to_string(i);
      int32_t start = c->Money;
      int32_t ac = c->AC;
      BuyEnhanced(c, ItemOfType(0, i));
      BuyEnhanced(c, ItemOfType(1, i));
      for (int32_t type : WONDROUS_TYPES) BuyWondrous(c, type);
      // What was spent is what the items cost; a shortfall raised the total instead.
      int64_t costs = 0;
      for (int32_t s = 0; s < c->EquipCount; s++)
        costs += int64_t(c->Equipment[s].PricePaid) + c->Equipment[s].Value;
      EXPECT_EQ(int64_t(c->Money) - c->MoneyLeft, costs) << at;
      EXPECT_GE(c->MoneyLeft, 0) << at;
      EXPECT_GE(c->Money, start) << at;
      EXPECT_GE(c->AC, ac) << at;
      if (c->Money > start) paths.shortfalls++;
      ExpectEffectsWithinTheRules(c, at, &paths);
      ApplyItemSkillBoosts(c);
      if (HasFailure()) return;
    }
    // Every band reaches every path.
    EXPECT_GT(paths.effects, 0) << band.low;
    EXPECT_GT(paths.named, 0) << band.low;
    EXPECT_GT(paths.protection, 0) << band.low;
    EXPECT_GT(paths.shortfalls, 0) << band.low;
  }
}

}  // namespace
