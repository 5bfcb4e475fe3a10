// The ISAAC generator: the published reference output, the order in which results are used,
// reseeding, saving and restoring.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "random/isaac.h"

namespace {

using namespace genericspace;

// Every byte is zeroed, Rsl included. A seeded IsaacInit therefore reads an all-zero seed, and no
// test depends on what construction leaves behind.
std::unique_ptr<IsaacState> ZeroState() {
  auto s = std::make_unique<IsaacState>();
  memset(s.get(), 0, sizeof(IsaacState));
  return s;
}

// The state is reseeded through IsaacRange with equal bounds, which returns 0 and draws nothing.
// Rsl then holds the first block with Cursor at 0. Different salts give different seed words.
std::unique_ptr<IsaacState> SeededState(uint32_t salt) {
  auto s = ZeroState();
  uint32_t seed[ISAAC_SEED_WORDS];
  for (int i = 0; i < ISAAC_SEED_WORDS; i++) seed[i] = uint32_t(i) * 2654435761u + salt;
  IsaacRange(s.get(), 0, 0, 1, seed);
  return s;
}

// The reference program seeds with 256 zero words, initialises with the seed and prints the
// block of the next call: its first two lines.
const uint32_t REFERENCE_BLOCK[16] = {
    0xf650e4c8, 0xe448e96d, 0x98db2fb4, 0xf5fad54f, 0x433f1afb, 0xedec154a, 0xd8370487, 0x46ca4f9a,
    0x5de3743e, 0x88381097, 0xf1d444eb, 0x823cedb6, 0x6a83e1e0, 0x4a5f6355, 0xc7442433, 0x25890e2e};

TEST(IsaacTest, ReproducesThePublishedReferenceOutput) {
  auto s = ZeroState();
  // The seeded flag takes the zeroed Rsl words as the seed. Count then reads 256, and the refill
  // after it yields the reference block.
  IsaacInit(s.get(), 1);
  EXPECT_EQ(s->Count, 256u);
  IsaacRefill(s.get());
  for (int i = 0; i < 16; i++) EXPECT_EQ(s->Rsl[i], REFERENCE_BLOCK[i]) << "result " << i;

  // The same through draws: a reseed with zero words, the 256 results of the initialisation
  // block, then the reference block.
  auto d = ZeroState();
  uint32_t zeros[ISAAC_SEED_WORDS] = {};
  // Equal bounds return the minimum, 0, so the reseed itself consumes no result.
  EXPECT_EQ(IsaacRange(d.get(), 0, 0, 1, zeros), 0u);
  // Full-range draws return results untouched. These 256 use up the block made during
  // initialisation, so the next 16 come from the refill checked above.
  for (int i = 0; i < 256; i++) IsaacRange(d.get(), 0, UINT32_MAX);
  for (int i = 0; i < 16; i++) EXPECT_EQ(IsaacRange(d.get(), 0, UINT32_MAX), REFERENCE_BLOCK[i]);
}

// With flag 0, IsaacInit must give the same Rsl and Mem whether Rsl starts zeroed or filled with
// 7, 8, 9 and so on.
TEST(IsaacTest, UnseededInitialisationIgnoresTheResultWords) {
  auto a = ZeroState(), b = ZeroState();
  for (int i = 0; i < ISAAC_SIZE; i++) b->Rsl[i] = uint32_t(i) + 7;
  IsaacInit(a.get(), 0);
  IsaacInit(b.get(), 0);
  EXPECT_EQ(memcmp(a->Rsl, b->Rsl, sizeof(a->Rsl)), 0);
  EXPECT_EQ(memcmp(a->Mem, b->Mem, sizeof(a->Mem)), 0);
}

// Draws read Rsl from index 0 upward. Once Cursor reaches 256, the next draw refills, returns the
// new Rsl[0] and leaves Cursor at 1.
TEST(IsaacTest, ResultsAreUsedInOrderAcrossRefills) {
  auto s = SeededState(1);
  uint32_t first[ISAAC_SIZE];
  memcpy(first, s->Rsl, sizeof(first));
  for (int i = 0; i < ISAAC_SIZE; i++) ASSERT_EQ(IsaacRange(s.get(), 0, UINT32_MAX), first[i]);
  EXPECT_EQ(s->Cursor, 256u);
  uint32_t next = IsaacRange(s.get(), 0, UINT32_MAX);
  EXPECT_EQ(next, s->Rsl[0]);
  EXPECT_EQ(s->Cursor, 1u);
  EXPECT_EQ(s->C, 2u);  // one refill in the initialisation, one here
}

// Equal bounds return the bound without advancing Cursor, both during a reseed and after a draw.
TEST(IsaacTest, EqualBoundsUseNoResult) {
  auto s = ZeroState();
  uint32_t seed[ISAAC_SEED_WORDS] = {};
  EXPECT_EQ(IsaacRange(s.get(), 42, 42, 1, seed), 42u);
  EXPECT_EQ(s->Cursor, 0u);
  IsaacRange(s.get(), 0, 9);
  EXPECT_EQ(IsaacRange(s.get(), 7, 7), 7u);
  EXPECT_EQ(s->Cursor, 1u);
}

TEST(IsaacTest, RangesMapByRemainderAndTheFullRangeDoesNotDivideByZero) {
  struct Case {
    uint32_t r, min, max, expected;
  } cases[] = {
      {10, 0, 2, 1},
      {10, 5, 7, 6},
      {0xFFFFFFFFu, 1, 6, 1 + 0xFFFFFFFFu % 6},
      {123456789, 0, UINT32_MAX, 123456789},
      {5, 0, UINT32_MAX - 1, 5},
      {0xFFFFFFFFu, 0, UINT32_MAX - 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MapIntoRange(c.r, c.min, c.max), c.expected);

  auto s = SeededState(3);
  uint32_t expected = s->Rsl[0];
  EXPECT_EQ(IsaacRange(s.get(), 0, UINT32_MAX), expected);
}

// Words below ISAAC_SIZE are inverted in seedB, yet 600 draws match, so only words from ISAAC_SIZE
// on feed the state. One flipped bit there changes Mem.
TEST(IsaacTest, OnlyTheSecondHalfOfTheSeedWordsCounts) {
  uint32_t seedA[ISAAC_SEED_WORDS], seedB[ISAAC_SEED_WORDS];
  for (int i = 0; i < ISAAC_SEED_WORDS; i++) seedA[i] = seedB[i] = uint32_t(i * 31 + 5);
  for (int i = 0; i < ISAAC_SIZE; i++) seedB[i] = ~seedB[i];
  auto a = ZeroState(), b = ZeroState();
  IsaacRange(a.get(), 0, 0, 1, seedA);
  IsaacRange(b.get(), 0, 0, 1, seedB);
  for (int i = 0; i < 600; i++) ASSERT_EQ(IsaacRange(a.get(), 0, 99), IsaacRange(b.get(), 0, 99));

  seedB[ISAAC_SIZE] ^= 1;
  auto c = ZeroState();
  IsaacRange(c.get(), 0, 0, 1, seedB);
  EXPECT_NE(memcmp(a->Mem, c->Mem, sizeof(a->Mem)), 0);
}

// A copy stored with Cursor at 200 must bring back the same 700 draws, which cross three refills.
TEST(IsaacTest, RestoredStateRepeatsItsDraws) {
  auto s = SeededState(9);
  for (int i = 0; i < 200; i++) IsaacRange(s.get(), 0, 1000);  // the copy is taken mid-block
  IsaacState saved;
  IsaacStoreState(s.get(), &saved);
  std::vector<uint32_t> first;
  for (int i = 0; i < 700; i++) first.push_back(IsaacRange(s.get(), 1, 6));
  ASSERT_EQ(IsaacRestoreState(s.get(), &saved), 0);
  for (int i = 0; i < 700; i++) ASSERT_EQ(IsaacRange(s.get(), 1, 6), first[i]) << i;
}

// Cursors past 256 return 1 and leave the state exactly as it was. 256, a used-up block, is
// accepted.
TEST(IsaacTest, RestoreRejectsACursorBeyondTheBlock) {
  auto s = SeededState(4);
  IsaacState before, bad;
  IsaacStoreState(s.get(), &before);
  IsaacStoreState(s.get(), &bad);
  for (uint32_t cursor : {257u, 1000u, 0xFFFFFFFFu}) {
    bad.Cursor = cursor;
    EXPECT_EQ(IsaacRestoreState(s.get(), &bad), 1);
    EXPECT_EQ(memcmp(s.get(), &before, sizeof(IsaacState)), 0);
  }
  bad.Cursor = 256;
  EXPECT_EQ(IsaacRestoreState(s.get(), &bad), 0);
}

}  // namespace
