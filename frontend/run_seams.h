// The routines a run calls that belong to other parts of the runtime. Each is defined by the
// part that owns it; until that part exists, frontend/run_seams.cpp stands in for it.
#pragma once
#include <cstdint>

class StringEx;

namespace ZUV_RT {

int run_batch();
int ConsistenceCheck();
void FreeCharContexts();
// Binds the grammar's symbols to the script engine's handlers; 0 on success.
int InitScriptSymbols();
void FreeScriptSymbols();
// Runs the compiled test script against the test-script character with text as its text
// target.
void RunTestScript(uint8_t* script, StringEx* text);
void UnloadGrammarIfLoaded();
void FreeSourceIfBuilt();

}  // namespace ZUV_RT
