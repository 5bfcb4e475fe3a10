// The generators of the creating threads, shared by all five runtimes: the runtime entry
// allocates ThreadCount states and points entry t of IsaacSeedPointers at state t.
#pragma once
#include "random/record_types.h"

extern IsaacState* IsaacSeedData;
extern IsaacState** IsaacSeedPointers;
