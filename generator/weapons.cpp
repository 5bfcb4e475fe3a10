// Attack style and weapons, with the enhancement draw, the slot filling and the payment that
// the whole equipment and treasure chain shares. The budget is set here; the steps after the
// weapons are in armour.cpp.
#include <cmath>
#include <cstring>

#include "base/cp1252_literal.h"
#include "base/numbers.h"
#include "base/print.h"
#include "base/run_state.h"
#include "generator/generator.h"
#include "generator/rule_names.h"
#include "random/front_ends.h"
#include "ruledb/looked_up_names.h"
#include "ruledb/source.h"

namespace ZUV_RT {

namespace {

constexpr int32_t ENHANCEMENT_OPTIONS = 7;  // bonuses 0 to 6
constexpr int32_t ARTIFACT = 6;
// Above this level an artifact is asked for first.
constexpr int32_t ARTIFACT_LEVEL = 20;
constexpr double ENHANCEMENT_PEAK_WEIGHT = 50000.0;
constexpr int32_t ARTIFACT_WEIGHT_DIVISOR = 1000;

const char* const ATTACK_STYLE_NAMES[ATTACK_STYLE_COUNT] = {
    "", "Waffe und Schild", "Zwei Waffen", "Zweihänder"_cp, "Fernkampf", "Monster: Natürlich"_cp};

// The style menu: 0 to 4 are the styles themselves, then 5-6 the class's, 7-8 the attributes'
// and 9-10 the race's choice, and 11 a second chance of a two-handed weapon.
constexpr int32_t MENU_CLASS_LOW = 5, MENU_CLASS_HIGH = 6;
constexpr int32_t MENU_ATTRIBUTES_HIGH = 8;
constexpr int32_t MENU_RACE_HIGH = 10;
constexpr int32_t MENU_LAST = 11;
// A secondary style is drawn on 1 to 4 of 0 to 4.
constexpr int32_t SECONDARY_DRAW_TOP = 4;

// Budget in percent of the start money; good dice give half as much again.
constexpr int32_t BUDGET_PERCENT_MIN = 75;
constexpr int32_t BUDGET_PERCENT_MAX = 175;
constexpr int32_t GOOD_DICE = 1;

// Each later weapon number draws its enhancement four levels lower.
constexpr int32_t LEVELS_PER_WEAPON_NUMBER = 4;
constexpr int32_t MASTERWORK_LEVEL_BONUS = 2;
constexpr int32_t MOST_DIVISOR = 4;
// The product of the class weights is cut here before the race weight and Prob multiply it.
constexpr int32_t CLASS_WEIGHT_CAP = 10000000;

// Strength rating of a composite bow: bought in steps of 100, at most 5.
constexpr int32_t BOW_RATING_PRICE = 100;
constexpr int32_t MOST_BOW_RATING = 5;

constexpr int32_t TWO_WEAPON_PENALTY = 6;
constexpr int32_t OFF_HAND_PENALTY = 4;
// A light weapon in the off hand eases both hands' penalties.
constexpr int32_t LIGHT_OFF_HAND_RELIEF = 2;
constexpr int32_t DOUBLE_WEAPON_PENALTY = 4;
// Both heads of a double weapon take its enhancement, and each is made masterwork.
constexpr int32_t DOUBLE_WEAPON_HEADS = 2;
// The feat that eases the penalties of two weapons; known by name, so that a database without
// it has no such rule.
const char* const TWO_WEAPON_FIGHTING = names::KampfMitZweiWaffen;

RuleName ShortBow{names::Kurzbogen};
RuleName Dagger{names::Dolch};

// One weapon number's purchase: its kind, how many weapons and the first of two.
struct WeaponPurchase {
  int32_t number;  // 0 primary, 1 secondary
  int32_t kind;
  int32_t count;
  int32_t index;      // of the weapon being chosen, below count
  int32_t firstSlot;  // -1 before the first weapon is bought
};

int32_t ChosenStyle(Character* c, const CharSource& main, int32_t lowest) {
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    const CharSource& cls = TheSource.Chars[c->Classes[slot]];
    if (cls.ForceAttack) return cls.Attack;
  }
  int32_t choice = int32_t(RandRange(
      Generator(c), uint32_t(lowest), MENU_LAST,
      "Angriff Wählen:\n\t0\t: Use No Weapon\n\t1\t: Waffe und Schild\n\t2\t: Zwei Waffen\n\t3, "
      "11\t: Zweihänder\n\t4\t: Fernkampf\n\t5-6\t: Bevorzugter Angriff der Klasse\n\t7-8\t: "
      "Auswahl nach Attributen\n\t9-10\t: Bevorzugter Angriff des Volkes\n"_cp,
      0));
  if (choice < MENU_CLASS_LOW) return choice;
  if (choice <= MENU_CLASS_HIGH) return main.Attack;
  if (choice <= MENU_ATTRIBUTES_HIGH) {
    if (c->GE > c->ST) return ATTACK_STYLE_RANGED;
    return int32_t(RandRange(
        Generator(c), uint32_t(lowest), ATTACK_STYLE_TWO_HANDED,
        "Angriff Wählen:\n\t1\t: Waffe und Schild\n\t2\t: Zwei Waffen\n\t3, 11\t: Zweihänder\n"_cp,
        0));
  }
  if (choice <= MENU_RACE_HIGH) return TheSource.Races[c->Race].AttackType;
  return ATTACK_STYLE_TWO_HANDED;
}

int32_t SecondaryStyle(Character* c) {
  if (RandRange(Generator(c), 0, SECONDARY_DRAW_TOP,
                "SekundärAngriff Wählen: 1 = Sekundärer Angriff, 0 = Kein Sekundärer Angriff\n"_cp,
                0) == 0)
    return ATTACK_STYLE_NONE;
  if (c->AttackStyle != ATTACK_STYLE_RANGED) return ATTACK_STYLE_RANGED;
  return int32_t(RandRange(
      Generator(c), ATTACK_STYLE_SHIELD, ATTACK_STYLE_TWO_HANDED,
      "Sekundärangriff Wählen:\n\t1\t: Waffe und Schild\n\t2\t: Zwei Waffen\n\t3, 11\t: Zweihäder\n"_cp,
      0));
}

// A style the table does not know fights without a weapon.
int32_t KnownStyle(int32_t style) {
  return style >= 0 && style < ATTACK_STYLE_COUNT ? style : ATTACK_STYLE_NONE;
}

void SetBudget(Character* c) {
  int64_t percent = RandRange(Generator(c), BUDGET_PERCENT_MIN, BUDGET_PERCENT_MAX,
                              "Ausrüstungswert in ProZent"_cp, 0);
  if (DrawType == GOOD_DICE) percent = 3 * percent / 2;
  int64_t start = TheSource.StartMoney[c->CR];
  int32_t value = SaturateInt32(start * percent / 100);
  Trace(2, "Level %d Ausrüstungswert %d (%d%% von %d)\n"_cp, c->CR, value, int32_t(percent),
        int32_t(start));
  c->Money = c->MoneyLeft = value;
  c->EquipCount = 0;
}

int32_t RaceSize(const Character* c) { return TheSource.Races[c->Race].Size; }

// The weapon of the first class that forces one, or -1.
int32_t ForcedWeapon(const Character* c) {
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    int32_t weapon = TheSource.Chars[c->Classes[slot]].ForceWeapon;
    if (weapon != -1) return weapon;
  }
  return -1;
}

