// The simple generator of the interactive random path: the classic linear congruential
// generator of the C library, written out so that its values never depend on the library.
// One process-wide state, used by the one thread that takes interactive decisions.
#pragma once
#include <cstdint>

// Largest value of SimpleRand.
constexpr int32_t SIMPLE_RAND_MAX = 32767;

// Starts the sequence anew from the seed (1 is the state before any seeding).
void SeedSimpleRand(uint32_t seed);

// The next value, 0 to SIMPLE_RAND_MAX.
int32_t SimpleRand();
