// The ISAAC generator of a creating thread: seeding, blocks of results, draws into a range,
// and saving and restoring a state.
#pragma once
#include <cstdint>

#include "random/record_types.h"

// Seed words of a reseed: words 0 to 255 go to Mem (which the initialisation overwrites before
// reading it), words 256 to 511 to Rsl, the seed proper.
constexpr int ISAAC_SEED_WORDS = 2 * ISAAC_SIZE;

namespace ZUV_RT {

// Computes the next block of 256 results into Rsl.
void IsaacRefill(IsaacState* state);

// ISAAC's initialisation; with useSeed the seed is taken from Rsl. Computes the first block;
// Count becomes 256.
void IsaacInit(IsaacState* state, int useSeed);

// Reseeds from ISAAC_SEED_WORDS seed words when asked, then returns the next result mapped
// into min to max. With min equal to max it returns min and uses no result.
uint32_t IsaacRange(IsaacState* state, uint32_t min, uint32_t max, int reseed = 0,
                    const uint32_t* seed = nullptr);

// min + (r mod (max - min + 1)) in unsigned 32-bit arithmetic; the full range 0 to 2^32 - 1,
// whose size does not fit in 32 bits, gives r itself.
uint32_t MapIntoRange(uint32_t r, uint32_t min, uint32_t max);

void IsaacStoreState(const IsaacState* state, IsaacState* copy);

// Copies the saved state into the generator; 1 and the generator unchanged when the copy's
// Cursor is beyond its 256 results.
int IsaacRestoreState(IsaacState* state, const IsaacState* copy);

}  // namespace ZUV_RT