// A one-handed weapon one size above the wielder is wielded with both hands.
int32_t KindOfWeapon(const Character* c, int32_t weapon) {
  const EquipmentSource& e = TheSource.Equipment[weapon];
  if (e.AttackType == KIND_ONE_HANDED && e.Size > RaceSize(c)) return KIND_TWO_HANDED;
  return e.AttackType;
}

bool FitsKind(const Character* c, const EquipmentSource& e, int32_t kind) {
  int32_t race = RaceSize(c);
  switch (kind) {
    case KIND_TWO_HANDED:
      return e.Size == race + 1 && e.AttackType == KIND_ONE_HANDED;
    case KIND_RANGED:
      return e.AttackType == kind && e.Size <= race + 1;
    default:
      return e.AttackType == kind && e.Size <= race;
  }
}

// Whether the record may be chosen at all; the draws of this test come in the order of the
// rules, one same-size question per record of the first weapon's size.
bool WeaponAllowed(Character* c, const EquipmentSource& e, const WeaponPurchase& p) {
  // A weapon without a row of class and race weights has no weight to read.
  if (e.EquipType != EQUIP_WEAPON || !e.ClassProb || !e.RaceProb) return false;
  if (!FitsKind(c, e, p.kind)) return false;
  if (p.index == 1) {
    int32_t firstSize = c->Equipment[p.firstSlot].Size;
    if (e.Size == firstSize && !RandYesNo(Generator(c), "Beide Waffen gleich groß"_cp, 3, 1, 0) &&
        firstSize >= RaceSize(c))
      return false;
  }
  if (e.MinLevel > c->Level) return false;
  return e.Rare == 0 || RandRange(Generator(c), 0, uint32_t(e.Rare), "", 0) == 0;
}

