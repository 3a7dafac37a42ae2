// The Memory Manager's register-based traps, on a plain register record so that they can be run
// without the CPU core; mm_os_trap and mm_reg_trap move the live registers through it.
#pragma once

#include <cstdint>

struct MmRegs {
  uint32_t d0, a0, a1;
};

// Each returns 1 when it served the word (and updated the record), 0 when the word is not its own.
int mm_os_call(uint32_t word, MmRegs* r);
int mm_reg_call(uint32_t word, MmRegs* r);
