// The routines the runtime entry calls that belong to other parts of the runtime; each is
// defined by the part that owns it.
#pragma once
#include <cstdint>

// The runtime entry frees the script symbols through the script engine's own routine, and the
// creation contexts through the generator's.
#include "generator/generator.h"
#include "script/symbols.h"

namespace ZUV_RT {

int ConsistenceCheck();
void UnloadGrammarIfLoaded();
void FreeSourceIfBuilt();

}  // namespace ZUV_RT
