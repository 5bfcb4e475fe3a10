// Characters of the shipped data, a thousand per HG band, that buy by hand a weapon, an armour
// and every kind of wondrous item with the effect stage and the named-item choice: whatever the
// draws and the effects' scripts, the money adds up, never runs below 0, and the effects stay
// within their list and their rules. Every kind of item weighs the effects by their records,
// and every retry of a purchase is offered again what the tries before took away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "base/run_state.h"
#include "random/front_ends.h"
#include "tests/generator/shipped_characters.h"

using namespace debugspace;

namespace {

// The highest enhancement bonus a draw gives (an artifact).
constexpr int32_t HIGHEST_ENHANCEMENT = 6;
// Wondrous kinds: amulet, ring, gloves, boots, cloak, belt, helmet, bracers, vest.
constexpr int32_t WONDROUS_TYPES[] = {4, 3, 8, 6, 5, 7, 9, 12, 13};

class EffectInvariants : public shipped::ShippedCharacters {
 protected:
  // The character of the seed without the items of its creation, with the start money of its
  // HG to spend.
  static Character* CreateEmptyHanded(int32_t kind, int32_t hg, int32_t seed) {
    Character* c = Create(kind, hg, seed);
    for (int32_t s = 0; s < c->EquipCount; s++) c->Equipment[s].Clear();
    c->EquipCount = 0;
    c->Money = c->MoneyLeft = TheSource.StartMoney[c->CR];
    return c;
  }

  // The n-th record (counted round) of the EquipType.
  static int32_t ItemOfType(int32_t type, int32_t n) {
    std::vector<int32_t> items;
    for (int32_t i = 0; i < TheSource.EquipmentCount; i++)
      if (TheSource.Equipment[i].EquipType == type) items.push_back(i);
    return items[size_t(n) % items.size()];
  }

  // A weapon or armour bought with a drawn enhancement and effect points, as a named item
  // when one is chosen; false when its magic did not fit the money left.
  static bool BuyEnhanced(Character* c, int32_t item) {
    int32_t s = c->EquipCount++;
    FillEquipSlot(c, item, s, 1);
    EquipSlot& slot = c->Equipment[s];
    if (GenerateEquipmentEnhencement(c, s)) {
      ApplySpecificItem(c, s);
      return true;
    }
    slot.Enhencement = ChooseEnhancement(c->Context.Isaac, c->Level, 0);
    slot.EffectCount =
        int32_t(RandRange(c->Context.Isaac, 0, uint32_t(slot.Enhencement), "Effekte", 0));
    return DoEffects2(c, s);
  }

