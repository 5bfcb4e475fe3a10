// Wondrous items, chosen kind by kind, and the scripts of all of a character's items.
#include <cmath>
#include <cstring>

#include "base/cp1252_literal.h"
#include "base/numbers.h"
#include "base/run_state.h"
#include "generator/generator.h"
#include "generator/rule_names.h"
#include "random/front_ends.h"
#include "ruledb/looked_up_names.h"
#include "ruledb/lookup.h"
#include "ruledb/source.h"
#include "script/interpreter.h"

namespace ZUV_RT {

namespace {

// The wondrous kinds in the order they are offered.
enum WondrousCondition { ALWAYS, PER_RING, NO_BRACERS, VEST_AND_NO_BRACERS, VEST };

struct WondrousKind {
  RuleName* item;
  int32_t divisor, rolls, type;
  WondrousCondition condition;
};

RuleName Amulet{names::Amulett};
RuleName Ring{names::Ring};
RuleName Gloves{names::Handschuhe};
RuleName Boots{names::Stiefel};
RuleName Cloak{names::Umhang};
RuleName Belt{names::Guertel};
RuleName Helmet{names::Helm};
RuleName Vest{names::Weste};
RuleName Bracers{names::Armreif};
// Kind, the divisor of the money that a rich character must have left, the presence rolls, the
// EquipType, and when it is offered.
const WondrousKind WONDROUS_KINDS[] = {
    {&Amulet, 2, 1, 4, ALWAYS},     {&Ring, 2, 2, 3, PER_RING},
    {&Gloves, 2, 2, 8, NO_BRACERS}, {&Boots, 3, 2, 6, ALWAYS},
    {&Cloak, 3, 2, 5, ALWAYS},      {&Belt, 4, 2, 7, ALWAYS},
    {&Helmet, 4, 2, 9, ALWAYS},     {&Bracers, 4, 2, 12, VEST_AND_NO_BRACERS},
    {&Vest, 4, 2, 13, VEST},
};

RuleName* WondrousRuleName(const char* name) {
  for (const WondrousKind& kind : WONDROUS_KINDS)
    if (strcmp(kind.item->name, name) == 0) return kind.item;
  return nullptr;
}

// A character wears one item in each body slot, and as many rings as it has ring slots: the
// slots of the kind that the items bought so far leave free.
int32_t FreeSlots(const Character* c, int32_t type) {
  int32_t free = type == EQUIP_RING ? c->RingMax : 1;
  for (int32_t s = 0; s < c->EquipCount; s++) free -= c->Equipment[s].EquipType == type;
  return free;
}

}  // namespace

int32_t LevelMark(int32_t level) { return int32_t(std::sqrt(10.0 * level)); }

void BuyWondrousItems(Character* c, int32_t bracersTaken) {
  bool vest = false;
  for (const WondrousKind& kind : WONDROUS_KINDS) {
    int32_t times = 1;
    switch (kind.condition) {
      case ALWAYS:
        break;
      case PER_RING:
        times = c->RingMax;
        break;
      case NO_BRACERS:
        times = !bracersTaken;
        break;
      case VEST_AND_NO_BRACERS:
        vest = RandRange(Generator(c), 0, 1, "Weste und Armreif?", 0) == 1;
        times = vest && !bracersTaken;
        break;
      case VEST:
        times = vest;
        break;
    }
    times = Min(times, FreeSlots(c, kind.type));
    for (int32_t i = 0; i < times; i++)
      AddWondrousItem(c, kind.divisor, kind.rolls, kind.item->name, kind.type);
  }
}

void AddWondrousItem(Character* c, int32_t divisor, int32_t rolls, const char* name, int32_t type) {
  bool present = false;
  if (ChooseAll || c->MoneyLeft > c->Money / divisor)
    present = RandRange(Generator(c), 0, 1,
                        FormatPrompt(c, "%s vorhanden? (1 = Ja, 0 = Nein)", name), 0) == 1;
  if (!present && !ChooseAll) {
    const char* prompt = FormatPrompt(c, "%s? 0 = Ja, 14 = Nein", name);
    int32_t t = LevelMark(c->Level);
    present = true;
    for (int32_t roll = 0; roll < rolls && present; roll++)
      present = int32_t(RandRange(Generator(c), 0, LEVEL_MARK_TOP, prompt, 0)) < t;
  }
  if (!present) return;
  CheckEquipRoom(c);
  EquipSlot* s = &c->Equipment[c->EquipCount];
  s->EquipType = type;
  RuleName* cached = WondrousRuleName(name);
  s->Item = cached ? NamedEquipment(cached) : FindEquipment(name);
  if (GenerateEquipmentEnhencement(c, c->EquipCount)) {
    ApplySpecificItem(c, c->EquipCount);
  } else if (!AddItemEffects(c)) {
    // Its effects did not fit the money: the item is not bought.
    s->Clear();
    return;
  }
  c->EquipCount++;
}

void RunEquipmentScripts(Character* c) {
  StringEx output, itemText;
  for (int32_t slot = 0; slot < c->EquipCount; slot++) {
    EquipSlot* s = &c->Equipment[slot];
    const EquipmentSource& e = TheSource.Equipment[s->Item];
    output.Clear();
    itemText.Clear();
    run_script(c, s, &output, e.Script, e.Name.Text(), 0, &itemText);
    RouteItemText(s, c, output.Text());
    s->Description.Append(itemText);
  }
}

}  // namespace ZUV_RT
