// The final figures of a creation: attack and damage of every weapon, armour class, saves,
// initiative and hit points totalled from the parts that the stages collected; at the end of a
// creation also the healing potions bought from the money left and the items that form the
// treasure. Without the final flag it is a pure recomputation and may run any number of times.
#include <cstdio>

#include "base/cp1252_literal.h"
#include "base/format.h"
#include "base/numbers.h"
#include "base/print.h"
#include "generator/generator.h"
#include "random/front_ends.h"
#include "ruledb/source.h"

namespace ZUV_RT {

namespace {

// The base armour class of every creature.
constexpr int32_t BASE_AC = 10;
// eAttackType of a ranged weapon.
constexpr int32_t RANGED_ATTACK = 4;
// Attack penalty of a mighty bow whose strength rating is above the wielder's modifier.
constexpr int32_t OVERSTRONG_BOW_PENALTY = 2;
// A masterwork weapon without magic attacks at +1.
constexpr int32_t MASTERWORK_ATTACK = 1;
// Masterwork armour and shields lower a check penalty by 1.
constexpr int32_t MASTERWORK_CHECK_RELIEF = 1;

// One kind of healing potion. A potion purchase buys at most as many as ChooseEnhancement
// draws, so a kind is offered only above that many times its price and never overspends.
struct PotionKind {
  int32_t minLevel;
  const char* text;   // count, then bonus
  uint32_t bonusDie;  // the bonus is drawn from 1 to this, or is fixed when 0
  int32_t bonusBase;
  int32_t price;
};
constexpr int32_t MOST_POTIONS = 6;  // the largest enhancement ChooseEnhancement draws
const PotionKind POTIONS[] = {
    {15, "%d Träkne Heilung\n"_cp, 0, 0, 5000},
    {0, "%d Träkne kritische Wunden heilen (4W8 + %d)\n"_cp, 6, 7, 1150},
    {0, "%d Träkne schwere Wunden heilen (3W8 + %d)\n"_cp, 5, 5, 700},
    {0, "%d Träkne mittelschwere Wunden heilen (2W8 + %d)\n"_cp, 4, 3, 350},
    {0, "%d Träkne kleinere Wunden heilen (1W8 + %d)\n"_cp, 0, 1, 100},
};

const PotionKind* PotionKindFor(const Character* c) {
  for (const PotionKind& kind : POTIONS)
    if (c->MoneyLeft > MOST_POTIONS * kind.price && c->Level >= kind.minLevel) return &kind;
  return nullptr;
}

const char* ItemName(const EquipSlot& s) { return TheSource.Equipment[s.Item].Name.Text(); }

// Strength on the damage of a ranged weapon: a crossbow takes none; a thrown weapon takes it as
// a melee weapon does, half in the second hand; a bow passes a penalty on in full and a bonus
// only up to its rating.
void AddRangedStrength(const Character* c, EquipSlot* s) {
  int32_t group = TheSource.Equipment[s->Item].SpecialType;
  if (group == GROUP_CROSSBOW) return;
  if (group == GROUP_THROWN) {
    int32_t strength = s->eTwoWeaponSecond == 1 ? c->MST / 2 : c->MST;
    Trace(2, "+%d Dmg (Throw Str) - ", strength);
    s->DamageTotal += strength;
    return;
  }
  int32_t strength = Min(c->MST, s->MaxStr);
  Trace(2, "+%d Dmg (Bow Str) - ", strength);
  s->DamageTotal += strength;
  // A mighty bow rated above the wielder's strength is hard to draw.
  if (s->MaxStr > 0 && s->MaxStr > c->MST) {
    Trace(2, "-%d Att (Bow too strong) - ", OVERSTRONG_BOW_PENALTY);
    s->AttackTotal -= OVERSTRONG_BOW_PENALTY;
  }
}

void AddRangedParts(const Character* c, EquipSlot* s) {
  Trace(2, "+%d Att (GA Range) - ", c->RangedAttack);
  s->AttackTotal += c->RangedAttack;
  AddRangedStrength(c, s);
}

void AddMeleeParts(const Character* c, EquipSlot* s) {
  Trace(2, "+%d Att (GA Melee) - ", c->MeleeAttack);
  s->AttackTotal += c->MeleeAttack;
  if (s->eTwoWeaponSecond == 1) {
    Trace(2, "+%d Dmg (Str 2nd Hand) - ", c->MST / 2);
    s->DamageTotal += c->MST / 2;
    return;
  }
  Trace(2, "+%d Dmg (Str) - ", c->MST);
  s->DamageTotal += c->MST;
  if (s->TwoHanded) {
    Trace(2, "+%d Dmg (Str Twohand) - ", c->MST / 2);
    s->DamageTotal += c->MST / 2;
  }
}

// A class with a natural enhancement raises the weapons of its group to half its level,
// counting what the weapon kept of its own.
void AddClassEnhancement(const Character* c, EquipSlot* s) {
  int32_t group = TheSource.Equipment[s->Item].SpecialType;
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    const CharSource& cls = TheSource.Chars[c->Classes[slot]];
    if (!cls.NaturalEnhence || cls.ForceWeaponType != group) continue;
    int32_t half = (c->ClassLevels[slot] + 1) / 2;
    if (s->KeptEnh >= half) continue;
    Trace(2, "+%d Att/Dmg (CharEnh) - ", half - s->KeptEnh);
    s->AttackTotal += half - s->KeptEnh;
    s->DamageTotal += half - s->KeptEnh;
  }
}

// The ammunition that the weapon fires: all of it goes with the first ranged weapon, which it
// was bought for.
const EquipSlot* AmmunitionOf(Character* c, const EquipSlot* s) {
  if (s->eAttackType != RANGED_ATTACK || RangedWeapon(c) != s) return nullptr;
  int32_t own = OwnSlots(c);
  for (int32_t k = 0; k < own; k++)
    if (c->Equipment[k].EquipType == EQUIP_AMMUNITION) return &c->Equipment[k];
  return nullptr;
}

// The enhancement a weapon attacks and deals damage with. A masterwork weapon's +1 is its
// enhancement to attack; of a launcher's and its ammunition's only the higher counts.
void AddEnhancement(Character* c, EquipSlot* s) {
  int32_t attack = s->Enhencement, damage = s->Enhencement;
  if (s->Enhencement == 0 && s->Masterwork) attack = MASTERWORK_ATTACK;
  const EquipSlot* ammunition = AmmunitionOf(c, s);
  if (ammunition) {
    attack = Max(attack, ammunition->Enhencement);
    damage = Max(damage, ammunition->Enhencement);
  }
  Trace(2, "+%d Att +%d Dmg (Enhencement) - ", attack, damage);
  s->AttackTotal += attack;
  s->DamageTotal += damage;
}

void TotalWeapon(Character* c, EquipSlot* s, int32_t armourPenalty) {
  Trace(2, "Doing Weapon %s (Att %d Dmg %d): - ", ItemName(*s), s->AttackTotal, s->DamageTotal);
  AddEnhancement(c, s);
  if (armourPenalty) {
    Trace(2, "-%d Att (Armour not proficient) - ", armourPenalty);
    s->AttackTotal -= armourPenalty;
  }
  if (s->eAttackType == RANGED_ATTACK)
    AddRangedParts(c, s);
  else
    AddMeleeParts(c, s);
  Trace(2, "+%d Att +%d Dmg (CharBonus) - ", c->AttackMod, c->DmgMod);
  s->AttackTotal += c->AttackMod;
  s->DamageTotal += c->DmgMod;
  AddClassEnhancement(c, s);
  Trace(2, "= %d/%d\n", s->AttackTotal, s->DamageTotal);
}

// Armour class, maximum dexterity and spell failure keep their values unless an armour or a
// shield sets them; the last armour in slot order wins, the best shield counts.
void TotalSlot(Character* c, EquipSlot* s, int32_t armourPenalty) {
  s->AttackTotal = s->eAttackBonus;
  s->DamageTotal = s->Damage3;
  s->MalusTotal = CheckPenalty(*s);
  bool armour = s->EquipType == EQUIP_ARMOUR, shield = s->EquipType == EQUIP_SHIELD;
  if (armour || shield) c->SpellFailureTotal += s->eSpellFailure;
  if (s->EquipType == EQUIP_WEAPON) TotalWeapon(c, s, armourPenalty);
  if (armour) {
    c->ACArmor = s->EqAC + s->Enhencement;
    c->MaxDex = s->EqMaxDex;
    c->ArmorMalusTotal += s->MalusTotal;
  }
  if (shield) {
    c->ACShield = Max(c->ACShield, s->EqAC + s->Enhencement);
    c->ArmorMalusTotal += s->MalusTotal;
  }
}

void TotalAttacks(Character* c) {
  c->MeleeAttack = c->BAB + c->EpicAttack + c->MeleeAttr + c->SizeAttack + c->MeleeOther;
  c->RangedAttack = c->BAB + c->EpicAttack + c->RangedAttr + c->SizeAttack + c->RangedOther;
  int32_t own = OwnSlots(c);
  int32_t armourPenalty = NonProficientArmourPenalty(c);
  for (int32_t slot = 0; slot < own; slot++) TotalSlot(c, &c->Equipment[slot], armourPenalty);
  SetCharacterNaturalAttacks(c);
}

void TotalDefences(Character* c) {
  c->ACDex = Min(c->MaxDex, c->MGE);
  c->RWRef = c->RWRefBase + c->EpicSave + c->RWRefAttr + c->RWRefMage + c->RWRefRest;
  c->RWWil = c->RWWilBase + c->EpicSave + c->RWWilAttr + c->RWWilMage + c->RWWilRest;
  c->RWZaeh = c->RWZaehBase + c->EpicSave + c->RWZaehAttr + c->RWZaehMage + c->RWZaehRest;
  c->InitDex = c->MGE;
  c->Initiative = c->MGE + c->Init + c->InitListed;
  c->ACTotal = c->ACArmor + c->ACDex + c->AC + c->ACShield + c->ACSize + BASE_AC;
  c->HPTotal += c->HPBonus;
  c->MoneyLeft = Max(0, c->MoneyLeft);
  c->SR += c->MRBonus;
  c->AttacksTotal += c->BonusAttacks;
}

}  // namespace

