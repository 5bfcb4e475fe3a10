// The routines a run calls that belong to other parts of the runtime. Each is defined by the
// part that owns it; until that part exists, frontend/run_seams.cpp stands in for it.
#pragma once
#include <cstdint>

struct CreationRecord;

namespace ZUV_RT {

int run_batch();
int ConsistenceCheck();
void CalibrateRandCallers();
void SeedGenerators();
void FreeCharContexts();
void FreeScriptSymbols();
void UnloadGrammarIfLoaded();
void FreeSourceIfBuilt();
void ClearRememberedAnswers();

extern int32_t GeneratorsSeeded;

// The fatal exit for impossible data met while a character may be in creation: stops the loop
// mode, closes "debug.out" and ends as FatalQuit does. Saving the record as "error.rep" (save
// set, none meaning the RecordCopy) comes with the reproduction files.
[[noreturn]] void FatalQuitRep(int save, CreationRecord* record);

}  // namespace ZUV_RT
