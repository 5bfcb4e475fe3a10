// The character's rows of the overview table, which the sheet's driver builds. Used only
// inside sheet/.
#pragma once
#include <cstdint>

#include "generator/character.h"

namespace ZUV_RT {

// Replaces the character's entry of TempTables (the entry of its buffer) with its rows: one per
// natural attack of a monster; one per class or weapon slot of a character; both for a mixed
// creature.
void BuildOverviewRows(const Character* character, int32_t buffer);

}  // namespace ZUV_RT
