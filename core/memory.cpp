#include "core/memory.h"

#include <cstring>
#include <vector>

#include "cpu/m68k.h"

uint8_t g_ram[RAM_SIZE];

// CPU core callbacks: plain masked accesses with no side effects. Stores of 68k code into the screen
// do not mark it dirty.
unsigned m68k_read_memory_8(unsigned a) { return rb(a); }
unsigned m68k_read_memory_16(unsigned a) { return rw(a); }
unsigned m68k_read_memory_32(unsigned a) { return rl(a); }
void m68k_write_memory_8(unsigned a, unsigned v) { wb(a, v); }
void m68k_write_memory_16(unsigned a, unsigned v) { ww(a, v); }
void m68k_write_memory_32(unsigned a, unsigned v) { wl(a, v); }
unsigned m68k_read_disassembler_8(unsigned a) { return rb(a); }
unsigned m68k_read_disassembler_16(unsigned a) { return rw(a); }
unsigned m68k_read_disassembler_32(unsigned a) { return rl(a); }

// Counts above the memory size are cut to it: a longer transfer would only go round again.
static uint32_t clamp_count(uint32_t count) { return count > RAM_SIZE ? RAM_SIZE : count; }

// Visits the range [a, a + count) as at most two contiguous host pieces (the second one starting at 0).
// An empty range visits nothing, so a caller may pass a null host buffer with a count of 0.
template <typename F>
static void pieces(uint32_t a, uint32_t count, F piece) {
  if (count == 0) return;
  a &= ADDR_MASK;
  uint32_t first = RAM_SIZE - a < count ? RAM_SIZE - a : count;
  piece(a, 0u, first);
  if (first < count) piece(0u, first, count - first);
}

void ram_read(void* host_dst, uint32_t src, uint32_t count) {
  count = clamp_count(count);
  auto* out = static_cast<uint8_t*>(host_dst);
  pieces(src, count, [&](uint32_t at, uint32_t off, uint32_t n) { memcpy(out + off, g_ram + at, n); });
}

void ram_write(uint32_t dst, const void* host_src, uint32_t count) {
  count = clamp_count(count);
  auto* in = static_cast<const uint8_t*>(host_src);
  pieces(dst, count, [&](uint32_t at, uint32_t off, uint32_t n) { memcpy(g_ram + at, in + off, n); });
}

void ram_fill(uint32_t dst, uint8_t value, uint32_t count) {
  count = clamp_count(count);
  pieces(dst, count, [&](uint32_t at, uint32_t, uint32_t n) { memset(g_ram + at, value, n); });
}

void ram_move(uint32_t dst, uint32_t src, uint32_t count) {
  count = clamp_count(count);
  dst &= ADDR_MASK;
  src &= ADDR_MASK;
  if (count == 0) return;
  if (dst + count <= RAM_SIZE && src + count <= RAM_SIZE) {
    memmove(g_ram + dst, g_ram + src, count);
    return;
  }
  // A range that wraps: go through a copy so that overlapping ranges behave as memmove.
  std::vector<uint8_t> tmp(count);
  ram_read(tmp.data(), src, count);
  ram_write(dst, tmp.data(), count);
}