int32_t CheckPenalty(const EquipSlot& s) {
  bool worn = s.EquipType == EQUIP_ARMOUR || s.EquipType == EQUIP_SHIELD;
  if (worn && s.Masterwork && s.eMalus != 0) return s.eMalus - MASTERWORK_CHECK_RELIEF;
  return s.eMalus;
}

int32_t NonProficientArmourPenalty(const Character* c) {
  int32_t penalty = 0, own = OwnSlots(c);
  for (int32_t slot = 0; slot < own; slot++) {
    const EquipSlot& s = c->Equipment[slot];
    // The proficiency feats have a row for armour and one for shields, by their equipment types.
    bool worn = s.EquipType == EQUIP_ARMOUR || s.EquipType == EQUIP_SHIELD;
    if (!worn || s.Type < 0 || s.Type >= PROFICIENCY_GRADES) continue;
    // A database without the grade's feat has no such rule.
    int32_t feat = TheSource.ProficiencyFeats[s.EquipType][s.Type];
    if (feat < 0 || HasFeat(c, feat, c->FeatCount, PARAM_NONE)) continue;
    penalty += Max(0, CheckPenalty(s));
  }
  return penalty;
}

void InitFinalValues(Character* c) {
  c->ArmorMalusTotal = c->ArmorMalus;
  c->AttacksTotal = c->Attacks;
  c->HPTotal = c->HP;
  c->SR = c->MR;
  c->SpellFailureTotal = c->SpellFailure;
}

