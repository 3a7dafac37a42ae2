// 16 MB of emulated memory behind the CPU core's callbacks, for the CPU tests.
#pragma once

#include <cstdint>
#include <vector>

constexpr uint32_t TEST_MEM_MASK = 0xFFFFFF;
extern uint8_t g_test_mem[TEST_MEM_MASK + 1];
extern std::vector<uint32_t> g_test_written;  // every byte address the core wrote, in order
extern bool g_test_track_writes;

inline uint32_t peek8(uint32_t a) { return g_test_mem[a & TEST_MEM_MASK]; }
inline uint32_t peek16(uint32_t a) { return (peek8(a) << 8) | peek8(a + 1); }
inline uint32_t peek32(uint32_t a) { return (peek16(a) << 16) | peek16(a + 2); }
inline void poke8(uint32_t a, uint32_t v) { g_test_mem[a & TEST_MEM_MASK] = uint8_t(v); }
inline void poke16(uint32_t a, uint32_t v) { poke8(a, v >> 8); poke8(a + 1, v); }
inline void poke32(uint32_t a, uint32_t v) { poke16(a, v >> 16); poke16(a + 2, v); }
