#include "core/fixed_math.h"

// Signed values arrive as two's-complement bit patterns; converting them to int32_t is exact in C++20,
// and the low 32 bits of a 64-bit result are taken by converting to an unsigned type.

uint32_t fix_div(uint32_t dividend, uint32_t divisor) {
  if (divisor == 0) return 0x7FFFFFFF;
  int64_t num = static_cast<int64_t>(static_cast<int32_t>(dividend)) * 65536;
  int64_t q = num / static_cast<int32_t>(divisor);  // |num| < 2^47: no overflow, truncates toward zero
  return static_cast<uint32_t>(q);
}

uint32_t fix_mul(uint32_t a, uint32_t b) {
  int64_t p = static_cast<int64_t>(static_cast<int32_t>(a)) * static_cast<int32_t>(b);
  return static_cast<uint32_t>(p >> 16);
}

uint32_t fix_ratio(int16_t numer, int16_t denom) {
  if (denom == 0) return numer >= 0 ? 0x7FFFFFFFu : 0x80000000u;
  int64_t q = static_cast<int64_t>(numer) * 65536 / denom;
  return static_cast<uint32_t>(q);
}

uint16_t fix_round(uint32_t x) {
  int64_t r = (static_cast<int64_t>(static_cast<int32_t>(x)) + 0x8000) >> 16;
  return static_cast<uint16_t>(r);
}

uint32_t bit_shift(uint32_t value, uint16_t count) {
  uint32_t low = count & 0xFF;
  if (count & 0x8000) return value >> ((0u - low) & 31);
  return value << (low & 31);
}

uint64_t long_mul(uint32_t a, uint32_t b) {
  int64_t p = static_cast<int64_t>(static_cast<int32_t>(a)) * static_cast<int32_t>(b);
  return static_cast<uint64_t>(p);
}
