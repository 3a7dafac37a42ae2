// Integer arithmetic: ADD, SUB, CMP in all their forms, NEG, NEGX, multiply and divide, and the
// bound checks and compare-and-swap of the 68020 (CHK, CHK2/CMP2, CAS, CAS2).
#include <cstdint>

#include "decode_patterns.h"

namespace {

// Runs the 68k integer arithmetic instructions on the global CPU state, reached here as s. A
// handler gets the opcode and the address just after it, moves pc past the extension words it
// consumes, and returns where execution goes on: the next instruction, or whatever take_exception
// gives. s.r holds D0-D7 at 0-7 and A0-A7 at 8-15, so 8 + reg names an address register. The
// structs that can end in take_exception do not derive from Straight. arithmetic_patterns ties the
// handlers to opcode masks and values for one bus type B.
M68kCpu& s = g_cpu;

// Arithmetic of the shape "<ea>,Dn" and "Dn,<ea>".
struct AddEaDn : Straight, EaFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    uint32_t src = read_ea<B, SZ, M>(reg_lo(op), pc);
    // The low SZ bytes take part and are replaced, the rest of Dn stays: ADD.B of $01 to $123456FF
    // gives $12345600, and the carry goes to the flags, not into bit 8.
    set_dreg<SZ>(reg_hi(op), add_flags<SZ>(s.r[reg_hi(op)] & MASK<SZ>, src));
    return pc;
  }
};
struct SubEaDn : Straight, EaFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    uint32_t src = read_ea<B, SZ, M>(reg_lo(op), pc);
    // Register minus operand; swapping the arguments would negate the result and reverse the
    // borrow.
    set_dreg<SZ>(reg_hi(op), sub_flags<SZ>(s.r[reg_hi(op)] & MASK<SZ>, src));
    return pc;
  }
};
struct CmpEaDn : Straight, EaFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    uint32_t src = read_ea<B, SZ, M>(reg_lo(op), pc);
    // Same order as SUB, register minus operand, but nothing is stored: with 5 in Dn and a source
    // of 7, Dn stays 5 and C reports the borrow.
    cmp_flags<SZ>(s.r[reg_hi(op)], src);
    return pc;
  }
};
struct AddDnEa : Straight, EaFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    uint32_t src = s.r[reg_hi(op)] & MASK<SZ>;
    // One modify_ea call covers both the read and the write-back, so the address is worked out
    // once and -(An) or (An)+ does not step twice.
    modify_ea<B, SZ, M>(reg_lo(op), pc, [&](uint32_t d) { return add_flags<SZ>(d, src); });
    return pc;
  }
};
struct SubDnEa : Straight, EaFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    uint32_t src = s.r[reg_hi(op)] & MASK<SZ>;
    // Here the operand is the minuend, the reverse of SubEaDn: memory minus Dn goes back to
    // memory.
    modify_ea<B, SZ, M>(reg_lo(op), pc, [&](uint32_t d) { return sub_flags<SZ>(d, src); });
    return pc;
  }
};


// Address-register arithmetic: the source is sign-extended and the whole register changes; no flags.
struct AddaEa : Straight, EaFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    // The right side of += is evaluated before the register is read, so a source that steps the
    // same register counts: ADDA.W (A0)+,A0 with A0 = $1000 and the word 4 there steps A0 to $1002
    // and ends at $1006.
    s.r[8 + reg_hi(op)] += sext<SZ>(read_ea<B, SZ, M>(reg_lo(op), pc));
    return pc;
  }
};
struct SubaEa : Straight, EaFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    // A word source of $FFFF is -1 after extension, so SUBA.W then raises the register by one.
    s.r[8 + reg_hi(op)] -= sext<SZ>(read_ea<B, SZ, M>(reg_lo(op), pc));
    return pc;
  }
};
struct CmpaEa : Straight, EaFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    uint32_t src = sext<SZ>(read_ea<B, SZ, M>(reg_lo(op), pc));
    // The comparison is on 32 bits even for CMPA.W: a source of $8000 is compared as $FFFF8000.
    // The operand is read in its own statement first, so a step of the same address register is
    // seen here.
    cmp_flags<4>(s.r[8 + reg_hi(op)], src);
    return pc;
  }
};


