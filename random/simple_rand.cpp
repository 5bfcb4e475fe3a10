// The simple generator of the interactive random path.
#include "random/simple_rand.h"

static uint32_t SimpleRandState = 1;

void SeedSimpleRand(uint32_t seed) { SimpleRandState = seed; }

int32_t SimpleRand() {
  SimpleRandState = SimpleRandState * 1103515245u + 12345u;
  return int32_t((SimpleRandState / 65536u) % 32768u);
}
