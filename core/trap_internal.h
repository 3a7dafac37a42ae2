// State shared by the trap dispatcher, the instruction hook and the 68k bridge.
#pragma once

#include <cstdint>

constexpr uint32_t OS_STUBS = 0xFE0000;
constexpr uint32_t TOOLBOX_STUBS = 0xFE1000;
constexpr uint32_t ALINE_ENTRY = 0xFFF000;     // RTE; the line-1010 vector points here
constexpr uint32_t RETURN_SENTINEL = 0xFFF010; // return address of every native-to-68k call
constexpr int MAX_CALL_DEPTH = 63;

// The last 64 traps, slot g_tracen & 63.
extern uint32_t g_tracebuf[64];
extern uint32_t g_tracepc[64];
extern int g_tracen;
// The trap being served (the innermost one when traps nest) and its address; 0 between traps. An
// exception that ends the program leaves them set, so its stop can say in which trap it happened.
extern uint32_t g_trap_word, g_trap_pc;

// Nested call68k runs: the depth in progress and, per depth, whether its routine has returned.
extern int g_cb_depth;
extern int g_cb_done[64];

void on_aline();
void instr_hook(unsigned pc);
// Installs instr_hook as the core's instruction hook, with the addresses where it acts.
void instr_hook_install();

// The two ways a trap returns to the game, on the exception frame at SP.
// A register trap: condition codes from D0's low word, resume after the trap word.
void trap_finish_register(uint32_t pc);
// A stack trap: remove pop bytes of arguments (and, with the auto-pop bit of word, the caller's return
// address, resuming there); nothing changes once the quit flag is set, and the dispatcher ends the
// CPU slice, so the trap word is not run again.
void trap_finish_stack(uint32_t word, uint32_t pc, uint32_t pop);