// Immediate operations: the immediate comes before the operand's extension words.
struct AddiEa : Straight, ImmediateFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    // ADDI.W #5,8(A0) is stored as opcode, 5, 8. Fetching the immediate moves pc on to the 8; with
    // the two steps swapped, 5 would be taken as the displacement and 8 as the value.
    uint32_t imm = fetch_imm<B, SZ>(pc);
    modify_ea<B, SZ, M>(reg_lo(op), pc, [&](uint32_t d) { return add_flags<SZ>(d, imm); });
    return pc;
  }
};
struct SubiEa : Straight, ImmediateFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    uint32_t imm = fetch_imm<B, SZ>(pc);
    modify_ea<B, SZ, M>(reg_lo(op), pc, [&](uint32_t d) { return sub_flags<SZ>(d, imm); });
    return pc;
  }
};
struct CmpiEa : Straight, ImmediateFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    uint32_t imm = fetch_imm<B, SZ>(pc);
    // The operand is the minuend and the immediate is subtracted from it, although the immediate
    // is fetched first.
    cmp_flags<SZ>(read_ea<B, SZ, M>(reg_lo(op), pc), imm);
    return pc;
  }
};


// ADDQ/SUBQ: data 1-8; on an address register the whole register changes and no flags are set.
struct AddqEa : Straight, EaFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    uint32_t q = quick_data(op);
    // The size is ignored here: ADDQ.W #1 on an address register holding $0000FFFF gives
    // $00010000, with the carry running into the upper half.
    if constexpr (M == EA_AN) s.r[8 + reg_lo(op)] += q;
    else modify_ea<B, SZ, M>(reg_lo(op), pc, [&](uint32_t d) { return add_flags<SZ>(d, q); });
    return pc;
  }
};
struct SubqEa : Straight, EaFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    uint32_t q = quick_data(op);
    if constexpr (M == EA_AN) s.r[8 + reg_lo(op)] -= q;
    else modify_ea<B, SZ, M>(reg_lo(op), pc, [&](uint32_t d) { return sub_flags<SZ>(d, q); });
    return pc;
  }
};

// ADDQ and SUBQ on a register, the commonest forms, with the data (1-8) fixed per table entry.
template <int SZ, uint32_t Q> uint32_t addq_dn(uint32_t op, uint32_t pc) {
  // These opcodes also match the AddqEa patterns for Dn. Both routes must give the same result and
  // flags, so a change to one belongs in the other as well.
  set_dreg<SZ>(reg_lo(op), add_flags<SZ>(s.r[reg_lo(op)] & MASK<SZ>, Q));
  return pc;
}
template <int SZ, uint32_t Q> uint32_t subq_dn(uint32_t op, uint32_t pc) {
  set_dreg<SZ>(reg_lo(op), sub_flags<SZ>(s.r[reg_lo(op)] & MASK<SZ>, Q));
  return pc;
}
template <uint32_t Q> uint32_t addq_an(uint32_t op, uint32_t pc) {
  // There is no size parameter because the word and long forms do the same thing to an address
  // register.
  s.r[8 + reg_lo(op)] += Q;
  return pc;
}
template <uint32_t Q> uint32_t subq_an(uint32_t op, uint32_t pc) {
  s.r[8 + reg_lo(op)] -= Q;
  return pc;
}
// The entries of one size for the data field values 0-7 (data 8, 1-7).
template <class B, int SZ, uint32_t... F> void quick_register_forms(std::vector<Pattern>& v, std::integer_sequence<uint32_t, F...>) {
  // Bits 7-6 of the opcode give the size and bits 11-9 the data field F. For SZ = 2 and F = 3 the
  // entry is $5000 | $0600 | $0040 = $5640, ADDQ.W #3,D0; mask $FFF8 leaves the register number
  // open. Field 0 stands for data 8, hence F ? F : 8.
  constexpr uint16_t SIZE = SZ == 1 ? 0x00 : SZ == 2 ? 0x40 : 0x80;
  ((v.push_back(fixed(0xFFF8, uint16_t(0x5000 | F << 9 | SIZE), threaded<B, addq_dn<SZ, F ? F : 8>, 4, Flow::STRAIGHT>)),
    v.push_back(fixed(0xFFF8, uint16_t(0x5100 | F << 9 | SIZE), threaded<B, subq_dn<SZ, F ? F : 8>, 4, Flow::STRAIGHT>))),
   ...);
  // Byte size has no address-register form, so $5008 and its siblings get no entry for SZ = 1.
  if constexpr (SZ != 1)
    ((v.push_back(fixed(0xFFF8, uint16_t(0x5008 | F << 9 | SIZE), threaded<B, addq_an<F ? F : 8>, 4, Flow::STRAIGHT>)),
      v.push_back(fixed(0xFFF8, uint16_t(0x5108 | F << 9 | SIZE), threaded<B, subq_an<F ? F : 8>, 4, Flow::STRAIGHT>))),
     ...);
}

