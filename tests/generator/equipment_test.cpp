// The equipment rules: the attack style menu, the purchase and pricing rules of weapons, armour,
// bracers and materials, and the presence roll of wondrous items. Random decisions are
// answered from a replayed stack; what follows the answers draws on.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "generator/generator.h"
#include "random/creation_record.h"
#include "ruledb/source.h"
#include "tests/base/fatal_output.h"
#include "tests/generator/generator_test_support.h"

namespace {

using namespace ZUV_RT;

// The equipment list of these tests, by index, with every item that the rules name.
enum Item {
  DAGGER_ITEM,
  LONGSWORD_ITEM,
  BREASTPLATE,
  FULL_PLATE,
  SHIELD,
  BRACERS,
  AMULET,
  ROBE,
  ELVEN_CHAIN,
  CHAIN_SHIRT_ITEM,
  CLOTHES,
  RING,
  GLOVES,
  BOOTS,
  CLOAK,
  BELT,
  HELMET,
  VEST,
  ARROWS,
  BUCKLER,
  COMPOSITE_BOW,
  ITEMS
};
constexpr int32_t HALF_ELF = 4;
// RandYesNo's answer no.
constexpr int32_t NO = 0;

class EquipmentTest : public SmallRules {
 protected:
  void SetUp() override {
    SmallRules::SetUp();
    AddItemBonusTypes();
    DeleteOwnContextCharacter(c);
    Unset(&TheSource.Equipment, &TheSource.EquipmentCount);
    SetList(&TheSource.Equipment, &TheSource.EquipmentCount,
            {"Dolch",
             "Langschwert",
             "Brustplatte",
             "Ritterrüstung"_cp,
             "Turmschild",
             "Armreif",
             "Amulett",
             "Magierrobe",
             "Elfenkettenhemd",
             "Kettenhemd",
             "Kleidung",
             "Ring",
             "Handschuhe",
             "Stiefel",
             "Umhang",
             "Gürtel"_cp,
             "Helm",
             "Weste",
             "Pfeile",
             "Tartsche",
             "MächtigerKompositLangbogen"_cp});
    const int32_t types[ITEMS] = {EQUIP_WEAPON,
                                  EQUIP_WEAPON,
                                  EQUIP_ARMOUR,
                                  EQUIP_ARMOUR,
                                  EQUIP_SHIELD,
                                  EQUIP_BRACERS,
                                  EQUIP_AMULET,
                                  EQUIP_ARMOUR,
                                  EQUIP_ARMOUR,
                                  EQUIP_ARMOUR,
                                  EQUIP_ARMOUR,
                                  3,
                                  8,
                                  6,
                                  5,
                                  7,
                                  9,
                                  13};
    for (int32_t i = 0; i < ITEMS; i++) TheSource.Equipment[i].EquipType = types[i];
    TheSource.Equipment[ROBE].Price = 75000;
    TheSource.Equipment[COMPOSITE_BOW].Price = 100;
    TheSource.Equipment[COMPOSITE_BOW].AttackType = KIND_RANGED;
    // The half-elves, whom the elven chain asks about.
    Unset(&TheSource.Races, &TheSource.RacesCount);
    SetList(&TheSource.Races, &TheSource.RacesCount,
            {"Mensch", "Elf", "Zwerg", "Halbork", "Halbelf"});
    TheSource.Equipment[LONGSWORD_ITEM].Damage1 = 1;
    TheSource.Equipment[LONGSWORD_ITEM].Damage2 = 8;
    TheSource.Equipment[DAGGER_ITEM].Damage1 = 1;
    TheSource.Equipment[DAGGER_ITEM].Damage2 = 4;
    TheSource.Equipment[BREASTPLATE].Type = 1;
    TheSource.Equipment[FULL_PLATE].Type = 2;
    for (int32_t i = 0; i < TheSource.CharsCount; i++) TheSource.Chars[i].ForceWeapon = -1;
    c = NewOwnContextCharacter(0);
    ReproduceMode = 0;
    IsaacPath = 0;
    ChooseAll = ChooseAllSetting = 0;
  }
  void TearDown() override {
    CurrentStack = SetupStack;
    CurrentStackCount = &SetupStackCount;
    SetupStackCount = 0;
    ReplayActive = 0;
    ChooseAll = ChooseAllSetting = 0;
    SmallRules::TearDown();
  }

