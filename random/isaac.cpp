// ISAAC, the published 32-bit generator with a 256-word state, unchanged in its mixing and its
// initialisation, and what the program adds around it.
#include "random/isaac.h"

#include <cstring>

namespace ZUV_RT {

namespace {

// ISAAC's start value for the initialisation: the golden ratio.
const uint32_t GOLDEN_RATIO = 0x9e3779b9u;

// The state word that a result or an intermediate value selects.
inline uint32_t Select(const uint32_t* mem, uint32_t x) { return mem[(x >> 2) & (ISAAC_SIZE - 1)]; }

// Mixes the eight initialisation words.
inline void Mix(uint32_t* v) {
  v[0] ^= v[1] << 11; v[3] += v[0]; v[1] += v[2];
  v[1] ^= v[2] >> 2;  v[4] += v[1]; v[2] += v[3];
  v[2] ^= v[3] << 8;  v[5] += v[2]; v[3] += v[4];
  v[3] ^= v[4] >> 16; v[6] += v[3]; v[4] += v[5];
  v[4] ^= v[5] << 10; v[7] += v[4]; v[5] += v[6];
  v[5] ^= v[6] >> 4;  v[0] += v[5]; v[6] += v[7];
  v[6] ^= v[7] << 8;  v[1] += v[6]; v[7] += v[0];
  v[7] ^= v[0] >> 9;  v[2] += v[7]; v[0] += v[1];
}

// One pass of the initialisation: adds 256 words into the mixed words, writes them to Mem.
void InitPass(uint32_t* v, uint32_t* mem, const uint32_t* words) {
  for (int i = 0; i < ISAAC_SIZE; i += 8) {
    for (int k = 0; k < 8; k++) v[k] += words[i + k];
    Mix(v);
    for (int k = 0; k < 8; k++) mem[i + k] = v[k];
  }
}

}  // namespace

void IsaacRefill(IsaacState* s) {
  uint32_t* mem = s->Mem;
  uint32_t a = s->A;
  uint32_t b = s->B + (++s->C);
  for (int i = 0; i < ISAAC_SIZE; i++) {
    uint32_t x = mem[i];
    switch (i & 3) {
      case 0: a ^= a << 13; break;
      case 1: a ^= a >> 6; break;
      case 2: a ^= a << 2; break;
      default: a ^= a >> 16; break;
    }
    a += mem[(i + ISAAC_SIZE / 2) & (ISAAC_SIZE - 1)];
    uint32_t y = Select(mem, x) + a + b;
    mem[i] = y;
    b = Select(mem, y >> ISAAC_SIZE_LOG) + x;
    s->Rsl[i] = b;
  }
  s->A = a;
  s->B = b;
}

void IsaacInit(IsaacState* s, int useSeed) {
  uint32_t v[8];
  for (uint32_t& w : v) w = GOLDEN_RATIO;
  s->A = s->B = s->C = 0;
  for (int i = 0; i < 4; i++) Mix(v);
  if (useSeed) {
    InitPass(v, s->Mem, s->Rsl);
    // The second pass makes every seed word affect all of Mem.
    InitPass(v, s->Mem, s->Mem);
  } else {
    for (int i = 0; i < ISAAC_SIZE; i += 8) {
      Mix(v);
      for (int k = 0; k < 8; k++) s->Mem[i + k] = v[k];
    }
  }
  IsaacRefill(s);
  s->Count = ISAAC_SIZE;
}

uint32_t MapIntoRange(uint32_t r, uint32_t min, uint32_t max) {
  uint32_t size = max - min + 1;
  return size == 0 ? r : min + r % size;
}

uint32_t IsaacRange(IsaacState* s, uint32_t min, uint32_t max, int reseed, const uint32_t* seed) {
  if (reseed) {
    s->A = s->B = s->C = s->Cursor = s->Count = 0;
    memcpy(s->Mem, seed, sizeof(s->Mem));
    memcpy(s->Rsl, seed + ISAAC_SIZE, sizeof(s->Rsl));
    IsaacInit(s, 1);
  }
  if (min == max) return min;
  if (s->Cursor >= ISAAC_SIZE) {
    s->Cursor = 0;
    IsaacRefill(s);
  }
  return MapIntoRange(s->Rsl[s->Cursor++], min, max);
}

void IsaacStoreState(const IsaacState* state, IsaacState* copy) {
  memcpy(copy, state, sizeof(IsaacState));
}

int IsaacRestoreState(IsaacState* state, const IsaacState* copy) {
  if (copy->Cursor > ISAAC_SIZE) return 1;
  memcpy(state, copy, sizeof(IsaacState));
  return 0;
}

}  // namespace ZUV_RT
