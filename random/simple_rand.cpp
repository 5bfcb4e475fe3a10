// The simple generator of the interactive random path.
#include "random/simple_rand.h"

#include "platform/clock.h"

// Starts at 1, the state before any seeding, so a process that never seeds still draws one fixed
// sequence.
static uint32_t SimpleRandState = 1;

int32_t SimpleRandSeededAtStart = 0;
void (*SeedingWatch)(SeedingKind kind) = nullptr;

void SeedSimpleRand(uint32_t seed) {
  SimpleRandState = seed;
  if (SeedingWatch) SeedingWatch(SEEDING_SIMPLE);
}

void SeedSimpleRandAtStart() {
  if (SimpleRandSeededAtStart) return;
  SimpleRandSeededAtStart = 1;
  SeedSimpleRand(uint32_t(PerfCounter()));
}

int32_t SimpleRand() {
  SimpleRandState = SimpleRandState * 1103515245u + 12345u;
  // The state wraps modulo 2^32; the top 15 bits come out. From state 1: 1103527590 / 65536 =
  // 16838, which is below 32768 and stays.
  return int32_t((SimpleRandState / 65536u) % 32768u);
}
