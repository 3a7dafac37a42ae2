/*
 * Serves the core's memory callbacks from one flat array through the peek and poke helpers and,
 * while tracking is on, logs the address of every byte written.
 */
#include "test_bus.h"

#include "cpu/m68k.h"

uint8_t g_test_mem[TEST_MEM_MASK + 1];
std::vector<uint32_t> g_test_written;
bool g_test_track_writes = false;

static void note(uint32_t a, int n) {
  if (!g_test_track_writes) return;
  // Each byte is masked by itself, as in the pokes: a long at 0xFFFFFE logs 0xFFFFFE, 0xFFFFFF, 0
  // and 1.
  for (int i = 0; i < n; ++i) g_test_written.push_back((a + i) & TEST_MEM_MASK);
}

unsigned m68k_read_memory_8(unsigned a) { return peek8(a); }
unsigned m68k_read_memory_16(unsigned a) { return peek16(a); }
unsigned m68k_read_memory_32(unsigned a) { return peek32(a); }
void m68k_write_memory_8(unsigned a, unsigned v) { note(a, 1); poke8(a, v); }
void m68k_write_memory_16(unsigned a, unsigned v) { note(a, 2); poke16(a, v); }
void m68k_write_memory_32(unsigned a, unsigned v) { note(a, 4); poke32(a, v); }
unsigned m68k_read_disassembler_8(unsigned a) { return peek8(a); }
unsigned m68k_read_disassembler_16(unsigned a) { return peek16(a); }
unsigned m68k_read_disassembler_32(unsigned a) { return peek32(a); }
