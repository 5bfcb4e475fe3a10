// The routines a run calls that belong to other parts of the runtime. Each is defined by the
// part that owns it; until that part exists, frontend/run_seams.cpp stands in for it.
#pragma once
#include <cstdint>

namespace ZUV_RT {

int run_batch();
int ConsistenceCheck();
void FreeCharContexts();
void FreeScriptSymbols();
void UnloadGrammarIfLoaded();
void FreeSourceIfBuilt();

}  // namespace ZUV_RT