int32_t WeaponWeight(Character* c, int32_t item, const WeaponPurchase& p) {
  const EquipmentSource& e = TheSource.Equipment[item];
  if (!WeaponAllowed(c, e, p)) return 0;
  Trace(2, "%d/%d %20s: ", p.number, p.index, e.Name.Text());
  int32_t w = 1;
  bool allowed = false;
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    int32_t cls = c->Classes[slot];
    int32_t classWeight = e.ClassProb[cls];
    MultiplyCapped(&w, AtLeastOne(classWeight));
    if (classWeight > 0) allowed = true;
    Trace(2, "%3d(%s) * ", classWeight, TheSource.Chars[cls].Name.Text());
  }
  int32_t raceWeight = e.RaceProb[c->Race];
  int64_t weight = allowed ? Min(w, CLASS_WEIGHT_CAP) : 0;
  weight = SaturatingProduct(SaturatingProduct(weight, raceWeight), e.Prob);
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    int32_t group = TheSource.Chars[c->Classes[slot]].ForceWeaponType;
    if (group == 0) continue;
    if (group != e.SpecialType) weight = 0;
    break;
  }
  w = CappedWeight(weight);
  Trace(2, "%3d(Race) * %3d(Standard) = %3d\n", raceWeight, e.Prob, w);
  return w;
}

int32_t ChooseWeapon(Character* c, const WeaponPurchase& p) {
  int32_t* weights = c->Context.ChoiceWeights;
  for (int32_t e = 0; e < TheSource.EquipmentCount; e++) weights[e] = WeaponWeight(c, e, p);
  if (c->UseProfile) {
    const ProfileSource& profile = TheSource.Profiles[c->Profile];
    for (int32_t i = 0; i < profile.WeaponCount; i++)
      MultiplyCapped(&weights[profile.Weapons[i]], c->ProfileBoost);
  }
  int32_t weapon = AdvancedRand(Generator(c), TheSource.EquipmentCount, weights, sizeof(int32_t),
                                &TheSource.Equipment[0].Name.text, int32_t(sizeof(EquipmentSource)),
                                "Waffe wählen!\n"_cp, 0, 1, CallSite(), 0);
  if (weapon >= 0) return weapon;
  return p.kind == KIND_RANGED ? NamedEquipment(&ShortBow) : NamedEquipment(&Dagger);
}

// Classes that fight with their own bonus in a weapon group leave the item's enhancement to
// their class, or turn all but one point of it into effects.
void NaturalEnhancement(Character* c, EquipSlot* s) {
  int32_t group = TheSource.Equipment[s->Item].SpecialType;
  if (group == GROUP_BOW || group == GROUP_CROSSBOW) return;
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    const CharSource& cls = TheSource.Chars[c->Classes[slot]];
    if (!cls.NaturalEnhence || cls.ForceWeaponType != group) continue;
    int32_t mode =
        multirand(Generator(c), "", 0, CallSite(), -1, 1, "No Enhencement, Char will Handle it", 5,
                  "1 Enhencement but Effects", 1, "Keep Enhencement", -1);
    TakeNaturalEnhancement(s, mode);
  }
}

