// Magic effects and specific items on characters whose slots are filled by hand, with the
// decisions replayed: the prices of enhancement and wondrous items, the retries of a purchase
// that is too expensive, protection items, ammunition fitting its launcher and lending its
// effects to it, the specific-item choice, the skill bonuses of items and where an item's text
// goes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/allocator.h"
#include "base/run_state.h"
#include "generator/generator.h"
#include "grammar/grammar.h"
#include "ruledb/counted_array.h"
#include "ruledb/lookup.h"
#include "ruledb/script_fields.h"
#include "ruledb/source.h"
#include "script/symbols.h"
#include "tests/generator/creation_world.h"
#include "tools/grammar_dev.h"

using namespace debugspace;

namespace {

constexpr int32_t NO = 0;
constexpr int32_t YES = 1;

// The equipment of the world, by index, with its EquipType.
enum Item {
  SWORD, BOW, CHAIN, RING, AMULET, BOOTS, ARROWS, CROSSBOW, SLING, BOLTS, BULLETS, ITEM_COUNT
};
const int32_t ITEM_TYPES[] = {0, 0, 1, 3, 4, 6, 11, 0, 0, 11, 11};
const char* const ITEM_NAMES[] = {"Langschwert",     "Langbogen", "Kettenhemd",
                                  "Ring",            "Amulett",   "Stiefel",
                                  "Pfeile",          "LeichteArmbrust", "Schleuder",
                                  "Armbrustbolzen", "Schleudergeschosse"};
// The weapon groups of the launchers.
constexpr int32_t BOW_GROUP = 2, CROSSBOW_GROUP = 3, SLING_GROUP = 4;

// The effects of the world, by index.
enum Effect { FLAME, FROST, SHOCK, HOLY, SHINE, HEAL, DOUBLE, ZERO, GIFT, SKILLS, SPELLS, BOW_ONLY };

struct WorldEffect {
  const char* name;
  int32_t weapon, armor, ring, boots;
  int32_t cost, cost2, ranged;
  const char* script;
  const char* variable;
};

// Effects for weapons and armour of Cost 1 (one priced above what its point covers), wondrous ones for rings and boots (the multiplier
// in their Variable scripts), one for the bow alone; all of the fighter group.
const WorldEffect EFFECTS[] = {
    {"Flammend", 10, 10, 0, 0, 1, 1000, 0, "func_appendtext_a('Feuer');", "v = 1;"},
    {"Frostig", 10, 10, 0, 0, 1, 1000, 0, "func_appendtext_a('Frost');", "v = 1;"},
    {"Elektrisierend", 10, 10, 0, 0, 1, 500, 0, "func_appendtext_a('Blitz');", "v = 1;"},
    {"Heilig", 10, 10, 0, 0, 1, 3000, 0, "func_appendtext_a('Heilig');", "v = 1;"},
    {"Leuchtend", 0, 0, 10, 10, 1, 4000, 0, "func_appendtext_a('Licht');", "v = 1;"},
    {"Heilend", 0, 0, 10, 10, 1, 2000, 0, "func_appendtext_a('Heil');", "v = 1;"},
    {"Doppelt", 0, 0, 10, 10, 1, 2000, 0, "func_appendtext_a('Doppelt');", "v = 2;"},
    {"Leer", 0, 0, 10, 10, 1, 2000, 0, "func_appendtext_a('Leer');", "v = 0;"},
    {"Giftig", 10, 0, 0, 0, 1, 1000, 0,
     "Damage1 = 7; Damage2 = v; func_appendtext_a('Gift'); func_subtext(); func_appendtext_a('P');",
     "v = 3;"},
    {"FertigkeitsBon", 0, 0, 10, 0, 1, 2000, 0, "func_appendtext_a('Glueck');", "v = 1;"},
    {"ZusatzZauber", 0, 0, 10, 0, 1, 2000, 0, "func_appendtext_a('Zauber');", "v = 1;"},
    {"Weitschuss", 10, 0, 0, 0, 1, 1000, 1, "func_appendtext_a('Weit');", "v = 1;"},
};
constexpr int32_t EFFECT_COUNT = int32_t(sizeof EFFECTS / sizeof EFFECTS[0]);

// The specific items: the placeholder first, a sword fit for fighters, one for mages only, a
// sword too expensive for the tests' money, and a ring.
enum Specific { NO_ITEM, FLAME_TONGUE, MAGE_BLADE, HOLY_AVENGER, LUCK_RING };
struct WorldSpecific {
  const char* name;
  int32_t on, price, fight, mage;
  const char* script;
};
const WorldSpecific SPECIFICS[] = {
    {"KeinGegenstand", SWORD, 0, 10, 10, "func_appendtext_a('nie');"},
    {"Flammenzunge", SWORD, 20000, 10, 0,
     "Enhencement = 1; func_appendtext_a('Ausbruch'); func_subtext(); func_appendtext_a(' +1');"},
    {"Magierklinge", SWORD, 5000, 0, 10, ";"},
    {"HeiligerRaecher", SWORD, 120000, 10, 0, ";"},
    {"Glueckring", RING, 1000, 10, 0, ";"},
};
constexpr int32_t SPECIFIC_COUNT = int32_t(sizeof SPECIFICS / sizeof SPECIFICS[0]);

enum Skill { CLIMB, JUMP, SWIM };

// A SkillBoost code of (skill, bonus type, amount) triples, owned by the record.
void SetSkillBoost(CodeBlock* block, const std::vector<int32_t>& triples) {
  int32_t* code = static_cast<int32_t*>(
      mallocloga(sizeof(int32_t) * (triples.size() + 1), "EffectsTest-SkillBoost"));
  code[0] = int32_t(triples.size());
  for (size_t i = 0; i < triples.size(); i++) code[i + 1] = triples[i];
  block->Set(code);
}

class Effects : public CreationWorld {
 protected:
  void SetUp() override {
    CreationWorld::SetUp();
    ASSERT_EQ(LoadScriptGrammarOnce(), 0);
    Source& s = TheSource;
    s.Chars[FIGHTER].Effects = 1;
    s.Chars[MAGE].Effects = 2;
    s.Equipment = NewCountedArray<EquipmentSource>(ITEM_COUNT, "EffectsTest-equipment");
    s.EquipmentCount = ITEM_COUNT;
    for (int32_t i = 0; i < s.EquipmentCount; i++) {
      s.Equipment[i].Name.Assign(ITEM_NAMES[i]);
      s.Equipment[i].EquipType = ITEM_TYPES[i];
    }
    for (int32_t launcher : {BOW, CROSSBOW, SLING}) s.Equipment[launcher].AttackType = 4;
    s.Equipment[BOW].SpecialType = BOW_GROUP;
    s.Equipment[CROSSBOW].SpecialType = CROSSBOW_GROUP;
    s.Equipment[SLING].SpecialType = SLING_GROUP;
    s.Effects = NewCountedArray<EffectSource>(EFFECT_COUNT, "EffectsTest-effects");
    s.EffectsCount = EFFECT_COUNT;
    for (int32_t i = 0; i < EFFECT_COUNT; i++) {
      const WorldEffect& w = EFFECTS[i];
      EffectSource& e = s.Effects[i];
      e.Name.Assign(w.name);
      e.Weapon = w.weapon;
      e.Armor = w.armor;
      e.Ring = e.Amulet = w.ring;
      e.Boots = w.boots;
      e.Fight = 1;
      e.Multi = 1;
      e.Cost = w.cost;
      e.Cost2 = w.cost2;
      e.Ranged = w.ranged;
      ASSERT_EQ(CompileScriptField(w.script, &e.EffectScript), 0) << w.script;
      ASSERT_EQ(CompileScriptField(w.variable, &e.Variable), 0) << w.variable;
    }
    s.Specific = NewCountedArray<SpecificSource>(SPECIFIC_COUNT, "EffectsTest-specific");
    s.SpecificCount = SPECIFIC_COUNT;
    for (int32_t i = 0; i < SPECIFIC_COUNT; i++) {
      const WorldSpecific& w = SPECIFICS[i];
      SpecificSource& k = s.Specific[i];
      k.Name.Assign(w.name);
      k.On = w.on;
      k.Price = w.price;
      k.Fight = w.fight;
      k.Mage = w.mage;
      ASSERT_EQ(CompileScriptField(w.script, &k.Script), 0) << w.script;
    }
    s.Skills = NewCountedArray<SkillSource>(3, "EffectsTest-skills");
    s.SkillsCount = 3;
    // The contexts' scratch arrays are sized by these lists.
    FreeCharContexts();
    CreateCharContexts();
  }