  // A wondrous item as a named item or with its effects; one whose magic did not fit the money
  // left is not bought, and false.
  static bool BuyWondrous(Character* c, int32_t type) {
    int32_t s = c->EquipCount;
    EquipSlot& slot = c->Equipment[s];
    slot.Item = ItemOfType(type, 0);
    slot.EquipType = type;
    if (GenerateEquipmentEnhencement(c, s)) {
      ApplySpecificItem(c, s);
    } else if (!AddItemEffects(c)) {
      slot.Clear();
      return false;
    }
    c->EquipCount++;
    return true;
  }
};

// How often the paths of the stage were taken.
struct Paths {
  int64_t effects = 0, named = 0, protection = 0, withoutMagic = 0;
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

TEST_F(EffectInvariants, AThousandCharactersPerBandPayForTheirEffectsAndKeepTheirRules) {
  for (shipped::Band band : shipped::HG_BANDS) {
    Paths paths;
    for (int32_t i = 0; i < shipped::CHARACTERS_PER_BAND; i++) {
      int32_t hg = band.low + i % (band.high - band.low + 1);
      int32_t kind = i % 4 == 3 ? shipped::NPC : shipped::CLASSES;
      Character* c = CreateEmptyHanded(kind, hg, i);
      std::string at = Where(kind, hg, i);
      int32_t start = c->Money;
      int32_t ac = c->AC;
      int32_t weapon = ItemOfType(0, i), armour = ItemOfType(1, i);
      paths.withoutMagic += !BuyEnhanced(c, weapon);
      paths.withoutMagic += !BuyEnhanced(c, armour);
      for (int32_t type : WONDROUS_TYPES) paths.withoutMagic += !BuyWondrous(c, type);
      // What was spent is what the items cost; only the base items' prices may go beyond the
      // money, as magic is never bought on credit.
      int64_t costs = 0;
      for (int32_t s = 0; s < c->EquipCount; s++)
        costs += int64_t(c->Equipment[s].PricePaid) + c->Equipment[s].Value;
      EXPECT_EQ(int64_t(c->Money) - c->MoneyLeft, costs) << at;
      EXPECT_GE(c->MoneyLeft, 0) << at;
      EXPECT_GE(c->Money, start) << at;
      EXPECT_LE(int64_t(c->Money) - start,
                int64_t(TheSource.Equipment[weapon].Price) + TheSource.Equipment[armour].Price)
          << at;
      EXPECT_GE(c->AC, ac) << at;
      ExpectEffectsWithinTheRules(c, at, &paths);
      ApplyItemSkillBoosts(c);
      if (HasFailure()) return;
    }
    // Every band reaches every path.
    EXPECT_GT(paths.effects, 0) << band.low;
    EXPECT_GT(paths.named, 0) << band.low;
    EXPECT_GT(paths.protection, 0) << band.low;
    EXPECT_GT(paths.withoutMagic, 0) << band.low;
  }
}

// The weight column of each EquipType, in the order of the types; goods weigh nothing.
int32_t EffectSource::* const COLUMNS[] = {
    &EffectSource::Weapon, &EffectSource::Armor,  &EffectSource::Shield,   &EffectSource::Ring,
    &EffectSource::Amulet, &EffectSource::Cloak,  &EffectSource::Boots,    &EffectSource::Belt,
    &EffectSource::Gloves, &EffectSource::Helmet, nullptr,                 &EffectSource::Weapon,
    &EffectSource::Bracers, &EffectSource::Westment,
};
constexpr int32_t ITEM_TYPES = int32_t(sizeof COLUMNS / sizeof COLUMNS[0]);
constexpr int32_t RANGED_ATTACK = 4;

int64_t Capped(int64_t w) { return std::clamp(w, -int64_t(MAX_WEIGHT), int64_t(MAX_WEIGHT)); }
int64_t CappedProduct(int64_t a, int64_t b) { return Capped(Capped(a) * Capped(b)); }

// The weight of an effect for an item, from its record alone: the item type's column, times the
// character's class groups unless it is a treasure, times the points and Cost2 / 100; 0 below
// the level that sqrt(Cost2) / 20 asks for, once the character has the effect, for an effect
// never offered and where its range does not fit the item.
int64_t WeightByTheRules(const Character* c, const EquipSlot& slot, int32_t i) {
  const EffectSource& e = TheSource.Effects[i];
  int64_t w = COLUMNS[slot.EquipType] ? e.*COLUMNS[slot.EquipType] : 0;
  if (!c->TreasureOnly) {
    int64_t groups = 0;
    for (int32_t k = 0; k < c->ClassCount; k++) {
      int32_t bits = TheSource.Chars[c->Classes[k]].Effects;
      groups += (bits & 1 ? e.Fight : 0) + (bits & 2 ? e.Mage : 0) + (bits & 4 ? e.Shadow : 0) +
                (bits & 8 ? e.Cleric : 0);
    }
    w = CappedProduct(w, groups);
  }
  w = CappedProduct(w, CappedProduct(e.Cost2 / 100, e.Cost));
  bool ranged = slot.EquipType == 0 && slot.eAttackType == RANGED_ATTACK;
  bool rangeFits = e.Ranged == 0 || (slot.EquipType == 0 && (e.Ranged == 1   ? ranged
                                                              : e.Ranged == -1 ? !ranged
                                                                               : true));
  if (std::sqrt(double(e.Cost2)) / 20.0 > c->Level || c->Context.EffectDone[i] ||
      e.Multi == 2 || !rangeFits)
    return 0;
  return w;
}

// Every kind of item, and a ranged weapon, is weighed for characters of several class groups
// at every level, as a treasure and worn, with some effects already taken: the weights the
// effect stage starts from are those of the effects' records.
TEST_F(EffectInvariants, EveryItemTypeWeighsTheEffectsByTheirRecordsAtEveryLevel) {
  int32_t weighed = 0;
  for (int32_t seed = 0; seed < 8; seed++) {
    Character* c = CreateEmptyHanded(seed % 4 == 3 ? shipped::NPC : shipped::CLASSES, 10, seed);
    c->UseProfile = 0;
    for (int32_t i = 0; i < TheSource.EffectsCount; i++)
      c->Context.EffectDone[i] = (i + seed) % 6 == 0;
    for (int32_t treasure : {0, 1})
      for (int32_t type = 0; type <= ITEM_TYPES; type++)
        for (int32_t level = 0; level <= 60; level++) {
          c->TreasureOnly = treasure;
          c->Level = level;
          c->EquipCount = 0;
          EquipSlot& slot = c->Equipment[0];
          slot.Clear();
          // The type after the last is the ranged weapon.
          slot.EquipType = type == ITEM_TYPES ? 0 : type;
          slot.eAttackType = type == ITEM_TYPES ? RANGED_ATTACK : 0;
          // With no effect wanted the stage draws nothing and buys nothing.
          DoEffects2(c, 0);
          std::string at = "seed " + std::to_string(seed) + " treasure " +
                           std::to_string(treasure) + " type " + std::to_string(type) +
                           " level " + std::to_string(level);
          for (int32_t i = 0; i < TheSource.EffectsCount; i++) {
            int64_t expected = WeightByTheRules(c, slot, i);
            weighed += expected != 0;
            ASSERT_EQ(c->Context.EffectBaseWeights[i], expected)
                << at << " effect " << TheSource.Effects[i].Name.Text();
          }
        }
    c->Equipment[0].Clear();
    c->TreasureOnly = 0;
  }
  EXPECT_GT(weighed, 0);
}

// The options of the first pick of every try of an item, by effect record and weight, as the
// debug trace lists them.
std::vector<std::map<int32_t, int64_t>> FirstPicksOfTries(const std::string& trace) {
  std::vector<std::map<int32_t, int64_t>> picks;
  std::istringstream lines(trace);
  std::string line;
  bool tryStarts = true, listing = false;
  while (std::getline(lines, line)) {
    int32_t option;
    long long weight;
    if (listing && sscanf(line.c_str(), "%d: (%lld /", &option, &weight) == 2) {
      picks.back()[option] = weight;
      continue;
    }
    listing = false;
    if (line.rfind("(Effeckt w", 0) == 0 && tryStarts) {
      picks.emplace_back();
      listing = true;
      tryStarts = false;
    }
    if (line.find("Too Expensive") != std::string::npos) tryStarts = true;
  }
  return picks;
}

// A treasure armour that stays too expensive for 100 tries, each wanting one effect point less:
// every try is offered again what the tries before took away (the effects they chose, the
// other grades of those effects' families), so its first pick lists the first try's options
// that fit the points it wants.
TEST_F(EffectInvariants, EveryRetryIsOfferedAgainWhatTheTriesBeforeTookAway) {
  constexpr int32_t WANTED = 8;
  int32_t compared = 0;
  for (int32_t seed = 0; seed < 20; seed++) {
    Character* c = CreateEmptyHanded(shipped::CLASSES, 20, seed);
    c->TreasureOnly = 1;
    c->Money = c->MoneyLeft = 1;
    FillEquipSlot(c, ItemOfType(1, seed), 0, 0);
    c->EquipCount = 1;
    EquipSlot& slot = c->Equipment[0];
    slot.Enhencement = 1;
    slot.EffectCount = WANTED;
    int32_t prompts = PromptTexts;
    PromptTexts = 1;
    DebugOutput = 1;
    UpdateLogLevels();
    testing::internal::CaptureStdout();
    bool bought = DoEffects2(c, 0);
    std::string trace = testing::internal::GetCapturedStdout();
    DebugOutput = 0;
    UpdateLogLevels();
    PromptTexts = prompts;
    EXPECT_FALSE(bought) << seed;
    std::vector<std::map<int32_t, int64_t>> picks = FirstPicksOfTries(trace);
    ASSERT_EQ(picks.size(), size_t(WANTED)) << seed;
    for (int32_t t = 1; t < WANTED; t++) {
      std::map<int32_t, int64_t> fitting;
      for (const auto& [effect, weight] : picks[0])
        if (TheSource.Effects[effect].Cost <= WANTED - t) fitting[effect] = weight;
      EXPECT_EQ(picks[size_t(t)], fitting) << "seed " << seed << " try " << t + 1;
      compared += !fitting.empty();
    }
    c->Equipment[0].Clear();
    c->EquipCount = 0;
    c->TreasureOnly = 0;
  }
  EXPECT_GT(compared, 0);
}

}  // namespace
