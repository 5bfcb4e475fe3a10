// The equipment after the weapons: armour, shields, ammunition, the pass that gives every item
// its effects and special materials, then the wondrous items and the secondary weapons'
// effects.
#include <cstdio>
#include <cstring>

#include "base/cp1252_literal.h"
#include "base/format.h"
#include "base/numbers.h"
#include "base/print.h"
#include "base/run_state.h"
#include "generator/generator.h"
#include "generator/rule_names.h"
#include "random/fatal_quit_rep.h"
#include "random/front_ends.h"
#include "ruledb/looked_up_names.h"
#include "ruledb/source.h"
#include "script/interpreter.h"

namespace ZUV_RT {

namespace {

RuleName Bracers{names::Armreif};
RuleName ElvenChain{names::Elfenkettenhemd};
RuleName Robe{names::Magierrobe};
RuleName NoItem{names::None};
RuleName ChainShirt{names::Kettenhemd};
RuleName Clothes{names::Kleidung};
RuleName Buckler{names::Tartsche};
RuleName LargeWoodenShield{names::GrosserHolzschild};
RuleName LargeMetalShield{names::GrosserMetallschild};
RuleName SmallWoodenShield{names::KleinerHolzschild};
RuleName SmallMetalShield{names::KleinerMetallschild};
RuleName Arrows{names::Pfeile};
RuleName Bolts{names::Armbrustbolzen};
RuleName SlingBullets{names::Schleudergeschosse};
RuleName Elf{names::Elf};
RuleName HalfElf{names::Halbelf};
RuleName Dwarf{names::Zwerg};
RuleName LightProficiency{names::LeichteRuestung};
RuleName MediumProficiency{names::MittelschwereRuestung};
RuleName HeavyProficiency{names::SchwereRuestung};
RuleName ArmourBonus{names::Ruestung};

constexpr int32_t ARMOUR_GRADES = 3;  // Type 0 light, 1 medium, 2 heavy
constexpr int32_t MEDIUM = 1, HEAVY = 2;
constexpr int32_t ARMOUR_KIND = 1;  // the armour row of the proficiency feats

constexpr int32_t ROBE_MONEY = 75000;
// Armour chosen by weight: within 2 points of the best protection the character can wear.
constexpr int32_t ARMOUR_SPREAD = 2;
constexpr int32_t ARMOUR_WEIGHT_SCALE = 100;
constexpr int32_t UNSKILLED_DIVISORS[ARMOUR_GRADES] = {2, 4, 6};
// Speed in metres lost in medium or heavy armour: 3 from a fast race, 1.5 from a slow one.
constexpr float SPEED_STEP = 3.0f, SLOW_SPEED_STEP = 1.5f;
constexpr float FAST_SPEED = 8.0f;
// Mithril gives the speed back above this, which a fast race has after losing SPEED_STEP.
constexpr float FAST_SPEED_IN_ARMOUR = 5.0f;

constexpr int32_t BUCKLER_TOP_LEVEL = 6;
constexpr int32_t SHIELD_DRAW_TOP = 5;
constexpr int32_t LARGE_SHIELD_LEVEL = 7;

// Ranged fighters hunt with twice their level's chance of magic arrows.
constexpr int32_t ARROWS_TOP = 30;

// The ammunition of a launcher's weapon group. Thrown weapons buy none, so of their group only
// the sling comes here.
struct AmmunitionKind {
  int32_t group;
  RuleName* item;
};
const AmmunitionKind AMMUNITION_KINDS[] = {
    {GROUP_BOW, &Arrows}, {GROUP_CROSSBOW, &Bolts}, {GROUP_THROWN, &SlingBullets}};

constexpr int32_t MORE_EFFECTS_TOP = 19;
constexpr int32_t MATERIAL_TOP = 12000;  // against the level cubed
constexpr int32_t PROFILE_MITHRIL = 1, PROFILE_ADAMANTINE = 2;
constexpr int32_t MERCURY_PRICE = 500;
constexpr int32_t MERCURY_CRITICAL = 20, MERCURY_MULTIPLIER = 4, MERCURY_TYPE = 2;
constexpr int32_t ADAMANTINE_WEAPON_PRICE = 3000, ADAMANTINE_HEAVY_WEAPON_PRICE = 6000;
// A weapon whose damage dice reach this needs the heavy adamantine price as well.
constexpr int32_t LIGHT_WEAPON_DAMAGE = 6;
constexpr int32_t ADAMANTINE_ARMOUR_PRICES[ARMOUR_GRADES] = {2000, 5000, 10000};
constexpr int32_t ADAMANTINE_SHIELD_PRICE = 2000;
constexpr int32_t MITHRIL_SHIELD_PRICE = 1000;
constexpr int32_t MITHRIL_PRICE_UNIT = 1000;
constexpr int32_t MITHRIL_MALUS = 3, MITHRIL_MAX_DEX = 2, MITHRIL_SPELL_FAILURE = 10;

constexpr int32_t MOST_AC_BRACERS = 8;
constexpr int32_t BRACERS_PRICE_UNIT = 1000;  // times the bonus squared

// What the armour step decided beyond the slots.
struct ArmourState {
  bool noMetal;
  bool bracers;  // AC bracers taken from the menu keep gloves and bracers away
  bool regular;  // the regular choice was made, so the shield step follows
};

enum ArmourPath { PATH_NONE, PATH_ROBE, PATH_ELVEN_CHAIN, PATH_BRACERS, PATH_REGULAR };

bool IsRace(const Character* c, RuleName* race) { return c->Race == NamedRace(race); }

bool HasNamedFeat(const Character* c, RuleName* feat) {
  return HasFeat(c, NamedFeat(feat), c->FeatCount, PARAM_NONE);
}

bool NoMetal(const Character* c) {
  for (int32_t slot = 0; slot < c->ClassCount; slot++)
    if (TheSource.Chars[c->Classes[slot]].NoMetal) return true;
  return false;
}

bool IsGrade(int32_t type) { return type >= 0 && type < ARMOUR_GRADES; }

bool Proficient(const Character* c, int32_t type) {
  if (!IsGrade(type)) return false;
  return HasFeat(c, TheSource.ProficiencyFeats[ARMOUR_KIND][type], c->FeatCount, PARAM_NONE);
}

int32_t Protection(const Character* c, const EquipmentSource& e) {
  return e.Armor + Min(e.MaxDex, c->MGE);
}

// Takes the next slot for an item that is set up by hand, not filled from its record.
EquipSlot* NextSlot(Character* c) {
  CheckEquipRoom(c);
  return &c->Equipment[c->EquipCount];
}

// Fills the next slot from the record and pays for it; the caller counts the slot.
EquipSlot* BuyItem(Character* c, int32_t item) {
  FillEquipSlot(c, item, c->EquipCount, 1);
  return &c->Equipment[c->EquipCount];
}

void BuyBracersInNewSlot(Character* c) {
  EquipSlot* s = NextSlot(c);
  int32_t bonus = ChooseEnhancement(Generator(c), c->Level, 0);
  bonus += ChooseEnhancement(Generator(c), c->Level, 0);
  if (GiveACBracers(c, s, bonus)) c->EquipCount++;
}

void BuyRobe(Character* c) {
  if (c->MoneyLeft < ROBE_MONEY) {
    BuyBracersInNewSlot(c);
    return;
  }
  BuyItem(c, NamedEquipment(&Robe))->EquipType = EQUIP_ARMOUR;
  c->EquipCount++;
}

void BuyElvenChain(Character* c) {
  BuyItem(c, NamedEquipment(&ElvenChain))->EquipType = EQUIP_ARMOUR;
  BuyEnhancement(c, c->EquipCount, MASTERWORK_ARMOUR_PRICE, 0, 1);
  c->EquipCount++;
}

// An arcane class may take a robe, bracers or the elven chain instead of armour.
ArmourPath ArcaneChoice(Character* c, ArmourState* a) {
  if (MainClass(c).NoEq != NOEQ_ARCANE) return PATH_NONE;
  int32_t t = LevelMark(c->Level);
  if (!RandYesNo(Generator(c), "Magierrüstung/RK Armband?"_cp, AtLeastOne(LEVEL_MARK_TOP - t), t,
                 0))
    return PATH_NONE;
  int32_t choice = multirand(Generator(c), "Ausrüstung wählen!"_cp, 0, CallSite(), -1, 5,
                             "Magierrobe", 3, "RK-Armbänder"_cp, 2, "Elfenkettenhemd", -1);
  if (choice == 0) return PATH_ROBE;
  if (choice == 2 && (IsRace(c, &Elf) || IsRace(c, &HalfElf) ||
                      RandRange(Generator(c), 0, 4, "4 = Elfenkettenhemd", 0) == 4))
    return PATH_ELVEN_CHAIN;
  a->bracers = true;
  return PATH_BRACERS;
}

ArmourPath ProfileArmourPath(const Character* c) {
  int32_t armour = TheSource.Profiles[c->Profile].Armor;
  if (armour == NamedEquipment(&Bracers)) return PATH_BRACERS;
  if (armour == NamedEquipment(&ElvenChain)) return PATH_ELVEN_CHAIN;
  if (armour == NamedEquipment(&Robe)) return PATH_ROBE;
  if (armour == NamedEquipment(&NoItem)) return PATH_NONE;
  return PATH_REGULAR;
}

ArmourPath ChooseArmourPath(Character* c, ArmourState* a) {
  if (c->UseProfile) return ProfileArmourPath(c);
  int32_t noEq = MainClass(c).NoEq;
  if (noEq == NOEQ_UNARMED) {
    if (c->AttackStyle == ATTACK_STYLE_NONE || RandYesNo(Generator(c), "Keine Rüstung"_cp, 1, 2, 0))
      return ArcaneChoice(c, a);
    return PATH_REGULAR;
  }
  if (noEq == NOEQ_ARCANE && RandYesNo(Generator(c), "Keine Rüstung"_cp, 1, 6, 0))
    return ArcaneChoice(c, a);
  return PATH_REGULAR;
}

// The best protection among the armours the character may and can wear, at most its level.
int32_t BestProtection(const Character* c, const ArmourState* a) {
  int32_t best = 0;
  for (int32_t i = 0; i < TheSource.EquipmentCount; i++) {
    const EquipmentSource& e = TheSource.Equipment[i];
    if (e.EquipType != EQUIP_ARMOUR || e.Rare != 0 || (a->noMetal && e.Metal) ||
        !Proficient(c, e.Type))
      continue;
    best = Max(best, Protection(c, e));
  }
  return Min(best, c->Level);
}

bool HasSpellFailureClass(const Character* c) {
  for (int32_t slot = 0; slot < c->ClassCount; slot++)
    if (TheSource.Chars[c->Classes[slot]].SpellFailure) return true;
  return false;
}

int32_t ArmourWeight(Character* c, const EquipmentSource& e, int32_t best, const ArmourState* a) {
  if (e.EquipType != EQUIP_ARMOUR || e.Prob <= 0 || Protection(c, e) < best - ARMOUR_SPREAD ||
      (a->noMetal && e.Metal))
    return 0;
  if (e.MinLevel > c->Level) return 0;
  if (e.Rare != 0 && RandRange(Generator(c), 0, uint32_t(e.Rare), "", 0) != 0) return 0;
  int64_t w = e.Prob;
  if (Protection(c, e) < best) w /= AtLeastOne(c->Level);
  w = SaturatingProduct(w, e.Armor + Max(0, Min(e.MaxDex, c->MGE)));
  w = SaturatingProduct(w, ARMOUR_WEIGHT_SCALE);
  // An armour without spell failure is no burden to a caster.
  if (HasSpellFailureClass(c) && e.SpellF > 0) w = w / e.SpellF / e.SpellF;
  RuleName* const proficiencies[ARMOUR_GRADES] = {&LightProficiency, &MediumProficiency,
                                                  &HeavyProficiency};
  if (IsGrade(e.Type) && !HasNamedFeat(c, proficiencies[e.Type])) w /= UNSKILLED_DIVISORS[e.Type];
  return CappedWeight(w);
}

void BuyRegularArmour(Character* c, const ArmourState* a) {
  int32_t best = BestProtection(c, a);
  int32_t* weights = c->Context.ChoiceWeights;
  for (int32_t i = 0; i < TheSource.EquipmentCount; i++)
    weights[i] = ArmourWeight(c, TheSource.Equipment[i], best, a);
  if (c->UseProfile) {
    int32_t armour = TheSource.Profiles[c->Profile].Armor;
    if (weights[armour] == 0)
      weights[armour] = MAX_WEIGHT;
    else
      MultiplyCapped(&weights[armour], c->ProfileBoost);
  }
  int32_t armour = AdvancedRand(Generator(c), TheSource.EquipmentCount, weights, sizeof(int32_t),
                                &TheSource.Equipment[0].Name.text, int32_t(sizeof(EquipmentSource)),
                                "Rüstung wählen!\n"_cp, 0, 1, CallSite(), 0);
  if (armour < 0) armour = NamedEquipment(&Clothes);
  EquipSlot* s = BuyItem(c, armour);
  SlowInArmour(c, s);
  BuyEnhancement(c, c->EquipCount, MASTERWORK_ARMOUR_PRICE, 0, 1);
  c->EquipCount++;
}

void BuyArmour(Character* c, ArmourState* a) {
  NamedEquipment(&ChainShirt);  // the armour rules expect it in every database
  switch (ChooseArmourPath(c, a)) {
    case PATH_NONE:
      return;
    case PATH_ROBE:
      BuyRobe(c);
      return;
    case PATH_ELVEN_CHAIN:
      BuyElvenChain(c);
      return;
    case PATH_BRACERS:
      BuyBracersInNewSlot(c);
      return;
    case PATH_REGULAR:
      BuyRegularArmour(c, a);
      a->regular = true;
      return;
  }
}

// Weapons that share the shield's hand are used with it.
void MarkShieldHands(Character* c, int32_t shieldSlot) {
  const EquipSlot& shield = c->Equipment[shieldSlot];
  for (int32_t i = 0; i < shieldSlot; i++) {
    EquipSlot& s = c->Equipment[i];
    if (s.EquipType != EQUIP_WEAPON) continue;
    if ((s.Primary == 1 && shield.Primary == 1) || (s.Secondary == 1 && shield.Secondary == 1))
      s.WithShield = 1;
  }
}

void CountShield(Character* c) {
  MarkShieldHands(c, c->EquipCount);
  c->EquipCount++;
}

void BuyBuckler(Character* c, const ArmourState* a) {
  if (a->noMetal ||
      !RandThreshold(Generator(c), "Use Shield", 0, BUCKLER_TOP_LEVEL, c->Level, 0, 0))
    return;
  EquipSlot* s = BuyItem(c, NamedEquipment(&Buckler));
  s->Enhencement = ChooseEnhancement(Generator(c), c->Level, 0);
  s->Primary = 1;
  s->Secondary = c->AttackStyle2 == ATTACK_STYLE_SHIELD;
  CountShield(c);
}

void BuyShield(Character* c, const ArmourState* a) {
  if (c->AttackStyle == ATTACK_STYLE_RANGED) {
    BuyBuckler(c, a);
    return;
  }
  if (c->AttackStyle != ATTACK_STYLE_SHIELD && c->AttackStyle2 != ATTACK_STYLE_SHIELD) return;
  if (int32_t(RandRange(Generator(c), 0, SHIELD_DRAW_TOP, "Use Shield (<lvl = yes)", 0)) >=
      c->Level)
    return;
  bool large = c->Level > LARGE_SHIELD_LEVEL ||
               RandRange(Generator(c), 0, 1, "0 = Kleines Schild, 1 = Großes Schild"_cp, 0) == 1;
  bool wooden = a->noMetal || RandRange(Generator(c), 0, 3, "0 = Holzschild", 0) == 0;
  RuleName* shield = large ? (wooden ? &LargeWoodenShield : &LargeMetalShield)
                           : (wooden ? &SmallWoodenShield : &SmallMetalShield);
  EquipSlot* s = BuyItem(c, NamedEquipment(shield));
  BuyEnhancement(c, c->EquipCount, MASTERWORK_ARMOUR_PRICE, 0, 1);
  s->Primary = c->AttackStyle == ATTACK_STYLE_SHIELD;
  s->Secondary = c->AttackStyle2 == ATTACK_STYLE_SHIELD;
  CountShield(c);
}

void BuyProfileShield(Character* c) {
  const ProfileSource& profile = TheSource.Profiles[c->Profile];
  if (profile.Shield == NamedEquipment(&NoItem)) return;
  EquipSlot* s = BuyItem(c, profile.Shield);
  BuyEnhancement(c, c->EquipCount, MASTERWORK_ARMOUR_PRICE, 0, 1);
  s->Primary = profile.ShieldNumbers[0];
  s->Secondary = profile.ShieldNumbers[1];
  c->EquipCount++;
  for (int32_t i = 0; i < c->EquipCount; i++) {
    EquipSlot& weapon = c->Equipment[i];
    if (weapon.EquipType != EQUIP_WEAPON) continue;
    if ((weapon.Primary == 1 && profile.ShieldNumbers[0] == 1) ||
        (weapon.Secondary == 1 && profile.ShieldNumbers[1] == 1))
      weapon.WithShield = 1;
  }
}

// The first class with a natural enhancement of bows, or null.
const CharSource* NaturalArcher(const Character* c) {
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    const CharSource& cls = TheSource.Chars[c->Classes[slot]];
    if (cls.NaturalEnhence && cls.ForceWeaponType == GROUP_BOW) return &cls;
  }
  return nullptr;
}

void BuyAmmunition(Character* c, int32_t divisor) {
  int32_t value = c->Level, primary = 0, secondary = 0;
  if (c->AttackStyle == ATTACK_STYLE_RANGED) {
    value = 2 * c->Level;
    primary = 1;
  } else if (c->AttackStyle2 == ATTACK_STYLE_RANGED) {
    secondary = 1;
  } else {
    value = 0;
  }
  if (c->Thrown) value = 0;
  int32_t mode = NATURAL_KEEP;
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    const CharSource& cls = TheSource.Chars[c->Classes[slot]];
    if (!cls.NaturalEnhence || cls.ForceWeaponType != GROUP_BOW) continue;
    mode = multirand(Generator(c), "Ammunition Enhencement?", 0, CallSite(), -1, 1,
                     "No Enhencement, Char will Handle it", 5, "1 Enhencement but Effects", 1,
                     "Standard Enhencement", -1);
    if (mode == NATURAL_CLASS_HANDLES) {
      value = 0;
      break;
    }
  }
  if (value == 0 || !RandThreshold(Generator(c), "Verzauberte Pfeile?", 0, ARROWS_TOP, value, 0, 0))
    return;
  EquipSlot* s = NextSlot(c);
  s->EquipType = EQUIP_AMMUNITION;
  s->Item = AmmunitionFor(c);
  s->Primary = primary;
  s->Secondary = secondary;
  s->Enhencement = ChooseEnhancement(Generator(c), c->Level / (2 * divisor - 1), 0);
  // Only a natural archer draws a mode other than the standard one.
  if (NaturalArcher(c)) TakeNaturalEnhancement(s, mode);
  c->EquipCount++;
}

