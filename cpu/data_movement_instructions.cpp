// Data movement: MOVE, MOVEA, MOVEQ, MOVEM, MOVEP, LEA, PEA, EXG, SWAP, EXT, LINK and UNLK.
#include <utility>

#include "decode_patterns.h"

namespace {

// Moves values between registers, memory and the stack. MOVE and MOVEA are compiled once per size
// and mode pair and written straight into the opcode table by move_entries; the other instructions
// go through the Pattern vector filled by data_movement_patterns. MOVE, MOVEQ, SWAP and the EXT
// forms set the flags from the value they produce, while the rest leave them alone.
M68kCpu& s = g_cpu;

// MOVE and MOVEA. The source is read (with its extension words) before the destination address.
template <class B, int SZ, int MS, int MD> uint32_t move(uint32_t op, uint32_t pc) {
  uint32_t v = read_ea<B, SZ, MS>(reg_lo(op), pc);
  // MOVEA fills the whole register and sets no flags: a word of $8000 arrives as $FFFF8000.
  if constexpr (MD == EA_AN) {
    s.r[8 + reg_hi(op)] = sext<SZ>(v);
  } else {
    write_ea<B, SZ, MD>(reg_hi(op), pc, v);
    set_logic_flags<SZ>(v);
  }
  return pc;
}


// Effective addresses as values.
struct LeaEa : Straight, EaFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    s.r[8 + reg_hi(op)] = ea_addr<B, 4, M>(reg_lo(op), pc);
    return pc;
  }
};
struct PeaEa : Straight, EaFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    // The address is computed before the push moves A7, so PEA (A7) pushes the old stack pointer.
    push32<B>(ea_addr<B, 4, M>(reg_lo(op), pc));
    return pc;
  }
};

// MOVEM. Register to memory: with -(An) the mask runs A7..D0 and the registers are stored downwards;
// An in the list is stored as its initial value minus the operand size. Memory to register: words
// are sign-extended; with (An)+ the address register ends at the final address.
struct MovemToMem : Straight {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    uint32_t mask = fetch16<B>(pc);
    if constexpr (M == EA_PD) {
      unsigned an = 8 + reg_lo(op);
      uint32_t ad = s.r[an];
      // MOVEM.L D0/A0,-(A0) with A0 = $1000 stores $FFC, A0's lowered value, at $FFC, then D0 at
      // $FF8, and A0 ends at $FF8. This early write makes the stored A0 right; the one after the
      // loop sets the final address, or restores the old one for an empty mask.
      s.r[an] = ad - SZ;
      // mask &= mask - 1 drops the lowest set bit, so the loop runs once per listed register. Bit
      // 0 is A7 in this order, hence 15 minus the bit number.
      for (; mask; mask &= mask - 1) {
        ad -= SZ;
        wr<B, SZ>(ad, s.r[15 - __builtin_ctz(mask)]);
      }
      s.r[an] = ad;
    } else {
      uint32_t ad = ea_addr<B, SZ, M>(reg_lo(op), pc);
      for (; mask; mask &= mask - 1) {
        wr<B, SZ>(ad, s.r[__builtin_ctz(mask)]);
        ad += SZ;
      }
    }
    return pc;
  }
};
struct MovemToReg : Straight {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    uint32_t mask = fetch16<B>(pc);
    uint32_t ad;
    // The base is copied out first, so loading the base register itself in the loop cannot disturb
    // the addresses that follow.
    if constexpr (M == EA_PI) ad = s.r[8 + reg_lo(op)];
    else ad = ea_addr<B, SZ, M>(reg_lo(op), pc);
    for (; mask; mask &= mask - 1) {
      s.r[__builtin_ctz(mask)] = sext<SZ>(rd<B, SZ>(ad));
      ad += SZ;
    }
    // Written after the loop, so the final address wins over a value loaded into the same
    // register.
    if constexpr (M == EA_PI) s.r[8 + reg_lo(op)] = ad;
    return pc;
  }
};


uint32_t op_moveq(uint32_t op, uint32_t pc) {
  // The data is the low byte of the opcode: $70FF puts $FFFFFFFF in D0.
  uint32_t v = sext<1>(op);
  s.r[reg_hi(op)] = v;
  set_logic_flags<4>(v);
  return pc;
}

uint32_t op_swap(uint32_t op, uint32_t pc) {
  uint32_t& d = s.r[reg_lo(op)];
  d = (d << 16) | (d >> 16);
  set_logic_flags<4>(d);
  return pc;
}
uint32_t op_ext_w(uint32_t op, uint32_t pc) {
  uint32_t v = sext<1>(s.r[reg_lo(op)]);
  // EXT.W replaces the low word alone, so the upper half of Dn survives; the two long forms below
  // write all 32 bits.
  set_dreg<2>(reg_lo(op), v);
  set_logic_flags<2>(v);
  return pc;
}
uint32_t op_ext_l(uint32_t op, uint32_t pc) {
  uint32_t v = sext<2>(s.r[reg_lo(op)]);
  s.r[reg_lo(op)] = v;
  set_logic_flags<4>(v);
  return pc;
}
uint32_t op_extb_l(uint32_t op, uint32_t pc) {
  uint32_t v = sext<1>(s.r[reg_lo(op)]);
  s.r[reg_lo(op)] = v;
  set_logic_flags<4>(v);
  return pc;
}

