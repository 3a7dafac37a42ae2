// Register access of the trap code. It goes to the CPU core, or to a replacement that lets tests run
// the dispatcher on a crafted stack without executing 68k code.
#pragma once

#include <cstdint>

uint32_t cpu_reg(int id);
void cpu_set_reg(int id, uint32_t value);
// Replaces both accessors; null restores the CPU core's.
void cpu_set_access(uint32_t (*get)(int id), void (*set)(int id, uint32_t value));
