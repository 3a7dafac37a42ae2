// The only way native code runs 68k code: a Pascal-convention call with a result of 0, 1, 2 or 4 bytes.
#pragma once

#include <cstdint>

// Argument letters B, W and L push a byte (in the high half of a word), a word or a long, left to right.
uint32_t call68k(uint32_t proc, int result_bytes, const char* letters, ...);
