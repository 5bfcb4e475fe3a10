// The final figures on hand-filled items, the potions, the treasure marks, trade goods, the
// sale value and the treasure items, on a small rule database. Decisions are answered from a
// replayed stack; where the item effects follow, only the decisions before them are answered
// and the rest is checked by what must hold whatever they draw.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "generator/generator.h"
#include "random/creation_record.h"
#include "random/isaac.h"
#include "ruledb/script_fields.h"
#include "tests/generator/creation_world.h"
#include "tests/generator/generator_test_support.h"

namespace {

using namespace ZUV_RT;

// The small database's items after its first four: one per named treasure kind, two trade
// goods, and two ranged weapons of their own groups.
enum TreasureItem {
  RING = TOWER_SHIELD + 1,
  AMULET,
  CLOAK,
  BOOTS,
  BELT,
  GLOVES,
  HELM,
  ARROWS,
  BRACER,
  VEST,
  AGATE,
  PEARL,
  LONGBOW,
  CROSSBOW,
};

// Treasure kinds and weapon groups that the tests name.
constexpr int32_t WEAPON_KIND = 0;
constexpr int32_t ARMOUR_KIND = 1;
constexpr int32_t RING_KIND = 3;
constexpr int32_t GOODS_KIND = 10;
constexpr int32_t BOW_GROUP = 1;
constexpr int32_t CROSSBOW_GROUP = 3;
constexpr int32_t THROWN_GROUP = 4;
constexpr int32_t RANGED = 4;

// RandYesNo's answers.
constexpr int32_t YES = 1;
constexpr int32_t NO = 0;

class Treasure : public SmallRules {
 protected:
  // Effects run scripts; the grammar stays loaded for the program, outside every test's count.
  static void SetUpTestSuite() { ASSERT_EQ(LoadScriptGrammarOnce(), 0); }

  void SetUp() override {
    SmallRules::SetUp();
    AddItemBonusTypes();
    Source& s = TheSource;
    Unset(&s.Equipment, &s.EquipmentCount);
    SetList(&s.Equipment, &s.EquipmentCount,
            {"Dolch", "Langschwert", "Kettenhemd", "Turmschild", "Ring", "Amulett", "Umhang",
             "Stiefel", "Gürtel"_cp, "Handschuhe", "Helm", "Pfeile", "Armreif", "Weste", "Achat",
             "Perle", "Langbogen", "Armbrust"});
    const int32_t types[] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 10, 10, 0, 0};
    const int32_t prices[] = {2, 15, 100, 30, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 10, 50, 75, 35};
    for (int32_t e = 0; e < s.EquipmentCount; e++) {
      s.Equipment[e].EquipType = types[e];
      s.Equipment[e].Price = prices[e];
      s.Equipment[e].Prob = 1;
    }
    s.Equipment[AGATE].Amount = 20;
    s.Equipment[DAGGER].SpecialType = THROWN_GROUP;
    s.Equipment[LONGBOW].SpecialType = BOW_GROUP;
    s.Equipment[CROSSBOW].SpecialType = CROSSBOW_GROUP;
    // The context weighs every record, so it is made for the longer list.
    DeleteOwnContextCharacter(c);
    c = NewOwnContextCharacter(0);
    IsaacPath = 0;
    ReproduceMode = 0;
    ChooseAll = ChooseAllSetting = 0;
    calctype = 0;
  }

  void TearDown() override {
    CurrentStack = SetupStack;
    CurrentStackCount = &SetupStackCount;
    ReplayActive = 0;
    // The stack's memory comes from the logged allocator, which the leak check counts.
    std::vector<int32_t>().swap(stack_);
    memset(TheSource.Treasure, 0, sizeof TheSource.Treasure);
    SmallRules::TearDown();
  }

  // The next decisions take these answers in turn; later ones are drawn. Like the pairs of a
  // record made before an item's tries opened with a pair of their own, they answer the tries
  // one by one.
  void Answer(const std::vector<int32_t>& answers) {
    stack_.clear();
    for (int32_t answer : answers) stack_.insert(stack_.end(), {0, answer});
    stack_.insert(stack_.end(), {0, STACK_END_MARKER, 0});
    count_ = 1;
    CurrentStack = stack_.data();
    CurrentStackCount = &count_;
    ReplayActive = 1;
  }
  // The next item's tries are drawn from the seed, as a recording that asked none of them keeps
  // them.
  void AnswerSealed(int32_t seed) {
    Answer({seed});
    stack_[0] = PAIR_SCOPE | PAIR_SEALED;
  }
  // Every answer was taken, and no decision came after them.
  bool ExactlyAnswered() const { return count_ == stack_.size() - 2; }
  // Every answer was taken; decisions may have come after them.
  bool AllAnswersTaken() const { return count_ + 3 >= stack_.size(); }

