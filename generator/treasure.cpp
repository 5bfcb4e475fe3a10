// Treasure: the items of a treasure-only creation, the magic items a monster without gear takes
// out of its treasure, trade goods bought from the treasure's coin, and the treasure's price
// when sold.
#include <cmath>
#include <cstdio>

#include "base/cp1252_literal.h"
#include "base/format.h"
#include "base/numbers.h"
#include "generator/generator.h"
#include "generator/rule_names.h"
#include "random/creation_record.h"
#include "random/front_ends.h"
#include "ruledb/looked_up_names.h"
#include "ruledb/source.h"

namespace ZUV_RT {

namespace {

// The kinds of a treasure item, by EquipType; from the rings on, the kind's name also names
// the equipment record that the item becomes.
constexpr int32_t TREASURE_KINDS = 14;
constexpr int32_t FIRST_NAMED_KIND = 3;
RuleName KindRecords[TREASURE_KINDS] = {
    {"Waffe"},          {"Rüstung"_cp},      {"Schild"},        {names::Ring},
    {names::Amulett},   {names::Umhang},     {names::Stiefel},  {names::Guertel},
    {names::Handschuhe}, {names::Helm},      {names::Schaetze}, {names::Pfeile},
    {names::Armreif},   {names::Weste}};

// The value of a treasure in percent of the treasure table.
constexpr uint32_t VALUE_PERCENT_MIN = 75;
constexpr uint32_t VALUE_PERCENT_MAX = 125;
// Without a given item range, up to one item per sqrt(value / 200); beyond five items each
// further one is likelier to be cut.
constexpr double VALUE_PER_ITEM_SQUARE = 200.0;
constexpr int32_t FIRST_REDUCTION = 5;
// An item must use its share of the money: the last one two thirds, the one before it a third,
// the one before that 22 percent; attempt 50, the 51st, is taken as it comes when it fits, and
// when it does not, this item and all later ones are not made.
constexpr int64_t ITEM_SHARE_PERCENT = 66;
constexpr int32_t LAST_ATTEMPT = 50;

// A monster's items come as a treasure of at most this many items.
constexpr int32_t MONSTER_ITEMS_MAX = 4;

// Trade goods stop once the coin left is at most this part of the budget.
constexpr int32_t GOODS_REST_DIVISOR = 20;

// The treasure sells at 85 to 95 percent of its magic, at half the price of its plain items,
// and each magic item sold costs 100 in fees.
constexpr uint32_t SALE_PERCENT_MIN = 85;
constexpr uint32_t SALE_PERCENT_MAX = 95;
constexpr int64_t SALE_FEE = 100;

// The money tables hold HG 0 to 50; an HG beyond them takes the nearest entry.
int32_t MoneyIndex(int32_t hg) { return Max(0, Min(hg, MONEY_TABLE_SIZE - 1)); }

// The names of the equipment records, for the weighted choices over them.
const void* EquipmentNames() {
  return TheSource.EquipmentCount ? &TheSource.Equipment[0].Name.text : nullptr;
}

void DrawHGAndValue(Character* c) {
  const CreationRecord* r = c->Record;
  c->Level = int32_t(RandRange(Generator(c), uint32_t(r->CRMin), uint32_t(r->CRMax),
                               "HG für Treasure wählen!"_cp, 0));
  int64_t percent = RandRange(Generator(c), VALUE_PERCENT_MIN, VALUE_PERCENT_MAX, "Wert in %", 0);
  c->Money = c->MoneyLeft = SaturateInt32(percent * TheSource.Treasure[MoneyIndex(c->Level)] / 100);
}

int32_t DrawKind(Character* c) {
  static const int32_t EQUAL_WEIGHT = 1;
  for (;;) {
    int32_t kind =
        AdvancedRand(Generator(c), TREASURE_KINDS, &EQUAL_WEIGHT, 0, &KindRecords[0].name,
                     int32_t(sizeof(RuleName)), "Ausrüstungsart wählen!"_cp, 0, 1, CallSite(), 1);
    if (kind != EQUIP_GOODS) return kind;
  }
}

// A weapon, armour or shield of the kind, each record offered unless its rarity draw fails.
void BuyTreasureItem(Character* c, int32_t kind, int32_t slot) {
  int32_t* weights = c->Context.ChoiceWeights;
  {
    // Where the item's tries are recorded one by one, a rarity draw per equipment record
    // would fill the record.
    SealedDraws rarity(SCOPE_SILENT);
    for (int32_t e = 0; e < TheSource.EquipmentCount; e++) {
      const EquipmentSource& item = TheSource.Equipment[e];
      weights[e] = 0;
      if (item.EquipType == kind && RandRange(Generator(c), 0, uint32_t(item.Rare), "", 0) == 0)
        weights[e] = item.Prob;
    }
  }
  int32_t item = AdvancedRand(Generator(c), TheSource.EquipmentCount, weights, sizeof(int32_t),
                              EquipmentNames(), int32_t(sizeof(EquipmentSource)),
                              "Gegenstand wählen!"_cp, 0, 1, CallSite(), 1);
  FillEquipSlot(c, item, slot, 1);
  EquipSlot& s = c->Equipment[slot];
  // The neutral threat-range multiplier of every bought weapon.
  if (kind == EQUIP_WEAPON) s.Critical2 = 1;
  s.Enhencement = ChooseEnhancement(Generator(c), c->Level, 0);
  if (s.Enhencement != 0) {
    // An enhanced item is masterwork, and its price says so.
    int32_t masterwork = MasterworkPrice(s);
    s.Masterwork = 1;
    s.PricePaid += masterwork;
    PayMoney(c, masterwork);
  }
}

// The slot is clear.
void PlaceItem(Character* c, int32_t kind, int32_t slot) {
  if (kind < FIRST_NAMED_KIND) {
    BuyTreasureItem(c, kind, slot);
    return;
  }
  EquipSlot& s = c->Equipment[slot];
  s.EquipType = kind;
  s.Item = NamedEquipment(&KindRecords[kind]);
}

// Nothing is bought on credit, and an item worth nothing is no treasure.
bool FitsTheMoney(const EquipSlot& s, int64_t moneyBefore) {
  int64_t cost = int64_t(s.Value) + s.PricePaid;
  return cost != 0 && cost <= moneyBefore;
}

// An item of n is kept when it used its share of the money m there was before its effects.
bool UsesItsShare(const Character* c, int32_t slot, int32_t n, int64_t m, int32_t attempt) {
  if (m == 0 || attempt == LAST_ATTEMPT) return true;
  if (c->Equipment[slot].Value == 0) return false;
  return (m - c->MoneyLeft) * 100 / m >= ITEM_SHARE_PERCENT / (n - slot);
}

bool IsPlainKind(int32_t equipType) {
  return equipType == EQUIP_WEAPON || equipType == EQUIP_ARMOUR || equipType == EQUIP_SHIELD;
}

// The price of the cheapest weapon, armour or shield that a treasure may hold.
int32_t CheapestPlainItem() {
  int32_t cheapest = 0;
  for (int32_t e = 0; e < TheSource.EquipmentCount; e++) {
    const EquipmentSource& item = TheSource.Equipment[e];
    if (IsPlainKind(item.EquipType) && item.Prob > 0 && item.Price > 0 &&
        (cheapest == 0 || item.Price < cheapest))
      cheapest = item.Price;
  }
  return cheapest;
}

// False when the last attempt did not fit: the slot stays empty. An item keeps `reserve` of the
// money for the items after it. A recording keeps the item's tries as one decision: recorded
// one by one, the tries of a large treasure would fill it.
bool AddTreasureItem(Character* c, int32_t slot, int32_t n, int64_t reserve) {
  SealedDraws tries(SCOPE_ASKED);
  // Every attempt starts from a clear slot, as a failed one leaves it.
  c->Equipment[slot].Clear();
  for (int32_t attempt = 0;; attempt++) {
    int32_t money = c->Money, moneyLeft = c->MoneyLeft;
    PlaceItem(c, DrawKind(c), slot);
    c->EquipCount = slot;
    int64_t m = c->MoneyLeft;
    AddItemEffects(c);
    // Nobody wears a treasure's armour, but its check penalty is the item's, masterwork as its
    // magic made it.
    EquipSlot& s = c->Equipment[slot];
    if (IsPlainKind(s.EquipType)) s.MalusTotal = CheckPenalty(s);
    if (FitsTheMoney(s, moneyLeft - reserve) && UsesItsShare(c, slot, n, m, attempt)) {
      s.Treasure = 1;
      return true;
    }
    c->Money = money;
    c->MoneyLeft = moneyLeft;
    s.Clear();
    if (attempt == LAST_ATTEMPT) return false;
  }
}

// A plain weapon, armour or shield for a treasure item of n that no magic fitted, at most its
// share of the money left, so that the treasure holds the items it was asked for. False when
// the money pays none.
bool AddPlainTreasureItem(Character* c, int32_t slot, int32_t n) {
  int32_t share = c->MoneyLeft / (n - slot);
  int32_t* weights = c->Context.ChoiceWeights;
  for (int32_t e = 0; e < TheSource.EquipmentCount; e++) {
    const EquipmentSource& item = TheSource.Equipment[e];
    weights[e] = IsPlainKind(item.EquipType) && item.Price > 0 && item.Price <= share ? item.Prob : 0;
  }
  int32_t item = AdvancedRand(Generator(c), TheSource.EquipmentCount, weights, sizeof(int32_t),
                              EquipmentNames(), int32_t(sizeof(EquipmentSource)),
                              "Gegenstand wählen!"_cp, 0, 1, CallSite(), 0);
  if (item < 0 || weights[item] <= 0) return false;
  FillEquipSlot(c, item, slot, 1);
  EquipSlot& s = c->Equipment[slot];
  if (s.EquipType == EQUIP_WEAPON) s.Critical2 = 1;
  s.MalusTotal = CheckPenalty(s);
  s.Treasure = 1;
  return true;
}

int32_t ChooseGoods(Character* c) {
  int32_t* weights = c->Context.ChoiceWeights;
  for (int32_t e = 0; e < TheSource.EquipmentCount; e++) {
    const EquipmentSource& goods = TheSource.Equipment[e];
    // A good without a price could not be counted out of the coin.
    weights[e] = goods.EquipType == EQUIP_GOODS && goods.Price > 0 && goods.Price < c->TreasureLeft;
  }
  return AdvancedRand(Generator(c), TheSource.EquipmentCount, weights, sizeof(int32_t),
                      EquipmentNames(), int32_t(sizeof(EquipmentSource)), "Schatz wählen!"_cp, -1,
                      1, CallSite(), 0);
}

void AddGoods(Character* c, int32_t goods) {
  const EquipmentSource& e = TheSource.Equipment[goods];
  int32_t most = c->TreasureLeft / e.Price;
  if (e.Amount != 0) most = Min(most, e.Amount);
  int32_t n = int32_t(RandRange(Generator(c), 1, uint32_t(most), "Anzahl?", -1));
  FillEquipSlot(c, goods, c->EquipCount, 0);
  EquipSlot& s = c->Equipment[c->EquipCount];
  FormatText(c->Context.Line, sizeof c->Context.Line, "%d Stück"_cp, n);
  s.Description.Assign(c->Context.Line);
  s.Value = e.Price * n;
  s.PricePaid = 0;
  s.Treasure = 1;
  c->TreasureLeft -= s.Value;
  c->EquipCount++;
}

}  // namespace

int32_t TreasureItemCount(Character* c) {
  const CreationRecord* r = c->Record;
  if (r->ItemsMax != 0)
    return int32_t(RandRange(Generator(c), uint32_t(r->ItemsMin),
                             uint32_t(Min(r->ItemsMax, MAX_EQUIP)), "Anzahl der Gegenstände"_cp,
                             0));
  int32_t most = int32_t(std::sqrt(Max(0, c->Money) / VALUE_PER_ITEM_SQUARE));
  most = Min(Max(1, most), MAX_EQUIP);
  int32_t n =
      int32_t(RandRange(Generator(c), 1, uint32_t(most), "Anzahl der Gegenstände wählen!"_cp, 0));
  for (int32_t k = FIRST_REDUCTION; k < n; k++)
    if (RandYesNo(Generator(c), "Gegenstände reduzieren?"_cp, 1, k - FIRST_REDUCTION + 1, 0)) n = k;
  return n;
}

void CreateTreasure(Character* c, int32_t given) {
  if (!given) DrawHGAndValue(c);
  int32_t n = TreasureItemCount(c);
  int32_t made = 0;
  // A treasure made for itself keeps its count, each item leaving the price of a plain one for
  // each item after it; a monster's items are those its coin pays.
  int64_t cheapest = given ? 0 : CheapestPlainItem();
  while (made < n && (AddTreasureItem(c, made, n, cheapest * (n - made - 1)) ||
                      (!given && AddPlainTreasureItem(c, made, n))))
    made++;
  c->EquipCount = made;
  c->TreasureBudget = c->Money;
  c->TreasureLeft = c->MoneyLeft;
}

void MonsterTreasureItems(Character* c) {
  // A treasure spent below nothing has no coin to give.
  if (c->EquipCount != 0 || c->TreasureLeft <= 0) return;
  CreationRecord* record = c->Context.ScratchRecord;
  ClearScratchRecord(record);
  record->CRMin = record->CRMax = c->CR;
  record->ItemsMin = 0;
  record->ItemsMax = MONSTER_ITEMS_MAX;
  record->TreasureOnly = 1;
  Character* scratch = c->Context.ScratchChar;
  scratch->Record = record;
  ShareContext(&scratch->Context, c->Context);
  ResetSharingContext(scratch);
  int32_t a = int32_t(RandRange(Generator(c), 0, uint32_t(c->TreasureLeft),
                                "Treasure für Gegenstände bereitstellen"_cp, 0));
  scratch->Money = scratch->MoneyLeft = a;
  scratch->Level = c->CR;
  CreateTreasure(scratch, 1);
  int64_t spent = int64_t(a) - scratch->TreasureLeft;
  c->TreasureLeft = SaturateInt32(c->TreasureLeft - spent);
  PayMoney(c, spent);
  c->EquipCount = scratch->EquipCount;
  for (int32_t slot = 0; slot < scratch->EquipCount; slot++)
    c->Equipment[slot].MoveFrom(&scratch->Equipment[slot]);
  scratch->EquipCount = 0;
}

void InsertTreasure(Character* c) {
  int32_t start = c->TreasureLeft;
  for (int32_t pass = 0; c->TreasureLeft > c->TreasureBudget / GOODS_REST_DIVISOR; pass++) {
    if (!RandYesNo(Generator(c), "Weiteren Schatz hinzufügen?"_cp, pass, 1, 0)) break;
    int32_t goods = ChooseGoods(c);
    // A list of one record is answered without weighing it.
    if (goods < 0 || !c->Context.ChoiceWeights[goods]) break;
    AddGoods(c, goods);
  }
  PayMoney(c, int64_t(start) - c->TreasureLeft);
}

void ComputeSaleValue(Character* c) {
  int64_t mundane = 0, magic = 0;
  c->SoldCount = 0;
  for (int32_t slot = 0; slot < c->EquipCount; slot++) {
    const EquipSlot& s = c->Equipment[slot];
    if (!s.Treasure) continue;
    mundane += s.PricePaid;
    magic += s.Value;
    if (s.Enhencement || s.EffectCount || TheSource.Equipment[s.Item].ForbidEffects) c->SoldCount++;
  }
  for (int32_t slot = 0; slot < c->EquipCount; slot++) {
    EquipSlot& s = c->Equipment[slot];
    s.Value = SaturateInt32(int64_t(s.Value) + s.PricePaid);
  }
  int64_t p =
      RandRange(Generator(c), SALE_PERCENT_MIN, SALE_PERCENT_MAX, "Ergebnis beim Verkauf in %", 0);
  c->SaleValue =
      SaturateInt32(c->TreasureLeft + p * magic / 100 + mundane / 2 - SALE_FEE * c->SoldCount);
}

}  // namespace ZUV_RT
