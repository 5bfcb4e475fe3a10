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
  Trace(2, "+%d Att (GA Range) - +%d Att/Dmg (Enhencement)", c->RangedAttack, s->Enhencement);
  s->AttackTotal += c->RangedAttack + s->Enhencement;
  s->DamageTotal += s->Enhencement;
  AddRangedStrength(c, s);
}

void AddMeleeParts(const Character* c, EquipSlot* s) {
  Trace(2, "+%d Att (GA Melee) - ", c->MeleeAttack);
  s->AttackTotal += c->MeleeAttack + s->Enhencement;
  Trace(2, "+%d Att/Dmg (Enhence) - ", s->Enhencement);
  s->DamageTotal += s->Enhencement;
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

void TotalWeapon(const Character* c, EquipSlot* s) {
  Trace(2, "Doing Weapon %s (Att %d Dmg %d): - ", ItemName(*s), s->AttackTotal, s->DamageTotal);
  if (s->Enhencement == 0 && s->Masterwork) {
    Trace(2, "+1 Att (Masterwork) - ");
    s->AttackTotal += 1;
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
void TotalSlot(Character* c, EquipSlot* s) {
  s->AttackTotal = s->eAttackBonus;
  s->DamageTotal = s->Damage3;
  s->MalusTotal = s->eMalus;
  bool armour = s->EquipType == EQUIP_ARMOUR, shield = s->EquipType == EQUIP_SHIELD;
  if (armour || shield) {
    c->SpellFailureTotal += s->eSpellFailure;
    if (s->Masterwork && s->MalusTotal != 0) s->MalusTotal -= 1;
  }
  if (s->EquipType == EQUIP_WEAPON) TotalWeapon(c, s);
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
  for (int32_t slot = 0; slot < own; slot++) TotalSlot(c, &c->Equipment[slot]);
  SetCharacterNaturalAttacks(c);
}

void TotalDefences(Character* c) {
  c->ACDex = Min(c->MaxDex, c->MGE);
  c->RWRef = c->RWRefBase + c->EpicSave + c->RWRefAttr + c->RWRefMage + c->RWRefRest;
  c->RWWil = c->RWWilBase + c->EpicSave + c->RWWilAttr + c->RWWilMage + c->RWWilRest;
  c->RWZaeh = c->RWZaehBase + c->EpicSave + c->RWZaehAttr + c->RWZaehMage + c->RWZaehRest;
  c->InitDex = c->MGE;
  c->Initiative = c->MGE + c->Init;
  c->ACTotal = c->ACArmor + c->ACDex + c->AC + c->ACShield + c->ACSize + BASE_AC;
  c->HPTotal += c->HPBonus;
  c->MoneyLeft = Max(0, c->MoneyLeft);
  c->SR += c->MRBonus;
  c->AttacksTotal += c->BonusAttacks;
}

}  // namespace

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
