// The OS and utility traps the dispatcher answers itself, opened up below the trap entry points of
// core/builtin_traps.h so that each can be driven without a running CPU.
#pragma once

#include <cstdint>

// The registers an OS or register-based trap reads and writes.
struct OsRegs {
  uint32_t d0, a0, a1;
};

// misc_os_trap and misc_reg_trap on a copy of the registers: 1 when the word was served.
int misc_os_regs(uint32_t word, OsRegs* r);
int misc_reg_regs(uint32_t word, OsRegs* r);

// The host tick the waiting traps (Delay, TickCount, SystemTask) run; hle_idle unless replaced, which
// lets a test drive Ticks in low memory itself.
extern void (*g_misc_idle)(int sleep_ms);

// The cursor's hide level: 0 shown, below 0 hidden, never above 0.
extern int g_cursor_level;
// HideCursor and ShowCursor: move the level and return the visibility to hand to the host cursor.
int misc_hide_cursor();
int misc_show_cursor();

constexpr uint32_t TICKS = 0x16A;           // low-memory tick count
constexpr uint32_t TIME = 0x20C;            // low-memory clock, Mac seconds
constexpr uint32_t APP_PARM_HANDLE = 0xAEC;