  void TearDown() override {
    Source& s = TheSource;
    for (int32_t i = 0; i < s.EffectsCount; i++) {
      freeloga(s.Effects[i].EffectScript);
      freeloga(s.Effects[i].Variable);
    }
    for (int32_t i = 0; i < s.SpecificCount; i++) freeloga(s.Specific[i].Script);
    DeleteCountedArray(s.Effects);
    DeleteCountedArray(s.Specific);
    DeleteCountedArray(s.Equipment);
    DeleteCountedArray(s.Skills);
    s.Effects = nullptr;
    s.Specific = nullptr;
    s.Equipment = nullptr;
    s.Skills = nullptr;
    s.EffectsCount = s.SpecificCount = s.EquipmentCount = s.SkillsCount = 0;
    DebugOutput = 0;
    UpdateLogLevels();
    CreationWorld::TearDown();
  }

  // A fighter of the level with the money, and the decisions to replay.
  Character* Hero(int32_t level, int32_t money, std::initializer_list<int32_t> decisions) {
    Character* c = NewCharacter(0, level, level);
    ResetCharacter(c);
    c->Level = c->CR = level;
    c->ClassCount = 1;
    c->Classes[0] = FIGHTER;
    c->ClassLevels[0] = level;
    c->Money = c->MoneyLeft = money;
    ReplayNow(c->Record, decisions);
    return c;
  }

  // Puts the item into the next slot (unpaid), counts it and returns its index.
  static int32_t Buy(Character* c, int32_t item) {
    int32_t s = c->EquipCount++;
    FillEquipSlot(c, item, s, 0);
    return s;
  }

  // Effects in a slot, as the effect stage leaves them.
  static void GiveEffects(EquipSlot* slot, std::initializer_list<int32_t> effects) {
    for (int32_t e : effects) {
      slot->Effects[slot->EffectCount] = e;
      slot->EffectMult[slot->EffectCount] = 1;
      slot->EffectCount++;
    }
  }

  static std::vector<int32_t> EffectsOf(const EquipSlot& slot) {
    return std::vector<int32_t>(slot.Effects, slot.Effects + slot.EffectCount);
  }
  static std::vector<int32_t> MultsOf(const EquipSlot& slot) {
    return std::vector<int32_t>(slot.EffectMult, slot.EffectMult + slot.EffectCount);
  }