void ChooseEffectCount(Character* c, EquipSlot* s) {
  const EquipmentSource& e = TheSource.Equipment[s->Item];
  if (s->Specific || s->Enhencement == 0 || e.ForbidEffects) {
    s->EffectCount = 0;
    return;
  }
  if (s->FreePoints) {
    s->EffectCount = s->FreePoints;
    return;
  }
  int32_t most = s->Enhencement;
  const char* prompt =
      FormatPrompt(c, "Mehr Effeckte als Verbesserungsbonus bei %s", e.Name.Text());
  if (RandYesNo(Generator(c), prompt, 5, 2, 0)) {
    int32_t old = s->Enhencement;
    s->Enhencement =
        int32_t(RandRange(Generator(c), 1, uint32_t(old), "Neue Verbesserung wählen!"_cp, 0));
    most = 2 * old - s->Enhencement;
  }
  prompt = FormatPrompt(c, "Anzahl der Effeckte auf %s wählen!"_cp, e.Name.Text());
  s->EffectCount = int32_t(RandRange(Generator(c), 0, uint32_t(most), prompt, 0));
  if (!ChooseAll &&
      RandThreshold(Generator(c), "Mehr Effeckte", 0, MORE_EFFECTS_TOP, c->Level, 0, 0))
    s->EffectCount = int32_t(RandRange(Generator(c), uint32_t(s->EffectCount), uint32_t(most),
                                       "Anzahl der Effeckte wählen!"_cp, 0));
}

