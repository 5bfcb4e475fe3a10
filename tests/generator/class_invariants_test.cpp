// Characters and treasures of the shipped data, a thousand per HG band, seeded as the benchmark
// seeds its threads: whatever the draws, the classes, scores, hit points, bought equipment and
// final figures keep the rules' bounds, and a treasure's value keeps to the treasure table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/cp1252_literal.h"
#include "base/run_state.h"
#include "ruledb/lookup.h"
#include "script/interpreter.h"
#include "tests/generator/monster_rules.h"
#include "tests/generator/shipped_characters.h"

using namespace debugspace;

namespace {

using shipped::Band;
using ClassInvariants = shipped::ShippedCharacters;

// Creature type of the menu line.
constexpr int32_t TREASURE = 3;
// Scores before items: inherent bonuses and rolls stay far below this.
constexpr int32_t HIGHEST_SCORE = 60;
// The equipment budget in percent of the start money, with the standard dice.
constexpr int32_t BUDGET_PERCENT_MIN = 75;
constexpr int32_t BUDGET_PERCENT_MAX = 175;
// A treasure's value in percent of the treasure table.
constexpr int32_t VALUE_PERCENT_MIN = 75;
constexpr int32_t VALUE_PERCENT_MAX = 125;
// From this HG on, a base item is within nearly every character's budget.
constexpr int32_t AFFORDABLE_HG = 6;
// The fewest creatures of the samples that a filtered rule must meet, well below what the
// shipped data gives, so that no rule passes on an empty sample.
constexpr int32_t MIN_TWO_WEAPON_PAIRS = 1;
constexpr int32_t MIN_PROTECTION_ITEMS = 1000;
constexpr int32_t MIN_ADAMANTINE_ITEMS = 15;
constexpr int32_t MIN_OVERSTRONG_BOWS = 30;
constexpr int32_t MIN_SMALL_CHARACTERS = 100;
constexpr int32_t MIN_ARMOURED_MONKS = 10;
constexpr int32_t MIN_HEAVY_BARBARIANS = 8;
constexpr int32_t MIN_MIXED_ADAMANTINE_ITEMS = 1;
constexpr int32_t MIN_MIXED_OVERSTRONG_BOWS = 3;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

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
  // The remaining hit points start at the total, with what is added on top of the roll.
  EXPECT_EQ(c->HPShown, c->HPTotal) << at;
  EXPECT_EQ(c->Record->HitPoints, c->HPTotal) << at;
  EXPECT_GE(c->MoneyLeft, 0) << at;
}

// By the rules a character of NPC classes has HG level - 1, as one of the standard classes;
// only its race's HG lowers its level.
void ExpectTheLevelOfItsHG(const Character* c, int32_t hg, const std::string& at) {
  const RaceSource& race = TheSource.Races[c->SubRace >= 0 ? c->SubRace : c->Race];
  EXPECT_EQ(c->Level + race.HGMod, hg + 1) << at;
}

// Mindless undead keep no classes: no character is a skeleton or a zombie.
void ExpectNoMindlessUndead(const Character* c, const std::string& at) {
  const String& name = TheSource.Templates[c->Template].Name;
  EXPECT_FALSE(name.Equals("Skelleton") || name.Equals("Zombie")) << at << " " << name.text;
}

// The companion's creature as its record makes it, without its master's gains.
const Character* PlainCompanion(const Character& companion) {
  static CreationRecord record;
  static Character* plain = new Character;
  record = *companion.Record;
  plain->Record = &record;
  plain->Context = CharContexts[0];
  plain->IsCompanion = 1;
  CreateCharacter(plain, 1);
  return plain;
}

// One animal companion at most; it has the druid-level table's natural armour, Strength and
// Dexterity: 2, 1 and 1 every three effective druid levels. Whether it has one.
bool ExpectOneAnimalCompanionWithItsGains(const Character* c, const std::string& at) {
  EXPECT_LE(c->CompanionCount, 1) << at;
  if (c->CompanionCount != 1) return false;
  const Character& companion = c->Companions[0];
  int32_t gains = c->AnimalCompanion / 3;
  const Character* plain = PlainCompanion(companion);
  // Feats drawn for its hit dice may differ between the two.
  EXPECT_EQ(companion.AC - monster_rules::DrawnArmour(&companion) - plain->AC +
                monster_rules::DrawnArmour(plain),
            2 * gains)
      << at;
  EXPECT_EQ(companion.ST - plain->ST, gains) << at;
  EXPECT_EQ(companion.GE - plain->GE, gains) << at;
  return true;
}

