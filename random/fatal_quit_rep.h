// The fatal exit of the generator that can leave a reproduction of the failing character.
#pragma once
#include <cstdint>

#include "random/record_types.h"

namespace ZUV_RT {

// Ends the program after impossible data or state. With save set, once the run has turned
// saving on, the record (none: RecordCopy) is first saved as "error.rep" (or the next free
// numbered name); the release builds then offer to re-create the character in the debug
// runtime. Closes "debug.out" and ends as FatalQuit does. A replay of a record read from a
// file throws xReplayFailed instead, before it saves anything (base/fatal.h).
[[noreturn]] void FatalQuitRep(int32_t save, CreationRecord* record);

// A creation that cannot go on (no monster fits its HG, no class can be taken). The profiling
// run of a rebuild gives the character up (xRestartChar, which it catches around each
// creation); anywhere else the program ends through FatalQuitRep, saving the record.
[[noreturn]] void CreationDeadEnd(CreationRecord* record);

}  // namespace ZUV_RT
