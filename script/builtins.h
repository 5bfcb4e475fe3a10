// What the built-ins offer the rest of the script engine and the generator besides their
// handlers: the empty item and the element names.
#pragma once
#include <cstdint>

#include "generator/character.h"

namespace ZUV_RT {

// The calling thread's empty item, cleared: the current item of a script that has none, so
// that item variables land in it and never in another thread's or character's item.
EquipSlot* EmptyEquipSlot();

// The element's name: 0 "Feuer" to 5 "Gift", with quoted between double quotes; nothing for
// any other number; -1 draws one of the first five. The texts are constants, so that two
// names alive at once never overwrite each other.
const char* ElementName(IsaacState* state, int32_t element, int32_t quoted);

}  // namespace ZUV_RT
