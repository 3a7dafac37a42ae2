// Placeholder until the disassembler lands.
#include "m68k.h"

unsigned m68k_disassemble(char* buffer, unsigned, unsigned) { buffer[0] = 0; return 2; }
