// Placeholder until the core lands: lets the program link.
#include "m68k.h"

int m68ki_remaining_cycles = 0;
int m68ki_initial_cycles = 0;
void m68k_init() {}
void m68k_set_cpu_type(unsigned) {}
void m68k_pulse_reset() {}
// Reports the whole budget as used without running anything, so a caller counting cycles down
// still makes progress.
int m68k_execute(int cycles) { return cycles; }
void m68k_end_timeslice() {}
unsigned m68k_get_reg(void*, int) { return 0; }
void m68k_set_reg(int, unsigned) {}
unsigned m68k_context_size() { return 0; }
// Leaves the buffer untouched and reports zero bytes.
unsigned m68k_get_context(void*) { return 0; }
void m68k_set_context(void*) {}
void m68k_set_instr_hook_callback(void (*)(unsigned)) {}
