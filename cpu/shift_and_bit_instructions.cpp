// Shifts and rotates, single-bit operations (BTST, BCHG, BCLR, BSET) and the bit fields of the
// 68020.
#include "decode_patterns.h"

namespace {

M68kCpu& s = g_cpu;

// Bit operations. On a data register the bit number is taken modulo 32 on the long; in memory
// modulo 8 on a byte. The static forms read the bit number before the operand's extension words.
template <class B, int KIND, int M> void bit_op(unsigned bit, uint32_t op, uint32_t& pc) {
  if constexpr (M == EA_DN) {
    uint32_t m = 1u << (bit & 31);
    uint32_t& d = s.r[reg_lo(op)];
    set_z((d & m) == 0);
    if constexpr (KIND == 1) d ^= m;
    else if constexpr (KIND == 2) d &= ~m;
    else if constexpr (KIND == 3) d |= m;
  } else if constexpr (KIND == 0) {
    // A pure test takes the read path, so nothing is written back to memory.
    set_z((read_ea<B, 1, M>(reg_lo(op), pc) & (1u << (bit & 7))) == 0);
  } else {
    uint32_t m = 1u << (bit & 7);
    modify_ea<B, 1, M>(reg_lo(op), pc, [&](uint32_t d) {
      set_z((d & m) == 0);
      if constexpr (KIND == 1) return d ^ m;
      else if constexpr (KIND == 2) return d & ~m;
      else return d | m;
    });
  }
}
template <int KIND> struct BitDyn : Straight {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    // The bit number is passed by value, so it survives when the same register is also the
    // operand: BCHG D0,D0 with D0 = 3 flips bit 3 and leaves 11.
    bit_op<B, KIND, M>(s.r[reg_hi(op)], op, pc);
    return pc;
  }
};
template <int KIND> struct BitImm : Straight {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    unsigned bit = fetch16<B>(pc) & 0xFF;
    bit_op<B, KIND, M>(bit, op, pc);
    return pc;
  }
};


// Shifts and rotates. KIND: 0 AS, 1 LS, 2 ROX, 3 RO; each kind and direction is its own function.
template <int SZ, unsigned KIND, bool LEFT> uint32_t shift(uint32_t val, unsigned cnt) {
  constexpr unsigned BITS = SZ * 8;
  val &= MASK<SZ>;
  uint32_t res = val;
  s.v = 0;
  // A zero count leaves X and the value unchanged. Handling it here also keeps cnt - 1 below from
  // wrapping.
  if (cnt == 0) {
    s.c = KIND == 2 ? s.x : 0;
  } else if constexpr (KIND == 0 || KIND == 1) {
    if constexpr (LEFT) {
      // Counts from a register reach 63, and C++ leaves a 32-bit shift by 32 or more undefined,
      // hence the range checks here and below.
      res = cnt < BITS ? (val << cnt) & MASK<SZ> : 0;
      // C and X get the last bit shifted out. At cnt == BITS that is still bit 0 of the operand;
      // beyond it only zeros leave.
      s.c = s.x = cnt <= BITS ? (val >> (BITS - cnt)) & 1 : 0;
      if constexpr (KIND == 0) {
        if (cnt >= BITS) {
          s.v = val != 0;
        } else {
          // V means the sign bit changed at some point, which happens when the top cnt + 1 bits
          // are not all equal. For a byte shifted by 2, top is $E0, so $60 sets V and $E0 does
          // not. The 64-bit shift keeps cnt = 31 on a long defined.
          uint32_t top = MASK<SZ> & ~uint32_t(uint64_t(MASK<SZ>) >> (cnt + 1));
          s.v = (val & top) != 0 && (val & top) != top;
        }
      }
    } else if constexpr (KIND == 0) {
      uint32_t sign = (val & MSB<SZ>) ? 1 : 0;
      if (cnt >= BITS) {
        res = sign ? MASK<SZ> : 0;
        s.c = s.x = sign;
      } else {
        // The operand is sign-extended first so that copies of its sign move in: byte $90 by 2
        // gives $E4.
        res = uint32_t(int32_t(sext<SZ>(val)) >> cnt) & MASK<SZ>;
        s.c = s.x = (val >> (cnt - 1)) & 1;
      }
    } else {
      res = cnt < BITS ? val >> cnt : 0;
      s.c = s.x = cnt <= BITS ? (val >> (cnt - 1)) & 1 : 0;
    }
  } else if constexpr (KIND == 3) {
    unsigned r = cnt % BITS;
    // A multiple of BITS leaves the value as it is and must skip this line, as BITS - r would be a
    // full-width shift on a long. C is still taken from the result, where the last rotated bit has
    // landed.
    if (r) res = LEFT ? ((val << r) | (val >> (BITS - r))) & MASK<SZ> : ((val >> r) | (val << (BITS - r))) & MASK<SZ>;
    s.c = LEFT ? res & 1 : (res & MSB<SZ>) != 0;
  } else {
    constexpr unsigned W = BITS + 1;
    unsigned r = cnt % W;
    // X joins the operand as an extra top bit, making a ring of BITS + 1 bits; a long needs 33,
    // hence the 64-bit type. ROXL by 1 of byte $80 with X = 1 turns $180 into $101: the result is
    // $01 and X and C are 1.
    uint64_t wide = (uint64_t(s.x) << BITS) | val;
    const uint64_t wmask = (uint64_t(1) << W) - 1;
    if (r) wide = LEFT ? ((wide << r) | (wide >> (W - r))) & wmask : ((wide >> r) | (wide << (W - r))) & wmask;
    s.c = s.x = uint32_t(wide >> BITS) & 1;
    res = uint32_t(wide) & MASK<SZ>;
  }
  set_nz<SZ>(res);
  return res;
}

