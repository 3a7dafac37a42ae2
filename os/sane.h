// SANE (FP68K, Pack4): floating-point arithmetic in host double precision on operands in emulated
// memory in the SANE formats.
#pragma once

#include <cstdint>

#include "core/trap_dispatch.h"

// SANE operand formats: the format bits (11-13) of the operation word.
enum SaneFormat : int { SANE_EXT = 0, SANE_DBL = 1, SANE_SGL = 2, SANE_INT = 4, SANE_LONG = 5, SANE_COMP = 6 };

double ext_get(uint32_t address);            // a 10-byte extended, rounded to the nearest double
void ext_put(uint32_t address, double x);    // exact
double fmt_get(uint32_t address, int format);

// Stores x in an integer format (integer, longint or comp), rounding halfway cases up; NaNs and values
// outside the format's range give the format's NaN ($80000000 for longint, so 0 for integer, and
// $8000000000000000 for comp).
void sane_put_integer(uint32_t address, double x, int format);

// FP68K ($A9EB): the operation word at A+0, the destination address at A+2, the source at A+6.
void sane_fp68k(TrapCall* tc);