void BuyBowRating(Character* c, EquipSlot* s) {
  s->MaxStr = 0;
  if (!TheSource.Equipment[s->Item].Name.Contains(names::MaechtigerKomposit) ||
      c->MoneyLeft < BOW_RATING_PRICE)
    return;
  int32_t cap = Min(AtLeastOne(c->Level / 2 + c->MST), MOST_BOW_RATING);
  int32_t most = Min(c->MoneyLeft / BOW_RATING_PRICE, cap);
  s->MaxStr = int32_t(RandRange(Generator(c), 1, uint32_t(most),
                                "Maximaler Stärkebonus von mächtigem bogen:"_cp, 0));
  s->PricePaid += BOW_RATING_PRICE * s->MaxStr;
  PayMoney(c, int64_t(BOW_RATING_PRICE) * s->MaxStr);
}

// One weapon bought, enhanced, set up for its hand and counted. Returns the divisor drawn.
int32_t BuyWeapon(Character* c, int32_t weapon, const WeaponPurchase& p) {
  int32_t slot = c->EquipCount;
  FillEquipSlot(c, weapon, slot, 1);
  EquipSlot* s = &c->Equipment[slot];
  // Weapon records are made for medium wielders; a small race buys the small weapon.
  ResizeWeaponDamage(s, RaceSize(c));
  s->Critical2 = 1;
  int32_t divisor = 1;
  if (MainClass(c).NoEq == NOEQ_ARCANE)
    divisor = int32_t(RandRange(Generator(c), 1, MOST_DIVISOR,
                                "Verbesserungsbonus der Waffe teilen durch...", 0));
  BuyEnhancement(c, slot, MasterworkPrice(*s), p.number, divisor);
  NaturalEnhancement(c, s);
  s->Primary = p.number == 0;
  s->Secondary = p.number;
  s->WithShield = 0;
  s->TwoHanded = p.kind == KIND_TWO_HANDED;
  BuyBowRating(c, s);
  s->eAttackBonus = 0;
  if (p.count == 2) {
    EquipSlot* first = p.index == 0 ? s : &c->Equipment[p.firstSlot];
    ApplyTwoWeaponPenalties(first, s, p.index == 1);
  }
  if (s->eAttackType == KIND_DOUBLE) {
    s->eAttackBonus -= DOUBLE_WEAPON_PENALTY;
    s->eAttackBonusA = DOUBLE_WEAPON_PENALTY;
  }
  if (TheSource.Equipment[weapon].Name.Contains(names::Wurf)) c->Thrown = 1;
  c->EquipCount++;
  return divisor;
}

// The weapons of one style; returns the divisor of the last weapon bought.
int32_t BuyWeapons(Character* c, int32_t number, int32_t style) {
  WeaponPurchase p = {number, style, 1, 0, -1};
  int32_t forced = number == 0 ? ForcedWeapon(c) : -1;
  if (forced >= 0) {
    p.kind = KindOfWeapon(c, forced);
  } else if (style == ATTACK_STYLE_TWO_WEAPONS) {
    c->Attacks2 = 1;
    if (!RandYesNo(Generator(c), "Doppelklingenwaffe", 4, 1, 0)) {
      p.kind = KIND_ONE_HANDED;
      p.count = 2;
    }
  }
  int32_t divisor = 1;
  for (p.index = 0; p.index < p.count; p.index++) {
    int32_t weapon = forced >= 0 ? forced : ChooseWeapon(c, p);
    if (p.index == 0) p.firstSlot = c->EquipCount;
    divisor = BuyWeapon(c, weapon, p);
  }
  return divisor;
}

// The weights of the enhancements 0 to 6 at a level, peaking at a quarter of it, an artifact
// rarer. A creation asks at the same level again and again, so each thread keeps the weights
// of the last level it asked for.
struct EnhancementWeights {
  bool known;
  int32_t level;
  int32_t weights[ENHANCEMENT_OPTIONS];
};
thread_local EnhancementWeights LastEnhancementWeights;

const int32_t* EnhancementWeightsAt(int32_t level) {
  EnhancementWeights& w = LastEnhancementWeights;
  if (w.known && w.level == level) return w.weights;
  double peak = level / 4.0;
  for (int32_t i = 0; i < ENHANCEMENT_OPTIONS; i++) {
    double distance = std::fabs(peak - i);
    w.weights[i] = int32_t(ENHANCEMENT_PEAK_WEIGHT / (4.0 * distance * distance * distance + 1.0));
  }
  w.weights[ARTIFACT] /= ARTIFACT_WEIGHT_DIVISOR;
  w.known = true;
  w.level = level;
  return w.weights;
}

}  // namespace