void BuyEffects(Character* c, int32_t slot) {
  EquipSlot* s = &c->Equipment[slot];
  if (s->EquipType == EQUIP_WEAPON && s->Primary == 0) return;  // secondary weapons come last
  if (!TheSource.Equipment[s->Item].ForbidEffects && !s->Specific) {
    DoEffects2(c, slot);
    return;
  }
  s->PointsUsed = 0;
  s->EffectCount = 0;
}

bool BuyMercury(Character* c, EquipSlot* s) {
  if (s->EquipType != EQUIP_WEAPON || s->Metal != 1 ||
      RandRange(Generator(c), 0, 1, "0 = Mercury", 0) != 0)
    return false;
  if (c->MoneyLeft < MERCURY_PRICE && !ChooseAll) return true;
  s->Critical1 = MERCURY_MULTIPLIER;
  s->Critical = MERCURY_CRITICAL;
  s->Mercury = 1;
  s->Type = MERCURY_TYPE;
  s->PricePaid += MERCURY_PRICE;
  PayMoney(c, MERCURY_PRICE);
  return true;
}

// Mithril and adamantine items are masterwork by their material, whose price includes it: the
// masterwork price already paid counts towards the material's.
int64_t MaterialPrice(const EquipSlot* s, int64_t price) {
  return s->Masterwork ? price - MasterworkPrice(*s) : price;
}

