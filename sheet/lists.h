// The lists of the lower half of the sheet, each writing its export lines at the same point.
// Used only inside sheet/.
#pragma once
#include <cstdint>

#include "generator/character.h"
#include "sheet/line_writer.h"

namespace ZUV_RT {

// The modifier of attribute 0 to 5.
int32_t AttributeModifier(const Character* c, int32_t attribute);

// Feats, skills, attack styles, the equipment caption and the natural attacks.
void FeatsToNaturalAttacks(SheetPage* page, const Character* c);
// The items with their effects and descriptions, then the money line: for every character.
void ItemsAndMoney(SheetPage* page, const Character* c);
// Spells, powers and domain spells per casting class, then the text blocks.
void SpellsAndTexts(SheetPage* page, const Character* c);

}  // namespace ZUV_RT