template <class B> void link(uint32_t op, uint32_t disp) {
  unsigned an = 8 + reg_lo(op);
  // LINK A6,#-8 with A7 = $1000 saves A6 at $FFC, points A6 there and lowers A7 to $FF4. The
  // displacement is added, so room for locals needs a negative one.
  push32<B>(s.r[an]);
  s.r[an] = s.r[15];
  s.r[15] += disp;
}
template <class B> uint32_t op_link_w(uint32_t op, uint32_t pc) {
  link<B>(op, sext<2>(fetch16<B>(pc)));
  return pc;
}
template <class B> uint32_t op_link_l(uint32_t op, uint32_t pc) { link<B>(op, fetch32<B>(pc)); return pc; }
template <class B> uint32_t op_unlk(uint32_t op, uint32_t pc) {
  unsigned an = 8 + reg_lo(op);
  // Undoes link: A7 returns to the saved register's slot before the pop, which drops the locals
  // whatever their size.
  s.r[15] = s.r[an];
  s.r[an] = pop32<B>();
  return pc;
}

// MOVEP: alternate bytes at (d16,Ay).
template <class B> uint32_t op_movep(uint32_t op, uint32_t pc) {
  uint32_t ad = s.r[8 + reg_lo(op)] + sext<2>(fetch16<B>(pc));
  uint32_t& d = s.r[reg_hi(op)];
  // Bits 7-6 choose the direction and size: 0 and 1 load a word or long, 2 and 3 store one. The
  // high byte goes to the lowest address: storing the word $1234 at $100 puts $12 at $100 and $34
  // at $102, leaving $101 alone. A word load keeps the upper half of Dn.
  switch ((op >> 6) & 3) {
    case 0: d = (d & 0xFFFF0000u) | (B::rd8(ad) << 8) | B::rd8(ad + 2); break;
    case 1: d = (B::rd8(ad) << 24) | (B::rd8(ad + 2) << 16) | (B::rd8(ad + 4) << 8) | B::rd8(ad + 6); break;
    case 2: B::wr8(ad, d >> 8); B::wr8(ad + 2, d); break;
    default: B::wr8(ad, d >> 24); B::wr8(ad + 2, d >> 16); B::wr8(ad + 4, d >> 8); B::wr8(ad + 6, d); break;
  }
  return pc;
}


uint32_t op_exg_dd(uint32_t op, uint32_t pc) { std::swap(s.r[reg_hi(op)], s.r[reg_lo(op)]); return pc; }
uint32_t op_exg_aa(uint32_t op, uint32_t pc) {
  std::swap(s.r[8 + reg_hi(op)], s.r[8 + reg_lo(op)]);
  return pc;
}
uint32_t op_exg_da(uint32_t op, uint32_t pc) { std::swap(s.r[reg_hi(op)], s.r[8 + reg_lo(op)]); return pc; }

// MOVE: size, source mode and destination mode all specialised.
template <class B, int SZ, int MS, int MD> constexpr M68kHandler move_entry() {
  constexpr int COST = 4 + mem_cost(MS) + mem_cost(MD);
  // The destination's extension words follow the source's, so an indexed destination has its index
  // word this many bytes further on, while an indexed source has it at 0. With DirectBus, indexed
  // modes register a DirectBriefBus build of move beside the general one.
  constexpr int DST_AT = brief_ext_bytes(MS, SZ);
  if constexpr (!std::is_same_v<B, DirectBus> || !(indexed(MS) || indexed(MD)))
    return &threaded<B, move<B, SZ, MS, MD>, COST, Flow::STRAIGHT>;
  else if constexpr (indexed(MS) && indexed(MD))
    return &brief_index_entry<move<DirectBriefBus, SZ, MS, MD>, move<B, SZ, MS, MD>, COST, Flow::STRAIGHT, 0, DST_AT>;
  else
    return &brief_index_entry<move<DirectBriefBus, SZ, MS, MD>, move<B, SZ, MS, MD>, COST, Flow::STRAIGHT,
                              indexed(MS) ? 0 : DST_AT>;
}
template <class B, int SZ, int MS, int... MDs>
void fill_move_row(M68kHandler (&row)[9], std::integer_sequence<int, MDs...>) {
  ((row[MDs] = move_entry<B, SZ, MS, MDs>()), ...);
}
template <class B, int SZ, int... MSs> void fill_move(M68kHandler (&grid)[12][9], std::integer_sequence<int, MSs...>) {
  (fill_move_row<B, SZ, MSs>(grid[MSs], std::make_integer_sequence<int, 9>{}), ...);
}