void CalculateFinalValues(Character* c, int32_t final) {
  InitFinalValues(c);
  TotalAttacks(c);
  TotalDefences(c);
  if (final) {
    BuyPotions(c);
    DoFinalVals(c);
  } else {
    DoSynergies(c);
  }
  SyncCompanions(c);
}

void BuyPotions(Character* c) {
  const PotionKind* kind = PotionKindFor(c);
  if (!kind) return;
  int32_t count = ChooseEnhancement(Generator(c), c->Level - c->HD, -1);
  if (count == 0) return;
  int32_t bonus = kind->bonusBase;
  if (kind->bonusDie)
    bonus += int32_t(RandRange(Generator(c), 1, kind->bonusDie, "Heiltrank +?", 0));
  FormatText(c->Context.Line, sizeof c->Context.Line, kind->text, count, bonus);
  c->Notes.Append(c->Context.Line);
  c->MoneyLeft -= count * kind->price;
}

void DoFinalVals(Character* c) {
  c->TreasureLeft = c->TreasureBudget;
  bool done[MAX_EQUIP] = {};
  for (int32_t k = 0; k < c->EquipCount; k++) {
    int32_t i = int32_t(
        RandRange(Generator(c), 0, uint32_t(c->EquipCount - 1), "Ausrütung in Treasure..."_cp, -1));
    while (done[i]) i = (i + 1) % c->EquipCount;
    done[i] = true;
    EquipSlot& s = c->Equipment[i];
    int64_t worth = int64_t(s.Value) + s.PricePaid;
    if (worth < c->TreasureLeft) s.Treasure = 1;
    if (s.Treasure) c->TreasureLeft = SaturateInt32(c->TreasureLeft - worth);
  }
}

}  // namespace ZUV_RT
