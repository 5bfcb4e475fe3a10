// Small helpers on numbers and weight arrays.
#include "base/numbers.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

// Returns 1 when no digits were consumed, 2 when the number overflows long long or leaves the
// 32-bit range, else 0; *end is set even on failure.
int ReadDecimal(const char* text, const char** end, int32_t* value) {
  char* stop;
  // strtoll sets errno only on overflow, so a stale ERANGE left by an earlier call would otherwise
  // turn a valid number into 2.
  errno = 0;
  long long v = strtoll(text, &stop, 10);
  *end = stop;
  if (stop == text) return 1;
  // On LP64, "3000000000" fits long long without ERANGE, so only the explicit bounds give 2 here.
  if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return 2;
  *value = int32_t(v);
  return 0;
}

int32_t IntPower(int32_t a, uint32_t n) {
  uint32_t result = 1;
  // Unsigned multiplication wraps without undefined behaviour: IntPower(2, 31) gives 0x80000000,
  // which reads back as INT32_MIN.
  for (uint32_t i = 0; i < n; i++) result *= uint32_t(a);
  return int32_t(result);
}

// HexDigit(0x1234, 2) shifts right by 4 to get 0x123, and the mask leaves 3.
uint32_t HexDigit(uint32_t value, int32_t n) { return (value >> (4 * (n - 1))) & 0xF; }

int32_t SumArray(const int32_t* values, int32_t n) {
  uint32_t sum = 0;
  for (int32_t i = 0; i < n; i++) sum += uint32_t(values[i]);
  return int32_t(sum);
}

int32_t SaturateInt32(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return int32_t(value);
}

int32_t AtLeastOne(int32_t a) { return a < 2 ? 1 : a; }

int32_t IndexOfMax(const int32_t* values, int32_t n) {
  int32_t best = 0;
  // Starting from 0 means an all-negative array yields index 0, and the strict > keeps the first
  // of equal maxima.
  int32_t bestValue = 0;
  for (int32_t i = 0; i < n; i++) {
    if (values[i] > bestValue) {
      best = i;
      bestValue = values[i];
    }
  }
  return best;
}

double AbsValue(double x) { return std::fabs(x); }

void MultiplyCapped(int32_t* weight, int32_t factor) {
  // Dividing first avoids overflowing the product: weight 300000000 and factor 2 give 500000000 /
  // 2 = 250000000 < 300000000, so the weight is capped.
  if (MAX_WEIGHT / factor < *weight)
    *weight = MAX_WEIGHT;
  else
    *weight *= factor;
}