// Single-operand operations.
struct NegxEa : Straight, EaFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    // X is subtracted as well, so a long negation can be carried on from the low part to the high
    // part: 0 - d - X.
    modify_ea<B, SZ, M>(reg_lo(op), pc, [](uint32_t d) { return subx_flags<SZ>(0, d); });
    return pc;
  }
};
struct NegEa : Straight, EaFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    // NEG.B of $01 gives $FF with a borrow; $80 negates to itself, as +128 does not fit a signed
    // byte.
    modify_ea<B, SZ, M>(reg_lo(op), pc, [](uint32_t d) { return sub_flags<SZ>(0, d); });
    return pc;
  }
};

// Multiply and divide (word forms).
struct MuluW : Straight, EaFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    // The largest product, $FFFF * $FFFF = $FFFE0001, fits in 32 bits, so there is no overflow
    // case and the full result replaces Dn.
    uint32_t res = read_ea<B, 2, M>(reg_lo(op), pc) * (s.r[reg_hi(op)] & 0xFFFF);
    s.r[reg_hi(op)] = res;
    set_logic_flags<4>(res);
    return pc;
  }
};
struct MulsW : Straight, EaFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    // Both factors are narrowed to int16_t first, so the upper half of Dn has no effect. The
    // extreme case, -32768 * -32768 = $40000000, still fits in int32_t.
    uint32_t res = uint32_t(int32_t(int16_t(read_ea<B, 2, M>(reg_lo(op), pc))) * int32_t(int16_t(s.r[reg_hi(op)])));
    s.r[reg_hi(op)] = res;
    set_logic_flags<4>(res);
    return pc;
  }
};
// `start` is the address of the dividing instruction, `pc` the one after it.
uint32_t zero_divide(uint32_t pc, uint32_t start) {
  // C is cleared before take_exception runs, so the status it saves already has C clear.
  s.c = 0;
  return take_exception(VEC_ZERO_DIVIDE, pc, 2, start);
}
struct DivuW {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    // Taken before read_ea moves pc past the extension words; pc - 2 is the opcode's own address
    // only at this point.
    const uint32_t start = pc - 2;
    uint32_t src = read_ea<B, 2, M>(reg_lo(op), pc);
    if (src == 0) return zero_divide(pc, start);
    uint32_t d = s.r[reg_hi(op)];
    uint32_t q = d / src, r = d % src;
    // An oversized quotient leaves Dn untouched and sets V: $00100000 / $10 = $10000 needs 17
    // bits. N is set and Z cleared along with it, since no quotient exists to derive them from.
    if (q > 0xFFFF) {
      s.v = 1;
      s.c = 0;
      set_n_z(true, false);
      return pc;
    }
    // Remainder in the upper word, quotient in the lower: 100007 / 10 is 10000 remainder 7, stored
    // as $00072710. The flags describe the quotient alone.
    s.r[reg_hi(op)] = (r << 16) | q;
    set_logic_flags<2>(q);
    return pc;
  }
};
struct DivsW {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    const uint32_t start = pc - 2;
    int64_t src = int16_t(read_ea<B, 2, M>(reg_lo(op), pc));
    if (src == 0) return zero_divide(pc, start);
    // 64-bit arithmetic is needed because -2147483648 / -1 overflows int32_t, which is undefined
    // in C++. Widened, it gives 2147483648 and falls into the overflow branch below.
    int64_t d = int32_t(s.r[reg_hi(op)]);
    int64_t q = d / src, r = d % src;
    if (q < -32768 || q > 32767) {
      s.v = 1;
      s.c = 0;
      set_n_z(true, false);
      return pc;
    }
    // C++ division truncates toward zero and gives the remainder the dividend's sign: -7 / 2 is -3
    // remainder -1, stored as $FFFFFFFD. The quotient is masked so that its sign bits do not spill
    // over the remainder.
    s.r[reg_hi(op)] = (uint32_t(r) << 16) | (uint32_t(q) & 0xFFFF);
    set_logic_flags<2>(uint32_t(q));
    return pc;
  }
};