  EquipSlot* Slot(int32_t item, int32_t equipType) { return GiveItem(item, equipType); }

 private:
  std::vector<int32_t> stack_;
  uint32_t count_ = 0;
};

// --- Potions ---

struct PotionCase {
  int32_t moneyLeft, level;
  std::vector<int32_t> answers;  // the count, then the bonus
  const char* notes;
  int32_t left;
};

TEST_F(Treasure, PotionsFollowTheMoneyLeftAndTheLevel) {
  const PotionCase cases[] = {
      {30001, 14, {2, 3}, "2 Träkne kritische Wunden heilen (4W8 + 10)\n"_cp, 30001 - 2 * 1150},
      {30001, 15, {1}, "1 Träkne Heilung\n"_cp, 30001 - 5000},
      {30000, 15, {1, 1}, "1 Träkne kritische Wunden heilen (4W8 + 8)\n"_cp, 30000 - 1150},
      {6900, 5, {2, 5}, "2 Träkne schwere Wunden heilen (3W8 + 10)\n"_cp, 6900 - 2 * 700},
      {4200, 5, {1, 4}, "1 Träkne mittelschwere Wunden heilen (2W8 + 7)\n"_cp, 4200 - 350},
      // The largest count a level draws never overspends.
      {2100, 20, {6}, "6 Träkne kleinere Wunden heilen (1W8 + 1)\n"_cp, 2100 - 6 * 100},
      {601, 5, {1}, "1 Träkne kleinere Wunden heilen (1W8 + 1)\n"_cp, 501},
      {600, 20, {}, "", 600},
      {5000, 5, {0}, "", 5000},
  };
  for (const PotionCase& k : cases) {
    c->Notes.Clear();
    c->Level = k.level;
    c->MoneyLeft = k.moneyLeft;
    Answer(k.answers);
    BuyPotions(c);
    EXPECT_STREQ(c->Notes.Text(), k.notes) << k.moneyLeft << " " << k.level;
    EXPECT_EQ(c->MoneyLeft, k.left) << k.moneyLeft << " " << k.level;
    EXPECT_TRUE(ExactlyAnswered()) << k.moneyLeft << " " << k.level;
  }
}

// --- Treasure marks ---

struct MarkCase {
  const char* name;
  int32_t budget;
  std::vector<int32_t> values, pricesPaid, markedBefore;
  std::vector<int32_t> answers;  // the slot draws
  std::vector<int32_t> marked;
  int32_t left;
};

TEST_F(Treasure, ItemsAreMarkedWhileTheyStayBelowTheBudget) {
  const MarkCase cases[] = {
      {"no budget", 0, {0, 5}, {0, 0}, {0, 0}, {1, 1}, {0, 0}, 0},
      // Slot 0 is drawn twice, and the second draw moves on to slot 1.
      {"equal is not below", 1000, {985, 999}, {15, 0}, {0, 0}, {0, 0}, {0, 1}, 1},
      {"marked before still counts", 1000, {2000, 10}, {0, 0}, {1, 0}, {0, 0}, {1, 0}, -1000},
  };
  for (const MarkCase& k : cases) {
    c->EquipCount = 0;
    for (size_t i = 0; i < k.values.size(); i++) {
      EquipSlot* s = Slot(LONGSWORD, WEAPON_KIND);
      s->Value = k.values[i];
      s->PricePaid = k.pricesPaid[i];
      s->Treasure = k.markedBefore[i];
    }
    c->TreasureBudget = k.budget;
    Answer(k.answers);
    DoFinalVals(c);
    for (size_t i = 0; i < k.marked.size(); i++)
      EXPECT_EQ(c->Equipment[i].Treasure, k.marked[i]) << k.name << " " << i;
    EXPECT_EQ(c->TreasureLeft, k.left) << k.name;
    EXPECT_TRUE(ExactlyAnswered()) << k.name;
  }
}

// --- Trade goods ---

TEST_F(Treasure, GoodsStopAtATwentiethOfTheBudget) {
  c->TreasureBudget = 2000;
  c->TreasureLeft = 100;
  c->MoneyLeft = 300;
  Answer({});
  InsertTreasure(c);
  EXPECT_EQ(c->EquipCount, 0);
  EXPECT_EQ(c->MoneyLeft, 300);
  EXPECT_TRUE(ExactlyAnswered());
}

