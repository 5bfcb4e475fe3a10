// The rule database built again into the fixed region, every kept block at its planned address.
#pragma once
#include <cstdint>

namespace ZUV_RT {

// Reserves and commits regionSize bytes at REGION_BASE, makes its first byte the shared empty
// text, puts the allocator back to the state saved before the heap build (next allocation ID
// firstId, highest index highestIndex) and runs SourceInit with the region plan replayed. 0 on
// success, 1 when SourceInit failed. A region that cannot be had, an allocator that cannot be
// put back, and a build that does not allocate exactly as the heap build did end the program
// with an error naming "run_init".
int RebuildCompactSource(int32_t regionSize, int32_t firstId, int32_t highestIndex);

}  // namespace ZUV_RT