// A small body hides better: Hide holds +4 for a Small character, beside any racial bonus or
// an item's, which only add to it. Whether the character is small.
bool ExpectHideOfItsSize(const Character* c, const std::string& at) {
  if (TheSource.Races[c->Race].Size >= 0) return false;
  int32_t hide = -1;
  for (int32_t slot = 0; slot < c->SkillCount; slot++)
    if (TheSource.Skills[c->Skills[slot]].Name.Equals("Verstecken")) hide = slot;
  if (hide < 0) {
    ADD_FAILURE() << at << ": a small character without Hide";
    return true;
  }
  EXPECT_GE(c->SkillBoost[hide], 4 * -TheSource.Races[c->Race].Size) << at;
  return true;
}

TEST_F(ClassInvariants, AThousandCharactersPerBandKeepTheBounds) {
  int32_t withCompanion = 0, small = 0;
  for (Band band : shipped::HG_BANDS) {
    for (int32_t i = 0; i < shipped::CHARACTERS_PER_BAND; i++) {
      int32_t hg = band.low + i % (band.high - band.low + 1);
      int32_t kind = i % 4 == 3 ? shipped::NPC : shipped::CLASSES;
      const Character* c = Create(kind, hg, i);
      std::string at = Where(kind, hg, i);
      ExpectClassesWithinTheirCaps(c, at);
      ExpectScoresInRange(c, at);
      ExpectHitPointsWithinTheDice(c, at);
      ExpectTotalsAreTheirParts(c, at);
      if (kind == shipped::NPC) ExpectTheLevelOfItsHG(c, hg, at);
      ExpectNoMindlessUndead(c, at);
      withCompanion += ExpectOneAnimalCompanionWithItsGains(c, at);
      small += ExpectHideOfItsSize(c, at);
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(withCompanion, 0);
  EXPECT_GE(small, MIN_SMALL_CHARACTERS);
}

// The budget that the equipment stage draws first, read from a copy of the generator.
int64_t DrawnBudget(const Character* c) {
  IsaacState copy = *Generator(c);
  return int64_t(TheSource.StartMoney[c->CR]) *
         IsaacRange(&copy, BUDGET_PERCENT_MIN, BUDGET_PERCENT_MAX) / 100;
}

// Two weapons cost -6/-10, or -4/-8 when the off-hand weapon is light (its record's Size below
// 0); nothing else of the purchase touches these penalties. Returns whether there is a pair.
bool ExpectTwoWeaponPenaltiesByTheOffHand(const Character* c, const std::string& at) {
  const EquipSlot *main = nullptr, *off = nullptr;
  for (int32_t slot = 0; slot < c->EquipCount; slot++) {
    const EquipSlot& s = c->Equipment[slot];
    if (s.EquipType != EQUIP_WEAPON || !s.eTwoWeapon) continue;
    (s.eTwoWeaponSecond ? off : main) = &s;
  }
  if (!main || !off) return false;
  bool light = TheSource.Equipment[off->Item].Size < 0;
  EXPECT_EQ(main->eAttackBonus, light ? -4 : -6) << at;
  EXPECT_EQ(off->eAttackBonus, light ? -8 : -10) << at;
  return true;
}

// What the characters of a band spent: how many went beyond their budget, and their totals in
// start money; how many fight with two weapons.
struct Spending {
  int32_t overspent = 0;
  int32_t twoWeaponPairs = 0;
  std::vector<double> totals;
};

// The equipment stage bought again for a made character, from empty slots: every payment is
// in a slot's price or value, so the money spent is their sum and the money left never drops
// below 0; the slots keep the lists' limits and every weapon has its row of weights. Nothing
// magic is bought on credit: beyond the budget go at most the base items' prices.
void ExpectEquipmentPaidAndWithinLimits(Character* c, const std::string& at, Spending* spending) {
  for (int32_t slot = 0; slot < c->EquipCount; slot++) c->Equipment[slot].Clear();
  c->EquipCount = 0;
  c->Thrown = 0;
  int64_t budget = DrawnBudget(c);
  GenerateEquipment(c);
  ASSERT_LE(c->EquipCount, MAX_EQUIP) << at;
  int64_t paid = 0, basePrices = 0;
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
    if (s.EquipType == EQUIP_WEAPON || s.EquipType == EQUIP_ARMOUR || s.EquipType == EQUIP_SHIELD)
      basePrices += TheSource.Equipment[s.Item].Price;
    if (s.EquipType != EQUIP_WEAPON) continue;
    const EquipmentSource& weapon = TheSource.Equipment[s.Item];
    EXPECT_TRUE(weapon.ClassProb && weapon.RaceProb) << item << " " << weapon.Name.Text();
    primary |= s.Primary == 1;
    secondary |= s.Secondary == 1;
  }
  EXPECT_GE(c->MoneyLeft, 0) << at;
  EXPECT_EQ(int64_t(c->Money) - c->MoneyLeft, paid) << at;
  spending->twoWeaponPairs += ExpectTwoWeaponPenaltiesByTheOffHand(c, at);
  EXPECT_GE(c->Money, budget) << at;
  EXPECT_LE(c->Money - budget, basePrices) << at;
  spending->overspent += c->Money > budget;
  spending->totals.push_back(double(c->Money) / TheSource.StartMoney[c->CR]);
  EXPECT_EQ(primary, c->AttackStyle != 0) << at;
  EXPECT_EQ(secondary, c->AttackStyle != 0 && c->AttackStyle2 != 0) << at;
}

TEST_F(ClassInvariants, AThousandCharactersPerBandPayForTheirEquipment) {
  for (Band band : shipped::HG_BANDS) {
    Spending spending;
    for (int32_t i = 0; i < shipped::CHARACTERS_PER_BAND; i++) {
      int32_t hg = band.low + i % (band.high - band.low + 1);
      int32_t kind = i % 4 == 3 ? shipped::NPC : shipped::CLASSES;
      Character* c = Create(kind, hg, i);
      ExpectEquipmentPaidAndWithinLimits(c, Where(kind, hg, i), &spending);
      if (HasFailure()) return;
    }
    // The typical character spends what its budget allows; a poor one may still buy a base
    // item beyond it, as the armour is chosen without regard to money.
    double median = Median(spending.totals);
    EXPECT_GE(median, BUDGET_PERCENT_MIN / 100.0) << band.low;
    EXPECT_LE(median, BUDGET_PERCENT_MAX / 100.0) << band.low;
    if (band.low >= AFFORDABLE_HG) {
      EXPECT_LE(spending.overspent, shipped::CHARACTERS_PER_BAND / 100) << band.low;
    }
    EXPECT_GE(spending.twoWeaponPairs, MIN_TWO_WEAPON_PAIRS) << band.low;
  }
}

// --- Armour class and weapons by the 3.5 rules

// The counted part of a bonus type on the armour class: its largest amount, at least 0.
int32_t CountedOnArmourClass(const Character* c, int32_t type) {
  int32_t best = 0;
  for (const BonusNode* n = c->Bonuses; n; n = n->Next)
    if (n->Target == FieldOffset(c, &c->AC) && n->BonusType == type && n->Amount > best)
      best = n->Amount;
  return best;
}

bool HoldsArmourClassBonus(const Character* c, int32_t type, int32_t amount) {
  for (const BonusNode* n = c->Bonuses; n; n = n->Next)
    if (n->Target == FieldOffset(c, &c->AC) && n->BonusType == type && n->Amount == amount)
      return true;
  return false;
}

// The number after the last '+' of an item's description.
int32_t DescribedBonus(const EquipSlot& s) {
  const char* plus = strrchr(s.Description.Text(), '+');
  return plus ? atoi(plus + 1) : 0;
}

// Rings and cloaks of protection deflect and amulets enhance natural armour, through the bonus
// list: of each type only the best counts. Returns the number of protection items.
int32_t ExpectProtectionByItsType(const Character* c, const std::string& at) {
  int32_t deflection = FindBonus("Ablenkung"), natural = FindBonus("NatürlicheRüstung"_cp);
  int32_t best[2] = {0, 0}, items = 0;
  for (int32_t slot = 0; slot < c->EquipCount; slot++) {
    const EquipSlot& s = c->Equipment[slot];
    if (strncmp(s.Description.Text(), " Schutz", 7) != 0) continue;
    items++;
    bool amulet = s.EquipType == EQUIP_AMULET;
    int32_t bonus = DescribedBonus(s);
    EXPECT_TRUE(HoldsArmourClassBonus(c, amulet ? natural : deflection, bonus))
        << at << " " << s.Description.Text();
    best[amulet] = std::max(best[amulet], bonus);
  }
  EXPECT_GE(CountedOnArmourClass(c, deflection), best[0]) << at;
  EXPECT_GE(CountedOnArmourClass(c, natural), best[1]) << at;
  return items;
}

// Of the worn armour, AC bracers and armour-bonus effects only the best armour bonus counts.
void ExpectOnlyTheBestArmourBonus(const Character* c, const std::string& at) {
  int32_t worn = 0, items = 0;
  for (int32_t slot = 0; slot < c->EquipCount; slot++) {
    const EquipSlot& s = c->Equipment[slot];
    if (s.EquipType == EQUIP_ARMOUR) worn = std::max(worn, s.EqAC + s.Enhencement);
    if (strncmp(s.Description.Text(), "RK-Armb"_cp, 7) == 0)
      items = std::max(items, DescribedBonus(s));
    for (int32_t k = 0; k < s.EffectCount; k++)
      if (TheSource.Effects[s.Effects[k]].Name.Equals("Rüstungsbonus"_cp))
        items = std::max(items, s.EffectMult[k]);
  }
  EXPECT_EQ(worn + CountedOnArmourClass(c, FindBonus("Rüstung"_cp)), std::max(worn, items)) << at;
  EXPECT_EQ(c->ACArmor, worn) << at;
}

// Adamantine armour reduces damage by 1, 2 or 3 by its grade and adds no armour class, nor does
// an adamantine shield. Returns the number of such items.
int32_t ExpectAdamantineAddsNoArmourClass(const Character* c, const std::string& at) {
  int32_t items = 0;
  for (int32_t slot = 0; slot < c->EquipCount; slot++) {
    const EquipSlot& s = c->Equipment[slot];
    if (!s.Adamantine || (s.EquipType != EQUIP_ARMOUR && s.EquipType != EQUIP_SHIELD)) continue;
    items++;
    EXPECT_EQ(s.EqAC, TheSource.Equipment[s.Item].Armor) << at << " slot " << slot;
    if (s.EquipType != EQUIP_ARMOUR) continue;
    std::string note = "Schadensreduzierung " + std::to_string(1 + s.Type) + "/-";
    EXPECT_TRUE(s.Description.Contains(note.c_str())) << at << " " << s.Description.Text();
  }
  return items;
}

// What the class's own script adds to the armour class and the speed when it runs once more.
struct ScriptGain {
  int32_t ac;
  float range;
};
ScriptGain RunClassScriptAgain(Character* c, int32_t slot) {
  const CharSource& cls = TheSource.Chars[c->Classes[slot]];
  int32_t ac = c->AC;
  float range = c->Range;
  c->ClassLevel = c->ClassLevels[slot];
  run_script(c, nullptr, &c->Notes, cls.EffectScript, cls.Name.Text(), -1, nullptr);
  c->ClassLevel = 0;
  return {c->AC - ac, c->Range - range};
}

struct ArmouredClasses {
  int32_t monks = 0;
  int32_t barbarians = 0;
};

// A monk in armour (not a robe or clothes, MaxDex 100) or with a shield has no armour bonus of
// its class and no flurry; in armour no fast movement. A barbarian in heavy armour has no fast
// movement. The class scripts are run once more to see what they give.
// Returns how many monks and barbarians were so armoured.
ArmouredClasses ExpectMonksAndBarbariansSlowedByArmour(Character* c, const std::string& at) {
  ArmouredClasses found;
  bool armour = false, shield = false;
  int32_t grade = -1;
  for (int32_t slot = 0; slot < c->EquipCount; slot++) {
    const EquipSlot& s = c->Equipment[slot];
    if (s.EquipType == EQUIP_ARMOUR) grade = std::max(grade, s.Type);
    armour |= s.EquipType == EQUIP_ARMOUR && s.EqMaxDex < 100;
    shield |= s.EquipType == EQUIP_SHIELD;
  }
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    const String& name = TheSource.Chars[c->Classes[slot]].Name;
    if (name.Equals("Mönch"_cp) && (armour || shield)) {
      found.monks++;
      EXPECT_EQ(c->MonkAttacks, 0) << at;
      EXPECT_FALSE(c->Notes.Contains("Schlaghagel")) << at;
      ScriptGain gain = RunClassScriptAgain(c, slot);
      EXPECT_EQ(gain.ac, 0) << at;
      if (armour) {
        EXPECT_EQ(gain.range, 0.0f) << at;
      }
    }
    if (name.Equals("Barbar") && grade == 2) {
      found.barbarians++;
      EXPECT_EQ(RunClassScriptAgain(c, slot).range, 0.0f) << at;
    }
  }
  return found;
}

