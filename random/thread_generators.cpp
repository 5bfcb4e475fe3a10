// The generators of the creating threads.
#include "random/thread_generators.h"

IsaacState* IsaacSeedData = nullptr;
IsaacState** IsaacSeedPointers = nullptr;
