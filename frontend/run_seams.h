// The routines a run calls that belong to other parts of the runtime. Each is defined by the
// part that owns it; until that part exists, frontend/run_seams.cpp stands in for it.
#pragma once
#include <cstdint>

// The runtime entry frees the script symbols through the script engine's own routine.
#include "script/symbols.h"

class Character;

namespace ZUV_RT {

int run_batch();
int ConsistenceCheck();
void FreeCharContexts();
void UnloadGrammarIfLoaded();
void FreeSourceIfBuilt();

// The character's NoExecute flag, which run_script copies into its context.
uint8_t CharacterNoExecute(const Character* character);

}  // namespace ZUV_RT