bool AdamantineFits(const EquipSlot* s) {
  switch (s->EquipType) {
    case EQUIP_ARMOUR:
      return s->Enhencement <= s->Type;
    default:
      return s->Enhencement == 0;
  }
}

void BuyMaterial(Character* c, EquipSlot* s) {
  if (c->UseProfile && s->EquipType == EQUIP_ARMOUR) {
    const ProfileSource& profile = TheSource.Profiles[c->Profile];
    if (profile.ArmorNumber == PROFILE_MITHRIL) {
      BuyMithril(c, s);
      return;
    }
    if (profile.ArmorNumber == PROFILE_ADAMANTINE) {
      BuyAdamantine(c, s);
      return;
    }
    if (profile.ArmorNumber != 0) {
      Print("Invalid Armor Type in Profile %s\n", profile.Name);
      FatalQuitRep(1, c->Record);
    }
  }
  if (BuyMercury(c, s)) return;
  if (RandRange(Generator(c), 0, 1, "0 Adamantine, 1 Mithril", 0) == 0 && AdamantineFits(s))
    BuyAdamantine(c, s);
  else
    BuyMithril(c, s);
}

bool WantsMaterial(Character* c, const EquipSlot* s) {
  if (s->EquipType != EQUIP_WEAPON && s->EquipType != EQUIP_ARMOUR && s->EquipType != EQUIP_SHIELD)
    return false;
  if (s->Specific || !s->Masterwork || !s->Metal) return false;
  int64_t cube = int64_t(c->Level) * c->Level * c->Level;
  if (RandThreshold(Generator(c), "Adamantine/Mithril/Mercury?", 0, MATERIAL_TOP,
                    SaturateInt32(cube), 0, 0))
    return true;
  return c->UseProfile && s->EquipType == EQUIP_ARMOUR &&
         TheSource.Profiles[c->Profile].ArmorNumber > 0;
}

