// Small helpers on numbers and weight arrays.
#pragma once
#include <cstdint>
#include <type_traits>

// Highest weight of a random choice: far enough below 2^31 that a few capped weights still add
// up within 32 bits.
constexpr int32_t MAX_WEIGHT = 500000000;

// Converts the decimal number at the start of text (after blanks, with an optional sign) and
// sets *end behind it. Returns 0 with *value set when it fits in 32 bits, 1 when no number
// begins there, 2 when it does not fit; *value is untouched unless 0 is returned.
int ReadDecimal(const char* text, const char** end, int32_t* value);

// a to the power n by repeated 32-bit multiplication, wrapping as it does (1 for n = 0).
int32_t IntPower(int32_t a, uint32_t n);

// The n-th hexadecimal digit from the right, n from 1 to 7.
uint32_t HexDigit(uint32_t value, int32_t n);

// Sum of n values, wrapping as 32-bit addition does.
int32_t SumArray(const int32_t* values, int32_t n);

// The value, or the nearest end of the 32-bit range when it lies outside.
int32_t SaturateInt32(int64_t value);

// 1 for values below 2, else a.
int32_t AtLeastOne(int32_t a);

// The larger and the smaller of two values.
inline int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
inline int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }

// Index of the first largest value; 0 when no value is above 0.
int32_t IndexOfMax(const int32_t* values, int32_t n);

double AbsValue(double x);

// Multiplies the weight by a factor of at least 1, but never beyond MAX_WEIGHT.
void MultiplyCapped(int32_t* weight, int32_t factor);

// The value becomes max(value, minimum); for 32-bit values and, as the byte twin, for signed
// characters. The minimum takes the value's type.
template <typename T>
inline void RaiseTo(T* value, std::type_identity_t<T> minimum) {
  if (*value < minimum) *value = minimum;
}