TEST_F(Treasure, ThreeGoodsOfFiftyAreBoughtFromTheCoin) {
  c->TreasureBudget = 1000;
  c->TreasureLeft = 200;
  c->MoneyLeft = 500;
  c->Money = 900;
  // The first good is always tried; then 50 left is a twentieth of the budget.
  Answer({PEARL, 3});
  InsertTreasure(c);
  ASSERT_EQ(c->EquipCount, 1);
  const EquipSlot& s = c->Equipment[0];
  EXPECT_EQ(s.Item, PEARL);
  EXPECT_EQ(s.EquipType, GOODS_KIND);
  EXPECT_EQ(s.Value, 150);
  EXPECT_EQ(s.PricePaid, 0);
  EXPECT_EQ(s.Treasure, 1);
  EXPECT_STREQ(s.Description.Text(), "3 Stück"_cp);
  EXPECT_EQ(c->TreasureLeft, 50);
  EXPECT_EQ(c->MoneyLeft, 350);
  EXPECT_EQ(c->Money, 900);
  EXPECT_TRUE(ExactlyAnswered());
}

TEST_F(Treasure, GoodsBeyondTheMoneyLeftRaiseTheValue) {
  c->TreasureBudget = 1000;
  c->TreasureLeft = 500;
  c->MoneyLeft = 60;
  c->Money = 900;
  Answer({PEARL, 2, NO});
  InsertTreasure(c);
  EXPECT_EQ(c->EquipCount, 1);
  EXPECT_EQ(c->TreasureLeft, 400);
  EXPECT_EQ(c->MoneyLeft, 0);
  EXPECT_EQ(c->Money, 940);
  EXPECT_TRUE(ExactlyAnswered());
}

TEST_F(Treasure, GoodsWithoutAPriceAreNeverBought) {
  TheSource.Equipment[AGATE].Price = 0;
  TheSource.Equipment[PEARL].Price = 0;
  c->TreasureBudget = 1000;
  c->TreasureLeft = 500;
  c->MoneyLeft = 500;
  Answer({});
  InsertTreasure(c);
  EXPECT_EQ(c->EquipCount, 0);
  EXPECT_EQ(c->MoneyLeft, 500);
  EXPECT_TRUE(ExactlyAnswered());
}

TEST_F(Treasure, AGoodComesAtMostInItsAmount) {
  c->TreasureBudget = 1000;
  c->TreasureLeft = 1000;
  c->MoneyLeft = 1000;
  Answer({AGATE, 20, NO});
  InsertTreasure(c);
  EXPECT_EQ(c->Equipment[0].Value, 200);
  EXPECT_TRUE(ExactlyAnswered());
  std::string output = FatalOutputOf([&] {
    c->EquipCount = 0;
    c->TreasureLeft = 1000;
    Answer({AGATE, 21});
    InsertTreasure(c);
  });
  EXPECT_NE(output.find("Inconsistent Reproduction"), std::string::npos) << output;
}

// --- Sale value ---

TEST_F(Treasure, SaleValueOfATreasureSword) {
  EquipSlot* sword = Slot(LONGSWORD, WEAPON_KIND);
  sword->PricePaid = 15;
  sword->Value = 2000;
  sword->Enhencement = 1;
  sword->Treasure = 1;
  EquipSlot* kept = Slot(CHAIN_SHIRT, 1);
  kept->PricePaid = 100;
  kept->Value = 400;
  c->TreasureLeft = 1000;
  Answer({90});
  ComputeSaleValue(c);
  EXPECT_EQ(c->SaleValue, 2707);  // 1000 + 1800 + 7 - 100
  EXPECT_EQ(c->SoldCount, 1);
  EXPECT_EQ(sword->Value, 2015);
  EXPECT_EQ(kept->Value, 500);
  EXPECT_TRUE(ExactlyAnswered());
}

TEST_F(Treasure, SaleValueOfAHugeTreasureIsHeldAtTheLargest) {
  for (int32_t i = 0; i < 3; i++) {
    EquipSlot* s = Slot(RING, 3);
    s->Value = INT32_MAX - 10;
    s->Treasure = 1;
  }
  c->TreasureLeft = 1000;
  Answer({95});
  ComputeSaleValue(c);
  EXPECT_EQ(c->SaleValue, INT32_MAX);
  EXPECT_EQ(c->SoldCount, 0);
}

// --- Treasure items ---

