// Magic effects and specific items.
#include "generator/generator.h"

namespace ZUV_RT {

// Not built yet: until its rules are, each stage below leaves the character unchanged.
void DoEffects2(Character*, int32_t) {}
void AddItemEffects(Character*) {}
void ApplyItemEffects(EquipSlot*, Character*) {}
int32_t GenerateEquipmentEnhencement(Character*, int32_t) { return 0; }
void ApplySpecificItem(Character*, int32_t) {}
void ApplySkillBoost(Character*, const int32_t*) {}
void ApplyItemSkillBoosts(Character*) {}
void RouteItemText(EquipSlot*, Character*, const char*) {}

}  // namespace ZUV_RT