int64_t SaturatingProduct(int64_t a, int64_t b) {
  int64_t product;
  if (!__builtin_mul_overflow(a, b, &product)) return product;
  return (a < 0) != (b < 0) ? INT64_MIN : INT64_MAX;
}

int32_t CappedWeight(int64_t weight) {
  return weight > MAX_WEIGHT ? MAX_WEIGHT : weight < 0 ? 0 : int32_t(weight);
}

int32_t MasterworkPrice(const EquipSlot& s) {
  if (s.EquipType != EQUIP_WEAPON) return MASTERWORK_ARMOUR_PRICE;
  return s.eAttackType == KIND_DOUBLE ? DOUBLE_WEAPON_HEADS * MASTERWORK_WEAPON_PRICE
                                      : MASTERWORK_WEAPON_PRICE;
}

const CharSource& MainClass(const Character* c) {
  return TheSource.Chars[c->Classes[IndexOfMax(c->ClassLevels, c->ClassCount)]];
}

char* AttackStyleName(int32_t style, char* buffer) {
  if (style >= 0 && style < ATTACK_STYLE_COUNT)
    strcpy(buffer, ATTACK_STYLE_NAMES[style]);
  else
    buffer[0] = '\0';
  return buffer;
}

void ChooseAttackStyle(Character* c) {
  if (WieldsNoWeapons(c)) {
    c->AttackStyle = c->AttackStyle2 = ATTACK_STYLE_NONE;
    return;
  }
  if (c->UseProfile) {
    const ProfileSource& profile = TheSource.Profiles[c->Profile];
    c->AttackStyle = KnownStyle(profile.AttackType[0]);
    c->AttackStyle2 = KnownStyle(profile.AttackType[1]);
    return;
  }
  const CharSource& main = MainClass(c);
  int32_t lowest = main.NoEq ? ATTACK_STYLE_NONE : ATTACK_STYLE_SHIELD;
  if (main.NoEq == NOEQ_UNARMED &&
      RandYesNo(Generator(c), "Mönch kämpft mit Fäusten?"_cp, 2, 1, 0)) {
    c->AttackStyle = c->AttackStyle2 = ATTACK_STYLE_NONE;
    return;
  }
  c->AttackStyle = ChosenStyle(c, main, lowest);
  c->AttackStyle2 = c->AttackStyle == ATTACK_STYLE_NONE ? ATTACK_STYLE_NONE : SecondaryStyle(c);
}

int32_t ChooseEnhancement(IsaacState* state, int32_t level, int32_t ask) {
  if (level > ARTIFACT_LEVEL && ask == 0 && !ChooseAll) {
    int32_t weightNo = 55 - level > 1 ? 55 - level : 1;
    if (RandYesNo(state, "Artifakt?", weightNo, level - ARTIFACT_LEVEL, 0)) return ARTIFACT;
  }
  return AdvancedRand(state, ENHANCEMENT_OPTIONS, EnhancementWeightsAt(level), sizeof(int32_t),
                      "", 0, "Verbesserung Auswählen!"_cp, ask, 0, CallSite(), 1);
}

void PayMoney(Character* c, int64_t amount) {
  int64_t left = int64_t(c->MoneyLeft) - amount;
  if (left < 0) {
    c->Money = SaturateInt32(int64_t(c->Money) - left);
    left = 0;
  }
  c->MoneyLeft = SaturateInt32(left);
}

void FillEquipSlot(Character* c, int32_t item, int32_t slot, int32_t pay) {
  CheckEquipSlot(slot);
  const EquipmentSource& e = TheSource.Equipment[item];
  EquipSlot& s = c->Equipment[slot];
  s.Clear();
  s.Item = item;
  s.EquipType = e.EquipType;
  s.Damage1 = e.Damage1;
  s.Damage2 = e.Damage2;
  s.Damage3 = e.Damage3;
  s.Size = e.Size;
  s.Type = e.Type;
  s.Critical = e.Critical;
  s.Critical1 = e.CriticalM;
  s.Critical2 = e.Critical2;
  s.eAttackType = e.AttackType;
  s.eFinesse = e.Finesse;
  s.EqAC = e.Armor;
  s.EqMaxDex = e.MaxDex;
  s.eMalus = e.Malus;
  s.eSpellFailure = e.SpellF;
  s.Metal = e.Metal;
  if (!pay) return;
  s.PricePaid = e.Price;
  PayMoney(c, e.Price);
}

