// The 65,536-entry decode table of each bus: every opcode's handler, filled from the instruction
// families' patterns.
#include "decode_patterns.h"

template <class B> void m68k_build_table(M68kHandler* table) {
  for (uint32_t op = 0; op < 0x10000; ++op) {
    table[op] = (op >> 12) == 0xA ? threaded<B, op_line_a, 34> : (op >> 12) == 0xF ? threaded<B, op_line_f, 34>
                                                                            : threaded<B, op_illegal, 34>;
  }
  move_entries<B>(table);
  std::vector<Pattern> patterns;
  arithmetic_patterns<B>(patterns);
  logical_patterns<B>(patterns);
  bcd_patterns<B>(patterns);
  data_movement_patterns<B>(patterns);
  shift_and_bit_patterns<B>(patterns);
  program_control_patterns<B>(patterns);
  system_control_patterns<B>(patterns);
  for (const Pattern& p : patterns) {
    // Visit only the opcodes the pattern matches: every subset of the bits outside its mask.
    const uint32_t free_bits = ~uint32_t(p.mask) & 0xFFFF;
    for (uint32_t sub = free_bits;; sub = (sub - 1) & free_bits) {
      uint32_t op = p.match | sub;
      if (p.plain) {
        table[op] = p.plain;
      } else {
        int mode = ea_mode_of(op);
        if (mode <= EA_IMM && p.handlers[mode]) table[op] = p.handlers[mode];
      }
      if (sub == 0) break;
    }
  }
  if constexpr (std::is_same_v<B, DirectBus>) {
    for (uint32_t op = 0; op < 0x10000; ++op) {
      uint32_t key = __builtin_bswap16(uint16_t(op));
      if (op < key) std::swap(table[op], table[key]);
    }
  }
}
template void m68k_build_table<DirectBus>(M68kHandler* table);
template void m68k_build_table<CallbackBus>(M68kHandler* table);