void FinishItems(Character* c) {
  for (int32_t slot = 0; slot < c->EquipCount; slot++) {
    EquipSlot* s = &c->Equipment[slot];
    ChooseEffectCount(c, s);
    BuyEffects(c, slot);
    if (WantsMaterial(c, s)) BuyMaterial(c, s);
    if (s->Specific) ApplySpecificItem(c, slot);
  }
}

void BuySecondaryWeaponEffects(Character* c) {
  for (int32_t slot = 0; slot < c->EquipCount; slot++) {
    const EquipSlot& s = c->Equipment[slot];
    if (s.EquipType == EQUIP_WEAPON && s.Secondary == 1) DoEffects2(c, slot);
  }
}

}  // namespace

int32_t AmmunitionFor(Character* c) {
  const EquipSlot* launcher = RangedWeapon(c);
  if (launcher) {
    int32_t group = TheSource.Equipment[launcher->Item].SpecialType;
    for (const AmmunitionKind& kind : AMMUNITION_KINDS)
      if (kind.group == group) return NamedEquipment(kind.item);
  }
  return NamedEquipment(&Arrows);
}

bool GiveACBracers(Character* c, EquipSlot* s, int32_t bonus) {
  int32_t b = Min(bonus, MOST_AC_BRACERS);
  // Magic is never bought on credit: the bonus is lowered to what the money left pays, and
  // bracers without a bonus are not bought.
  while (!ChooseAll && b > 0 && BRACERS_PRICE_UNIT * b * b > c->MoneyLeft) b--;
  if (b <= 0) return false;
  s->Value = BRACERS_PRICE_UNIT * b * b;
  PayMoney(c, s->Value);
  s->EquipType = EQUIP_BRACERS;
  s->Item = NamedEquipment(&Bracers);
  FormatText(c->Context.Line, sizeof c->Context.Line, "RK-Armbänder +%d"_cp, b);
  s->Description.Assign(c->Context.Line);
  // Of the armour bonuses only the best counts.
  AddBonus(c, &c->AC, b, NamedBonus(&ArmourBonus), c->Context.Line);
  return true;
}

