// Armour, shields, ammunition, materials and wondrous items.
#include "generator/generator.h"

namespace ZUV_RT {

// Not built yet: until its rules are, each stage below leaves the character unchanged.
void RunEquipmentScripts(Character*) {}

}  // namespace ZUV_RT
