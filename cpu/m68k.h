// The 68020 integer CPU core: the operations the emulator calls and the memory callbacks it supplies.
// A 68020 without FPU or MMU. Every memory access goes through the callbacks below; the embedder
// masks addresses to its bus width. The core never raises bus errors or interrupts on its own.
// The trace bits are kept in SR but take no trace exceptions. STOP loads SR and ends the slice;
// with no interrupts to wait for, execution resumes after it at the next m68k_execute.
#pragma once

#include <cstdint>

constexpr unsigned M68K_CPU_TYPE_68020 = 3;

// Register ids for m68k_get_reg / m68k_set_reg.
enum {
  M68K_REG_D0 = 0, M68K_REG_D1, M68K_REG_D2, M68K_REG_D3,
  M68K_REG_D4, M68K_REG_D5, M68K_REG_D6, M68K_REG_D7,
  M68K_REG_A0 = 8, M68K_REG_A1, M68K_REG_A2, M68K_REG_A3,
  M68K_REG_A4, M68K_REG_A5, M68K_REG_A6, M68K_REG_A7,
  M68K_REG_PC = 16,
  M68K_REG_SR = 17,
  M68K_REG_SP = 18,   // the active A7
  M68K_REG_USP = 19,
  M68K_REG_ISP = 20,
  M68K_REG_MSP = 21,
  M68K_REG_VBR = 22,
  M68K_REG_CACR = 23,
  M68K_REG_CAAR = 24,
  M68K_REG_SFC = 25,
  M68K_REG_DFC = 26,
  M68K_REG_PPC = 29,  // address of the previous instruction
};

void m68k_init();
void m68k_set_cpu_type(unsigned type);
void m68k_pulse_reset();

// Runs whole instructions until the budget is used or the slice is ended; at least one instruction.
// Returns the cycles used.
int m68k_execute(int cycles);
// Called from inside the instruction hook: the running m68k_execute returns after the current instruction.
void m68k_end_timeslice();

unsigned m68k_get_reg(void* context, int reg);  // null context = the live CPU
void m68k_set_reg(int reg, unsigned value);     // writing SR does not exchange stack pointers

unsigned m68k_context_size();
unsigned m68k_get_context(void* dst);
void m68k_set_context(void* src);

// Optional fast path: when set, instruction fetch and data access read and write base[address & mask]
// directly instead of calling the memory callbacks (mask must be 2^n - 1, n >= 2; a smaller mask leaves
// the fast path off). Only for an embedder whose
// callbacks are exactly such plain masked accesses. Null turns it off (the default). The choice is
// read when m68k_execute starts: set it between runs, not from inside the instruction hook.
void m68k_set_fast_memory(uint8_t* base, uint32_t mask);

// Called before every instruction with its address; the opcode is fetched after the hook returns.
void m68k_set_instr_hook_callback(void (*hook)(unsigned pc));

// Optional: the addresses at which the hook has work to do, as inclusive ranges. Once set, the hook
// is called before exactly the instructions whose address lies in one of them, and the core runs the
// others without the call. No ranges (the default, and again after each m68k_set_instr_hook_callback)
// calls it before every instruction. The ranges are copied; set them between runs, not from inside
// the hook.
struct M68kAddressRange {
  uint32_t first, last;
};
void m68k_set_instr_hook_ranges(const M68kAddressRange* ranges, unsigned count);

// One instruction as text in Motorola syntax; returns its length in bytes.
unsigned m68k_disassemble(char* buffer, unsigned pc, unsigned cpu_type);

// Cycle counters of the running m68k_execute; saved and restored by the embedder around nested runs.
extern int m68ki_remaining_cycles;
extern int m68ki_initial_cycles;

// Supplied by the embedder.
unsigned m68k_read_memory_8(unsigned address);
unsigned m68k_read_memory_16(unsigned address);
unsigned m68k_read_memory_32(unsigned address);
void m68k_write_memory_8(unsigned address, unsigned value);
void m68k_write_memory_16(unsigned address, unsigned value);
void m68k_write_memory_32(unsigned address, unsigned value);
unsigned m68k_read_disassembler_8(unsigned address);
unsigned m68k_read_disassembler_16(unsigned address);
unsigned m68k_read_disassembler_32(unsigned address);