// Register shifts, one table entry per size, kind, direction and count source: an immediate 1-8 in
// bits 11-9, or (IMM false) a count in Dn modulo 64.
template <int SZ, unsigned KIND, bool LEFT, bool IMM> uint32_t shift_reg(uint32_t op, uint32_t pc) {
  unsigned cnt = IMM ? quick_data(op) : s.r[reg_hi(op)] & 63;
  unsigned dn = reg_lo(op);
  set_dreg<SZ>(dn, shift<SZ, KIND, LEFT>(s.r[dn], cnt));
  return pc;
}
template <class B, int SZ, unsigned KIND, bool LEFT, bool IMM> void add_shift_reg(std::vector<Pattern>& v) {
  constexpr uint16_t SIZE = SZ == 1 ? 0x00 : SZ == 2 ? 0x40 : 0x80;
  // Direction is bit 8, size bits 7-6, count source bit 5 and kind bits 4-3. An immediate LSL.W
  // gives $E148; the mask leaves the count field and the destination register open.
  constexpr uint16_t MATCH = 0xE000 | (LEFT ? 0x100 : 0) | SIZE | (IMM ? 0 : 0x20) | KIND << 3;
  v.push_back(fixed(0xF1F8, MATCH, threaded<B, shift_reg<SZ, KIND, LEFT, IMM>, 6, Flow::STRAIGHT>));
}
template <class B, int SZ, unsigned... KIND> void add_shift_regs(std::vector<Pattern>& v, std::integer_sequence<unsigned, KIND...>) {
  ((add_shift_reg<B, SZ, KIND, false, false>(v), add_shift_reg<B, SZ, KIND, false, true>(v),
    add_shift_reg<B, SZ, KIND, true, false>(v), add_shift_reg<B, SZ, KIND, true, true>(v)), ...);
}