// MULx.L and DIVx.L (68020): extension word first, then the operand.
struct MulL : Straight {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    // Bits 14-12 of the extension word pick the low result register, bits 2-0 the high one, bit 11
    // means signed and bit 10 a 64-bit result.
    uint32_t ext = fetch16<B>(pc);
    uint32_t src = read_ea<B, 4, M>(reg_lo(op), pc);
    unsigned dl = (ext >> 12) & 7, dh = ext & 7;
    bool is_signed = ext & 0x800, quad = ext & 0x400;
    uint64_t res;
    bool overflow;
    if (is_signed) {
      int64_t p = int64_t(int32_t(src)) * int64_t(int32_t(s.r[dl]));
      res = uint64_t(p);
      // The signed product overflows when sign-extending its low 32 bits does not give it back:
      // $10000 * $8000 = $80000000 is positive but would read as negative.
      overflow = p != int64_t(int32_t(uint32_t(p)));
    } else {
      res = uint64_t(src) * s.r[dl];
      overflow = (res >> 32) != 0;
    }
    s.c = 0;
    // In the 64-bit form nothing is lost, so V is clear, and N and Z cover all 64 bits. The high
    // half is written first; if both fields name one register, the low half is what remains.
    if (quad) {
      s.r[dh] = uint32_t(res >> 32);
      s.r[dl] = uint32_t(res);
      set_n_z((res >> 63) & 1, res == 0);
      s.v = 0;
    } else {
      s.r[dl] = uint32_t(res);
      // N and Z come from the truncated result: $10000 * $10000 leaves 0 in Dl, so Z is set
      // together with V.
      set_nz<4>(uint32_t(res));
      s.v = overflow;
    }
    return pc;
  }
};
struct DivL {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    const uint32_t start = pc - 2;
    uint32_t ext = fetch16<B>(pc);
    uint32_t src = read_ea<B, 4, M>(reg_lo(op), pc);
    unsigned dq = (ext >> 12) & 7, dr = ext & 7;
    bool is_signed = ext & 0x800, quad = ext & 0x400;
    if (src == 0) return zero_divide(pc, start);
    uint32_t q, r;
    if (is_signed) {
      // With quad set, Dr:Dq forms the 64-bit dividend; otherwise Dq alone is sign-extended. The
      // 128-bit type keeps the most negative 64-bit value divided by -1 defined, so the range
      // check below can reject it.
      __int128 dividend = quad ? __int128(int64_t((uint64_t(s.r[dr]) << 32) | s.r[dq])) : __int128(int32_t(s.r[dq]));
      __int128 div = int32_t(src);
      __int128 qq = dividend / div, rr = dividend % div;
      if (qq < INT32_MIN || qq > INT32_MAX) {
        s.v = 1;
        s.c = 0;
        set_n_z(true, false);
        return pc;
      }
      q = uint32_t(int32_t(qq));
      r = uint32_t(int32_t(rr));
    } else {
      uint64_t dividend = quad ? (uint64_t(s.r[dr]) << 32) | s.r[dq] : s.r[dq];
      uint64_t qq = dividend / src, rr = dividend % src;
      // The quotient must fit 32 bits: Dr = 1, Dq = 0 divided by 1 gives $100000000, which sets V
      // and leaves both registers as they were.
      if (qq > 0xFFFFFFFFull) {
        s.v = 1;
        s.c = 0;
        set_n_z(true, false);
        return pc;
      }
      q = uint32_t(qq);
      r = uint32_t(rr);
    }
    // When both fields name the same register the remainder is dropped and only the quotient is
    // kept. The test does not depend on quad, so a 32-bit dividend also delivers its remainder to
    // a separate Dr.
    if (dr != dq) s.r[dr] = r;
    s.r[dq] = q;
    set_logic_flags<4>(q);
    return pc;
  }
};