int32_t ArmourBonusOutsideArmour(const Character* c) {
  // Without a bonus there is no type to look up; a rule world may have none.
  if (!c->Bonuses) return 0;
  int32_t target = FieldOffset(c, &c->AC), type = NamedBonus(&ArmourBonus), largest = 0;
  for (const BonusNode* node = c->Bonuses; node; node = node->Next)
    if (node->Target == target && node->BonusType == type) largest = Max(largest, node->Amount);
  return largest;
}

void SlowInArmour(Character* c, const EquipSlot* s) {
  if ((s->Type != MEDIUM && s->Type != HEAVY) || IsRace(c, &Dwarf)) return;
  c->Range -= c->Range > FAST_SPEED ? SPEED_STEP : SLOW_SPEED_STEP;
}

void BuyMithril(Character* c, EquipSlot* s) {
  if (s->EquipType == EQUIP_WEAPON) return;
  s->Adamantine = s->Mithril = 0;
  int64_t price = MITHRIL_SHIELD_PRICE;
  if (s->EquipType == EQUIP_ARMOUR)
    price = int64_t(s->Type + 1) * (s->Type + 1) * MITHRIL_PRICE_UNIT;
  price = MaterialPrice(s, price);
  if (!ChooseAll && c->MoneyLeft < price) return;
  s->eMalus -= Min(s->eMalus, MITHRIL_MALUS);
  s->EqMaxDex += MITHRIL_MAX_DEX;
  s->eSpellFailure -= Min(s->eSpellFailure, MITHRIL_SPELL_FAILURE);
  s->Mithril = 1;
  if (s->EquipType == EQUIP_ARMOUR) {
    if (s->Type == MEDIUM && !IsRace(c, &Dwarf))
      c->Range += c->Range > FAST_SPEED_IN_ARMOUR ? SPEED_STEP : SLOW_SPEED_STEP;
    if (s->Type == MEDIUM || s->Type == HEAVY) s->Type -= 1;
  }
  s->PricePaid = SaturateInt32(s->PricePaid + price);
  PayMoney(c, price);
}

