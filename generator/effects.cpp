// Magic effects and specific items: the effects an item gets, their price and their scripts,
// protection items, specific magic items, the skill bonuses of items and the routing of what
// an item's script writes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "base/cp1252_literal.h"
#include "base/format.h"
#include "base/numbers.h"
#include "base/print.h"
#include "base/run_state.h"
#include "generator/generator.h"
#include "generator/rule_names.h"
#include "random/front_ends.h"
#include "ruledb/looked_up_names.h"
#include "script/interpreter.h"

namespace ZUV_RT {

namespace {

// The weight column of the effect list for each EquipType; goods (10) weigh nothing.
int32_t EffectSource::* const WEIGHT_COLUMNS[] = {
    &EffectSource::Weapon, &EffectSource::Armor,  &EffectSource::Shield,  &EffectSource::Ring,
    &EffectSource::Amulet, &EffectSource::Cloak,  &EffectSource::Boots,   &EffectSource::Belt,
    &EffectSource::Gloves, &EffectSource::Helmet, nullptr,                &EffectSource::Weapon,
    &EffectSource::Bracers, &EffectSource::Westment,
};
constexpr int32_t WEIGHTED_TYPES = int32_t(sizeof WEIGHT_COLUMNS / sizeof WEIGHT_COLUMNS[0]);
static_assert(WEIGHTED_TYPES == EQUIP_VEST + 1, "one column per EquipType up to the vest");

// Class groups of a class's Effects bits.
constexpr int32_t GROUP_FIGHT = 1;
constexpr int32_t GROUP_MAGE = 2;
constexpr int32_t GROUP_SHADOW = 4;
constexpr int32_t GROUP_DIVINE = 8;

// Effect Multi codes.
constexpr int32_t MULTI_ENDS_LIST = 0;
constexpr int32_t MULTI_NEVER = 2;

// Effect Ranged codes.
constexpr int32_t RANGED_ONLY = 1;
constexpr int32_t MELEE_ONLY = -1;
constexpr int32_t ATTACK_RANGED = 4;  // eAttackType of a ranged weapon

// An effect of Cost2 c needs a level of at least sqrt(c) / 20.
constexpr double COST2_LEVEL_DIVISOR = 20.0;

// Money: an effect point or enhancement point squared costs this much on armour, shields and
// ammunition, twice as much on a weapon; a protection bonus squared costs its own price.
constexpr int64_t POINT_PRICE = 1000;
constexpr int64_t WEAPON_FACTOR = 2;
constexpr int64_t PROTECTION_PRICE = 2000;
// The multipliers of an enhancement item's effects never lift its points above this, or above
// one and a half of its enhancement and effects.
constexpr int64_t MIN_MULTIPLIER_CAP = 10;
// Prices are figured in 64 bits and kept within what the 32-bit money can hold.
constexpr int64_t MAX_PRICE = INT32_MAX;

// A purchase that stays too expensive takes the cheapest of this many tries, when it fits.
constexpr int32_t MAX_TRIES = 100;
constexpr int64_t NOT_BOUGHT = -1;
// An earlier slot spends a third of the money left: the items still to come keep the rest.
constexpr int32_t EARLIER_SLOT_DIVISOR = 3;

// Protection items held at most before the safe rule, the chance rule and the last rule stop
// making more; the safe rule allows one more from this level on.
constexpr int32_t PROTECTION_SAFE = 2;
constexpr int32_t PROTECTION_SAFE_HIGH = 3;
constexpr int32_t PROTECTION_SAFE_LEVEL = 15;
constexpr int32_t PROTECTION_CHANCE = 2;
constexpr int32_t PROTECTION_LAST = 4;

// What the effect "ZusatzZauber" gives: power points, or one spell more per day on the levels
// 0 to 4.
constexpr int32_t EXTRA_POWER_POINTS = 10;
constexpr int32_t EXTRA_SPELLS[3] = {1, 0, 4};

// The script register that carries an effect's multiplier.
constexpr int32_t REGISTER_V = 'v' - 'a';

// Graded abilities of one kind do not stack: an item takes at most one of each family.
struct FamilyMember {
  RuleName effect;
  int32_t family;
};
FamilyMember GRADED_FAMILIES[] = {
    {{names::LeichteBefestigung}, 1},
    {{names::MittlereBefestigung}, 1},
    {{names::SchwereBefestigung}, 1},
    {{names::Schattenhaft}, 2},
    {{names::VerbesserteSchattenhaftigkeit}, 2},
    {{names::MaechtigeSchattenhaftigkeit}, 2},
    {{names::Glitschig}, 3},
    {{names::VerbesserteGlitschigkeit}, 3},
    {{names::MaechtigeGlitschigkeit}, 3},
    {{names::Lautlos}, 4},
    {{names::VerbesserteLautlosigkeit}, 4},
    {{names::MaechtigeLautlosigkeit}, 4},
    {{names::Energiewiderstand}, 5},
    {{names::VerbesserterEnergiewiderstand}, 5},
    {{names::MaechtigerEnergiewiderstand}, 5},
    {{names::Zauberresistenz13}, 6},
    {{names::Zauberresistenz15}, 6},
    {{names::Zauberresistenz17}, 6},
    {{names::Zauberresistenz19}, 6},
};

// Weapons of a special material are masterwork, and their price includes it.
RuleName MATERIAL_WEAPONS[] = {
    {names::KalteisenLangschwert}, {names::SilberDolch}, {names::AdamantDolch},
    {names::AdamantStreitaxt}};

// Abilities that add their multiplier to the armour class as a bonus of a type that does not
// stack; the worn armour counts as an armour bonus.
struct ArmourClassAbility {
  RuleName effect;
  RuleName bonus;
};
ArmourClassAbility ARMOUR_CLASS_ABILITIES[] = {
    {{names::Ruestungsbonus}, {names::Ruestung}},
    {{names::NatuerlicheRuestungEffekt}, {names::NatuerlicheRuestung}},
};

RuleName ExtraSpell{names::ZusatzZauber};
RuleName SkillBonus{names::FertigkeitsBon};
RuleName DeflectionBonus{names::Ablenkung};
RuleName NaturalArmourBonus{names::NatuerlicheRuestung};

// An amulet of protection enhances natural armour; a ring or cloak deflects. Of each type only
// the best item counts.
int32_t ProtectionBonusType(int32_t equipType) {
  return NamedBonus(equipType == EQUIP_AMULET ? &NaturalArmourBonus : &DeflectionBonus);
}

// The records of a list that may weigh other than 0, in record order; with no records, every
// record may.
struct ListedRecords {
  const int32_t* records;
  int32_t count;
};
constexpr ListedRecords EVERY_RECORD = {nullptr, 0};

// A choice over a list of records by their weights, -1 when none has weight. The front end
// takes the only record of a one-record list whatever its weight; here a record without
// weight is never taken (an effect already bought, the placeholder of the named items). A
// draw over the listed records alone passes over fewer of them to the same record.
template <typename R>
int32_t ChooseRecord(Character* c, const R* records, int32_t count, const int32_t* weights,
                     const char* prompt, ListedRecords listed, CallSite site = CallSite()) {
  if (count < 1 || (count == 1 && weights[0] <= 0)) return -1;
  const void* names = &records[0].Name.text;
  if (listed.records)
    return AdvancedRandListed(Generator(c), count, weights, listed.records, listed.count, names,
                              sizeof(R), prompt, 0, 1, site, 0);
  return AdvancedRand(Generator(c), count, weights, sizeof(int32_t), names, sizeof(R), prompt, 0,
                      1, site, 0);
}

const char* ItemName(const EquipSlot* slot) { return TheSource.Equipment[slot->Item].Name.Text(); }

// Weapons, armour, shields and ammunition: their effects are priced with the enhancement.
bool IsEnhancementType(int32_t equipType) {
  return equipType == EQUIP_WEAPON || equipType == EQUIP_ARMOUR || equipType == EQUIP_SHIELD ||
         equipType == EQUIP_AMMUNITION;
}

// Weapons, armour and shields spend an effect's Cost in effect points, other items one point.
bool SpendsCost(int32_t equipType) {
  return equipType == EQUIP_WEAPON || equipType == EQUIP_ARMOUR || equipType == EQUIP_SHIELD;
}

bool MayBeProtection(int32_t equipType) {
  return equipType == EQUIP_RING || equipType == EQUIP_AMULET || equipType == EQUIP_CLOAK;
}

int64_t CapWeight(int64_t w) {
  return w > MAX_WEIGHT ? MAX_WEIGHT : w < -MAX_WEIGHT ? -MAX_WEIGHT : w;
}

// Both factors are capped first, so that their product fits in 64 bits.
int64_t WeightProduct(int64_t a, int64_t b) { return CapWeight(CapWeight(a) * CapWeight(b)); }

int64_t PriceProduct(int64_t a, int64_t b) {
  int64_t product;
  if (__builtin_mul_overflow(a, b, &product)) return (a < 0) != (b < 0) ? -MAX_PRICE : MAX_PRICE;
  return product;
}

int64_t CapPrice(int64_t price) { return price > MAX_PRICE ? MAX_PRICE : price; }

// The class-group weights of a record, summed over the character's classes by their groups.
struct ClassGroups {
  int32_t fight, mage, shadow, divine;
};

// How many of the character's classes are in each group.
struct GroupCounts {
  int64_t fight, mage, shadow, divine;
};

GroupCounts CountClassGroups(const Character* c) {
  GroupCounts n{};
  for (int32_t slot = 0; slot < c->ClassCount; slot++) {
    int32_t bits = TheSource.Chars[c->Classes[slot]].Effects;
    n.fight += (bits & GROUP_FIGHT) != 0;
    n.mage += (bits & GROUP_MAGE) != 0;
    n.shadow += (bits & GROUP_SHADOW) != 0;
    n.divine += (bits & GROUP_DIVINE) != 0;
  }
  return n;
}

int64_t ClassGroupSum(GroupCounts n, ClassGroups groups) {
  return n.fight * groups.fight + n.mage * groups.mage + n.shadow * groups.shadow +
         n.divine * groups.divine;
}

// Ranged weapons have the list after those of the types: some effects fit only them, some
// only the others.
constexpr int32_t RANGED_WEAPON_LIST = WEIGHTED_TYPES;
static_assert(EFFECT_LISTS == WEIGHTED_TYPES + 1, "a list per weighted type and ranged weapons");

// The list of the slot's candidates, -1 for a type without a column.
int32_t CandidateList(const EquipSlot* slot) {
  if (slot->EquipType < 0 || slot->EquipType >= WEIGHTED_TYPES) return -1;
  if (slot->EquipType == EQUIP_WEAPON && slot->eAttackType == ATTACK_RANGED)
    return RANGED_WEAPON_LIST;
  return slot->EquipType;
}

bool RangedAllows(const EffectSource& e, int32_t list) {
  if (e.Ranged == 0) return true;
  if (list != EQUIP_WEAPON && list != RANGED_WEAPON_LIST) return false;
  if (e.Ranged == RANGED_ONLY) return list == RANGED_WEAPON_LIST;
  if (e.Ranged == MELEE_ONLY) return list != RANGED_WEAPON_LIST;
  return true;
}

// The lowest level that is not below sqrt(Cost2) / 20; a Cost2 below 0 needs no level.
int32_t LevelNeeded(int32_t cost2) {
  double level = std::ceil(std::sqrt(double(cost2)) / COST2_LEVEL_DIVISOR);
  return level >= 0 ? int32_t(level) : INT32_MIN;
}

// Lists, for every list, the effects whose weight there is other than 0 for some character of
// some level, in record order: a weight in the list's column and in the points and price, an
// effect that may be taken and whose range fits the list.
void FindEffectCandidates(EffectCandidate* candidates, int32_t* starts) {
  int32_t n = 0;
  for (int32_t list = 0; list < EFFECT_LISTS; list++) {
    starts[list] = n;
    int32_t EffectSource::* column =
        WEIGHT_COLUMNS[list == RANGED_WEAPON_LIST ? EQUIP_WEAPON : list];
    for (int32_t i = 0; column && i < TheSource.EffectsCount; i++) {
      const EffectSource& e = TheSource.Effects[i];
      int64_t price = WeightProduct(e.Cost2 / 100, e.Cost);
      if (e.*column == 0 || price == 0 || e.Multi == MULTI_NEVER || !RangedAllows(e, list))
        continue;
      candidates[n++] = {i, LevelNeeded(e.Cost2), int32_t(CapWeight(e.*column)), int32_t(price),
                         int32_t(WeightProduct(e.*column, price))};
    }
  }
  starts[EFFECT_LISTS] = n;
}

// Weighs the effects that the slot may be offered and lists those of a weight other than 0 into
// room for every effect record: the others weigh 0 in every try of the item.
ListedRecords WeighEffects(const Character* c, const EquipSlot* slot, int32_t* weights,
                           int32_t* room) {
  memset(weights, 0, size_t(TheSource.EffectsCount) * sizeof(int32_t));
  ListedRecords offered = {room, 0};
  int32_t list = CandidateList(slot);
  if (list < 0) return offered;
  const int32_t* starts = c->Context.EffectCandidateStarts;
  const EffectCandidate* candidates = c->Context.EffectCandidates;
  GroupCounts groups = CountClassGroups(c);
  for (int32_t k = starts[list]; k < starts[list + 1]; k++) {
    const EffectCandidate& candidate = candidates[k];
    int32_t i = candidate.record;
    if (candidate.level > c->Level || c->Context.EffectDone[i]) continue;
    int64_t w = candidate.treasureWeight;
    if (!c->TreasureOnly) {
      const EffectSource& e = TheSource.Effects[i];
      w = WeightProduct(candidate.column,
                        ClassGroupSum(groups, {e.Fight, e.Mage, e.Shadow, e.Cleric}));
      if (w == 0) continue;
      w = WeightProduct(w, candidate.price);
    }
    weights[i] = int32_t(w);
    room[offered.count++] = i;
  }
  // A boost keeps a weight of 0 at 0.
  if (!c->UseProfile) return offered;
  const ProfileSource& profile = TheSource.Profiles[c->Profile];
  for (int32_t k = 0; k < profile.EffectCount; k++)
    MultiplyCapped(&weights[profile.Effects[k]], c->ProfileBoost);
  return offered;
}

// The multiplier that the effect's Variable script leaves in register v (1 when it sets none).
// Most effects have the empty script, which compiles to one zero and does nothing.
int32_t RunVariable(Character* c, EquipSlot* slot, const EffectSource& e) {
  ScriptRegisters[REGISTER_V] = 1;
  if (e.Variable[0] != 0) run_script(c, slot, nullptr, e.Variable, e.Name.Text(), -1, nullptr);
  return ScriptRegisters[REGISTER_V];
}

// A record of the name, or -1: the rules of the families and materials hold for the records a
// list has, and a list without them (a small test world) has none to apply them to.
template <typename R>
int32_t RecordOrNone(const R* records, int32_t count, const char* name) {
  for (int32_t i = 0; i < count; i++)
    if (records[i].Name.Equals(name)) return i;
  return -1;
}

int32_t EffectOrNone(const char* name) {
  return RecordOrNone(TheSource.Effects, TheSource.EffectsCount, name);
}

int32_t SpecificOrNone(const char* name) {
  return RecordOrNone(TheSource.Specific, TheSource.SpecificCount, name);
}

constexpr int32_t FAMILY_MEMBERS = sizeof(GRADED_FAMILIES) / sizeof(GRADED_FAMILIES[0]);
constexpr int32_t ARMOUR_CLASS_ABILITY_COUNT =
    sizeof(ARMOUR_CLASS_ABILITIES) / sizeof(ARMOUR_CLASS_ABILITIES[0]);
static_assert(FAMILY_MEMBERS == GRADED_EFFECTS, "a record of each graded ability");
static_assert(ARMOUR_CLASS_ABILITY_COUNT == ARMOUR_CLASS_EFFECTS,
              "a record of each armour-class ability");

EffectRecords FindEffectRecords() {
  EffectRecords records;
  records.firstMember = INT32_MAX;
  records.lastMember = -1;
  records.found = 1;
  for (int32_t k = 0; k < FAMILY_MEMBERS; k++) {
    int32_t e = CachedIndex(&GRADED_FAMILIES[k].effect, TheSource.Effects,
                            TheSource.EffectsCount, EffectOrNone);
    records.family[k] = e;
    if (e < 0) continue;
    records.firstMember = Min(records.firstMember, e);
    records.lastMember = Max(records.lastMember, e);
  }
  for (int32_t k = 0; k < ARMOUR_CLASS_ABILITY_COUNT; k++)
    records.armourClass[k] = CachedIndex(&ARMOUR_CLASS_ABILITIES[k].effect, TheSource.Effects,
                                         TheSource.EffectsCount, EffectOrNone);
  return records;
}

// The weights of one try, and the records whose weight it took away: a try only ever takes
// weight away, so that the next one gives back those alone.
struct TryWeights {
  int32_t* weights;
  int32_t* taken;
  int32_t takenCount;
};

void TakeWeight(TryWeights* w, int32_t record) {
  if (w->weights[record] == 0) return;
  w->weights[record] = 0;
  w->taken[w->takenCount++] = record;
}

void GiveBackWeights(TryWeights* w, const int32_t* base) {
  for (int32_t j = 0; j < w->takenCount; j++) w->weights[w->taken[j]] = base[w->taken[j]];
  w->takenCount = 0;
}

// The other grades of a chosen effect's family are no longer offered.
void ExcludeFamily(int32_t chosen, const EffectRecords& records, TryWeights* weights) {
  if (chosen < records.firstMember || chosen > records.lastMember) return;
  int32_t family = 0;
  for (int32_t k = 0; k < FAMILY_MEMBERS; k++)
    if (records.family[k] == chosen) family = GRADED_FAMILIES[k].family;
  if (family == 0) return;
  for (int32_t k = 0; k < FAMILY_MEMBERS; k++)
    if (GRADED_FAMILIES[k].family == family && records.family[k] >= 0)
      TakeWeight(weights, records.family[k]);
}

// Draws the effects of one try into the slot, up to its EffectCount in effect points; returns
// the points they use. The loop is bounded by the slot's effect list as well: every effect
// costs one point at least, but a list that ran out of room must never be written past.
int32_t PickEffects(Character* c, EquipSlot* slot, const EffectRecords& records,
                    ListedRecords offered, TryWeights* weights) {
  bool enhancement = IsEnhancementType(slot->EquipType);
  int32_t points = 0;
  int32_t k = 0;
  while (points < slot->EffectCount && k < MAX_EFFECTS) {
    if (enhancement)
      for (int32_t j = 0; j < offered.count; j++) {
        int32_t i = offered.records[j];
        if (TheSource.Effects[i].Cost > slot->EffectCount - k) TakeWeight(weights, i);
      }
    int32_t chosen = ChooseRecord(c, TheSource.Effects, TheSource.EffectsCount, weights->weights,
                                  FormatPrompt(c, "Effeckt wählen! (%s)"_cp, ItemName(slot)),
                                  offered);
    if (chosen < 0) break;
    const EffectSource& e = TheSource.Effects[chosen];
    slot->Effects[k] = chosen;
    if (e.Multi == MULTI_ENDS_LIST) slot->EffectCount = k + 1;
    TakeWeight(weights, chosen);
    ExcludeFamily(chosen, records, weights);
    slot->EffectParam[k].Clear();
    points += SpendsCost(slot->EquipType) ? e.Cost : 1;
    k++;
  }
  slot->EffectCount = k;
  return points;
}

// An armour or shield ability priced above its points as a bonus has a price of its own, which
// it adds instead of counting as a bonus.
bool FlatPriced(int32_t equipType, const EffectSource& e) {
  return (equipType == EQUIP_ARMOUR || equipType == EQUIP_SHIELD) &&
         e.Cost2 > EnhancementPrice(equipType, e.Cost);
}

// Effect points left over become enhancement, as far as a fresh enhancement draw allows; the
// multipliers raise the points within their cap. The price of the square of all bonus points,
// with the part of each effect's own price that its points do not cover, and the flat prices.
int64_t EnhancementItemPrice(Character* c, EquipSlot* slot, int32_t wanted, int32_t points) {
  int32_t extra = wanted - points;
  if (extra > 0) {
    int32_t raise = Min(extra, ChooseEnhancement(Generator(c), c->Level, 0) - slot->Enhencement);
    if (raise > 0) slot->Enhencement += raise;
  }
  slot->PointsUsed = points;
  int64_t total = int64_t(slot->Enhencement) + points;
  int64_t cap = Max(int32_t(MIN_MULTIPLIER_CAP), (slot->Enhencement + slot->EffectCount) * 3 / 2);
  for (int32_t k = 0; k < slot->EffectCount; k++) {
    int32_t m = RunVariable(c, slot, TheSource.Effects[slot->Effects[k]]);
    if (total + m - 1 > cap)
      m = 1;
    else if (m > 1)
      total += m - 1;
    slot->EffectMult[k] = m;
  }
  int64_t ownPrices = 0;
  for (int32_t k = 0; k < slot->EffectCount; k++) {
    const EffectSource& e = TheSource.Effects[slot->Effects[k]];
    if (FlatPriced(slot->EquipType, e)) {
      total -= e.Cost;
      ownPrices += e.Cost2;
      continue;
    }
    int64_t covered = EnhancementPrice(slot->EquipType, e.Cost);
    if (e.Cost2 > covered) ownPrices += e.Cost2 - covered;
  }
  int64_t price = EnhancementPrice(slot->EquipType, total) + ownPrices;
  return CapPrice(price);
}

// Each ability costs its price times its multiplier squared (a multiplier of 0 halves it).
// Every wondrous item is worn in a body slot: the most costly ability counts in full, each
// further one at one and a half times its price.
int64_t WondrousItemPrice(Character* c, EquipSlot* slot) {
  int64_t sum = 0, most = 0;
  for (int32_t k = 0; k < slot->EffectCount; k++) {
    const EffectSource& e = TheSource.Effects[slot->Effects[k]];
    int32_t v = RunVariable(c, slot, e);
    slot->EffectMult[k] = v;
    int64_t square = int64_t(v) * v;
    int64_t price = CapPrice(square != 0 ? PriceProduct(e.Cost2, square) : e.Cost2 / 2);
    sum += price;
    if (price > most) most = price;
  }
  return CapPrice(most + (sum - most) * 3 / 2);
}

// The largest bonus of the type on the character's armour class; an armour bonus adds to the
// worn armour's, as the armour-bonus ability counts only what it adds above the armour.
int32_t HeldOnArmourClass(const Character* c, int32_t type) {
  int32_t held = 0, target = FieldOffset(c, &c->AC);
  for (const BonusNode* n = c->Bonuses; n; n = n->Next)
    if (n->Target == target && n->BonusType == type) held = Max(held, n->Amount);
  if (type != NamedBonus(&ARMOUR_CLASS_ABILITIES[0].bonus)) return held;
  int32_t worn = 0;
  for (int32_t s = 0; s < c->EquipCount; s++) {
    const EquipSlot& slot = c->Equipment[s];
    if (slot.EquipType == EQUIP_ARMOUR) worn = Max(worn, slot.EqAC + slot.Enhencement);
  }
  return worn + held;
}

// A bonus counts when it is larger than the best of its type the character holds; a treasure
// is worn by nobody yet.
bool BonusCounts(const Character* c, int32_t type, int32_t amount) {
  return c->TreasureOnly || amount > HeldOnArmourClass(c, type);
}

// The first effect of the slot whose bonus to the armour class cannot count, or -1; on a
// treasure every bonus counts.
int32_t EffectThatCannotCount(const Character* c, const EquipSlot* slot,
                              const EffectRecords& records) {
  if (c->TreasureOnly) return -1;
  for (int32_t k = 0; k < slot->EffectCount; k++)
    for (int32_t a = 0; a < ARMOUR_CLASS_ABILITY_COUNT; a++) {
      int32_t e = records.armourClass[a];
      if (e == slot->Effects[k] &&
          !BonusCounts(c, NamedBonus(&ARMOUR_CLASS_ABILITIES[a].bonus), slot->EffectMult[k]))
        return e;
    }
  return -1;
}

// Magic weapons, armour and shields are masterwork: one that is not yet pays for it with its
// magic, once.
int64_t MasterworkOwed(const EquipSlot* slot) {
  bool magic = slot->Enhencement > 0 || slot->EffectCount > 0;
  if (!magic || slot->Masterwork || slot->Specific || !SpendsCost(slot->EquipType)) return 0;
  return MasterworkPrice(*slot);
}

// The figures of one try, kept while it is the cheapest.
struct EffectChoice {
  int32_t effectCount, pointsUsed, enhancement;
  int32_t effects[MAX_EFFECTS];
  int32_t mults[MAX_EFFECTS];
};

void Keep(const EquipSlot* slot, EffectChoice* choice) {
  choice->effectCount = slot->EffectCount;
  choice->pointsUsed = slot->PointsUsed;
  choice->enhancement = slot->Enhencement;
  for (int32_t k = 0; k < MAX_EFFECTS; k++) {
    choice->effects[k] = slot->Effects[k];
    choice->mults[k] = slot->EffectMult[k];
  }
}

void PutBack(const EffectChoice& choice, EquipSlot* slot) {
  slot->EffectCount = choice.effectCount;
  slot->PointsUsed = choice.pointsUsed;
  slot->Enhencement = choice.enhancement;
  for (int32_t k = 0; k < MAX_EFFECTS; k++) {
    slot->Effects[k] = choice.effects[k];
    slot->EffectMult[k] = choice.mults[k];
  }
}

// Tries new choices while the price, with the masterwork quality the magic still needs, is more
// than the slot may spend, each retry from an enhancement and a wanted point count one lower;
// after MAX_TRIES the cheapest try is taken when it fits the money left. An ability whose bonus
// cannot count is no longer offered, and a wondrous item without an ability is not bought.
// Returns the price of the magic, or NOT_BOUGHT.
int64_t ChooseAffordableEffects(Character* c, int32_t s, ListedRecords offered) {
  EquipSlot* slot = &c->Equipment[s];
  TryWeights weights = {c->Context.EffectWeights, c->Context.EffectsTaken, 0};
  const int32_t* base = c->Context.EffectBaseWeights;
  int32_t wanted = slot->PointsUsed;
  int32_t enhancement = slot->Enhencement;
  // A wondrous item is bought for one effect at least.
  int32_t fewestWanted = IsEnhancementType(slot->EquipType) ? 0 : 1;
  int32_t divisor = s + 1 >= c->EquipCount ? 1 : EARLIER_SLOT_DIVISOR;
  // The first try that is too expensive is always kept, so that the cheapest one is a real try
  // whatever the prices.
  EffectChoice best{};
  int64_t bestPrice = INT64_MAX, bestCost = INT64_MAX;
  if (!c->Context.Effects.found) c->Context.Effects = FindEffectRecords();
  const EffectRecords& records = c->Context.Effects;
  for (int32_t tries = 1;; tries++) {
    slot->PointsUsed = wanted;
    slot->EffectCount = wanted;
    slot->Enhencement = enhancement;
    int32_t points = PickEffects(c, slot, records, offered, &weights);
    if (!IsEnhancementType(slot->EquipType) && slot->EffectCount == 0) return NOT_BOUGHT;
    int64_t price = IsEnhancementType(slot->EquipType)
                        ? EnhancementItemPrice(c, slot, wanted, points)
                        : WondrousItemPrice(c, slot);
    int64_t cost = price + MasterworkOwed(slot);
    int32_t useless = EffectThatCannotCount(c, slot, records);
    if (useless >= 0) {
      c->Context.EffectBaseWeights[useless] = 0;
    } else {
      if (ChooseAll || cost <= c->MoneyLeft / divisor) return price;
      if (cost < bestCost) {
        Keep(slot, &best);
        bestPrice = price;
        bestCost = cost;
      }
      Trace(2, "Too Expensive %s %d %d\n", ItemName(slot), int32_t(price), c->MoneyLeft);
    }
    if (tries == MAX_TRIES) {
      if (bestCost > c->MoneyLeft) return NOT_BOUGHT;
      PutBack(best, slot);
      return bestPrice;
    }
    GiveBackWeights(&weights, base);
    if (enhancement > 1) enhancement--;
    if (wanted > fewestWanted) wanted--;
  }
}

void SwapTexts(StringEx* a, StringEx* b) {
  std::swap(a->length, b->length);
  std::swap(a->owns, b->owns);
  std::swap(a->text, b->text);
  std::swap(a->capacity, b->capacity);
  std::swap(a->spare, b->spare);
}

// Exchanges the effect figures of two slots; the texts change owners, never share one.
void SwapEffects(EquipSlot* a, EquipSlot* b) {
  std::swap(a->EffectCount, b->EffectCount);
  std::swap(a->PointsUsed, b->PointsUsed);
  for (int32_t k = 0; k < MAX_EFFECTS; k++) {
    std::swap(a->Effects[k], b->Effects[k]);
    std::swap(a->EffectMult[k], b->EffectMult[k]);
    SwapTexts(&a->EffectParam[k], &b->EffectParam[k]);
  }
}

void GrantExtraSpells(Character* c) {
  int32_t main = c->Classes[IndexOfMax(c->ClassLevels, c->ClassCount)];
  if (TheSource.Chars[main].PowerType != 0) {
    c->PowerPoints += EXTRA_POWER_POINTS;
    return;
  }
  for (int32_t i = 0; i < 3; i++) c->ExtraSpells[i] = EXTRA_SPELLS[i];
}

// The script's parameter text is the effect's own EffectParam, which it extends in place.
void RunEffectScript(Character* c, EquipSlot* slot, int32_t k, StringEx* output) {
  const EffectSource& e = TheSource.Effects[slot->Effects[k]];
  Trace(2, "\nRunning Script for %s\n", e.Name.Text());
  ScriptRegisters[REGISTER_V] = slot->EffectMult[k];
  run_script(c, slot, output, e.EffectScript, e.Name.Text(), 0, &slot->EffectParam[k]);
  if (slot->Effects[k] == NamedEffect(&ExtraSpell)) GrantExtraSpells(c);
}

bool BecomesProtection(Character* c) {
  IsaacState* state = Generator(c);
  if (c->TreasureOnly) return RandYesNo(state, "Schutzgegenstand", 10, 1, 0);
  int32_t safe = c->Level >= PROTECTION_SAFE_LEVEL ? PROTECTION_SAFE_HIGH : PROTECTION_SAFE;
  if (2 * c->AC < c->Level && c->ProtectionTaken < safe &&
      c->ProtectionDeclined > c->ProtectionTaken)
    return true;
  if (c->ProtectionTaken < PROTECTION_CHANCE &&
      RandRange(state, 0, 1, "Schutzgegenstand? (0 = Nein, 1 = Ja)", 0) == 1)
    return true;
  return c->ProtectionTaken < PROTECTION_LAST && RandYesNo(state, "Schutzgegenstand", 5, 1, 0);
}

// The bonus is lowered until it costs at most a third of the money left; false when even +1
// costs more than the money left, as magic is never bought on credit.
bool MakeProtection(Character* c, EquipSlot* slot) {
  int64_t bonus = AtLeastOne(ChooseEnhancement(Generator(c), c->Level, 0));
  while (PROTECTION_PRICE * bonus * bonus > c->MoneyLeft / 3 && bonus > 1) bonus--;
  int64_t price = PROTECTION_PRICE * bonus * bonus;
  if (!ChooseAll && price > c->MoneyLeft) return false;
  if (!BonusCounts(c, ProtectionBonusType(slot->EquipType), int32_t(bonus))) return false;
  c->ProtectionTaken++;
  PayMoney(c, price);
  Trace(2, "\n\nSpend %d from %d Money\n\n", int32_t(price), c->MoneyLeft);
  slot->Value = int32_t(price);
  FormatText(c->Context.Line, sizeof c->Context.Line, " Schutz%s +%d", ItemName(slot),
           int32_t(bonus));
  slot->Description.Assign(c->Context.Line);
  AddBonus(c, &c->AC, int32_t(bonus), ProtectionBonusType(slot->EquipType), c->Context.Line);
  slot->EffectCount = 0;
  return true;
}

// What is left of an item whose magic was not bought: its base item, and its masterwork
// quality when that was paid.
void StayWithoutMagic(EquipSlot* slot) {
  slot->Enhencement = 0;
  slot->KeptEnh = 0;
  slot->EffectCount = 0;
  slot->PointsUsed = 0;
}

}  // namespace

int64_t EnhancementPrice(int32_t equipType, int64_t points) {
  int64_t factor = equipType == EQUIP_WEAPON ? WEAPON_FACTOR : 1;
  return PriceProduct(PriceProduct(points, points), POINT_PRICE * factor);
}

bool DoEffects2(Character* c, int32_t s) {
  EquipSlot* slot = &c->Equipment[s];
  slot->PointsUsed = slot->EffectCount;
  if (c->Context.EffectCandidateStarts[0] < 0)
    FindEffectCandidates(c->Context.EffectCandidates, c->Context.EffectCandidateStarts);
  ListedRecords offered =
      WeighEffects(c, slot, c->Context.EffectBaseWeights, c->Context.EffectsOffered);
  memcpy(c->Context.EffectWeights, c->Context.EffectBaseWeights,
         size_t(TheSource.EffectsCount) * sizeof(int32_t));
  CheckEffectPoints(slot->PointsUsed);
  int64_t price = ChooseAffordableEffects(c, s, offered);
  if (price == NOT_BOUGHT) {
    StayWithoutMagic(slot);
    return false;
  }
  PayMoney(c, price);
  int64_t masterwork = MasterworkOwed(slot);
  if (masterwork) {
    slot->Masterwork = 1;
    slot->PricePaid = SaturateInt32(slot->PricePaid + masterwork);
    PayMoney(c, masterwork);
  }
  ApplyItemEffects(slot, c);
  if (!c->TreasureOnly)
    for (int32_t k = 0; k < slot->EffectCount; k++) c->Context.EffectDone[slot->Effects[k]] = 1;
  // The value of AC bracers was set when they were bought.
  if (!slot->Description.Contains("RK-Armbänder"_cp))
    slot->Value = SaturateInt32(int64_t(slot->Value) + price);
  Trace(2, "\n\nSpend %d from %d Money\n\n", int32_t(price), c->MoneyLeft);
  return true;
}

bool AddItemEffects(Character* c) {
  int32_t n = c->EquipCount;
  CheckEquipSlot(n);
  EquipSlot* slot = &c->Equipment[n];
  slot->EffectCount = 0;
  if (MayBeProtection(slot->EquipType)) {
    if (BecomesProtection(c)) return MakeProtection(c, slot);
    c->ProtectionDeclined++;
  }
  // With no effect yet the weight of no is 0: every such item gets one effect at least.
  while (RandYesNo(Generator(c), "Weiterer Effeckt",
                   2 * slot->EffectCount * slot->EffectCount * slot->EffectCount, 1, 0)) {
    CheckEffectRoom(slot);
    slot->EffectCount++;
  }
  return DoEffects2(c, n);
}

EquipSlot* RangedWeapon(Character* c) {
  for (int32_t s = 0; s < c->EquipCount; s++) {
    EquipSlot* slot = &c->Equipment[s];
    if (slot->EquipType == EQUIP_WEAPON && slot->eAttackType == ATTACK_RANGED) return slot;
  }
  return nullptr;
}

void ApplyItemEffects(EquipSlot* slot, Character* c) {
  // Ammunition lends its effects to the weapon that fires it; its enhancement is weighed
  // against the launcher's only in the final figures, once the launcher's own is settled.
  EquipSlot* runOn = slot;
  EquipSlot* weapon = slot->EquipType == EQUIP_AMMUNITION ? RangedWeapon(c) : nullptr;
  if (weapon) {
    SwapEffects(slot, weapon);
    weapon->KeptEnh = Max(weapon->KeptEnh, slot->KeptEnh);
    runOn = weapon;
  }
  StringEx output;
  for (int32_t k = 0; k < runOn->EffectCount; k++) RunEffectScript(c, runOn, k, &output);
  if (weapon) SwapEffects(slot, weapon);
  RouteItemText(slot, c, output.Text());
}

int32_t GenerateEquipmentEnhencement(Character* c, int32_t s) {
  IsaacState* state = Generator(c);
  if (!RandYesNo(state, "Spezifischen Gegenstand?", 10, 1, 0)) return 0;
  EquipSlot* slot = &c->Equipment[s];
  int32_t* weights = c->Context.SpecificWeights;
  GroupCounts groups = CountClassGroups(c);
  // The first record means "no specific item" in Specific, so it is never offered.
  for (int32_t i = 0; i < TheSource.SpecificCount; i++) {
    const SpecificSource& item = TheSource.Specific[i];
    bool fits = i != 0 && item.Price <= c->MoneyLeft && item.On == slot->Item;
    weights[i] = fits ? int32_t(CapWeight(ClassGroupSum(
                            groups, {item.Fight, item.Mage, item.Shadow, item.Divine})))
                      : 0;
  }
  int32_t chosen = ChooseRecord(c, TheSource.Specific, TheSource.SpecificCount, weights,
                                "Gegenstand wählen!"_cp, EVERY_RECORD);
  if (chosen < 0) return 0;
  slot->Specific = chosen;
  slot->Value = TheSource.Specific[chosen].Price - slot->PricePaid;
  PayMoney(c, slot->Value);
  return 1;
}

void ApplySpecificItem(Character* c, int32_t s) {
  EquipSlot* slot = &c->Equipment[s];
  const SpecificSource& item = TheSource.Specific[slot->Specific];
  for (RuleName& material : MATERIAL_WEAPONS)
    if (CachedIndex(&material, TheSource.Specific, TheSource.SpecificCount, SpecificOrNone) ==
        slot->Specific)
      slot->Masterwork = 1;
  slot->Description.Assign(item.Name.Text());
  StringEx output;
  StringEx description;
  run_script(c, slot, &output, item.Script, item.Name.Text(), 0, &description);
  slot->Description.Append(description);
  RouteItemText(slot, c, output.Text());
}

void ApplySkillBoost(Character* c, const int32_t* code) {
  if (!code) return;
  for (int32_t i = 1; i + 2 <= code[0]; i += 3)
    BoostSkill(c, code[i], code[i + 2], 0, code[i + 1], "");
}

void ApplyItemSkillBoosts(Character* c) {
  for (int32_t s = 0; s < c->EquipCount; s++) {
    const EquipSlot& slot = c->Equipment[s];
    if (slot.Specific) ApplySkillBoost(c, TheSource.Specific[slot.Specific].SkillBoost.Get());
    for (int32_t k = 0; k < slot.EffectCount; k++) {
      ApplySkillBoost(c, TheSource.Effects[slot.Effects[k]].SkillBoost.Get());
      if (slot.Effects[k] != NamedEffect(&SkillBonus)) continue;
      for (int32_t i = 0; i < c->SkillCount; i++) c->SkillBoost[i]++;
    }
  }
}

void RouteItemText(EquipSlot* slot, Character* c, const char* text) {
  int32_t type = slot->EquipType;
  bool held = type == EQUIP_WEAPON || type == EQUIP_SHIELD || type == EQUIP_AMMUNITION;
  StringEx* target = &c->Notes;
  if (held && slot->Primary != slot->Secondary && c->AttackStyle2 != 0) {
    if (type == EQUIP_WEAPON && slot->eTwoWeaponSecond == 1)
      target = &c->SecondWeaponText;
    else if (slot->Primary == 1)
      target = &c->PrimaryText;
    else if (slot->Secondary == 1)
      target = &c->SecondaryText;
  }
  target->Append(text);
}

}  // namespace ZUV_RT
