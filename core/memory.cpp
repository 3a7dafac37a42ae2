#include "core/memory.h"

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