int32_t BuyEnhancement(Character* c, int32_t slot, int32_t masterworkPrice, int32_t weapon,
                       int32_t divisor) {
  int32_t specific = GenerateEquipmentEnhencement(c, slot);
  if (specific) return specific;
  EquipSlot* s = &c->Equipment[slot];
  if (s->Specific || c->MoneyLeft < masterworkPrice) return 0;
  int32_t level = c->Level - LEVELS_PER_WEAPON_NUMBER * weapon;
  s->Enhencement = ChooseEnhancement(Generator(c), level / divisor, 0);
  // A plain draw of 0 still leaves a second chance of masterwork quality.
  if (s->Enhencement == 0 &&
      ChooseEnhancement(Generator(c), (level + MASTERWORK_LEVEL_BONUS) / divisor, 0) == 0)
    return 0;
  // The enhancement is paid later, but never more of it than the money left pays together
  // with the masterwork quality; it is lowered rather than drawn again.
  while (s->Enhencement > 0 &&
         masterworkPrice + EnhancementPrice(s->EquipType, s->Enhencement) > c->MoneyLeft)
    s->Enhencement--;
  s->Masterwork = 1;
  s->PricePaid += masterworkPrice;
  PayMoney(c, masterworkPrice);
  return 0;
}

void TakeNaturalEnhancement(EquipSlot* s, int32_t mode) {
  if (mode == NATURAL_CLASS_HANDLES) {
    s->Enhencement = 0;
  } else if (mode == NATURAL_ONE_AND_EFFECTS) {
    // A plain item has no points to turn into effects.
    s->FreePoints = Max(s->Enhencement - 1, 0);
    s->Enhencement = 1;
  }
  s->KeptEnh = s->Enhencement;
}

void ApplyTwoWeaponPenalties(EquipSlot* first, EquipSlot* s, bool second) {
  s->eTwoWeapon = 1;
  s->eAttackBonus -= TWO_WEAPON_PENALTY;
  if (!second) return;
  s->eTwoWeaponSecond = 1;
  s->eAttackBonus -= OFF_HAND_PENALTY;
  // The record's size is the weapon's category for a wielder of its size: below 0 it is light.
  if (TheSource.Equipment[s->Item].Size >= 0) return;
  first->eAttackBonus += LIGHT_OFF_HAND_RELIEF;
  s->eAttackBonus += LIGHT_OFF_HAND_RELIEF;
}

int32_t SingleWeaponAttack(const Character* c, const EquipSlot* first) {
  if (first->EquipType != EQUIP_WEAPON || first->eTwoWeapon != 1 || first->eTwoWeaponSecond == 1)
    return NO_SINGLE_ATTACK;
  if (HasFeatNamed(c, TWO_WEAPON_FIGHTING, PARAM_NONE)) return NO_SINGLE_ATTACK;
  int32_t penalty = TWO_WEAPON_PENALTY;
  for (int32_t k = 0; k < OwnSlots(c); k++) {
    const EquipSlot& second = c->Equipment[k];
    if (second.EquipType == EQUIP_WEAPON && second.eTwoWeaponSecond == 1 &&
        second.Secondary == first->Secondary && TheSource.Equipment[second.Item].Size < 0)
      penalty -= LIGHT_OFF_HAND_RELIEF;
  }
  return first->AttackTotal + penalty;
}

void GenerateEquipment(Character* c) {
  SetBudget(c);
  // The arrows take the divisor of the last weapon; without a weapon it divides nothing.
  int32_t divisor = 1;
  if (c->AttackStyle != ATTACK_STYLE_NONE) {
    divisor = BuyWeapons(c, 0, c->AttackStyle);
    if (c->AttackStyle2 != ATTACK_STYLE_NONE) divisor = BuyWeapons(c, 1, c->AttackStyle2);
  }
  BuyArmourAndItems(c, divisor);
}

}  // namespace ZUV_RT