// A mighty bow rated above the strength modifier is drawn at -2: rated down to the modifier it
// hits 2 better and harms the same. The figures are computed again first, as a mixed creature's
// are put together from its two parts. Returns the number of such bows.
int32_t ExpectOverstrongBowsAtMinusTwo(Character* c, const std::string& at) {
  int32_t bows = 0;
  for (int32_t slot = 0; slot < c->EquipCount; slot++) {
    EquipSlot& s = c->Equipment[slot];
    if (s.EquipType != EQUIP_WEAPON || s.MaxStr <= c->MST || s.MaxStr == 0) continue;
    bows++;
    CalculateFinalValues(c, 0);
    int32_t attack = s.AttackTotal, damage = s.DamageTotal;
    s.MaxStr = std::max(c->MST, 0);
    CalculateFinalValues(c, 0);
    EXPECT_EQ(s.AttackTotal, attack + 2) << at << " slot " << slot;
    EXPECT_EQ(s.DamageTotal, damage) << at << " slot " << slot;
  }
  return bows;
}

TEST_F(ClassInvariants, AThousandCharactersPerBandFollowTheArmourClassAndBowRules) {
  int32_t protection = 0, adamantine = 0, overstrongBows = 0;
  ArmouredClasses armoured;
  for (Band band : shipped::HG_BANDS) {
    for (int32_t i = 0; i < shipped::CHARACTERS_PER_BAND; i++) {
      int32_t hg = band.low + i % (band.high - band.low + 1);
      int32_t kind = i % 4 == 3 ? shipped::NPC : shipped::CLASSES;
      Character* c = Create(kind, hg, i);
      std::string at = Where(kind, hg, i);
      protection += ExpectProtectionByItsType(c, at);
      ExpectOnlyTheBestArmourBonus(c, at);
      adamantine += ExpectAdamantineAddsNoArmourClass(c, at);
      // These two change the character.
      overstrongBows += ExpectOverstrongBowsAtMinusTwo(c, at);
      ArmouredClasses found = ExpectMonksAndBarbariansSlowedByArmour(c, at);
      armoured.monks += found.monks;
      armoured.barbarians += found.barbarians;
      if (HasFailure()) return;
    }
  }
  printf("Protection items %d, adamantine %d, overstrong bows %d, armoured monks %d, "
         "barbarians in heavy armour %d\n",
         protection, adamantine, overstrongBows, armoured.monks, armoured.barbarians);
  EXPECT_GE(protection, MIN_PROTECTION_ITEMS);
  EXPECT_GE(adamantine, MIN_ADAMANTINE_ITEMS);
  EXPECT_GE(overstrongBows, MIN_OVERSTRONG_BOWS);
  EXPECT_GE(armoured.monks, MIN_ARMOURED_MONKS);
  EXPECT_GE(armoured.barbarians, MIN_HEAVY_BARBARIANS);
}

