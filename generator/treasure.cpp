// Final figures and treasure: attack, damage, armour class, saves and hit points totalled,
// potions and treasure bought, sale values set.
#include "generator/generator.h"

namespace ZUV_RT {

// Not built yet: until its rules are, each stage below leaves the character unchanged.
void CreateTreasure(Character*, int32_t) {}
void InitFinalValues(Character*) {}
void CalculateFinalValues(Character*, int32_t) {}
void MonsterTreasureItems(Character*) {}
void InsertTreasure(Character*) {}
void ComputeSaleValue(Character*) {}

}  // namespace ZUV_RT