// Memory shifts move one bit of a word; kind in bits 10-9.
template <bool LEFT> uint32_t shift_word_once(unsigned kind, uint32_t val) {
  // The kind is a run-time value here but a template argument of shift(), so the switch picks the
  // instance.
  switch (kind) {
    case 0: return shift<2, 0, LEFT>(val, 1);
    case 1: return shift<2, 1, LEFT>(val, 1);
    case 2: return shift<2, 2, LEFT>(val, 1);
    default: return shift<2, 3, LEFT>(val, 1);
  }
}
struct ShiftMem : Straight {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    modify_ea<B, 2, M>(reg_lo(op), pc, [&](uint32_t d) {
      return (op & 0x100) ? shift_word_once<true>((op >> 9) & 3, d) : shift_word_once<false>((op >> 9) & 3, d);
    });
    return pc;
  }
};


// Bit-field instructions (68020). Kind from opcode bits 10-8: TST EXTU CHG EXTS CLR FFO SET INS.
struct BitField : Straight {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    // The field's extension word comes before those of the effective address, so it must be
    // fetched first.
    uint32_t ext = fetch16<B>(pc);
    unsigned kind = (op >> 8) & 7;
    // An offset from a register is a signed 32-bit value; an immediate one is 0-31.
    int32_t offset = (ext & 0x800) ? int32_t(s.r[(ext >> 6) & 7]) : int32_t((ext >> 6) & 31);
    unsigned width = ((ext & 0x20) ? s.r[ext & 7] : ext) & 31;
    // Width 0 encodes 32, so width is 1-32 from here on and 32 - width is a valid shift count.
    if (width == 0) width = 32;
    uint32_t top_mask = width == 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> width);
    unsigned dn = (ext >> 12) & 7;

    // The field, aligned to the top of a 32-bit word.
    uint32_t top;
    uint32_t ad = 0;
    unsigned bo = 0, nbytes = 0;
    uint64_t buf = 0;
    if constexpr (M == EA_DN) {
      unsigned off = unsigned(offset) & 31;
      uint32_t d = s.r[reg_lo(op)];
      // In a register the field wraps around from bit 0 to bit 31, so a rotation brings it to the
      // top.
      top = off ? (d << off) | (d >> (32 - off)) : d;
    } else {
      // The arithmetic shift rounds down, so negative offsets reach lower addresses: -1 gives byte
      // -1 and bit 7, the last bit before the base address.
      ad = ea_addr<B, 1, M>(reg_lo(op), pc) + uint32_t(offset >> 3);
      bo = unsigned(offset) & 7;
      // Only the bytes that the field touches are accessed, at most five: bit offset 7 with width
      // 32 gives 46 / 8 = 5. They sit at the top of buf, lowest address first.
      nbytes = (bo + width + 7) / 8;
      for (unsigned i = 0; i < nbytes; ++i) buf |= uint64_t(B::rd8(ad + i)) << (56 - 8 * i);
      top = uint32_t((buf << bo) >> 32);
    }
    uint32_t field = top & top_mask;
    s.v = s.c = 0;
    // The field's first bit is at bit 31, so the long test yields N and Z for a field of any
    // width.
    set_nz<4>(field);

    uint32_t new_top;
    switch (kind) {
      case 0: return pc;  // BFTST
      case 1: s.r[dn] = field >> (32 - width); return pc;  // BFEXTU
      case 3: s.r[dn] = uint32_t(int32_t(field) >> (32 - width)); return pc;  // BFEXTS
      case 5: {  // BFFFO
        unsigned i = 0;
        while (i < width && !(field & (0x80000000u >> i))) ++i;
        // If no bit is set, i ends at width and the result is offset + width.
        s.r[dn] = uint32_t(offset) + i;
        return pc;
      }
      case 2: new_top = top ^ top_mask; break;   // BFCHG
      case 4: new_top = top & ~top_mask; break;  // BFCLR
      case 6: new_top = top | top_mask; break;   // BFSET
      default: {                                 // BFINS
        uint32_t ins = width == 32 ? s.r[dn] : s.r[dn] << (32 - width);
        // BFINS takes N and Z from the inserted value, replacing those set from the old field. The
        // left shift has already dropped the excess bits of Dn: width 4 with $1A inserts $A.
        set_nz<4>(ins);
        new_top = (top & ~top_mask) | ins;
        break;
      }
    }
    if constexpr (M == EA_DN) {
      unsigned off = unsigned(offset) & 31;
      s.r[reg_lo(op)] = off ? (new_top >> off) | (new_top << (32 - off)) : new_top;
    } else {
      // The mask is moved back to the field's place in buf, so neighbouring bits in the first and
      // last byte are written back as they were read.
      uint64_t m64 = (uint64_t(top_mask) << 32) >> bo;
      buf = (buf & ~m64) | (((uint64_t(new_top) << 32) >> bo) & m64);
      for (unsigned i = 0; i < nbytes; ++i) B::wr8(ad + i, uint32_t(buf >> (56 - 8 * i)));
    }
    return pc;
  }
};

}  // namespace