// The class part's items move onto the monster with their rules.
TEST_F(ClassInvariants, AThousandMixedCreaturesFollowTheArmourAndBowRules) {
  int32_t adamantine = 0, overstrongBows = 0;
  for (int32_t i = 0; i < shipped::CHARACTERS_PER_BAND; i++) {
    int32_t hg = 1 + i % 30;
    Character* c = Create(shipped::MIXED, hg, i);
    std::string at = Where(shipped::MIXED, hg, i);
    adamantine += ExpectAdamantineAddsNoArmourClass(c, at);
    overstrongBows += ExpectOverstrongBowsAtMinusTwo(c, at);
    if (HasFailure()) return;
  }
  printf("Mixed creatures' adamantine items %d, overstrong bows %d\n", adamantine,
         overstrongBows);
  EXPECT_GE(adamantine, MIN_MIXED_ADAMANTINE_ITEMS);
  EXPECT_GE(overstrongBows, MIN_MIXED_OVERSTRONG_BOWS);
}

// A treasure's value is the one drawn, 75 to 125 percent of the treasure table at its HG:
// nothing is bought on credit. Every item is treasure and worth something. Returns the part of
// the value that the items hold (the trade goods bought from the coin among them), and in
// ofTable what the items and the coin left are worth in parts of the table.
double ExpectTreasureWithinTheTable(const Character* c, int32_t hg, const std::string& at,
                                    double* ofTable) {
  EXPECT_EQ(c->Level, hg) << at;
  int64_t table = TheSource.Treasure[hg];
  int64_t worth = 0, items = 0;
  for (int32_t slot = 0; slot < c->EquipCount; slot++) {
    const EquipSlot& s = c->Equipment[slot];
    EXPECT_EQ(s.Treasure, 1) << at << " " << slot;
    EXPECT_GT(s.Value, 0) << at << " " << slot;
    worth += s.Value;
    if (s.EquipType != EQUIP_GOODS) items++;
  }
  bool drawn = false;
  for (int64_t p = VALUE_PERCENT_MIN; p <= VALUE_PERCENT_MAX; p++) drawn |= table * p / 100 == c->Money;
  EXPECT_TRUE(drawn) << at << " " << c->Money;
  EXPECT_EQ(c->TreasureBudget, c->Money) << at;
  int64_t most = int64_t(std::sqrt(double(VALUE_PERCENT_MAX * table / 100) / 200.0));
  EXPECT_LE(items, most > 1 ? most : 1) << at;
  EXPECT_GE(c->MoneyLeft, 0) << at;
  EXPECT_LE(c->MoneyLeft, c->Money) << at;
  *ofTable = table > 0 ? double(worth + c->MoneyLeft) / double(table) : 1.0;
  return c->Money > 0 ? double(worth) / c->Money : 1.0;
}

