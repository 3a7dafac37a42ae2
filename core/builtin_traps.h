// Traps the dispatcher answers itself rather than offering them to a manager's trap function.
// Each returns 1 when it served the word and 0 when the word is not one of its own.
#pragma once

#include <cstdint>

#include "core/trap_dispatch.h"

// Memory Manager: OS traps (registers in, D0 out) and the register-based Toolbox words
// HandToHand, PtrToXHand, PtrToHand, HandAndHand and PtrAndHand.
int mm_os_trap(uint32_t word);
int mm_reg_trap(uint32_t word);

// OS and utility traps: OS traps, the register-based Toolbox words Secs2Date and Date2Secs, and the
// stack-based Toolbox words served without a manager (TickCount, ExitToShell, ...).
int misc_os_trap(uint32_t word);
int misc_reg_trap(uint32_t word);
int misc_trap(uint32_t trap, TrapCall* tc);
