// Fixed-point and bit arithmetic of the utility traps. Every product and quotient is formed in 64 bits
// and only the low 32 bits of the result are kept, so no value here relies on signed overflow.
#pragma once

#include <cstdint>

uint32_t fix_div(uint32_t dividend, uint32_t divisor);   // (dividend << 16) / divisor; 0 gives $7FFFFFFF
uint32_t fix_mul(uint32_t a, uint32_t b);                // (a * b) >> 16, arithmetic shift
uint32_t fix_ratio(int16_t numer, int16_t denom);        // (numer << 16) / denom; 0 gives +/- infinity
uint16_t fix_round(uint32_t x);                          // (x + $8000) >> 16, arithmetic shift
uint32_t bit_shift(uint32_t value, uint16_t count);      // left, or right when the count's high byte is negative
uint64_t long_mul(uint32_t a, uint32_t b);               // signed 32 x 32 -> 64