  // Runs the call with its first decisions answered in turn and the rest drawn; every answer
  // must be used. Returns whether no decision came after them.
  template <typename Call>
  bool Answered(const std::vector<int32_t>& answers, Call call) {
    std::vector<int32_t> stack;
    for (int32_t answer : answers) stack.insert(stack.end(), {0, answer});
    stack.insert(stack.end(), {0, STACK_END_MARKER, 0});
    uint32_t count = 1;
    CurrentStack = stack.data();
    CurrentStackCount = &count;
    ReplayActive = 1;
    call();
    // A decision after the answers steps back onto the end marker's flag word.
    EXPECT_GE(count, 2 * answers.size()) << "answers left";
    CurrentStack = SetupStack;
    CurrentStackCount = &SetupStackCount;
    ReplayActive = 0;
    return count == 2 * answers.size() + 1;
  }

  EquipSlot* Bought(int32_t item) {
    FillEquipSlot(c, item, c->EquipCount, 0);
    return &c->Equipment[c->EquipCount++];
  }

  void SetMoney(int32_t money, int32_t left) {
    c->Money = money;
    c->MoneyLeft = left;
  }
};

TEST_F(EquipmentTest, TheStyleMenuFollowsTheClassTheScoresAndTheSecondDraw) {
  struct Case {
    const char* what;
    int32_t noEq, strength, dexterity;
    std::vector<int32_t> answers;
    int32_t style, style2;
  } cases[] = {
      {"a monk fights with its fists", NOEQ_UNARMED, 10, 10, {1}, 0, 0},
      {"a monk may still take a weapon", NOEQ_UNARMED, 10, 10, {0, 0}, 0, 0},
      {"equal scores draw from the short menu", 0, 14, 14, {7, 2, 0}, 2, 0},
      {"the better dexterity shoots", 0, 14, 15, {8, 3, 1}, 4, 1},
      {"any secondary style of a melee fighter is ranged", 0, 14, 14, {1, 4}, 1, 4},
      {"the class's preferred style", 0, 10, 10, {5, 0}, 3, 0},
      {"the last entry is a second chance of two hands", 0, 10, 10, {11, 0}, 3, 0},
  };
  for (const Case& k : cases) {
    c->ClassCount = 0;
    GiveClass(FIGHTER, 3);
    TheSource.Chars[FIGHTER].NoEq = k.noEq;
    TheSource.Chars[FIGHTER].Attack = 3;
    c->ST = k.strength;
    c->GE = k.dexterity;
    Answered(k.answers, [&] { ChooseAttackStyle(c); });
    EXPECT_EQ(c->AttackStyle, k.style) << k.what;
    EXPECT_EQ(c->AttackStyle2, k.style2) << k.what;
  }
}

TEST_F(EquipmentTest, AForcedAttackStyleIsNotDrawn) {
  GiveClass(WIZARD, 2);
  GiveClass(FIGHTER, 1);
  TheSource.Chars[FIGHTER].ForceAttack = 1;
  TheSource.Chars[FIGHTER].Attack = 4;
  Answered({2, 3}, [&] { ChooseAttackStyle(c); });
  EXPECT_EQ(c->AttackStyle, 4);
  EXPECT_EQ(c->AttackStyle2, 3);
}

TEST_F(EquipmentTest, StyleNamesAndAnUnknownStyle) {
  char name[ATTACK_STYLE_NAME_SIZE] = "alt";
  EXPECT_STREQ(AttackStyleName(2, name), "Zwei Waffen");
  EXPECT_STREQ(AttackStyleName(0, name), "");
  EXPECT_STREQ(AttackStyleName(5, name), "Monster: Natürlich"_cp);
  EXPECT_STREQ(AttackStyleName(6, name), "");
  EXPECT_STREQ(AttackStyleName(-1, name), "");
}

// -6/-10, or -4/-8 when the off-hand weapon is light (its record's Size below 0), whatever the
// main hand holds; the slot's own Size does not decide it.
TEST_F(EquipmentTest, TwoWeaponsPayForBothHandsAndLessForALightOffHand) {
  struct Case {
    const char* what;
    int32_t firstItem, secondItem, first, second;
  } cases[] = {
      {"two one-handed weapons", LONGSWORD_ITEM, LONGSWORD_ITEM, -6, -10},
      {"a light off hand", LONGSWORD_ITEM, DAGGER_ITEM, -4, -8},
      {"two light weapons", DAGGER_ITEM, DAGGER_ITEM, -4, -8},
      {"a light main hand only", DAGGER_ITEM, LONGSWORD_ITEM, -6, -10},
  };
  TheSource.Equipment[DAGGER_ITEM].Size = -1;
  for (const Case& k : cases) {
    EquipSlot first, second;
    first.Item = k.firstItem;
    second.Item = k.secondItem;
    // Sizes of the slots that would mislead a rule reading them.
    first.Size = second.Size = k.secondItem == DAGGER_ITEM ? 0 : -1;
    ApplyTwoWeaponPenalties(&first, &first, false);
    ApplyTwoWeaponPenalties(&first, &second, true);
    EXPECT_EQ(first.eAttackBonus, k.first) << k.what;
    EXPECT_EQ(second.eAttackBonus, k.second) << k.what;
    EXPECT_EQ(first.eTwoWeapon + second.eTwoWeapon, 2);
    EXPECT_EQ(first.eTwoWeaponSecond, 0);
    EXPECT_EQ(second.eTwoWeaponSecond, 1);
  }
}

TEST_F(EquipmentTest, NaturalEnhancementModes) {
  struct Case {
    int32_t enhancement, mode, kept, free;
  } cases[] = {{3, NATURAL_CLASS_HANDLES, 0, 0},
               {3, NATURAL_ONE_AND_EFFECTS, 1, 2},
               {0, NATURAL_ONE_AND_EFFECTS, 1, 0},  // no negative effect points
               {3, NATURAL_KEEP, 3, 0}};
  for (const Case& k : cases) {
    EquipSlot s;
    s.Enhencement = k.enhancement;
    TakeNaturalEnhancement(&s, k.mode);
    EXPECT_EQ(s.Enhencement, k.kept) << k.mode;
    EXPECT_EQ(s.KeptEnh, k.kept) << k.mode;
    EXPECT_EQ(s.FreePoints, k.free) << k.mode;
  }
}

TEST_F(EquipmentTest, AShortPurseBuysNoMasterworkQuality) {
  GiveClass(FIGHTER, 10);
  c->Level = 10;
  SetMoney(1000, 299);
  EquipSlot* s = Bought(LONGSWORD_ITEM);
  EXPECT_EQ(BuyEnhancement(c, 0, 300, 0, 1), 0);
  EXPECT_EQ(s->Enhencement, 0);
  EXPECT_EQ(s->Masterwork, 0);
  EXPECT_EQ(c->MoneyLeft, 299);
}

TEST_F(EquipmentTest, AnEnhancementIsLoweredToWhatTheMoneyLeftPaysWithMasterwork) {
  // No specific item, then the enhancement drawn; a weapon's +n costs 2000 n², armour's 1000 n².
  struct Case {
    int32_t item, masterwork, left, draw, enhancement;
  } cases[] = {
      {LONGSWORD_ITEM, 300, 300 + 18000, 3, 3}, {LONGSWORD_ITEM, 300, 300 + 17999, 3, 2},
      {LONGSWORD_ITEM, 300, 300 + 2000, 3, 1},  {LONGSWORD_ITEM, 300, 300 + 1999, 3, 0},
      {BREASTPLATE, 150, 150 + 4000, 2, 2},     {BREASTPLATE, 150, 150 + 3999, 2, 1},
      {SHIELD, 150, 150 + 999, 1, 0},
  };
  GiveClass(FIGHTER, 12);
  c->Level = 12;
  for (const Case& k : cases) {
    c->EquipCount = 0;
    SetMoney(100000, k.left);
    EquipSlot* s = Bought(k.item);
    // Lowered to 0 it stays masterwork: no second draw decides that.
    EXPECT_TRUE(Answered({NO, k.draw}, [&] { BuyEnhancement(c, 0, k.masterwork, 0, 1); }))
        << k.item << " " << k.left;
    EXPECT_EQ(s->Enhencement, k.enhancement) << k.item << " " << k.left;
    EXPECT_EQ(s->Masterwork, 1) << k.item << " " << k.left;
    EXPECT_EQ(s->PricePaid, k.masterwork) << k.item << " " << k.left;
    EXPECT_EQ(c->MoneyLeft, k.left - k.masterwork) << k.item << " " << k.left;
    EXPECT_EQ(c->Money, 100000);
  }
}

TEST_F(EquipmentTest, BracersAreCappedAtPlus8AndLoweredToTheMoneyLeft) {
  struct Case {
    int32_t left, bonus;
  } cases[] = {{64000, 8}, {63999, 7}, {999, 0}};
  for (const Case& k : cases) {
    ResetCharacter(c);
    SetMoney(100000, k.left);
    c->AC = 1;
    EquipSlot* s = &c->Equipment[c->EquipCount++];
    // Bracers without a bonus are not bought: the slot stays as it was.
    EXPECT_EQ(GiveACBracers(c, s, 10), k.bonus > 0) << k.left;
    EXPECT_EQ(c->AC, 1 + k.bonus) << k.left;
    EXPECT_EQ(c->MoneyLeft, k.left - 1000 * k.bonus * k.bonus) << k.left;
    if (k.bonus == 0) {
      EXPECT_EQ(s->EquipType, 0);
      EXPECT_STREQ(s->Description.Text(), "");
      continue;
    }
    EXPECT_EQ(s->Value, 1000 * k.bonus * k.bonus) << k.left;
    EXPECT_EQ(s->PricePaid, 0);
    EXPECT_EQ(s->EquipType, EQUIP_BRACERS);
    EXPECT_EQ(s->Item, BRACERS);
    EXPECT_EQ(s->Description.Text(), "RK-Armbänder +"_cp + std::to_string(k.bonus));
    EXPECT_EQ(c->AC, 1 + k.bonus) << k.left;
    EXPECT_EQ(c->MoneyLeft, k.left - s->Value) << k.left;
    EXPECT_EQ(c->Money, 100000);
  }
}

// The bracers' bonus is an armour bonus: another one counts only with what it adds above it,
// while untyped armour class adds in full.
TEST_F(EquipmentTest, BracersAndOtherArmourBonusesCountOnlyTheBest) {
  SetMoney(100000, 100000);
  c->AC = 2;
  GiveACBracers(c, &c->Equipment[c->EquipCount++], 3);
  EXPECT_EQ(c->AC, 5);
  AddBonus(c, &c->AC, 2, ARMOUR_BONUS, "Armreif");
  EXPECT_EQ(c->AC, 5);
  AddBonus(c, &c->AC, 5, ARMOUR_BONUS, "Weste");
  EXPECT_EQ(c->AC, 7);
}

TEST_F(EquipmentTest, MithrilHeavyArmourCostsNineThousandAndCountsAsMedium) {
  SetMoney(20000, 10000);
  EquipSlot* s = Bought(FULL_PLATE);
  s->eMalus = 6;
  s->EqMaxDex = 1;
  s->eSpellFailure = 35;
  BuyMithril(c, s);
  EXPECT_EQ(s->Mithril, 1);
  EXPECT_EQ(s->Type, 1);
  EXPECT_EQ(s->PricePaid, 9000);
  EXPECT_EQ(c->MoneyLeft, 1000);
  EXPECT_EQ(s->eMalus, 3);
  EXPECT_EQ(s->EqMaxDex, 3);
  EXPECT_EQ(s->eSpellFailure, 25);

  // Without the money nothing changes, unless the user chooses everything: then the shortfall
  // raises the value.
  EquipSlot* poor = Bought(FULL_PLATE);
  BuyMithril(c, poor);
  EXPECT_EQ(poor->Mithril, 0);
  EXPECT_EQ(c->MoneyLeft, 1000);
  ChooseAll = 1;
  BuyMithril(c, poor);
  EXPECT_EQ(poor->Mithril, 1);
  EXPECT_EQ(c->MoneyLeft, 0);
  EXPECT_EQ(c->Money, 28000);
}

TEST_F(EquipmentTest, MediumArmourSlowsAllButDwarvesAndMithrilGivesTheSpeedBack) {
  struct Case {
    int32_t race, item;
    float speed, slowed, mithril;
  } cases[] = {
      {HUMAN, BREASTPLATE, 9, 6, 9},       {DWARF, BREASTPLATE, 6, 6, 6},
      {HUMAN, FULL_PLATE, 9, 6, 6},        {HUMAN, BREASTPLATE, 6, 4.5f, 6},
      {HUMAN, BREASTPLATE, 4.5f, 3, 4.5f},
  };
  for (const Case& k : cases) {
    c->Race = k.race;
    c->Range = k.speed;
    SetMoney(100000, 100000);
    EquipSlot* s = Bought(k.item);
    SlowInArmour(c, s);
    EXPECT_FLOAT_EQ(c->Range, k.slowed) << k.race << " " << k.speed;
    BuyMithril(c, s);
    EXPECT_FLOAT_EQ(c->Range, k.mithril) << k.race << " " << k.speed;
  }
}

// Adamantine armour reduces damage by 1, 2 or 3 points by its grade and adds no armour class;
// a shield of it gains nothing.
TEST_F(EquipmentTest, AdamantineByItemAndMoney) {
  struct Case {
    const char* what;
    int32_t item, enhancement, money;
    int32_t paid, damage;
    const char* note;
  } cases[] = {
      {"a longsword needs 9000", LONGSWORD_ITEM, 0, 9000, 9000, 2, ""},
      {"a longsword with 8999 gets none", LONGSWORD_ITEM, 0, 8999, 0, 0, ""},
      {"a dagger needs 3000", DAGGER_ITEM, 0, 3000, 3000, 1, ""},
      {"light armour", CHAIN_SHIRT_ITEM, 0, 2000, 2000, 0, "Schadensreduzierung 1/-"},
      {"medium armour", BREASTPLATE, 0, 5000, 5000, 0, "Schadensreduzierung 2/-"},
      {"heavy armour +1", FULL_PLATE, 1, 10000, 10000, 0, "Schadensreduzierung 3/-"},
      {"heavy armour with 9999 gets none", FULL_PLATE, 0, 9999, 0, 0, ""},
      {"a shield", SHIELD, 0, 2000, 2000, 0, ""},
  };
  for (const Case& k : cases) {
    SetMoney(k.money, k.money);
    EquipSlot* s = Bought(k.item);
    s->EqAC = 4;
    s->Enhencement = k.enhancement;
    BuyAdamantine(c, s);
    EXPECT_EQ(s->PricePaid, k.paid) << k.what;
    EXPECT_EQ(c->MoneyLeft, k.money - k.paid) << k.what;
    EXPECT_EQ(s->Damage3, k.damage) << k.what;
    EXPECT_EQ(s->EqAC, 4) << k.what;
    EXPECT_STREQ(s->Description.Text(), k.note) << k.what;
    EXPECT_EQ(s->Adamantine, k.paid != 0) << k.what;
  }
}

// A mithril or adamantine item is masterwork by its material: the masterwork price already paid
// counts towards the material's, so that the base item and the material are all it costs.
TEST_F(EquipmentTest, AMaterialTakesTheMasterworkPriceAlreadyPaid) {
  struct Case {
    const char* what;
    int32_t item;
    bool mithril;
    int32_t masterwork, money, paid;
  } cases[] = {
      {"mithril full plate", FULL_PLATE, true, 150, 8850, 9000},
      {"mithril full plate with 8849 gets none", FULL_PLATE, true, 150, 8849, 150},
      {"a mithril shield", SHIELD, true, 150, 850, 1000},
      {"adamantine breastplate", BREASTPLATE, false, 150, 4850, 5000},
      {"an adamantine longsword", LONGSWORD_ITEM, false, 300, 8700, 9000},
      {"an adamantine dagger with 2699 gets none", DAGGER_ITEM, false, 300, 2699, 300},
  };
  for (const Case& k : cases) {
    SetMoney(k.money, k.money);
    EquipSlot* s = Bought(k.item);
    s->Masterwork = 1;
    s->PricePaid = k.masterwork;
    EXPECT_EQ(MasterworkPrice(*s), k.masterwork) << k.what;
    if (k.mithril)
      BuyMithril(c, s);
    else
      BuyAdamantine(c, s);
    EXPECT_EQ(s->PricePaid, k.paid) << k.what;
    EXPECT_EQ(c->MoneyLeft, k.money - (k.paid - k.masterwork)) << k.what;
    EXPECT_EQ(c->Money, k.money) << k.what;
  }
}

TEST_F(EquipmentTest, APoorCharactersAmuletNeedsEveryRollBelowItsLevelsMark) {
  // Level 1 marks 3, level 20 marks 14 (the square root of ten times the level).
  struct Case {
    int32_t level, roll;
    bool present;
  } cases[] = {{1, 2, true}, {1, 3, false}, {20, 13, true}, {20, 14, false}};
  for (const Case& k : cases) {
    c->EquipCount = 0;
    c->Level = k.level;
    // Below Money / 2: no coin toss; enough for whatever magic the amulet draws.
    SetMoney(1000000, 100000);
    // A present item's own decisions follow the roll and draw on.
    Answered({k.roll}, [&] { AddWondrousItem(c, 2, 1, "Amulett", EQUIP_AMULET); });
    ASSERT_EQ(c->EquipCount, k.present ? 1 : 0) << k.level << " " << k.roll;
    if (k.present) {
      EXPECT_EQ(c->Equipment[0].Item, AMULET);
      EXPECT_EQ(c->Equipment[0].EquipType, EQUIP_AMULET);
    }
  }
}

TEST_F(EquipmentTest, ARichCharacterTossesACoinFirst) {
  c->Level = 1;
  SetMoney(1000, 600);
  Answered({0, 5}, [&] { AddWondrousItem(c, 2, 1, "Amulett", EQUIP_AMULET); });
  EXPECT_EQ(c->EquipCount, 0);
}

// An arcane class without armour: the robe, or bracers when the robe is beyond its money; the
// elven chain for elves and half-elves, for others only on a 4, else bracers. The decisions
// after the choice draw on.
TEST_F(EquipmentTest, AnArcaneClassTakesARobeBracersOrTheElvenChain) {
  struct Case {
    const char* what;
    int32_t race, money;
    std::vector<int32_t> answers;  // after the budget, no armour and the arcane question
    int32_t item, equipType;
  } cases[] = {
      {"the robe", HUMAN, 75000, {0}, ROBE, EQUIP_ARMOUR},
      {"a robe beyond the money gives bracers", HUMAN, 74999, {0, 5, 5}, BRACERS, EQUIP_BRACERS},
      {"an elf's chain", ELF, 0, {2}, ELVEN_CHAIN, EQUIP_ARMOUR},
      {"a half-elf's chain", HALF_ELF, 0, {2}, ELVEN_CHAIN, EQUIP_ARMOUR},
      {"a human's chain on a 4", HUMAN, 0, {2, 4}, ELVEN_CHAIN, EQUIP_ARMOUR},
      {"a human's bracers on a 3", HUMAN, 64000, {2, 3, 5, 5}, BRACERS, EQUIP_BRACERS},
  };
  TheSource.Chars[WIZARD].NoEq = NOEQ_ARCANE;
  for (const Case& k : cases) {
    // A fresh character each time: the bracers' armour bonus of the last case is gone.
    ResetCharacter(c);
    GiveClass(WIZARD, 5);
    c->Level = 5;
    c->CR = 5;
    c->Race = k.race;
    // Enough protection items taken: no wondrous item adds to the AC the bracers give.
    c->ProtectionTaken = 4;
    TheSource.StartMoney[5] = k.money;
    std::vector<int32_t> answers = {100, 1, 1};
    answers.insert(answers.end(), k.answers.begin(), k.answers.end());
    Answered(answers, [&] { GenerateEquipment(c); });
    ASSERT_GE(c->EquipCount, 1) << k.what;
    EXPECT_EQ(c->Equipment[0].Item, k.item) << k.what;
    EXPECT_EQ(c->Equipment[0].EquipType, k.equipType) << k.what;
    if (k.item != BRACERS) continue;
    EXPECT_EQ(c->Equipment[0].Value, 64000) << k.what;
    EXPECT_EQ(c->AC, 8) << k.what;
  }
}

// A composite bow's strength rating costs 100 a point: with 99 left after the bow there is
// none, with 100 one point. The bow is forced, so only the budget is a decision before it.
TEST_F(EquipmentTest, ACompositeBowsRatingNeedsAHundredLeft) {
  struct Case {
    int32_t left, rating;
  } cases[] = {{99, 0}, {100, 1}};
  GiveClass(FIGHTER, 5);
  TheSource.Chars[FIGHTER].ForceWeapon = COMPOSITE_BOW;
  c->Level = 5;
  c->CR = 5;
  c->AttackStyle = ATTACK_STYLE_RANGED;
  for (const Case& k : cases) {
    for (int32_t slot = 0; slot < c->EquipCount; slot++) c->Equipment[slot].Clear();
    TheSource.StartMoney[5] = 100 + k.left;
    Answered({100}, [&] { GenerateEquipment(c); });
    const EquipSlot& bow = c->Equipment[0];
    ASSERT_EQ(bow.Item, COMPOSITE_BOW) << k.left;
    EXPECT_EQ(bow.MaxStr, k.rating) << k.left;
    EXPECT_EQ(bow.PricePaid, 100 + 100 * k.rating) << k.left;
    EXPECT_EQ(bow.Primary, 1) << k.left;
  }
}

// From level 6 on a ranged fighter in regular armour always takes the buckler, unless one of
// its classes shuns metal.
TEST_F(EquipmentTest, ARangedFighterTakesABucklerUnlessAClassShunsMetal) {
  GiveClass(FIGHTER, 6);
  TheSource.Chars[FIGHTER].ForceWeapon = COMPOSITE_BOW;
  c->Level = 6;
  c->CR = 5;
  c->AttackStyle = ATTACK_STYLE_RANGED;
  TheSource.StartMoney[5] = 100;
  for (int32_t noMetal = 0; noMetal <= 1; noMetal++) {
    TheSource.Chars[FIGHTER].NoMetal = noMetal;
    for (int32_t slot = 0; slot < c->EquipCount; slot++) c->Equipment[slot].Clear();
    GenerateEquipment(c);
    int32_t bucklers = 0;
    for (int32_t slot = 0; slot < c->EquipCount; slot++)
      bucklers += c->Equipment[slot].Item == BUCKLER;
    EXPECT_EQ(bucklers, 1 - noMetal) << noMetal;
  }
}

TEST_F(EquipmentTest, The129thItemEndsTheProgram) {
  std::string out = FatalOutputOf([&] { FillEquipSlot(c, DAGGER_ITEM, MAX_EQUIP, 1); });
  EXPECT_NE(out.find("Equipment Array Overflow, Increase MAX_EQUIP!"), std::string::npos);
}

}  // namespace