TEST_F(ClassInvariants, AThousandTreasuresPerBandStayWithinTheTreasureTable) {
  for (Band band : shipped::HG_BANDS) {
    std::vector<double> itemShares, ofTable;
    for (int32_t i = 0; i < shipped::CHARACTERS_PER_BAND; i++) {
      int32_t hg = band.low + i % (band.high - band.low + 1);
      const Character* c = Create(TREASURE, hg, i);
      std::string at = Where(TREASURE, hg, i);
      ofTable.push_back(0.0);
      itemShares.push_back(ExpectTreasureWithinTheTable(c, hg, at, &ofTable.back()));
      if (HasFailure()) return;
    }
    // The items, not the coin, hold most of a typical treasure, and a typical treasure is worth
    // what the Dungeon Master's Guide's treasure table gives.
    EXPECT_GE(Median(itemShares), 0.5) << band.low;
    EXPECT_GE(Median(ofTable), 0.8) << band.low;
    EXPECT_LE(Median(ofTable), 1.25) << band.low;
  }
}

// With counts (kind 3 with its two numbers), a treasure holds that many items (weapons, armour,
// shields, ammunition and wondrous items); its trade goods come on top of them, and nothing is
// bought beyond the treasure's value.
TEST_F(ClassInvariants, ATreasureWithCountsHoldsThatManyItemsBesidesItsGoods) {
  struct Case {
    int32_t hg, fewest, most;
  } cases[] = {{5, 5, 5}, {15, 1, 1}, {8, 2, 4}, {1, 3, 6}, {30, 10, 12}};
  constexpr int32_t TREASURES = 40;
  int32_t withGoods = 0;
  for (const Case& k : cases) {
    TreasureItemsMin = k.fewest;
    TreasureItemsMax = k.most;
    for (int32_t i = 0; i < TREASURES; i++) {
      const Character* c = Create(TREASURE, k.hg, i);
      std::string at = Where(TREASURE, k.hg, i);
      int32_t items = 0, goods = 0;
      int64_t worth = 0;
      for (int32_t slot = 0; slot < c->EquipCount; slot++) {
        const EquipSlot& s = c->Equipment[slot];
        (s.EquipType == EQUIP_GOODS ? goods : items)++;
        worth += s.Value;
      }
      EXPECT_GE(items, k.fewest) << at;
      EXPECT_LE(items, k.most) << at;
      EXPECT_EQ(worth + c->MoneyLeft, c->Money) << at;
      withGoods += goods > 0;
    }
  }
  TreasureItemsMin = TreasureItemsMax = 0;
  EXPECT_GE(withGoods, TREASURES);
}

}  // namespace
