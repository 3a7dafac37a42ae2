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

// Bulk transfers through host memory. A range that runs past $FFFFFF continues at $000000, as the byte
// accessors do, so no transfer ever reads or writes a byte outside the 16 MB.
void ram_move(uint32_t dst, uint32_t src, uint32_t count);            // overlapping ranges as memmove
void ram_fill(uint32_t dst, uint8_t value, uint32_t count);
void ram_read(void* host_dst, uint32_t src, uint32_t count);          // emulated -> host
void ram_write(uint32_t dst, const void* host_src, uint32_t count);   // host -> emulated