template <class B, int SZ> void add_moves(M68kHandler* table, unsigned size_bits) {
  static M68kHandler grid[12][9];
  fill_move<B, SZ>(grid, std::make_integer_sequence<int, 12>{});
  for (uint32_t op = size_bits << 12; op < ((size_bits + 1) << 12); ++op) {
    int ms = ea_mode_of(op);
    int dm = (op >> 6) & 7;
    // The destination field has mode and register swapped compared with the source: mode in bits
    // 8-6, register in bits 11-9. $23C0, MOVE.L D0 to an absolute long address, has mode 7 and
    // register 1, giving md = 8.
    int md = dm < 7 ? dm : 7 + int((op >> 9) & 7);
    // This test also keeps both indexes inside the 12 by 9 grid. Skipped opcodes leave their table
    // entry as it was.
    if (ms > EA_IMM || md > EA_AL) continue;  // source modes 7/5-7/7 do not exist
    if (SZ == 1 && (ms == EA_AN || md == EA_AN)) continue;
    table[op] = grid[ms][md];
  }
}

}  // namespace

template <class B> void move_entries(M68kHandler* table) {
  // The second argument is the opcode's top nibble, which is not in size order: 1 is byte, 3 word
  // and 2 long.
  add_moves<B, 1>(table, 1);
  add_moves<B, 4>(table, 2);
  add_moves<B, 2>(table, 3);
}
template void move_entries<DirectBus>(M68kHandler* table);
template void move_entries<CallbackBus>(M68kHandler* table);

// Register forms fill the mode slots their neighbours cannot use: SWAP shares $4840 with PEA, and
// EXT.W and EXT.L share $4880 and $48C0 with MOVEM to memory, none of which accepts a data
// register operand. MOVEM adds -(An) for stores and (An)+ for loads, matching the special cases in
// the two structs.
template <class B> void data_movement_patterns(std::vector<Pattern>& v) {
  v.push_back(fixed(0xF138, 0x0108, threaded<B, op_movep<B>, 12, Flow::STRAIGHT>));
  v.push_back(ea(0xF1C0, 0x41C0, modes<B, LeaEa, 4, CTRL>()));
  v.push_back(fixed(0xFFF8, 0x4808, threaded<B, op_link_l<B>, 12, Flow::STRAIGHT>));
  v.push_back(ea(0xFFC0, 0x4840, modes<B, PeaEa, 4, CTRL, 8>()));
  v.push_back(fixed(0xFFF8, 0x4840, threaded<B, op_swap, 4, Flow::STRAIGHT>));
  v.push_back(ea(0xFFC0, 0x4880, modes<B, MovemToMem, 2, CTRL_ALT | (1u << EA_PD), 8>()));
  v.push_back(ea(0xFFC0, 0x48C0, modes<B, MovemToMem, 4, CTRL_ALT | (1u << EA_PD), 8>()));
  v.push_back(fixed(0xFFF8, 0x4880, threaded<B, op_ext_w, 4, Flow::STRAIGHT>));
  v.push_back(fixed(0xFFF8, 0x48C0, threaded<B, op_ext_l, 4, Flow::STRAIGHT>));
  v.push_back(fixed(0xFFF8, 0x49C0, threaded<B, op_extb_l, 4, Flow::STRAIGHT>));
  v.push_back(ea(0xFFC0, 0x4C80, modes<B, MovemToReg, 2, CTRL | (1u << EA_PI), 8>()));
  v.push_back(ea(0xFFC0, 0x4CC0, modes<B, MovemToReg, 4, CTRL | (1u << EA_PI), 8>()));
  v.push_back(fixed(0xFFF8, 0x4E50, threaded<B, op_link_w<B>, 12, Flow::STRAIGHT>));
  v.push_back(fixed(0xFFF8, 0x4E58, threaded<B, op_unlk<B>, 12, Flow::STRAIGHT>));
  v.push_back(fixed(0xF100, 0x7000, threaded<B, op_moveq, 4, Flow::STRAIGHT>));
  v.push_back(fixed(0xF1F8, 0xC140, threaded<B, op_exg_dd, 6, Flow::STRAIGHT>));
  v.push_back(fixed(0xF1F8, 0xC148, threaded<B, op_exg_aa, 6, Flow::STRAIGHT>));
  v.push_back(fixed(0xF1F8, 0xC188, threaded<B, op_exg_da, 6, Flow::STRAIGHT>));
}
template void data_movement_patterns<DirectBus>(std::vector<Pattern>& v);
template void data_movement_patterns<CallbackBus>(std::vector<Pattern>& v);