// CHK.W / CHK.L: traps when Dn < 0 or Dn > bound.
template <int SZ> uint32_t chk_test(uint32_t dn_val, uint32_t bound, uint32_t pc, uint32_t start) {
  // Both values are signed: CHK.W with $FFFF in the low word of Dn tests -1 and traps whatever the
  // bound is.
  int32_t d = int32_t(sext<SZ>(dn_val)), b = int32_t(sext<SZ>(bound));
  if (d < 0 || d > b) {
    // N tells a handler which side failed: set for a negative value, clear for one above the
    // bound. Without a trap no flag is changed.
    set_n(d < 0);
    return take_exception(VEC_CHK, pc, 2, start);
  }
  return pc;
}
struct ChkEa {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    const uint32_t start = pc - 2;
    uint32_t bound = read_ea<B, SZ, M>(reg_lo(op), pc);
    return chk_test<SZ>(s.r[reg_hi(op)], bound, pc, start);
  }
};

// CHK2 / CMP2 (68020): bounds pair at the operand; an address register compares on 32 bits.
struct Chk2Ea {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    const uint32_t start = pc - 2;
    uint32_t ext = fetch16<B>(pc);
    uint32_t ad = ea_addr<B, SZ, M>(reg_lo(op), pc);
    uint32_t lo = rd<B, SZ>(ad), hi = rd<B, SZ>(ad + SZ);
    // The top four bits index s.r directly: 0-7 is a data register, and bit 15 moves the index to
    // 8-15, an address register.
    uint32_t val = s.r[ext >> 12];
    if (ext & 0x8000) {
      // Memory bounds are widened to match the full address register; for a data register it is
      // the value that is cut down to the operand size instead.
      lo = sext<SZ>(lo);
      hi = sext<SZ>(hi);
    } else {
      val &= MASK<SZ>;
    }
    set_z(val == lo || val == hi);
    // Bounds given low <= high as unsigned compare unsigned; otherwise the range crosses zero and is signed.
    bool out;
    // Bounds of the same sign sort alike signed and unsigned, so one test serves both. Byte bounds
    // $F0 and $10 are out of order unsigned and mean -16 to 16: $FF, which is -1, lies inside and
    // $20 lies outside.
    if (lo <= hi) {
      out = val < lo || val > hi;
    } else {
      int32_t sv = (ext & 0x8000) ? int32_t(val) : int32_t(sext<SZ>(val));
      int32_t sl = (ext & 0x8000) ? int32_t(lo) : int32_t(sext<SZ>(lo));
      int32_t sh = (ext & 0x8000) ? int32_t(hi) : int32_t(sext<SZ>(hi));
      out = sv < sl || sv > sh;
    }
    s.c = out;
    // Bit 11 separates CHK2, which traps when out of range, from CMP2, which only reports through
    // C and Z.
    if (out && (ext & 0x800)) return take_exception(VEC_CHK, pc, 2, start);
    return pc;
  }
};

// CAS (68020): compare Dc with the operand; equal stores Du, else loads the operand into Dc.
struct CasEa : Straight {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    uint32_t ext = fetch16<B>(pc);
    // The address is worked out once and used for both the read and the store, so -(An) and (An)+
    // step a single time.
    uint32_t ad = ea_addr<B, SZ, M>(reg_lo(op), pc);
    uint32_t mem = rd<B, SZ>(ad);
    unsigned dc = ext & 7, du = (ext >> 6) & 7;
    // Memory minus Dc, and these flags are the instruction's result; flag_z then selects the
    // branch. On a mismatch the low SZ bytes of Dc take the memory value, ready for another try.
    cmp_flags<SZ>(mem, s.r[dc]);
    if (flag_z()) wr<B, SZ>(ad, s.r[du]);
    else set_dreg<SZ>(dc, mem);
    return pc;
  }
};
template <class B, int SZ> uint32_t cas2(uint32_t, uint32_t pc) {
  // The first extension word describes the first operand and the second word the second: bits
  // 15-12 the register holding the address, bits 8-6 Du, bits 2-0 Dc.
  uint32_t e1 = fetch16<B>(pc), e2 = fetch16<B>(pc);
  uint32_t a1 = s.r[e1 >> 12], a2 = s.r[e2 >> 12];
  unsigned dc1 = e1 & 7, du1 = (e1 >> 6) & 7, dc2 = e2 & 7, du2 = (e2 >> 6) & 7;
  // Both operands are read before any comparison, and neither is written until both have matched.
  // The flags are those of the last comparison made, the first one if that already failed.
  uint32_t m1 = rd<B, SZ>(a1), m2 = rd<B, SZ>(a2);
  cmp_flags<SZ>(m1, s.r[dc1]);
  if (flag_z()) {
    cmp_flags<SZ>(m2, s.r[dc2]);
    if (flag_z()) {
      wr<B, SZ>(a1, s.r[du1]);
      wr<B, SZ>(a2, s.r[du2]);
      return pc;
    }
  }
  set_dreg<SZ>(dc1, m1);
  set_dreg<SZ>(dc2, m2);
  return pc;
}


