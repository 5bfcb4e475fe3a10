// The routines a run calls that belong to other parts of the runtime. Each is defined by the
// part that owns it; until that part exists, frontend/run_seams.cpp stands in for it.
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
