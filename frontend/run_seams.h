// The routines the runtime entry calls that belong to other parts of the runtime; each is
// defined by the part that owns it.
#pragma once
#include <cstdint>

// The runtime entry frees the script symbols through the script engine's own routine, the
// creation contexts through the generator's, and the grammar and the rule database through the
// data initialisation's.
#include "generator/generator.h"
#include "ruledb/run_init.h"
#include "script/symbols.h"

namespace ZUV_RT {

int ConsistenceCheck();

}  // namespace ZUV_RT