// ADDX, SUBX and CMPM with Dy,Dx or -(Ay),-(Ax); CMPM (Ay)+,(Ax)+.
template <class B, int SZ> uint32_t op_addx(uint32_t op, uint32_t pc) {
  uint32_t src, dst, ad = 0;
  // pair_operands also yields the destination address in ad, which pair_store reuses, so -(Ax) is
  // not decremented again for the write. ad keeps its 0 where no address is produced.
  pair_operands<B, SZ>(op, src, dst, ad);
  pair_store<B, SZ>(op, ad, addx_flags<SZ>(dst, src));
  return pc;
}
template <class B, int SZ> uint32_t op_subx(uint32_t op, uint32_t pc) {
  uint32_t src, dst, ad = 0;
  pair_operands<B, SZ>(op, src, dst, ad);
  // Destination first: the result is dst - src - X.
  pair_store<B, SZ>(op, ad, subx_flags<SZ>(dst, src));
  return pc;
}
template <class B, int SZ> uint32_t op_cmpm(uint32_t op, uint32_t pc) {
  // The source is read and its register stepped before the destination is looked at. CMPM.B
  // (A0)+,(A0)+ therefore compares two neighbouring bytes, the second minus the first.
  uint32_t src = rd<B, SZ>(ea_addr<B, SZ, EA_PI>(reg_lo(op), pc));
  uint32_t dst = rd<B, SZ>(ea_addr<B, SZ, EA_PI>(reg_hi(op), pc));
  cmp_flags<SZ>(dst, src);
  return pc;
}

}  // namespace

