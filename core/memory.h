// The 16 MB emulated memory and its accessors. Every byte address is masked to 24 bits, so the space
// wraps: the byte after $FFFFFF is $000000, also in the middle of a word or long access.
#pragma once

#include <cstdint>

constexpr uint32_t RAM_SIZE = 0x1000000;
constexpr uint32_t ADDR_MASK = 0xFFFFFF;

extern uint8_t g_ram[RAM_SIZE];

inline uint32_t rb(uint32_t a) { return g_ram[a & ADDR_MASK]; }
inline uint32_t rw(uint32_t a) { return (rb(a) << 8) | rb(a + 1); }
inline uint32_t rl(uint32_t a) { return (rw(a) << 16) | rw(a + 2); }
inline void wb(uint32_t a, uint32_t v) { g_ram[a & ADDR_MASK] = static_cast<uint8_t>(v); }
inline void ww(uint32_t a, uint32_t v) { wb(a, v >> 8); wb(a + 1, v); }
inline void wl(uint32_t a, uint32_t v) { ww(a, v >> 16); ww(a + 2, v); }