  // Runs the call with the debug trace on and returns what it printed.
  template <typename Call>
  static std::string Traced(Call call) {
    DebugOutput = 1;
    UpdateLogLevels();
    testing::internal::CaptureStdout();
    call();
    std::string printed = testing::internal::GetCapturedStdout();
    DebugOutput = 0;
    UpdateLogLevels();
    return printed;
  }

  static int32_t Occurrences(const std::string& text, const std::string& part) {
    int32_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
  }
};

TEST_F(Effects, AnEnhancementItemCostsTheSquareOfItsPointsTwiceOnAWeapon) {
  // Cost2 above a point's 2000 on a weapon adds the difference; on armour it is the effect's own
  // price, which it adds instead of counting as a point (+2 with two points and a flat 3000).
  struct Case {
    int32_t item, third, price;
    const char* notes;
  } cases[] = {{SWORD, SHOCK, 50000, "FeuerFrostBlitz"},
               {CHAIN, SHOCK, 25000, "FeuerFrostBlitz"},
               {SWORD, HOLY, 51000, "FeuerFrostHeilig"},
               {CHAIN, HOLY, 19000, "FeuerFrostHeilig"}};
  for (const Case& k : cases) {
    Character* c = Hero(8, 100000, {FLAME, FROST, k.third});
    int32_t s = Buy(c, k.item);
    EquipSlot& slot = c->Equipment[s];
    // Masterwork as the enhancement purchase leaves it: the magic alone is paid here.
    slot.Masterwork = 1;
    slot.Enhencement = 2;
    slot.EffectCount = 3;
    DoEffects2(c, s);
    EXPECT_EQ(EffectsOf(slot), (std::vector<int32_t>{FLAME, FROST, k.third})) << k.item;
    EXPECT_EQ(MultsOf(slot), (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(slot.Enhencement, 2);
    EXPECT_EQ(slot.PointsUsed, 3);
    EXPECT_EQ(slot.Value, k.price) << k.item;
    EXPECT_EQ(c->MoneyLeft, 100000 - k.price);
    EXPECT_EQ(c->Money, 100000);
    // The scripts ran, and wrote to the notes: the item is held by no hand.
    EXPECT_STREQ(c->Notes.Text(), k.notes);
  }
}

// Magic weapons, armour and shields are masterwork, paid once with the magic; a double weapon
// is masterwork at both its heads; magic that the money cannot pay with its masterwork quality
// is not bought.
TEST_F(Effects, MagicIncludesMasterworkOnceAndADoubleWeaponPaysItForBothHeads) {
  struct Case {
    const char* what;
    int32_t item, kind, masterwork, money;
    int32_t value, paid;
  } cases[] = {
      {"+2 armour", CHAIN, 0, 0, 100000, 4000, 150},
      {"+2 masterwork armour", CHAIN, 0, 1, 100000, 4000, 0},
      {"+2 sword", SWORD, KIND_ONE_HANDED, 0, 100000, 8000, 300},
      {"+2 double sword", SWORD, KIND_DOUBLE, 0, 100000, 8000, 600},
      {"+2 sword the money just pays", SWORD, KIND_ONE_HANDED, 0, 8300, 8000, 300},
      {"+2 armour the money pays without masterwork", CHAIN, 0, 0, 4149, 1000, 150},
  };
  for (const Case& k : cases) {
    Character* c = Hero(8, k.money, {});
    int32_t s = Buy(c, k.item);
    EquipSlot& slot = c->Equipment[s];
    slot.eAttackType = k.kind;
    slot.Masterwork = k.masterwork;
    slot.Enhencement = 2;
    slot.EffectCount = 0;
    EXPECT_TRUE(DoEffects2(c, s)) << k.what;
    EXPECT_EQ(slot.Value, k.value) << k.what;
    EXPECT_EQ(slot.PricePaid, k.paid) << k.what;
    EXPECT_EQ(slot.Masterwork, 1) << k.what;
    EXPECT_EQ(c->MoneyLeft, k.money - k.value - k.paid) << k.what;
    EXPECT_EQ(c->Money, k.money) << k.what;
  }
}

TEST_F(Effects, AnEffectPointLeftOverBecomesEnhancementAsFarAsAFreshDrawAllows) {
  struct Case {
    int32_t draw, enhancement, price;
  } cases[] = {{2, 2, 9000}, {4, 2, 9000}, {1, 1, 4000}, {0, 1, 4000}};
  for (const Case& k : cases) {
    // The only effect left for armour is the flame; the second pick finds none and asks
    // nothing, then the enhancement is drawn.
    Character* c = Hero(8, 100000, {FLAME, k.draw});
    for (int32_t e : {FROST, SHOCK, HOLY}) c->Context.EffectDone[e] = 1;
    int32_t s = Buy(c, CHAIN);
    EquipSlot& slot = c->Equipment[s];
    slot.Enhencement = 1;
    slot.EffectCount = 2;
    DoEffects2(c, s);
    EXPECT_EQ(EffectsOf(slot), (std::vector<int32_t>{FLAME})) << k.draw;
    EXPECT_EQ(slot.Enhencement, k.enhancement) << k.draw;
    EXPECT_EQ(slot.PointsUsed, 1);
    EXPECT_EQ(slot.Value, k.price) << k.draw;
  }
}

TEST_F(Effects, AWondrousItemCostsItsDearestAbilityInFullAndEachFurtherOneAndAHalfTimes) {
  // An ability costs its price times its multiplier squared, half its price for a multiplier
  // of 0: 4000 + 1.5 * 2000, 8000 + 1.5 * 4000, 4000 + 1.5 * 1000.
  struct Case {
    int32_t second, mult, price;
  } cases[] = {{HEAL, 1, 7000}, {DOUBLE, 2, 14000}, {ZERO, 0, 5500}};
  for (const Case& k : cases) {
    Character* c = Hero(5, 100000, {SHINE, k.second});
    int32_t s = Buy(c, RING);
    c->Equipment[s].EffectCount = 2;
    DoEffects2(c, s);
    const EquipSlot& slot = c->Equipment[s];
    EXPECT_EQ(EffectsOf(slot), (std::vector<int32_t>{SHINE, k.second}));
    EXPECT_EQ(MultsOf(slot), (std::vector<int32_t>{1, k.mult}));
    EXPECT_EQ(slot.Value, k.price) << k.second;
    EXPECT_EQ(c->MoneyLeft, 100000 - k.price);
  }
}

TEST_F(Effects, AnEarlierSlotSpendsAThirdOfTheMoneyLeftAndTakesTheCheapestAfter100TriesIfItFits) {
  // Only the light is left for the ring, 4000 each try; the ring is the newest slot, or the
  // boots were bought after it.
  struct Case {
    bool earlier;
    int32_t money, tooExpensive;
    bool bought;
  } cases[] = {
      {false, 6000, 0, true},
      {true, 6000, 100, true},
      // Short of money after the tries: the ring is not bought, nothing goes on credit.
      {true, 3000, 100, false},
  };
  for (const Case& k : cases) {
    Character* c = Hero(5, k.money, {});
    for (int32_t e : {HEAL, DOUBLE, ZERO, SKILLS, SPELLS}) c->Context.EffectDone[e] = 1;
    int32_t s = Buy(c, RING);
    if (k.earlier) Buy(c, BOOTS);
    c->Equipment[s].EffectCount = 1;
    bool bought = false;
    std::string trace = Traced([&] { bought = DoEffects2(c, s); });
    EXPECT_EQ(bought, k.bought) << k.money;
    EXPECT_EQ(Occurrences(trace, "Too Expensive Ring 4000"), k.tooExpensive) << k.money;
    EXPECT_EQ(EffectsOf(c->Equipment[s]),
              (k.bought ? std::vector<int32_t>{SHINE} : std::vector<int32_t>{}));
    EXPECT_EQ(c->Equipment[s].Value, k.bought ? 4000 : 0);
    EXPECT_EQ(c->MoneyLeft, k.bought ? k.money - 4000 : k.money) << k.money;
    EXPECT_EQ(c->Money, k.money) << k.money;
    // The light's script ran only for a ring that was bought.
    EXPECT_STREQ(c->Notes.Text(), k.bought ? "Licht" : "");
  }
}

TEST_F(Effects, EachRetryAsksForOneEnhancementAndOneEffectLessAndNothingIsBoughtOnCredit) {
  struct Case {
    const char* what;
    int32_t item, enhancement, wanted, money;
    std::vector<int32_t> decisions;
    std::vector<int32_t> effects;
    int32_t enhancementAfter, value, tooExpensive;
    bool bought;
  } cases[] = {
      // +2 costs 8000, +1 2000.
      {"a +2 sword", SWORD, 2, 0, 5000, {}, {}, 1, 2000, 1, true},
      // +2 with two effects costs 32000, +1 with one 8000.
      {"a +2 sword with two effects", SWORD, 2, 2, 20000, {FLAME, FROST, FLAME}, {FLAME}, 1, 8000,
       1, true},
      // Two effects at 12000, one at 2000.
      {"a ring", RING, 0, 2, 5000, {SHINE, HEAL, HEAL}, {HEAL}, 0, 2000, 1, true},
      // Never below +1: the sword keeps its masterwork quality but no magic.
      {"a +1 sword beyond the money", SWORD, 1, 0, 1999, {}, {}, 0, 0, 100, false},
  };
  for (const Case& k : cases) {
    Character* c = Hero(8, k.money, {});
    ReplayNow(c->Record, k.decisions);
    int32_t s = Buy(c, k.item);
    EquipSlot& slot = c->Equipment[s];
    slot.Enhencement = slot.KeptEnh = k.enhancement;
    slot.Masterwork = k.enhancement != 0;
    slot.EffectCount = k.wanted;
    bool bought = false;
    std::string trace = Traced([&] { bought = DoEffects2(c, s); });
    EXPECT_EQ(bought, k.bought) << k.what;
    EXPECT_EQ(Occurrences(trace, "Too Expensive"), k.tooExpensive) << k.what;
    EXPECT_EQ(EffectsOf(slot), k.effects) << k.what;
    EXPECT_EQ(slot.Enhencement, k.enhancementAfter) << k.what;
    EXPECT_EQ(slot.Masterwork, k.enhancement != 0) << k.what;
    if (!k.bought) {
      EXPECT_EQ(slot.KeptEnh, 0) << k.what;
    }
    EXPECT_EQ(slot.Value, k.value) << k.what;
    EXPECT_EQ(c->MoneyLeft, k.money - k.value) << k.what;
    EXPECT_EQ(c->Money, k.money) << k.what;
  }
}

TEST_F(Effects, AnEffectIsNeverOfferedTwiceToOneCharacterButTwiceInTreasure) {
  for (int32_t treasure : {0, 1}) {
    Character* c = Hero(8, 100000, {FLAME, FROST});
    c->TreasureOnly = treasure;
    int32_t first = Buy(c, SWORD);
    c->Equipment[first].EffectCount = 1;
    DoEffects2(c, first);
    int32_t second = Buy(c, CHAIN);
    c->Equipment[second].EffectCount = 1;
    DoEffects2(c, second);
    EXPECT_EQ(c->Context.EffectBaseWeights[FLAME] != 0, treasure == 1) << treasure;
    EXPECT_EQ(c->Context.EffectDone[FLAME], treasure ? 0 : 1);
    // Weights: the column, times the class groups outside treasure, times the points and
    // Cost2 / 100.
    EXPECT_EQ(c->Context.EffectBaseWeights[SHOCK], 10 * 1 * 5);
  }
}

TEST_F(Effects, EffectsAreOfferedByLevelRangeAndKind) {
  // Level 1 allows a Cost2 up to 400: none of the world's effects. The point left over asks
  // for an enhancement (0).
  Character* c = Hero(1, 100000, {0});
  int32_t sword = Buy(c, SWORD);
  c->Equipment[sword].EffectCount = 1;
  DoEffects2(c, sword);
  const int32_t* w = c->Context.EffectBaseWeights;
  for (int32_t e = 0; e < EFFECT_COUNT; e++) EXPECT_EQ(w[e], 0) << e;
  EXPECT_EQ(c->Equipment[sword].EffectCount, 0);
  EXPECT_EQ(c->Equipment[sword].Enhencement, 0);
  // By level 5 the sword is offered its effects but the ranged one, the bow that one too.
  c->Level = 5;
  c->Equipment[sword].EffectCount = 1;
  ReplayNow(c->Record, {FLAME});
  DoEffects2(c, sword);
  EXPECT_EQ(w[FLAME], 100);
  EXPECT_EQ(w[BOW_ONLY], 0);
  EXPECT_EQ(w[SHINE], 0);
  int32_t bow = Buy(c, BOW);
  c->Equipment[bow].EffectCount = 1;
  ReplayNow(c->Record, {BOW_ONLY});
  DoEffects2(c, bow);
  EXPECT_EQ(w[BOW_ONLY], 100);
  EXPECT_EQ(w[FLAME], 0);
  EXPECT_EQ(w[FROST], 100);
}

TEST_F(Effects, MoreWantedPointsThanEffectsEndTheProgram) {
  Character* c = Hero(8, 100000, {});
  int32_t s = Buy(c, BOOTS);
  c->Equipment[s].EffectCount = MAX_EFFECTS + 1;
  EXPECT_EQ(FatalOutputOf([&] { DoEffects2(c, s); }),
            "Effect Array Overflow, Increase MAX_EFFECTS!\nQuitting due to error\n");
  // A 25th effect asked for by the further-effect question ends it too.
  std::vector<int32_t> yes(MAX_EFFECTS, YES);
  Character* d = Hero(8, 100000, {});
  ReplayNow(d->Record, yes);
  d->Equipment[d->EquipCount].Item = BOOTS;
  d->Equipment[d->EquipCount].EquipType = ITEM_TYPES[BOOTS];
  EXPECT_EQ(FatalOutputOf([&] { AddItemEffects(d); }),
            "Effect Array Overflow, Increase MAX_EFFECTS!\nQuitting due to error\n");
}

TEST_F(Effects, AWondrousItemGetsOneEffectAtLeastAndMoreOnYes) {
  // Boots: the first effect comes without a question, then yes, then no.
  Character* c = Hero(5, 100000, {YES, NO, SHINE, HEAL});
  EquipSlot& slot = c->Equipment[c->EquipCount];
  slot.Item = BOOTS;
  slot.EquipType = ITEM_TYPES[BOOTS];
  AddItemEffects(c);
  EXPECT_EQ(EffectsOf(slot), (std::vector<int32_t>{SHINE, HEAL}));
  EXPECT_EQ(slot.Value, 4000 + 3000);
  EXPECT_EQ(c->ProtectionDeclined, 0);
}

// A wondrous item whose kind has no ability left to offer is not bought.
TEST_F(Effects, AWondrousItemWithoutAnAbilityIsNotBought) {
  Character* c = Hero(8, 100000, {});
  for (int32_t e = 0; e < EFFECT_COUNT; e++) c->Context.EffectDone[e] = 1;
  int32_t s = Buy(c, RING);
  c->Equipment[s].EffectCount = 1;
  EXPECT_FALSE(DoEffects2(c, s));
  EXPECT_EQ(c->Equipment[s].EffectCount, 0);
  EXPECT_EQ(c->Equipment[s].Value, 0);
  EXPECT_EQ(c->MoneyLeft, 100000);
}

// A character's protection item is bought only when its bonus beats the best of its type.
TEST_F(Effects, AProtectionItemWhoseBonusCannotCountIsNotBought) {
  struct Case {
    int32_t bonus;
    bool bought;
  } cases[] = {{2, false}, {1, false}, {3, true}};
  for (const Case& k : cases) {
    // Poorly armoured after declining a protection item: the next ring becomes one undrawn.
    Character* c = Hero(8, 1000000, {k.bonus});
    c->AC = 1;
    c->ProtectionDeclined = 1;
    AddBonus(c, &c->AC, 2, FindBonus("Ablenkung"), "Ring");
    EquipSlot& slot = c->Equipment[c->EquipCount];
    slot.Item = RING;
    slot.EquipType = EQUIP_RING;
    EXPECT_EQ(AddItemEffects(c), k.bought) << k.bonus;
    EXPECT_EQ(c->AC, k.bought ? 1 + k.bonus : 3) << k.bonus;
    EXPECT_EQ(c->MoneyLeft, k.bought ? 1000000 - 2000 * k.bonus * k.bonus : 1000000) << k.bonus;
  }
}

TEST_F(Effects, ATreasureRingBecomesAProtectionItemOnlyOnAOneIn11Draw) {
  // Yes, then the bonus drawn; or no, no further effect and the effect.
  for (const std::vector<int32_t>& decisions : {std::vector<int32_t>{YES, 1},
                                                std::vector<int32_t>{NO, NO, SHINE}}) {
    int32_t protection = decisions[0];
    Character* c = Hero(8, 100000, {});
    ReplayNow(c->Record, decisions);
    c->TreasureOnly = 1;
    EquipSlot& slot = c->Equipment[c->EquipCount];
    slot.Item = RING;
    slot.EquipType = ITEM_TYPES[RING];
    std::string trace = Traced([&] { AddItemEffects(c); });
    EXPECT_NE(trace.find("(Schutzgegenstand:)"), std::string::npos) << trace;
    EXPECT_NE(trace.find("0: (10 / 11): Nein"), std::string::npos) << trace;
    EXPECT_NE(trace.find("1: (1 / 11): Ja"), std::string::npos) << trace;
    EXPECT_EQ(c->ProtectionTaken, protection);
    EXPECT_EQ(c->ProtectionDeclined, 1 - protection);
    EXPECT_EQ(EffectsOf(slot),
              (protection ? std::vector<int32_t>{} : std::vector<int32_t>{SHINE}));
    EXPECT_EQ(c->AC, protection);
  }
}

// Rings and cloaks of protection deflect, amulets enhance natural armour: of each type only the
// best counts, and the two types add to each other and to the untyped armour class.
TEST_F(Effects, ProtectionItemsCountTheBestOfEachType) {
  struct Case {
    const char* what;
    int32_t item, equipType, bonus, ac;
  } cases[] = {
      {"a ring", RING, EQUIP_RING, 2, 3},
      {"a second ring as good", RING, EQUIP_RING, 2, 3},
      {"an amulet adds", AMULET, EQUIP_AMULET, 1, 4},
      {"a better cloak adds what it is better", RING, EQUIP_CLOAK, 3, 5},
      {"a weaker ring adds nothing", RING, EQUIP_RING, 1, 5},
      {"a better amulet", AMULET, EQUIP_AMULET, 2, 6},
  };
  // A treasure's item becomes a protection item on yes; then its bonus is drawn.
  std::vector<int32_t> decisions;
  for (const Case& k : cases) decisions.insert(decisions.end(), {YES, k.bonus});
  Character* c = Hero(8, 1000000, {});
  ReplayNow(c->Record, decisions);
  c->TreasureOnly = 1;
  c->AC = 1;
  for (const Case& k : cases) {
    EquipSlot& slot = c->Equipment[c->EquipCount];
    slot.Item = k.item;
    slot.EquipType = k.equipType;
    ASSERT_TRUE(AddItemEffects(c)) << k.what;
    c->EquipCount++;
    EXPECT_EQ(slot.Value, 2000 * k.bonus * k.bonus) << k.what;
    EXPECT_EQ(c->AC, k.ac) << k.what;
  }
}

TEST_F(Effects, AProtectionItemCostsAtMostAThirdOfTheMoneyLeftAndNeverMoreThanItAll) {
  // Bonus 0: even +1 costs more than the money left, and the amulet is not bought.
  struct Case {
    int32_t money, draw, bonus;
  } cases[] = {{12000, 2, 1}, {24000, 2, 2}, {24000, 3, 2}, {2000, 0, 1}, {1999, 0, 0}};
  for (const Case& k : cases) {
    // No protection so far, one declined and an AC below half the level: no question.
    Character* c = Hero(8, k.money, {k.draw});
    c->ProtectionDeclined = 1;
    EquipSlot& slot = c->Equipment[c->EquipCount];
    slot.Item = AMULET;
    slot.EquipType = ITEM_TYPES[AMULET];
    EXPECT_EQ(AddItemEffects(c), k.bonus != 0) << k.money << " " << k.draw;
    int32_t price = 2000 * k.bonus * k.bonus;
    EXPECT_EQ(c->AC, k.bonus) << k.money << " " << k.draw;
    EXPECT_EQ(slot.Value, price);
    EXPECT_EQ(slot.Description.Text(),
              k.bonus ? " SchutzAmulett +" + std::to_string(k.bonus) : std::string());
    EXPECT_EQ(c->MoneyLeft, k.money - price);
    EXPECT_EQ(c->Money, k.money);
    EXPECT_EQ(c->ProtectionTaken, k.bonus != 0);
  }
}

TEST_F(Effects, AmmunitionLendsItsEffectsToTheBowAndTakesBackItsTexts) {
  Character* c = Hero(8, 100000, {});
  c->AttackStyle = 4;
  c->AttackStyle2 = 1;
  int32_t bow = Buy(c, BOW);
  EquipSlot& weapon = c->Equipment[bow];
  GiveEffects(&weapon, {BOW_ONLY});
  weapon.EffectParam[0].Assign("eigen");
  weapon.KeptEnh = 1;
  weapon.Damage1 = 1;
  int32_t arrows = Buy(c, ARROWS);
  EquipSlot& ammo = c->Equipment[arrows];
  GiveEffects(&ammo, {GIFT});
  ammo.EffectMult[0] = 3;
  ammo.Enhencement = ammo.KeptEnh = 2;
  ammo.Primary = 1;
  ApplyItemEffects(&ammo, c);
  // The script ran on the bow, with the arrows' multiplier and parameter text.
  EXPECT_EQ(weapon.Damage1, 7);
  EXPECT_EQ(weapon.KeptEnh, 2);
  EXPECT_EQ(EffectsOf(weapon), (std::vector<int32_t>{BOW_ONLY}));
  EXPECT_STREQ(weapon.EffectParam[0].Text(), "eigen");
  EXPECT_EQ(EffectsOf(ammo), (std::vector<int32_t>{GIFT}));
  EXPECT_EQ(weapon.Damage2, 3);
  EXPECT_STREQ(ammo.EffectParam[0].Text(), "P");
  EXPECT_STREQ(c->PrimaryText.Text(), "Gift");

  // Without a ranged weapon the arrows keep their effects to themselves.
  Character* d = Hero(8, 100000, {});
  int32_t own = Buy(d, ARROWS);
  GiveEffects(&d->Equipment[own], {GIFT});
  ApplyItemEffects(&d->Equipment[own], d);
  EXPECT_EQ(d->Equipment[own].Damage1, 7);
  EXPECT_EQ(d->Equipment[own].Damage2, 1);
  EXPECT_STREQ(d->Equipment[own].EffectParam[0].Text(), "P");
  EXPECT_STREQ(d->Notes.Text(), "Gift");
}

// The first ranged weapon fires the ammunition; of its enhancement (a masterwork weapon's +1
// counting on attack) and the ammunition's the higher counts, weighed with the launcher's
// enhancement as it ends up, also where it is lowered after the ammunition's effects ran.
TEST_F(Effects, AmmunitionFitsTheFirstRangedWeaponAndTheHigherEnhancementCounts) {
  struct Case {
    const char* what;
    std::vector<int32_t> weapons;  // the first ranged one fires the ammunition
    int32_t weaponEnhancement;
    bool masterwork;
    int32_t ammunitionEnhancement;
    int32_t finalEnhancement;  // the launcher's, once its own magic is settled
    int32_t ammunition, attackGain, damageGain;
  } cases[] = {
      {"+2 arrows for a bow", {BOW}, 0, false, 2, 0, ARROWS, 2, 2},
      {"+4 arrows for a +1 bow", {BOW}, 1, true, 4, 1, ARROWS, 3, 3},
      {"+4 arrows for a bow lowered from +2 to +1", {BOW}, 2, true, 4, 1, ARROWS, 3, 3},
      {"+4 bolts for a masterwork crossbow", {SWORD, CROSSBOW}, 0, true, 4, 0, BOLTS, 3, 4},
      {"+3 bullets for a masterwork sling", {SLING}, 0, true, 3, 0, BULLETS, 2, 3},
      {"+1 bolts for a masterwork crossbow", {CROSSBOW}, 0, true, 1, 0, BOLTS, 0, 1},
      {"+3 bolts for a +3 crossbow", {SWORD, CROSSBOW}, 3, true, 3, 3, BOLTS, 0, 0},
      {"+3 bullets for a +1 sling before a bow", {SLING, BOW}, 1, true, 3, 1, BULLETS, 2, 2},
      {"+1 arrows for a +3 bow", {BOW}, 3, true, 1, 3, ARROWS, 0, 0},
      {"arrows without a ranged weapon", {SWORD}, 0, false, 1, 0, ARROWS, 0, 0},
  };
  for (const Case& k : cases) {
    Character* c = Hero(8, 100000, {});
    int32_t launcher = -1;
    for (int32_t weapon : k.weapons) {
      int32_t slot = Buy(c, weapon);
      if (launcher < 0 && weapon != SWORD) launcher = slot;
    }
    if (launcher >= 0) {
      c->Equipment[launcher].Enhencement = k.weaponEnhancement;
      c->Equipment[launcher].Masterwork = k.masterwork;
    }
    EXPECT_EQ(AmmunitionFor(c), k.ammunition) << k.what;
    EquipSlot& ammunition = c->Equipment[Buy(c, k.ammunition)];
    ammunition.Enhencement = ammunition.KeptEnh = k.ammunitionEnhancement;
    ApplyItemEffects(&ammunition, c);
    if (launcher < 0) continue;
    EquipSlot& weapon = c->Equipment[launcher];
    weapon.Enhencement = k.finalEnhancement;
    CalculateFinalValues(c, 0);
    int32_t attack = weapon.AttackTotal, damage = weapon.DamageTotal;
    ammunition.Enhencement = 0;
    CalculateFinalValues(c, 0);
    EXPECT_EQ(attack - weapon.AttackTotal, k.attackGain) << k.what;
    EXPECT_EQ(damage - weapon.DamageTotal, k.damageGain) << k.what;
  }
}

TEST_F(Effects, ExtraSpellsGivePowerPointsToAPsionAndSpellsToOthers) {
  for (int32_t powers : {0, 1}) {
    Character* c = Hero(8, 100000, {});
    TheSource.Chars[FIGHTER].PowerType = powers;
    int32_t ring = Buy(c, RING);
    GiveEffects(&c->Equipment[ring], {SPELLS});
    ApplyItemEffects(&c->Equipment[ring], c);
    EXPECT_EQ(c->PowerPoints, powers ? 10 : 0);
    EXPECT_EQ(std::vector<int32_t>(c->ExtraSpells, c->ExtraSpells + 3),
              (powers ? std::vector<int32_t>{0, 0, 0} : std::vector<int32_t>{1, 0, 4}));
  }
  TheSource.Chars[FIGHTER].PowerType = 0;
}

TEST_F(Effects, ASpecificItemIsOfferedByItemPriceAndClassButNeverThePlaceholder) {
  Character* c = Hero(8, 100000, {YES, FLAME_TONGUE});
  int32_t s = Buy(c, SWORD);
  c->Equipment[s].PricePaid = 15;
  c->MoneyLeft -= 15;
  ASSERT_EQ(GenerateEquipmentEnhencement(c, s), 1);
  // The mages' blade weighs nothing for a fighter, the avenger costs too much, the ring is
  // made from another item.
  const int32_t* w = c->Context.SpecificWeights;
  EXPECT_EQ(std::vector<int32_t>(w, w + SPECIFIC_COUNT), (std::vector<int32_t>{0, 10, 0, 0, 0}));
  const EquipSlot& slot = c->Equipment[s];
  EXPECT_EQ(slot.Specific, FLAME_TONGUE);
  EXPECT_EQ(slot.Value, 20000 - 15);
  EXPECT_EQ(c->MoneyLeft, 100000 - 20000);

  c->AttackStyle2 = 4;
  c->Equipment[s].Primary = 1;
  ApplySpecificItem(c, s);
  EXPECT_STREQ(slot.Description.Text(), "Flammenzunge +1");
  EXPECT_EQ(slot.Enhencement, 1);
  EXPECT_STREQ(c->PrimaryText.Text(), "Ausbruch");

  // No to the question, or no item that fits: the slot stays as it was.
  for (int32_t answer : {NO, YES}) {
    Character* d = Hero(8, 100, {answer});
    int32_t t = Buy(d, CHAIN);
    EXPECT_EQ(GenerateEquipmentEnhencement(d, t), 0);
    EXPECT_EQ(d->Equipment[t].Specific, 0);
    EXPECT_EQ(d->MoneyLeft, 100);
  }
  // A list of the placeholder alone offers nothing, though the front end would take it.
  TheSource.SpecificCount = 1;
  Character* e = Hero(8, 100000, {YES});
  int32_t u = Buy(e, SWORD);
  EXPECT_EQ(GenerateEquipmentEnhencement(e, u), 0);
  EXPECT_EQ(e->MoneyLeft, 100000);
  TheSource.SpecificCount = SPECIFIC_COUNT;
}

TEST_F(Effects, ItemSkillBoostsAddTheirCodesAndTheSkillBonusEffectRaisesEverySkill) {
  SetSkillBoost(&TheSource.Effects[FLAME].SkillBoost, {CLIMB, -1, 5});
  SetSkillBoost(&TheSource.Specific[LUCK_RING].SkillBoost, {SWIM, -1, 2});
  Character* c = Hero(8, 100000, {});
  c->Skills[0] = CLIMB;
  c->Skills[1] = JUMP;
  c->SkillCount = 2;
  int32_t ring = Buy(c, RING);
  c->Equipment[ring].Specific = LUCK_RING;
  int32_t sword = Buy(c, SWORD);
  GiveEffects(&c->Equipment[sword], {FLAME, SKILLS});
  ApplyItemSkillBoosts(c);
  // The ring's swimming is appended before the skill bonus raises every skill.
  EXPECT_EQ(std::vector<int32_t>(c->Skills, c->Skills + c->SkillCount),
            (std::vector<int32_t>{CLIMB, JUMP, SWIM}));
  EXPECT_EQ(std::vector<int32_t>(c->SkillBoost, c->SkillBoost + c->SkillCount),
            (std::vector<int32_t>{6, 1, 3}));
}

TEST_F(Effects, AnItemsTextGoesToTheHandThatHoldsIt) {
  enum Target { NOTES, PRIMARY, SECONDARY, SECOND_WEAPON };
  struct Case {
    int32_t type, primary, secondary, second, style2;
    Target target;
  } cases[] = {
      {3, 1, 0, 0, 4, NOTES},             // a ring is held by no hand
      {0, 1, 1, 0, 4, NOTES},             // both hands
      {0, 0, 0, 0, 4, NOTES},             // neither
      {0, 1, 0, 0, 0, NOTES},             // no secondary attack
      {0, 1, 0, 1, 2, SECOND_WEAPON},     // the second of two weapons
      {2, 1, 0, 1, 1, PRIMARY},           // only a weapon is a second weapon
      {0, 1, 0, 0, 4, PRIMARY},
      {0, 0, 1, 0, 4, SECONDARY},
      {11, 0, 1, 0, 4, SECONDARY},
  };
  for (const Case& k : cases) {
    Character* c = Hero(8, 0, {});
    EquipSlot& slot = c->Equipment[0];
    slot.EquipType = k.type;
    slot.Primary = k.primary;
    slot.Secondary = k.secondary;
    slot.eTwoWeaponSecond = k.second;
    c->AttackStyle2 = k.style2;
    RouteItemText(&slot, c, "Text");
    const StringEx* fields[] = {&c->Notes, &c->PrimaryText, &c->SecondaryText,
                                &c->SecondWeaponText};
    for (int32_t f = 0; f < 4; f++)
      EXPECT_STREQ(fields[f]->Text(), f == k.target ? "Text" : "")
          << k.type << " " << k.primary << k.secondary << k.second << k.style2;
  }
}

}  // namespace