// A treasure of the given money with n items from the record; its Level is the HG.
void MakeGiven(Character* c, int32_t money, int32_t itemsMin, int32_t itemsMax) {
  CreationRecord* r = c->Context.ScratchRecord;
  memset(static_cast<void*>(r), 0, sizeof(CreationRecord));
  r->ItemsMin = itemsMin;
  r->ItemsMax = itemsMax;
  r->TreasureOnly = 1;
  c->Record = r;
  c->TreasureOnly = 1;
  c->Level = 5;
  c->Money = c->MoneyLeft = money;
}

// The answers of an attempt at a ring that gets no effect: no protection, no further effect.
// Worth nothing, it is never taken.
std::vector<int32_t> WorthlessRings(int32_t attempts) {
  std::vector<int32_t> answers;
  for (int32_t i = 0; i < attempts; i++) answers.insert(answers.end(), {RING_KIND, NO, NO});
  return answers;
}

std::vector<int32_t> Joined(std::vector<int32_t> a, const std::vector<int32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// An item's rarity draws come from one recorded draw: the first value that lets the first of
// them, for a record of the given rarity, offer it.
int32_t SeedOffering(uint32_t rare) {
  for (uint32_t seed = 0;; seed++) {
    uint32_t words[ISAAC_SEED_WORDS] = {};
    words[ISAAC_SIZE] = seed;
    IsaacState own;
    IsaacRange(&own, 0, 0, 1, words);
    if (IsaacRange(&own, 0, rare) == 0) return int32_t(seed);
  }
}

struct AttemptCase {
  const char* name;
  int32_t money, items;
  std::vector<int32_t> answers;
  int32_t made, item, enhancement, masterwork, pricePaid, value;
};

TEST_F(Treasure, AnItemIsMadeOnlyWhenItFitsTheMoneyLeftAndAnEnhancedOneIsMasterwork) {
  // A weapon's answers: the draw that the rarities come from (the sword's offers it), the
  // weapon, its enhancement, no further effect, and the enhancement that its unused effect point
  // asks for (there is no effect to choose).
  const int32_t SWORD_RARE = 3;
  const int32_t offered = SeedOffering(SWORD_RARE);
  const AttemptCase cases[] = {
      // "Schätze" is drawn again. The +1 sword is masterwork: 15 + 300, and 2000 for the +1.
      {"a +1 sword that fits exactly",
       2315,
       1,
       {GOODS_KIND, GOODS_KIND, WEAPON_KIND, offered, LONGSWORD, 1, NO, 1},
       1,
       LONGSWORD,
       1,
       1,
       315,
       2000},
      // The chain shirt costs more than there is; attempt 50 takes the dagger as it comes.
      {"a base item beyond the money",
       10,
       1,
       Joined(Joined({ARMOUR_KIND, 0, CHAIN_SHIRT, 0, NO, 0}, WorthlessRings(49)),
              {WEAPON_KIND, 0, DAGGER, 0, NO, 0}),
       1,
       DAGGER,
       0,
       0,
       2,
       0},
      // Attempt 50 does not fit either: the first item and both after it are not made.
      {"nothing fits", 1000, 3, WorthlessRings(51), 0, 0, 0, 0, 0, 0},
  };
  TheSource.Equipment[LONGSWORD].Rare = SWORD_RARE;
  for (const AttemptCase& k : cases) {
    MakeGiven(c, k.money, k.items, k.items);
    Answer(k.answers);
    CreateTreasure(c, 1);
    EXPECT_TRUE(ExactlyAnswered()) << k.name;
    ASSERT_EQ(c->EquipCount, k.made) << k.name;
    const EquipSlot& s = c->Equipment[0];
    int32_t cost = k.made ? k.pricePaid + k.value : 0;
    EXPECT_EQ(c->Money, k.money) << k.name;
    EXPECT_EQ(c->MoneyLeft, k.money - cost) << k.name;
    EXPECT_EQ(c->TreasureLeft, c->MoneyLeft) << k.name;
    if (!k.made) continue;
    EXPECT_EQ(s.Item, k.item) << k.name;
    EXPECT_EQ(s.Enhencement, k.enhancement) << k.name;
    EXPECT_EQ(s.Masterwork, k.masterwork) << k.name;
    EXPECT_EQ(s.PricePaid, k.pricePaid) << k.name;
    EXPECT_EQ(s.Value, k.value) << k.name;
    EXPECT_EQ(s.Critical2, 1) << k.name;
    EXPECT_EQ(s.Treasure, 1) << k.name;
  }
}

TEST_F(Treasure, NamedKindsBecomeTheirRecords) {
  // One effect for every kind, at 1000, beside the extra spells, which every effect script
  // looks for and which weigh nothing here.
  Unset(&TheSource.Effects, &TheSource.EffectsCount);
  SetList(&TheSource.Effects, &TheSource.EffectsCount, {"Flammend", "ZusatzZauber"});
  ListsChanged();
  EffectSource& e = TheSource.Effects[0];
  e.Weapon = e.Armor = e.Shield = e.Helmet = e.Gloves = e.Boots = e.Belt = e.Cloak = e.Ring =
      e.Amulet = e.Westment = e.Bracers = 1;
  e.Multi = e.Cost = 1;
  e.Cost2 = 1000;
  ASSERT_EQ(CompileScriptField("v = 1;", &e.Variable), 0);
  ASSERT_EQ(CompileScriptField(";", &e.EffectScript), 0);
  const int32_t kinds[] = {3, 4, 5, 6, 7, 8, 9, 11, 12, 13};
  const int32_t items[] = {RING, AMULET, CLOAK, BOOTS, BELT, GLOVES, HELM, ARROWS, BRACER, VEST};
  for (int32_t k = 0; k < 10; k++) {
    MakeGiven(c, 1000, 1, 1);
    c->Equipment[0].Clear();
    // Rings, amulets and cloaks are asked about protection first.
    std::vector<int32_t> answers = {kinds[k]};
    if (kinds[k] <= 5) answers.push_back(NO);
    answers.insert(answers.end(), {NO, 0});
    Answer(answers);
    CreateTreasure(c, 1);
    EXPECT_TRUE(ExactlyAnswered()) << kinds[k];
    ASSERT_EQ(c->EquipCount, 1) << kinds[k];
    EXPECT_EQ(c->Equipment[0].EquipType, kinds[k]);
    EXPECT_EQ(c->Equipment[0].Item, items[k]);
    EXPECT_EQ(c->Equipment[0].Value, 1000) << kinds[k];
    EXPECT_EQ(c->Equipment[0].Treasure, 1);
  }
  freeloga(e.Variable);
  freeloga(e.EffectScript);
}

// Tries drawn from a seed take its one answer, whatever they draw: the same seed makes the same
// item again.
TEST_F(Treasure, AnItemsTriesDrawnFromASeedTakeOneAnswer) {
  struct Made {
    int32_t count, item, equipType, enhancement, value, moneyLeft;
    bool operator==(const Made&) const = default;
  };
  auto make = [&](int32_t seed) {
    MakeGiven(c, 5000, 1, 1);
    AnswerSealed(seed);
    CreateTreasure(c, 1);
    EXPECT_TRUE(ExactlyAnswered()) << seed;
    const EquipSlot& s = c->Equipment[0];
    return Made{c->EquipCount, s.Item, s.EquipType, s.Enhencement, s.Value, c->MoneyLeft};
  };
  for (int32_t seed : {1, 2, 3}) EXPECT_TRUE(make(seed) == make(seed)) << seed;
}

struct CountCase {
  std::vector<int32_t> answers;  // the count drawn, then the reduction questions
  int32_t items;
};

TEST_F(Treasure, ManyItemsAreLikelyCut) {
  // A value of 20000 draws 1 to 10 items; above five, each item may end the count.
  const CountCase cases[] = {{{8, YES}, 5},
                             {{8, NO, YES}, 6},
                             {{8, NO, NO, YES}, 7},
                             {{8, NO, NO, NO}, 8},
                             {{10, NO, NO, NO, NO, NO}, 10},
                             {{4}, 4}};
  for (const CountCase& k : cases) {
    MakeGiven(c, 20000, 0, 0);
    Answer(k.answers);
    EXPECT_EQ(TreasureItemCount(c), k.items);
    EXPECT_TRUE(ExactlyAnswered()) << k.items;
  }
  // Drawn by the record: the HG, the value in percent of the table, then the count.
  TheSource.Treasure[3] = 20000;
  CreationRecord* r = c->Context.ScratchRecord;
  r->CRMin = r->CRMax = 3;
  ResetCharacter(c);
  Answer({100, 4});
  CreateTreasure(c, 0);
  EXPECT_TRUE(AllAnswersTaken());
  EXPECT_EQ(c->Level, 3);
  EXPECT_EQ(c->Money, 20000);
  EXPECT_EQ(c->TreasureBudget, 20000);
  EXPECT_LE(c->EquipCount, 4);
  for (int32_t slot = 0; slot < c->EquipCount; slot++)
    EXPECT_EQ(c->Equipment[slot].Treasure, 1) << slot;
}

TEST_F(Treasure, NeverMoreItemsThanSlots) {
  MakeGiven(c, 0, 0, 500);
  Answer({MAX_EQUIP});
  EXPECT_EQ(TreasureItemCount(c), MAX_EQUIP);
  std::string output = FatalOutputOf([&] {
    MakeGiven(c, 0, 0, 500);
    Answer({MAX_EQUIP + 1});
    TreasureItemCount(c);
  });
  EXPECT_NE(output.find("Inconsistent Reproduction"), std::string::npos) << output;
}

// --- A monster's items ---

TEST_F(Treasure, AMonsterTakesItsItemsOutOfItsTreasure) {
  c->CR = 4;
  c->TreasureLeft = 1000;
  c->MoneyLeft = 1500;
  c->Money = 2000;
  // 15 for items, one of them: a sword, which spends the 15 and is taken.
  Answer({15, 1, WEAPON_KIND, 0, LONGSWORD, 0});
  MonsterTreasureItems(c);
  EXPECT_TRUE(AllAnswersTaken());
  ASSERT_EQ(c->EquipCount, 1);
  EXPECT_EQ(c->Equipment[0].Item, LONGSWORD);
  EXPECT_EQ(c->Equipment[0].PricePaid, 15);
  EXPECT_EQ(c->Equipment[0].Treasure, 1);
  EXPECT_EQ(c->TreasureLeft, 985);
  EXPECT_EQ(c->MoneyLeft, 1485);
  EXPECT_EQ(c->Money, 2000);
  const Character* scratch = c->Context.ScratchChar;
  EXPECT_EQ(scratch->EquipCount, 0);
  EXPECT_EQ(scratch->Equipment[0].Item, 0);
  EXPECT_EQ(scratch->Level, 4);
}

TEST_F(Treasure, AMonsterWithItemsOrWithoutCoinTakesNone) {
  c->TreasureLeft = 1000;
  Slot(LONGSWORD, WEAPON_KIND);
  Answer({});
  MonsterTreasureItems(c);
  EXPECT_EQ(c->EquipCount, 1);
  c->EquipCount = 0;
  for (int32_t left : {0, -5}) {
    c->TreasureLeft = left;
    MonsterTreasureItems(c);
    EXPECT_EQ(c->EquipCount, 0);
    EXPECT_EQ(c->TreasureLeft, left);
  }
  EXPECT_TRUE(ExactlyAnswered());
}

// --- Final figures ---

// A level-7 fighter with parts in every figure.
void GiveParts(Character* c) {
  c->BAB = 5;
  c->EpicAttack = 1;
  c->MeleeAttr = 3;
  c->RangedAttr = 2;
  c->SizeAttack = -1;
  c->MeleeOther = 1;
  c->RangedOther = 0;
  c->AttackMod = 1;
  c->DmgMod = 2;
  c->MGE = 6;
  c->Init = 4;
  c->AC = 1;
  c->ACSize = -1;
  c->RWRefBase = 2;
  c->RWWilBase = 4;
  c->RWZaehBase = 6;
  c->EpicSave = 1;
  c->RWRefAttr = 3;
  c->RWWilAttr = -1;
  c->RWZaehAttr = 2;
  c->RWRefMage = 1;
  c->RWZaehRest = 2;
  c->HP = 30;
  c->HPBonus = 5;
  c->MR = 10;
  c->MRBonus = 2;
  c->Attacks = 2;
  c->BonusAttacks = 1;
  c->SpellFailure = 5;
  c->ArmorMalus = 1;
  c->MoneyLeft = -5;
}

struct WeaponCase {
  const char* name;
  int32_t item, attackType, enhancement, masterwork, second, twoHanded, maxStr;
  int32_t mst;
  int32_t attack, damage;
};

TEST_F(Treasure, WeaponTotalsAddTheirParts) {
  // Melee attack 5 + 1 + 3 - 1 + 1 = 9, ranged 5 + 1 + 2 - 1 = 7; the character adds +1/+2.
  const WeaponCase cases[] = {
      {"melee", LONGSWORD, 1, 1, 0, 0, 0, 0, 3, 9 + 1 + 1, 1 + 3 + 2},
      {"second hand", LONGSWORD, 1, 0, 1, 1, 0, 0, 3, 1 + 9 + 1, 1 + 2},
      {"second hand, weak", LONGSWORD, 1, 0, 0, 1, 0, 0, -3, 9 + 1, -1 + 2},
      {"two-handed", LONGSWORD, 1, 0, 0, 0, 1, 0, 3, 9 + 1, 3 + 1 + 2},
      {"bow", LONGBOW, RANGED, 2, 0, 0, 0, 1, 3, 7 + 2 + 1, 2 + 1 + 2},
      // A mighty bow rated above the strength modifier is drawn at -2; a plain bow never is.
      {"bow, weak", LONGBOW, RANGED, 0, 0, 0, 0, 1, -3, 7 + 1 - 2, -3 + 2},
      {"bow rated above the strength", LONGBOW, RANGED, 0, 0, 0, 0, 4, 3, 7 + 1 - 2, 3 + 2},
      {"bow rated at the strength", LONGBOW, RANGED, 0, 0, 0, 0, 3, 3, 7 + 1, 3 + 2},
      {"plain bow, weak", LONGBOW, RANGED, 0, 0, 0, 0, 0, -3, 7 + 1, -3 + 2},
      {"crossbow", CROSSBOW, RANGED, 0, 0, 0, 0, 0, 3, 7 + 1, 2},
      {"thrown", DAGGER, RANGED, 0, 0, 0, 0, 0, 3, 7 + 1, 3 + 2},
      {"thrown, weak", DAGGER, RANGED, 0, 0, 0, 0, 0, -3, 7 + 1, -3 + 2},
      {"thrown, +5 with Str +6", DAGGER, RANGED, 5, 0, 0, 0, 0, 6, 7 + 5 + 1, 5 + 6 + 2},
      {"thrown, second hand", DAGGER, RANGED, 0, 0, 1, 0, 0, 3, 7 + 1, 1 + 2},
      {"thrown, second hand, weak", DAGGER, RANGED, 0, 0, 1, 0, 0, -3, 7 + 1, -1 + 2},
  };
  for (const WeaponCase& k : cases) {
    c->EquipCount = 0;
    GiveParts(c);
    c->MST = k.mst;
    EquipSlot* s = Slot(k.item, WEAPON_KIND);
    s->eAttackType = k.attackType;
    s->Enhencement = k.enhancement;
    s->Masterwork = k.masterwork;
    s->eTwoWeaponSecond = k.second;
    s->TwoHanded = k.twoHanded;
    s->MaxStr = k.maxStr;
    CalculateFinalValues(c, 0);
    EXPECT_EQ(s->AttackTotal, k.attack) << k.name;
    EXPECT_EQ(s->DamageTotal, k.damage) << k.name;
  }
}

TEST_F(Treasure, AClassRaisesTheWeaponsOfItsGroupToHalfItsLevel) {
  GiveParts(c);
  GiveClass(FIGHTER, 7);
  TheSource.Chars[FIGHTER].NaturalEnhence = 1;
  TheSource.Chars[FIGHTER].ForceWeaponType = BOW_GROUP;
  EquipSlot* bow = Slot(LONGBOW, WEAPON_KIND);
  bow->eAttackType = RANGED;
  bow->KeptEnh = 1;
  EquipSlot* sword = Slot(LONGSWORD, WEAPON_KIND);
  EquipSlot* strong = Slot(LONGBOW, WEAPON_KIND);
  strong->eAttackType = RANGED;
  strong->KeptEnh = 4;
  CalculateFinalValues(c, 0);
  EXPECT_EQ(bow->AttackTotal, 7 + 1 + 3);  // half of 7 is 4, one of it kept
  EXPECT_EQ(bow->DamageTotal, 2 + 3);
  EXPECT_EQ(sword->AttackTotal, 9 + 1);
  EXPECT_EQ(strong->AttackTotal, 7 + 1);
}

TEST_F(Treasure, DefencesAndFiguresAddTheirParts) {
  GiveParts(c);
  EquipSlot* armour = Slot(CHAIN_SHIRT, 1);
  armour->EqAC = 4;
  armour->Enhencement = 1;
  armour->EqMaxDex = 4;
  armour->eMalus = 2;
  armour->Masterwork = 1;
  armour->eSpellFailure = 20;
  EquipSlot* shield = Slot(TOWER_SHIELD, 2);
  shield->EqAC = 4;
  shield->eMalus = 10;
  shield->eSpellFailure = 50;
  EquipSlot* small = Slot(TOWER_SHIELD, 2);
  small->EqAC = 1;
  small->Enhencement = 1;
  CalculateFinalValues(c, 0);
  EXPECT_EQ(c->ACArmor, 5);
  EXPECT_EQ(c->ACShield, 4);
  EXPECT_EQ(c->MaxDex, 4);
  EXPECT_EQ(c->ACDex, 4);
  EXPECT_EQ(c->ACTotal, 5 + 4 + 1 + 4 - 1 + 10);
  EXPECT_EQ(armour->MalusTotal, 1);
  EXPECT_EQ(c->ArmorMalusTotal, 1 + 1 + 10);
  EXPECT_EQ(c->SpellFailureTotal, 5 + 20 + 50);
  EXPECT_EQ(c->RWRef, 2 + 1 + 3 + 1);
  EXPECT_EQ(c->RWWil, 4 + 1 - 1);
  EXPECT_EQ(c->RWZaeh, 6 + 1 + 2 + 2);
  EXPECT_EQ(c->InitDex, 6);
  EXPECT_EQ(c->Initiative, 10);
  EXPECT_EQ(c->HPTotal, 35);
  EXPECT_EQ(c->SR, 12);
  EXPECT_EQ(c->AttacksTotal, 3);
  EXPECT_EQ(c->MoneyLeft, 0);
}

TEST_F(Treasure, WithoutArmourTheDexterityCounts) {
  GiveParts(c);
  CalculateFinalValues(c, 0);
  EXPECT_EQ(c->MaxDex, NO_DEX_LIMIT);
  EXPECT_EQ(c->ACDex, 6);
  EXPECT_EQ(c->ACTotal, 6 + 1 - 1 + 10);
}

struct WornCase {
  int32_t ownItems;
  int32_t armour, shield, maxDex, spellFailure;
};

// Until the creation has counted the creature's own items every slot is its own; afterwards the
// treasure behind them is carried, not worn, and a worn item counts whatever its treasure mark
// says.
TEST_F(Treasure, OnlyTheCreaturesOwnSlotsAreWorn) {
  const WornCase cases[] = {{OWN_ITEMS_UNCOUNTED, 8, 4, 1, 5 + 20 + 40 + 50}, {1, 4, 0, 5, 5 + 20}};
  for (const WornCase& k : cases) {
    ResetCharacter(c);
    GiveParts(c);
    EquipSlot* worn = Slot(CHAIN_SHIRT, 1);
    worn->EqAC = 4;
    worn->EqMaxDex = 5;
    worn->eSpellFailure = 20;
    worn->Treasure = 1;
    EquipSlot* carried = Slot(CHAIN_SHIRT, 1);
    carried->EqAC = 8;
    carried->EqMaxDex = 1;
    carried->eSpellFailure = 40;
    EquipSlot* shield = Slot(TOWER_SHIELD, 2);
    shield->EqAC = 4;
    shield->eSpellFailure = 50;
    c->OwnItemCount = k.ownItems;
    CalculateFinalValues(c, 0);
    EXPECT_EQ(c->ACArmor, k.armour) << k.ownItems;
    EXPECT_EQ(c->ACShield, k.shield) << k.ownItems;
    EXPECT_EQ(c->MaxDex, k.maxDex) << k.ownItems;
    EXPECT_EQ(c->SpellFailureTotal, k.spellFailure) << k.ownItems;
    EXPECT_EQ(c->ACTotal, k.armour + k.maxDex + 1 + k.shield - 1 + 10) << k.ownItems;
  }
}

TEST_F(Treasure, TheFinalRunBuysPotionsThenMarksTheTreasure) {
  GiveParts(c);
  c->Level = 5;
  c->MoneyLeft = 700;
  c->TreasureBudget = 100;
  Slot(RING, 3)->Value = 10;
  // One potion; a single item needs no draw.
  Answer({1});
  CalculateFinalValues(c, 1);
  EXPECT_STREQ(c->Notes.Text(), "1 Träkne kleinere Wunden heilen (1W8 + 1)\n"_cp);
  EXPECT_EQ(c->MoneyLeft, 600);
  EXPECT_EQ(c->Equipment[0].Treasure, 1);
  EXPECT_EQ(c->TreasureLeft, 90);
  EXPECT_TRUE(ExactlyAnswered());
}

TEST_F(Treasure, RecomputingWithoutTheFinalFlagChangesNothing) {
  GiveParts(c);
  c->MST = 3;
  EquipSlot* bow = Slot(LONGBOW, WEAPON_KIND);
  bow->eAttackType = RANGED;
  bow->Enhencement = 1;
  Slot(CHAIN_SHIRT, 1)->EqAC = 4;
  Slot(TOWER_SHIELD, 2)->EqAC = 2;
  c->MoneyLeft = 50000;
  c->Level = 20;
  Answer({});
  CalculateFinalValues(c, 0);
  std::string first(reinterpret_cast<const char*>(c), sizeof(Character));
  CalculateFinalValues(c, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(c), sizeof(Character)), first);
  // Nothing was bought or drawn.
  EXPECT_EQ(c->MoneyLeft, 50000);
  EXPECT_TRUE(ExactlyAnswered());
}

}  // namespace