template <class B> void shift_and_bit_patterns(std::vector<Pattern>& v) {
  v.push_back(ea(0xF1C0, 0x0100, modes<B, BitDyn<0>, 1, ALL & ~2u>()));
  v.push_back(ea(0xF1C0, 0x0140, modes<B, BitDyn<1>, 1, DATA_ALT>()));
  v.push_back(ea(0xF1C0, 0x0180, modes<B, BitDyn<2>, 1, DATA_ALT>()));
  v.push_back(ea(0xF1C0, 0x01C0, modes<B, BitDyn<3>, 1, DATA_ALT>()));
  v.push_back(ea(0xFFC0, 0x0800, modes<B, BitImm<0>, 1, BIT_IMM_SRC>()));
  v.push_back(ea(0xFFC0, 0x0840, modes<B, BitImm<1>, 1, DATA_ALT>()));
  v.push_back(ea(0xFFC0, 0x0880, modes<B, BitImm<2>, 1, DATA_ALT>()));
  v.push_back(ea(0xFFC0, 0x08C0, modes<B, BitImm<3>, 1, DATA_ALT>()));
  add_shift_regs<B, 1>(v, std::make_integer_sequence<unsigned, 4>{});
  add_shift_regs<B, 2>(v, std::make_integer_sequence<unsigned, 4>{});
  add_shift_regs<B, 4>(v, std::make_integer_sequence<unsigned, 4>{});
  // Size bits 11 mark the memory form. Bits 10-8 stay open, so one pattern covers every kind and
  // direction, while bit 11 must be 0 and leaves $E8C0 upward to the bit fields.
  v.push_back(ea(0xF8C0, 0xE0C0, modes<B, ShiftMem, 2, MEM_ALT, 8>()));
  v.push_back(ea(0xFFC0, 0xE8C0, modes<B, BitField, 4, DN_CTRL, 12>()));  // BFTST
  v.push_back(ea(0xFFC0, 0xE9C0, modes<B, BitField, 4, DN_CTRL, 12>()));  // BFEXTU
  // The forms that write the field back take the alterable modes only; those that just read it use
  // DN_CTRL.
  v.push_back(ea(0xFFC0, 0xEAC0, modes<B, BitField, 4, DN_CTRL_ALT, 16>()));  // BFCHG
  v.push_back(ea(0xFFC0, 0xEBC0, modes<B, BitField, 4, DN_CTRL, 12>()));  // BFEXTS
  v.push_back(ea(0xFFC0, 0xECC0, modes<B, BitField, 4, DN_CTRL_ALT, 16>()));  // BFCLR
  v.push_back(ea(0xFFC0, 0xEDC0, modes<B, BitField, 4, DN_CTRL, 16>()));  // BFFFO
  v.push_back(ea(0xFFC0, 0xEEC0, modes<B, BitField, 4, DN_CTRL_ALT, 16>()));  // BFSET
  v.push_back(ea(0xFFC0, 0xEFC0, modes<B, BitField, 4, DN_CTRL_ALT, 16>()));  // BFINS
}
template void shift_and_bit_patterns<DirectBus>(std::vector<Pattern>& v);
template void shift_and_bit_patterns<CallbackBus>(std::vector<Pattern>& v);
