// The simple generator of the interactive random path: the classic linear congruential
// generator of the C library, written out so that its values never depend on the library.
// One process-wide state, used by the one thread that takes interactive decisions.
#pragma once
#include <cstdint>

// Largest value of SimpleRand.
constexpr int32_t SIMPLE_RAND_MAX = 32767;

// Starts the sequence anew from the seed (1 is the state before any seeding).
void SeedSimpleRand(uint32_t seed);

// Seeds the generator from the clock the first time the process asks, so that the seed words
// of the threads' generators, and the party drawn with them, differ from start to start; later
// calls (another runtime, a child of the consistency check) keep the sequence going.
void SeedSimpleRandAtStart();
// Set once the generator was seeded at start; a test sets it back to watch a start again.
extern int32_t SimpleRandSeededAtStart;

// The seedings in the order they happen, for the tests that watch it: the simple generator's,
// and that of the threads' generators from it.
enum SeedingKind { SEEDING_SIMPLE, SEEDING_THREADS };
extern void (*SeedingWatch)(SeedingKind kind);

// The next value, 0 to SIMPLE_RAND_MAX.
int32_t SimpleRand();