// Adamantine armour reduces damage by one point a grade instead of adding armour class; a
// shield of it gains no armour class either.
void BuyAdamantine(Character* c, EquipSlot* s) {
  s->Adamantine = s->Mithril = 0;
  int32_t price = ADAMANTINE_SHIELD_PRICE, damage = 0;
  if (s->EquipType == EQUIP_WEAPON) {
    // The price goes by the weapon, not by the size it was made in.
    const EquipmentSource& e = TheSource.Equipment[s->Item];
    bool heavy = e.Damage1 * e.Damage2 > LIGHT_WEAPON_DAMAGE;
    price = ADAMANTINE_WEAPON_PRICE + (heavy ? ADAMANTINE_HEAVY_WEAPON_PRICE : 0);
    damage = heavy ? 2 : 1;
  } else if (s->EquipType == EQUIP_ARMOUR) {
    if (!IsGrade(s->Type)) return;
    price = ADAMANTINE_ARMOUR_PRICES[s->Type];
  }
  price = int32_t(MaterialPrice(s, price));
  if (c->MoneyLeft < price) return;
  s->Damage3 += damage;
  if (s->EquipType == EQUIP_ARMOUR) {
    FormatText(c->Context.Line, sizeof c->Context.Line, "Schadensreduzierung %d/-",
               1 + s->Type);
    s->Description.Append(c->Context.Line);
  }
  s->PricePaid = SaturateInt32(int64_t(s->PricePaid) + price);
  PayMoney(c, price);
  s->Adamantine = 1;
}

void BuyArmourAndItems(Character* c, int32_t weaponDivisor) {
  ArmourState a = {NoMetal(c), false, false};
  BuyArmour(c, &a);
  // Without a weapon style no shield is drawn; a profile's shield needs hands to hold it.
  if (a.regular && !c->UseProfile)
    BuyShield(c, &a);
  else if (c->UseProfile && !WieldsNoWeapons(c))
    BuyProfileShield(c);
  BuyAmmunition(c, weaponDivisor);
  FinishItems(c);
  BuyWondrousItems(c, a.bracers);
  BuySecondaryWeaponEffects(c);
}

}  // namespace ZUV_RT
