// The small helpers on numbers and weight arrays.
#include <gtest/gtest.h>

#include <cstdint>

#include "base/numbers.h"

namespace {

// n = 0 yields 1 even for base 0, and 16^8 = 2^32 wraps to 0 in 32 bits while 16^7 still fits.
TEST(Numbers, IntPowerMultipliesIn32Bits) {
  struct Case {
    int32_t a;
    uint32_t n;
    int32_t power;
  } cases[] = {{2, 10, 1024}, {5, 0, 1}, {0, 0, 1}, {-3, 3, -27}, {16, 7, 0x10000000}, {16, 8, 0}};
  for (const Case& c : cases) EXPECT_EQ(IntPower(c.a, c.n), c.power) << c.a << "^" << c.n;
}

// Digits count from 1 at the lowest nibble, so digit 2 of 0x1234 is 3; a position past the top
// digit yields 0.
TEST(Numbers, HexDigitCountsFromTheRight) {
  struct Case {
    uint32_t value;
    int32_t n;
    uint32_t digit;
  } cases[] = {{0x1234, 1, 4}, {0x1234, 2, 3}, {0x1234, 4, 1}, {0x1234, 5, 0}, {0xFEDCBA9, 7, 0xF}};
  for (const Case& c : cases) EXPECT_EQ(HexDigit(c.value, c.n), c.digit) << c.n;
}

TEST(Numbers, SumAndIndexOfMax) {
  const int32_t values[] = {3, 7, 7};
  const int32_t negative[] = {-1, -2};
  const int32_t zeros[] = {0, 0, 0};
  EXPECT_EQ(SumArray(values, 3), 17);
  EXPECT_EQ(SumArray(negative, 2), -3);
  EXPECT_EQ(SumArray(values, 0), 0);
  // Ties go to the first index, so the 7 at 1 and 2 gives 1; all zeros and an empty array both
  // give 0.
  EXPECT_EQ(IndexOfMax(values, 3), 1);
  EXPECT_EQ(IndexOfMax(negative, 2), 0);
  EXPECT_EQ(IndexOfMax(zeros, 3), 0);
  EXPECT_EQ(IndexOfMax(values, 0), 0);
}

TEST(Numbers, AtLeastOneAndAbsValue) {
  struct Case {
    int32_t a, result;
  } cases[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {7, 7}};
  for (const Case& c : cases) EXPECT_EQ(AtLeastOne(c.a), c.result) << c.a;
  EXPECT_EQ(AbsValue(-2.5), 2.5);
  EXPECT_EQ(AbsValue(2.5), 2.5);
}

// The weight changes in place; 2000000000 * 2, which would pass 32 bits, gives MAX_WEIGHT rather
// than wrapping.
TEST(Numbers, MultiplyCappedNeverPassesTheCap) {
  struct Case {
    int32_t weight, factor, result;
  } cases[] = {
      {250000001, 2, MAX_WEIGHT}, {250000000, 2, MAX_WEIGHT},  {1000, 3, 3000},
      {400000000, 1, 400000000},  {2000000000, 2, MAX_WEIGHT}, {0, 1024, 0},
  };
  for (const Case& c : cases) {
    int32_t weight = c.weight;
    MultiplyCapped(&weight, c.factor);
    EXPECT_EQ(weight, c.result) << c.weight << " * " << c.factor;
  }
}

// On a signed char the comparison is signed: -1 replaces -3, but -100 leaves -1.
TEST(Numbers, RaiseToKeepsTheLarger) {
  int32_t value = 3;
  RaiseTo(&value, 5);
  EXPECT_EQ(value, 5);
  RaiseTo(&value, 4);
  EXPECT_EQ(value, 5);
  signed char byte = -3;
  RaiseTo(&byte, -1);
  EXPECT_EQ(byte, -1);
  RaiseTo(&byte, -100);
  EXPECT_EQ(byte, -1);
}

}  // namespace
