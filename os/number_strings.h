// The binary-decimal conversion package (Pack7, $A9EE): NumToString and StringToNum, with the number
// in D0 and the string at A0.
#pragma once

#include <cstdint>
#include <string>

#include "core/trap_dispatch.h"

// The number a string names, as the C library's atol reads it (leading white space, a sign, the
// digits up to the first other character), kept modulo 2^32 however many digits there are.
uint32_t num_from_string(const std::string& s);

void num_pack7(TrapCall* tc);