// Several opcode ranges are divided by addressing mode, so the mode sets matter as much as the
// masks. SUB and ADD to memory take MEM_ALT because the Dn and An modes at $9100 and $D100 encode
// SUBX and ADDX. CAS2 at $0CFC and $0EFC sits where CAS would have an immediate operand, a mode
// CAS leaves out.
template <class B> void arithmetic_patterns(std::vector<Pattern>& v) {
  sized<B, SubiEa, DATA_ALT, DATA_ALT>(v, 0xFF00, 0x0400);
  sized<B, AddiEa, DATA_ALT, DATA_ALT>(v, 0xFF00, 0x0600);
  sized<B, CmpiEa, DATA_NO_IMM, DATA_NO_IMM>(v, 0xFF00, 0x0C00);
  v.push_back(ea(0xFFC0, 0x0AC0, modes<B, CasEa, 1, MEM_ALT, 12>()));
  v.push_back(ea(0xFFC0, 0x0CC0, modes<B, CasEa, 2, MEM_ALT, 12>()));
  v.push_back(ea(0xFFC0, 0x0EC0, modes<B, CasEa, 4, MEM_ALT, 12>()));
  v.push_back(fixed(0xFFFF, 0x0CFC, threaded<B, cas2<B, 2>, 16, Flow::STRAIGHT>));
  v.push_back(fixed(0xFFFF, 0x0EFC, threaded<B, cas2<B, 4>, 16, Flow::STRAIGHT>));
  v.push_back(ea(0xFFC0, 0x00C0, modes<B, Chk2Ea, 1, CTRL, 12>()));
  v.push_back(ea(0xFFC0, 0x02C0, modes<B, Chk2Ea, 2, CTRL, 12>()));
  v.push_back(ea(0xFFC0, 0x04C0, modes<B, Chk2Ea, 4, CTRL, 12>()));
  sized<B, NegxEa, DATA_ALT, DATA_ALT>(v, 0xFF00, 0x4000);
  sized<B, NegEa, DATA_ALT, DATA_ALT>(v, 0xFF00, 0x4400);
  v.push_back(ea(0xF1C0, 0x4100, modes<B, ChkEa, 4, DATA, 8>()));
  v.push_back(ea(0xF1C0, 0x4180, modes<B, ChkEa, 2, DATA, 8>()));
  v.push_back(ea(0xFFC0, 0x4C00, modes<B, MulL, 4, DATA, 40>()));
  v.push_back(ea(0xFFC0, 0x4C40, modes<B, DivL, 4, DATA, 80>()));
  sized<B, AddqEa, DATA_ALT, ALT>(v, 0xF100, 0x5000);
  sized<B, SubqEa, DATA_ALT, ALT>(v, 0xF100, 0x5100);
  quick_register_forms<B, 1>(v, std::make_integer_sequence<uint32_t, 8>{});
  quick_register_forms<B, 2>(v, std::make_integer_sequence<uint32_t, 8>{});
  quick_register_forms<B, 4>(v, std::make_integer_sequence<uint32_t, 8>{});
  v.push_back(ea(0xF1C0, 0x80C0, modes<B, DivuW, 2, DATA, 40>()));
  v.push_back(ea(0xF1C0, 0x81C0, modes<B, DivsW, 2, DATA, 40>()));
  sized<B, SubEaDn, DATA, ALL>(v, 0xF100, 0x9000);
  sized<B, SubDnEa, MEM_ALT, MEM_ALT>(v, 0xF100, 0x9100);
  v.push_back(ea(0xF1C0, 0x90C0, modes<B, SubaEa, 2, ALL>()));
  v.push_back(ea(0xF1C0, 0x91C0, modes<B, SubaEa, 4, ALL>()));
  v.push_back(fixed(0xF1F0, 0x9100, threaded<B, op_subx<B, 1>, 4, Flow::STRAIGHT>));
  v.push_back(fixed(0xF1F0, 0x9140, threaded<B, op_subx<B, 2>, 4, Flow::STRAIGHT>));
  v.push_back(fixed(0xF1F0, 0x9180, threaded<B, op_subx<B, 4>, 4, Flow::STRAIGHT>));
  sized<B, AddEaDn, DATA, ALL>(v, 0xF100, 0xD000);
  sized<B, AddDnEa, MEM_ALT, MEM_ALT>(v, 0xF100, 0xD100);
  v.push_back(ea(0xF1C0, 0xD0C0, modes<B, AddaEa, 2, ALL>()));
  v.push_back(ea(0xF1C0, 0xD1C0, modes<B, AddaEa, 4, ALL>()));
  v.push_back(fixed(0xF1F0, 0xD100, threaded<B, op_addx<B, 1>, 4, Flow::STRAIGHT>));
  v.push_back(fixed(0xF1F0, 0xD140, threaded<B, op_addx<B, 2>, 4, Flow::STRAIGHT>));
  v.push_back(fixed(0xF1F0, 0xD180, threaded<B, op_addx<B, 4>, 4, Flow::STRAIGHT>));
  sized<B, CmpEaDn, DATA, ALL>(v, 0xF100, 0xB000);
  v.push_back(ea(0xF1C0, 0xB0C0, modes<B, CmpaEa, 2, ALL>()));
  v.push_back(ea(0xF1C0, 0xB1C0, modes<B, CmpaEa, 4, ALL>()));
  v.push_back(fixed(0xF1F8, 0xB108, threaded<B, op_cmpm<B, 1>, 4, Flow::STRAIGHT>));
  v.push_back(fixed(0xF1F8, 0xB148, threaded<B, op_cmpm<B, 2>, 4, Flow::STRAIGHT>));
  v.push_back(fixed(0xF1F8, 0xB188, threaded<B, op_cmpm<B, 4>, 4, Flow::STRAIGHT>));
  v.push_back(ea(0xF1C0, 0xC0C0, modes<B, MuluW, 2, DATA, 20>()));
  v.push_back(ea(0xF1C0, 0xC1C0, modes<B, MulsW, 2, DATA, 20>()));
}
// The templates are defined in this source file, so the bus types used elsewhere must be
// instantiated here; a further bus type needs its own line or the link fails.
template void arithmetic_patterns<DirectBus>(std::vector<Pattern>& v);
template void arithmetic_patterns<CallbackBus>(std::vector<Pattern>& v);
