// The 68020 integer instruction set: one small handler per instruction and operand shape, and the
// pattern list that fills the 65,536-entry decode table.
//
// Handlers that take an effective address are templates over the operand size SZ (1, 2, 4 bytes)
// and the addressing mode M (see m68k_state.h), so each opcode runs code specialised for its shape.
// A handler is a struct with a static member template `run<SZ, M>(op)`.
#include <array>
#include <type_traits>
#include <utility>
#include <vector>

#include "m68k_state.h"

namespace {

M68kCpu& s = g_cpu;

// Bits 2-0 hold the operand's register number and bits 11-9 the second register. Both give 0-7;
// address registers sit at 8-15 in s.r, so callers add 8 to reach them.
inline unsigned reg_lo(uint32_t op) { return op & 7; }
inline unsigned reg_hi(uint32_t op) { return (op >> 9) & 7; }

// ---- arithmetic with condition codes ----

template <int SZ> using Unsigned = std::conditional_t<SZ == 1, uint8_t, std::conditional_t<SZ == 2, uint16_t, uint32_t>>;
template <int SZ> using Signed = std::make_signed_t<Unsigned<SZ>>;

// ADD, SUB and CMP take carry and overflow from the host's own add or subtract of the operand size.
template <int SZ> [[gnu::always_inline]] inline uint32_t add_nzvc(uint32_t d, uint32_t src) {
  // The casts drop bits above the operand size, so callers may pass whole registers. Byte
  // examples: 0x7F + 0x01 = 0x80 gives C=0, V=1, N=1; 0xFF + 0x01 = 0x00 gives C=1, V=0, Z=1.
  Unsigned<SZ> res;
  Signed<SZ> ignored;
  s.c = __builtin_add_overflow(Unsigned<SZ>(d), Unsigned<SZ>(src), &res);
  s.v = __builtin_add_overflow(Signed<SZ>(d), Signed<SZ>(src), &ignored);
  s.n = Signed<SZ>(res) < 0;
  s.z = res == 0;
  return res;
}
// C is the borrow. Byte examples: 0x00 - 0x01 = 0xFF gives C=1, V=0; 0x80 - 0x01 = 0x7F gives C=0,
// V=1. X is left alone here so that the compare instructions can share this code.
template <int SZ> [[gnu::always_inline]] inline uint32_t sub_nzvc(uint32_t d, uint32_t src) {
  Unsigned<SZ> res;
  Signed<SZ> ignored;
  s.c = __builtin_sub_overflow(Unsigned<SZ>(d), Unsigned<SZ>(src), &res);
  s.v = __builtin_sub_overflow(Signed<SZ>(d), Signed<SZ>(src), &ignored);
  s.n = Signed<SZ>(res) < 0;
  s.z = res == 0;
  return res;
}
// ADD also copies the carry into X, which a following ADDX picks up.
template <int SZ> [[gnu::always_inline]] inline uint32_t add_flags(uint32_t d, uint32_t src) {
  uint32_t res = add_nzvc<SZ>(d, src);
  s.x = s.c;
  return res;
}
template <int SZ> [[gnu::always_inline]] inline uint32_t sub_flags(uint32_t d, uint32_t src) {
  uint32_t res = sub_nzvc<SZ>(d, src);
  s.x = s.c;
  return res;
}
// A compare drops the result and must not disturb X, so it goes to sub_nzvc and not to sub_flags.
template <int SZ> [[gnu::always_inline]] inline void cmp_flags(uint32_t d, uint32_t src) { sub_nzvc<SZ>(d, src); }

// ADDX, SUBX and NEGX: the X bit takes part, and Z is only ever cleared.
template <int SZ> inline uint32_t addx_flags(uint32_t d, uint32_t src) {
  // Both operands must already be cut to SZ bytes, or stray upper bits would land in the carry
  // position. The 64-bit sum leaves room for the carry of a long add. Byte 0xFF + 0x00 with X=1
  // gives 0x100: result 0, C=X=1, and Z keeps its old value.
  uint64_t wide = uint64_t(d) + src + s.x;
  uint32_t res = uint32_t(wide) & MASK<SZ>;
  // The old X has been used in the sum above, so it can be overwritten now.
  s.c = s.x = uint32_t(wide >> (SZ * 8)) & 1;
  // Overflow means that both operands have the same sign and the result has the other one.
  s.v = ((res ^ d) & (res ^ src) & MSB<SZ>) != 0;
  s.n = (res & MSB<SZ>) != 0;
  // Z survives a zero result so that, after a chain of ADDX over a long number, it tells whether
  // the whole number is zero. The program sets Z before the chain starts.
  if (res) s.z = 0;
  return res;
}
template <int SZ> inline uint32_t subx_flags(uint32_t d, uint32_t src) {
  // A borrow wraps the 64-bit value below zero and sets the bits above the operand, so bit SZ*8 is
  // the borrow. Byte 0x00 - 0x01 with X=0 ends in 0x1FF at bits 8-0: result 0xFF, C=X=1.
  uint64_t wide = uint64_t(d) - src - s.x;
  uint32_t res = uint32_t(wide) & MASK<SZ>;
  s.c = s.x = uint32_t(wide >> (SZ * 8)) & 1;
  // A subtraction overflows when the operands differ in sign and the result's sign differs from
  // that of d.
  s.v = ((d ^ src) & (d ^ res) & MSB<SZ>) != 0;
  s.n = (res & MSB<SZ>) != 0;
  if (res) s.z = 0;
  return res;
}

// Callers test for supervisor state before they fetch an extension word or touch an operand, so a
// refused instruction has had no effect when the exception is taken.
void privilege_violation() { exception_at_instruction(VEC_PRIVILEGE); }

// ---- handler families ----

// Logical and arithmetic operations of the shape "<ea>,Dn" and "Dn,<ea>".
struct OrEaDn {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    // The register is masked because its upper bits are not part of the operand; set_dreg then
    // replaces just the low SZ bytes of Dn.
    uint32_t res = read_ea<B, SZ, M>(reg_lo(op)) | (s.r[reg_hi(op)] & MASK<SZ>);
    set_dreg<SZ>(reg_hi(op), res);
    set_logic_flags<SZ>(res);
  }
};
struct AndEaDn {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    uint32_t res = read_ea<B, SZ, M>(reg_lo(op)) & s.r[reg_hi(op)] & MASK<SZ>;
    set_dreg<SZ>(reg_hi(op), res);
    set_logic_flags<SZ>(res);
  }
};
struct AddEaDn {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    uint32_t src = read_ea<B, SZ, M>(reg_lo(op));
    set_dreg<SZ>(reg_hi(op), add_flags<SZ>(s.r[reg_hi(op)] & MASK<SZ>, src));
  }
};
struct SubEaDn {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    uint32_t src = read_ea<B, SZ, M>(reg_lo(op));
    set_dreg<SZ>(reg_hi(op), sub_flags<SZ>(s.r[reg_hi(op)] & MASK<SZ>, src));
  }
};
struct CmpEaDn {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    uint32_t src = read_ea<B, SZ, M>(reg_lo(op));
    // Dn goes in unmasked, since sub_nzvc narrows both sides to the operand size.
    cmp_flags<SZ>(s.r[reg_hi(op)], src);
  }
};
struct OrDnEa {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    uint32_t src = s.r[reg_hi(op)];
    // The lambda gets the operand's old value and returns the value to store. Flags are set inside
    // it, where the result is known; the other read-modify-write handlers follow the same scheme.
    modify_ea<B, SZ, M>(reg_lo(op), [&](uint32_t d) {
      uint32_t res = (d | src) & MASK<SZ>;
      set_logic_flags<SZ>(res);
      return res;
    });
  }
};
struct AndDnEa {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    uint32_t src = s.r[reg_hi(op)];
    modify_ea<B, SZ, M>(reg_lo(op), [&](uint32_t d) {
      uint32_t res = d & src & MASK<SZ>;
      set_logic_flags<SZ>(res);
      return res;
    });
  }
};
struct EorDnEa {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    uint32_t src = s.r[reg_hi(op)];
    modify_ea<B, SZ, M>(reg_lo(op), [&](uint32_t d) {
      uint32_t res = (d ^ src) & MASK<SZ>;
      set_logic_flags<SZ>(res);
      return res;
    });
  }
};
struct AddDnEa {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    uint32_t src = s.r[reg_hi(op)] & MASK<SZ>;
    modify_ea<B, SZ, M>(reg_lo(op), [&](uint32_t d) { return add_flags<SZ>(d, src); });
  }
};
struct SubDnEa {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    uint32_t src = s.r[reg_hi(op)] & MASK<SZ>;
    modify_ea<B, SZ, M>(reg_lo(op), [&](uint32_t d) { return sub_flags<SZ>(d, src); });
  }
};

// Address-register arithmetic: the source is sign-extended and the whole register changes; no flags.
struct AddaEa {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    // C++17 evaluates the right side of a compound assignment first, so the step of (An)+ or -(An)
    // has happened before the destination is read: ADDA.L (A0)+,A0 adds to the already advanced
    // A0. A word source of 0xFFFF adds -1.
    s.r[8 + reg_hi(op)] += sext<SZ>(read_ea<B, SZ, M>(reg_lo(op)));
  }
};
struct SubaEa {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    s.r[8 + reg_hi(op)] -= sext<SZ>(read_ea<B, SZ, M>(reg_lo(op)));
  }
};
struct CmpaEa {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    // The operand is read into a local first, so a post-increment or pre-decrement of the same
    // register takes effect before the register is compared.
    uint32_t src = sext<SZ>(read_ea<B, SZ, M>(reg_lo(op)));
    // The compare is on 32 bits for a word source too: CMPA.W with 0x8000 compares An with
    // 0xFFFF8000.
    cmp_flags<4>(s.r[8 + reg_hi(op)], src);
  }
};

// Immediate operations: the immediate comes before the operand's extension words.
struct OriEa {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    uint32_t imm = fetch_imm<B, SZ>();
    modify_ea<B, SZ, M>(reg_lo(op), [&](uint32_t d) {
      uint32_t res = d | imm;
      set_logic_flags<SZ>(res);
      return res;
    });
  }
};
struct AndiEa {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    uint32_t imm = fetch_imm<B, SZ>();
    modify_ea<B, SZ, M>(reg_lo(op), [&](uint32_t d) {
      uint32_t res = d & imm;
      set_logic_flags<SZ>(res);
      return res;
    });
  }
};
struct EoriEa {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    uint32_t imm = fetch_imm<B, SZ>();
    modify_ea<B, SZ, M>(reg_lo(op), [&](uint32_t d) {
      uint32_t res = d ^ imm;
      set_logic_flags<SZ>(res);
      return res;
    });
  }
};
struct AddiEa {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    uint32_t imm = fetch_imm<B, SZ>();
    modify_ea<B, SZ, M>(reg_lo(op), [&](uint32_t d) { return add_flags<SZ>(d, imm); });
  }
};
struct SubiEa {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    uint32_t imm = fetch_imm<B, SZ>();
    modify_ea<B, SZ, M>(reg_lo(op), [&](uint32_t d) { return sub_flags<SZ>(d, imm); });
  }
};
struct CmpiEa {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    uint32_t imm = fetch_imm<B, SZ>();
    // The operand is read and never written back, which is why the pattern list can also allow the
    // PC-relative modes here.
    cmp_flags<SZ>(read_ea<B, SZ, M>(reg_lo(op)), imm);
  }
};

// ADDQ/SUBQ: data 1-8; on an address register the whole register changes and no flags are set.
inline uint32_t quick_data(uint32_t op) { return ((op >> 9) & 7) ? (op >> 9) & 7 : 8; }
struct AddqEa {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    // A zero data field stands for 8: opcode 0x5048 has bits 11-9 clear and adds 8 to A0.
    uint32_t q = quick_data(op);
    // The size is ignored for An, so ADDQ.W changes all 32 bits of the register. The byte form
    // never gets here because its mode set leaves out An.
    if constexpr (M == EA_AN) s.r[8 + reg_lo(op)] += q;
    else modify_ea<B, SZ, M>(reg_lo(op), [&](uint32_t d) { return add_flags<SZ>(d, q); });
  }
};
struct SubqEa {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    uint32_t q = quick_data(op);
    if constexpr (M == EA_AN) s.r[8 + reg_lo(op)] -= q;
    else modify_ea<B, SZ, M>(reg_lo(op), [&](uint32_t d) { return sub_flags<SZ>(d, q); });
  }
};

// Single-operand operations.
struct NegxEa {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    // Computes 0 - d - X. Going through subx_flags keeps Z usable over a multi-word negation.
    modify_ea<B, SZ, M>(reg_lo(op), [](uint32_t d) { return subx_flags<SZ>(0, d); });
  }
};
struct ClrEa {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    // The old value has no part in the result, so this is a plain write and not a
    // read-modify-write.
    write_ea<B, SZ, M>(reg_lo(op), 0);
    // X is deliberately absent from this list: CLR does not change it.
    s.n = s.v = s.c = 0;
    s.z = 1;
  }
};
struct NegEa {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    // As 0 - d, C and X are set for a nonzero operand, and V for the one value that has no
    // negative: byte 0x80 stays 0x80 with V=1.
    modify_ea<B, SZ, M>(reg_lo(op), [](uint32_t d) { return sub_flags<SZ>(0, d); });
  }
};
struct NotEa {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    modify_ea<B, SZ, M>(reg_lo(op), [](uint32_t d) {
      uint32_t res = ~d & MASK<SZ>;
      set_logic_flags<SZ>(res);
      return res;
    });
  }
};
struct TstEa {
  template <class B, int SZ, int M> static void run(uint32_t op) { set_logic_flags<SZ>(read_ea<B, SZ, M>(reg_lo(op))); }
};
struct TasEa {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    modify_ea<B, 1, M>(reg_lo(op), [](uint32_t d) {
      // The flags describe the byte before bit 7 is set, so the program learns whether it was
      // already taken.
      set_logic_flags<1>(d);
      return d | 0x80;
    });
  }
};
struct SccEa {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    // The condition number is in opcode bits 11-8. The destination is a byte whatever SZ says, and
    // no flags change.
    write_ea<B, 1, M>(reg_lo(op), test_cc(op >> 8) ? 0xFF : 0);
  }
};

// BCD arithmetic on bytes. The correction is derived from the binary result's nibble carries, which
// also gives the family's results for non-BCD digits.
uint32_t bcd_add(uint32_t d, uint32_t src) {
  // Example: 0x19 + 0x28 with X=0 gives bin 0x41. The low digits carried, so carries is 0x08, fix
  // is 0x08 - 0x02 = 0x06 and the result is 0x47.
  uint32_t bin = (d + src + s.x) & 0xFF;
  uint32_t carries = ((d & src) | (~bin & (d | src))) & 0x88;        // binary carries out of bits 3, 7
  // Adding 6 to a digit above 9 carries into the next digit, and the XOR exposes that carry at bit
  // 4 or bit 8. The shift moves it to bit 3 or 7, in line with the binary carries. For bin 0x4A
  // this gives 0x08, so the result becomes 0x50.
  uint32_t decimal = (((bin + 0x66) ^ bin) & 0x110) >> 1;            // digits above 9
  uint32_t fix = (carries | decimal) - ((carries | decimal) >> 2);   // $06, $60 or $66
  uint32_t res = (bin + fix) & 0xFF;
  // The decimal carry comes either from the binary add or from the correction pushing bit 7 from 1
  // to 0. For 0x99 + 0x01, bin is 0x9A with no binary carry out, fix is 0x66, the result is 0x00
  // and C=X=1.
  s.c = s.x = ((carries | (bin & ~res)) >> 7) & 1;
  s.v = ((~bin & res) >> 7) & 1;
  s.n = (res >> 7) & 1;
  // As with ADDX, a zero result leaves Z alone so that a chain of bytes can be tested as one
  // number.
  if (res) s.z = 0;
  return res;
}
uint32_t bcd_sub(uint32_t d, uint32_t src) {
  // Example: 0x42 - 0x15 with X=0 gives bin 0x2D. The low digit borrowed, so borrows is 0x08, fix
  // is 0x06 and the result is 0x27. No test for digits above 9 is needed, because with valid BCD
  // digits such a digit arises just where there was a borrow.
  uint32_t bin = (d - src - s.x) & 0xFF;
  uint32_t borrows = ((~d & src) | (bin & ~(d ^ src))) & 0x88;      // binary borrows into bits 3, 7
  uint32_t fix = borrows - (borrows >> 2);
  uint32_t res = (bin - fix) & 0xFF;
  // The borrow is also set when the correction itself wraps below zero, seen as bit 7 going from 0
  // to 1.
  s.c = s.x = ((borrows | (~bin & res)) >> 7) & 1;
  s.v = ((bin & ~res) >> 7) & 1;
  s.n = (res >> 7) & 1;
  if (res) s.z = 0;
  return res;
}
struct NbcdEa {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    // Subtracting from zero gives the decimal complement: 0x01 with X=0 becomes 0x99 with C=X=1.
    modify_ea<B, 1, M>(reg_lo(op), [](uint32_t d) { return bcd_sub(0, d); });
  }
};

// MOVE and MOVEA. The source is read (with its extension words) before the destination address.
template <class B, int SZ, int MS, int MD> void move(uint32_t op) {
  uint32_t v = read_ea<B, SZ, MS>(reg_lo(op));
  if constexpr (MD == EA_AN) {
    // MOVEA changes no flags and fills the whole register. The assignment comes after the source's
    // side effects, so MOVEA.L (A0)+,A0 leaves the loaded value and not the incremented address.
    s.r[8 + reg_hi(op)] = sext<SZ>(v);
  } else {
    write_ea<B, SZ, MD>(reg_hi(op), v);
    set_logic_flags<SZ>(v);
  }
}

// Bit operations. On a data register the bit number is taken modulo 32 on the long; in memory
// modulo 8 on a byte. The static forms read the bit number before the operand's extension words.
template <class B, int KIND, int M> void bit_op(unsigned bit, uint32_t op) {
  // KIND is 0 for BTST, 1 for BCHG, 2 for BCLR and 3 for BSET. The register form works on all 32
  // bits even though the table passes a byte size.
  if constexpr (M == EA_DN) {
    uint32_t m = 1u << (bit & 31);
    uint32_t& d = s.r[reg_lo(op)];
    // Z reports the bit as it was before the change, so it must be set before d is modified. The
    // other flags are left alone.
    s.z = (d & m) == 0;
    if constexpr (KIND == 1) d ^= m;
    else if constexpr (KIND == 2) d &= ~m;
    else if constexpr (KIND == 3) d |= m;
  } else if constexpr (KIND == 0) {
    // BTST stays apart from modify_ea because it writes nothing, which lets it accept PC-relative
    // operands and, in the dynamic form, immediates.
    s.z = (read_ea<B, 1, M>(reg_lo(op)) & (1u << (bit & 7))) == 0;
  } else {
    uint32_t m = 1u << (bit & 7);
    modify_ea<B, 1, M>(reg_lo(op), [&](uint32_t d) {
      s.z = (d & m) == 0;
      if constexpr (KIND == 1) return d ^ m;
      else if constexpr (KIND == 2) return d & ~m;
      else return d | m;
    });
  }
}
template <int KIND> struct BitDyn {
  template <class B, int SZ, int M> static void run(uint32_t op) { bit_op<B, KIND, M>(s.r[reg_hi(op)], op); }
};
template <int KIND> struct BitImm {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    // The bit number is the low byte of the extension word; bit_op then reduces it modulo 32 or 8.
    unsigned bit = fetch16<B>() & 0xFF;
    bit_op<B, KIND, M>(bit, op);
  }
};

// Shifts and rotates. kind: 0 AS, 1 LS, 2 ROX, 3 RO.
template <int SZ> uint32_t shift(unsigned kind, bool left, uint32_t val, unsigned cnt) {
  // The count may exceed the operand width: register counts run from 0 to 63, immediate counts
  // from 1 to 8, and memory shifts use 1. C++ leaves a shift by the full type width undefined,
  // hence the range tests below.
  constexpr unsigned BITS = SZ * 8;
  val &= MASK<SZ>;
  uint32_t res = val;
  s.v = 0;
  if (cnt == 0) {
    // A zero count leaves X unchanged. C is cleared, except that ROXL and ROXR copy X into it.
    s.c = kind == 2 ? s.x : 0;
  } else if (kind == 0 || kind == 1) {
    if (left) {
      res = cnt < BITS ? (val << cnt) & MASK<SZ> : 0;
      // C and X take the last bit shifted out. With a count equal to the width that is bit 0;
      // beyond it, only zeros are left to come out.
      s.c = s.x = cnt <= BITS ? (val >> (BITS - cnt)) & 1 : 0;
      if (kind == 0) {
        if (cnt >= BITS) {
          // After so many shifts the sign bit has become zero and every original bit has passed
          // through it, so a nonzero value must have changed the sign at some point.
          s.v = val != 0;
        } else {
          // ASL sets V if the sign changes at any step, which means that the top cnt+1 bits are
          // not all equal. Byte with count 2: top is 0xE0, so 0x40 sets V and 0x10 does not. The
          // 64-bit shift is needed because cnt+1 reaches 32 for a long shifted by 31.
          uint32_t top = MASK<SZ> & ~uint32_t(uint64_t(MASK<SZ>) >> (cnt + 1));
          s.v = (val & top) != 0 && (val & top) != top;
        }
      }
    } else if (kind == 0) {
      uint32_t sign = (val & MSB<SZ>) ? 1 : 0;
      // From the full width on, the result is nothing but copies of the sign, and the last bit out
      // is the sign too.
      if (cnt >= BITS) {
        res = sign ? MASK<SZ> : 0;
        s.c = s.x = sign;
      } else {
        // The value is sign-extended to 32 bits first so that the signed shift brings in the
        // operand's own sign bit.
        res = uint32_t(int32_t(sext<SZ>(val)) >> cnt) & MASK<SZ>;
        s.c = s.x = (val >> (cnt - 1)) & 1;
      }
    } else {
      res = cnt < BITS ? val >> cnt : 0;
      // A count equal to the width still moves the top bit into C and X; larger counts give zero.
      s.c = s.x = cnt <= BITS ? (val >> (cnt - 1)) & 1 : 0;
    }
  } else if (kind == 3) {
    unsigned r = cnt % BITS;
    // A nonzero multiple of the width leaves the value as it is. The test on r also avoids a shift
    // by the full width on the other side.
    if (r) res = left ? ((val << r) | (val >> (BITS - r))) & MASK<SZ> : ((val >> r) | (val << (BITS - r))) & MASK<SZ>;
    // C is the bit that wrapped round last, now at the low end for a left rotate and at the top
    // for a right one. X takes no part.
    s.c = left ? res & 1 : (res & MSB<SZ>) != 0;
  } else {
    // ROX rotates the operand with X as one extra bit on top, 9, 17 or 33 bits in all, so the
    // count is taken modulo that size. ROXL.B by 1 of 0x80 with X=1: wide goes from 0x180 to
    // 0x101, giving result 0x01 and C=X=1.
    constexpr unsigned W = BITS + 1;
    unsigned r = cnt % W;
    uint64_t wide = (uint64_t(s.x) << BITS) | val;
    const uint64_t wmask = (uint64_t(1) << W) - 1;
    if (r) wide = left ? ((wide << r) | (wide >> (W - r))) & wmask : ((wide >> r) | (wide << (W - r))) & wmask;
    s.c = s.x = uint32_t(wide >> BITS) & 1;
    res = uint32_t(wide) & MASK<SZ>;
  }
  set_nz<SZ>(res);
  return res;
}

// Register shifts: bit 5 selects a count in Dn (modulo 64) or an immediate 1-8.
template <int SZ> void shift_reg(uint32_t op) {
  // The count is read before Dn is written, so a register can be shifted by its own value.
  unsigned cnt = (op & 0x20) ? s.r[reg_hi(op)] & 63 : quick_data(op);
  unsigned dn = reg_lo(op);
  // Bits 4-3 give the kind and bit 8 the direction.
  set_dreg<SZ>(dn, shift<SZ>((op >> 3) & 3, op & 0x100, s.r[dn], cnt));
  // One extra cycle for every two bit positions, on top of the cost from the table.
  m68ki_remaining_cycles -= int(cnt >> 1);
}
struct ShiftMem {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    // The memory form shifts a word by one bit, and its kind field is in bits 10-9, not 4-3.
    modify_ea<B, 2, M>(reg_lo(op), [&](uint32_t d) { return shift<2>((op >> 9) & 3, op & 0x100, d, 1); });
  }
};

// Multiply and divide (word forms).
struct MuluW {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    // Two 16-bit factors cannot overflow 32 bits: 0xFFFF * 0xFFFF is 0xFFFE0001. The whole of Dn
    // is replaced.
    uint32_t res = read_ea<B, 2, M>(reg_lo(op)) * (s.r[reg_hi(op)] & 0xFFFF);
    s.r[reg_hi(op)] = res;
    set_logic_flags<4>(res);
  }
};
struct MulsW {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    // Both factors are narrowed to int16_t first, so the upper word of Dn plays no part and the
    // signs are right.
    uint32_t res = uint32_t(int32_t(int16_t(read_ea<B, 2, M>(reg_lo(op)))) * int32_t(int16_t(s.r[reg_hi(op)])));
    s.r[reg_hi(op)] = res;
    set_logic_flags<4>(res);
  }
};
void zero_divide() {
  s.c = 0;
  // The frame holds the address of the next instruction, with the address of the divide itself as
  // its extra field. Callers return straight after this, so the destination registers keep their
  // values.
  take_exception(VEC_ZERO_DIVIDE, s.pc, 2, s.ppc);
}
struct DivuW {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    uint32_t src = read_ea<B, 2, M>(reg_lo(op));
    if (src == 0) return zero_divide();
    uint32_t d = s.r[reg_hi(op)];
    uint32_t q = d / src, r = d % src;
    // A quotient above 16 bits leaves Dn as it was and reports through V. For example, 0x00100000
    // / 0x10 is 0x10000, one too large.
    if (q > 0xFFFF) {
      s.v = 1;
      s.c = 0;
      s.n = 1;
      s.z = 0;
      return;
    }
    // The remainder goes into the upper word and the quotient into the lower: 100000 / 7 is 14285
    // remainder 5, stored as 0x000537CD. The flags follow the 16-bit quotient.
    s.r[reg_hi(op)] = (r << 16) | q;
    set_logic_flags<2>(q);
  }
};
struct DivsW {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    int64_t src = int16_t(read_ea<B, 2, M>(reg_lo(op)));
    if (src == 0) return zero_divide();
    // 64-bit arithmetic keeps 0x80000000 / -1 from overflowing in the host; its quotient of
    // 2147483648 then fails the range test below.
    int64_t d = int32_t(s.r[reg_hi(op)]);
    // C++ rounds towards zero and gives the remainder the dividend's sign, which is what DIVS
    // needs: -7 / 2 is -3 remainder -1, stored as 0xFFFFFFFD.
    int64_t q = d / src, r = d % src;
    if (q < -32768 || q > 32767) {
      s.v = 1;
      s.c = 0;
      s.n = 1;
      s.z = 0;
      return;
    }
    s.r[reg_hi(op)] = (uint32_t(r) << 16) | (uint32_t(q) & 0xFFFF);
    set_logic_flags<2>(uint32_t(q));
  }
};

// MULx.L and DIVx.L (68020): extension word first, then the operand.
struct MulL {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    uint32_t ext = fetch16<B>();
    uint32_t src = read_ea<B, 4, M>(reg_lo(op));
    // Extension word: bits 14-12 name the low register, bits 2-0 the high one, bit 11 selects
    // signed and bit 10 a 64-bit result.
    unsigned dl = (ext >> 12) & 7, dh = ext & 7;
    bool is_signed = ext & 0x800, quad = ext & 0x400;
    uint64_t res;
    bool overflow;
    if (is_signed) {
      int64_t p = int64_t(int32_t(src)) * int64_t(int32_t(s.r[dl]));
      res = uint64_t(p);
      // A signed product fits in 32 bits exactly when sign-extending its low half gives the
      // product back. 65536 * 65536 has a low half of 0, so it overflows.
      overflow = p != int64_t(int32_t(uint32_t(p)));
    } else {
      res = uint64_t(src) * s.r[dl];
      overflow = (res >> 32) != 0;
    }
    s.c = 0;
    if (quad) {
      // The high half is written first, so if both fields name the same register it ends up with
      // the low half.
      s.r[dh] = uint32_t(res >> 32);
      s.r[dl] = uint32_t(res);
      s.n = (res >> 63) & 1;
      s.z = res == 0;
      // A product of two 32-bit factors fits in 64 bits, so V is clear in this form.
      s.v = 0;
    } else {
      s.r[dl] = uint32_t(res);
      set_nz<4>(uint32_t(res));
      // The truncated low half is stored even on overflow; V is the sign that the upper half was
      // lost.
      s.v = overflow;
    }
  }
};
struct DivL {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    uint32_t ext = fetch16<B>();
    uint32_t src = read_ea<B, 4, M>(reg_lo(op));
    unsigned dq = (ext >> 12) & 7, dr = ext & 7;
    bool is_signed = ext & 0x800, quad = ext & 0x400;
    // The test comes after all extension words are consumed, so s.pc is at the next instruction
    // when it goes into the exception frame.
    if (src == 0) return zero_divide();
    uint32_t q, r;
    if (is_signed) {
      // A 64-bit dividend of INT64_MIN divided by -1 does not fit in 64 bits, so the signed
      // division runs in 128 bits. Without the quad bit the dividend is the low register alone,
      // sign-extended.
      __int128 dividend = quad ? __int128(int64_t((uint64_t(s.r[dr]) << 32) | s.r[dq])) : __int128(int32_t(s.r[dq]));
      __int128 div = int32_t(src);
      __int128 qq = dividend / div, rr = dividend % div;
      // The range test must come before the narrowing below. On overflow neither register is
      // written.
      if (qq < INT32_MIN || qq > INT32_MAX) {
        s.v = 1;
        s.c = 0;
        s.n = 1;
        s.z = 0;
        return;
      }
      q = uint32_t(int32_t(qq));
      r = uint32_t(int32_t(rr));
    } else {
      uint64_t dividend = quad ? (uint64_t(s.r[dr]) << 32) | s.r[dq] : s.r[dq];
      uint64_t qq = dividend / src, rr = dividend % src;
      if (qq > 0xFFFFFFFFull) {
        s.v = 1;
        s.c = 0;
        s.n = 1;
        s.z = 0;
        return;
      }
      q = uint32_t(qq);
      r = uint32_t(rr);
    }
    // If both fields name the same register, the remainder is dropped and the quotient is kept.
    if (dr != dq) s.r[dr] = r;
    s.r[dq] = q;
    set_logic_flags<4>(q);
  }
};

// CHK.W / CHK.L: traps when Dn < 0 or Dn > bound.
template <int SZ> void chk_test(uint32_t dn_val, uint32_t bound) {
  // Both values are sign-extended, so a negative bound makes every Dn value trap: a value of zero
  // or more is above it.
  int32_t d = int32_t(sext<SZ>(dn_val)), b = int32_t(sext<SZ>(bound));
  if (d < 0 || d > b) {
    // N tells the trap handler which side failed: set for below zero, clear for above the bound.
    // When the check passes, no flags change.
    s.n = d < 0;
    take_exception(VEC_CHK, s.pc, 2, s.ppc);
  }
}
struct ChkEa {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    uint32_t bound = read_ea<B, SZ, M>(reg_lo(op));
    chk_test<SZ>(s.r[reg_hi(op)], bound);
  }
};

// CHK2 / CMP2 (68020): bounds pair at the operand; an address register compares on 32 bits.
struct Chk2Ea {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    uint32_t ext = fetch16<B>();
    // The extension word has to be fetched before this call, since the operand's own extension
    // words follow it.
    uint32_t ad = ea_addr<B, SZ, M>(reg_lo(op));
    uint32_t lo = rd<B, SZ>(ad), hi = rd<B, SZ>(ad + SZ);
    uint32_t val = s.r[ext >> 12];
    // Bit 15 marks an address register: its bounds are widened with sign to 32 bits and the whole
    // register is compared. For a data register only the low SZ bytes count.
    if (ext & 0x8000) {
      lo = sext<SZ>(lo);
      hi = sext<SZ>(hi);
    } else {
      val &= MASK<SZ>;
    }
    s.z = val == lo || val == hi;
    // Bounds given low <= high as unsigned compare unsigned; otherwise the range crosses zero and is signed.
    bool out;
    // Byte bounds 0xF0 and 0x10 are in descending unsigned order, so they mean -16 to 16: 0x05 is
    // inside and 0x80 is outside. Bounds 0x10 and 0xF0 are compared unsigned, so 0x80 is inside.
    if (lo <= hi) {
      out = val < lo || val > hi;
    } else {
      int32_t sv = (ext & 0x8000) ? int32_t(val) : int32_t(sext<SZ>(val));
      int32_t sl = (ext & 0x8000) ? int32_t(lo) : int32_t(sext<SZ>(lo));
      int32_t sh = (ext & 0x8000) ? int32_t(hi) : int32_t(sext<SZ>(hi));
      out = sv < sl || sv > sh;
    }
    s.c = out;
    // Bit 11 tells CHK2, which traps, from CMP2, which stops at setting the flags.
    if (out && (ext & 0x800)) take_exception(VEC_CHK, s.pc, 2, s.ppc);
  }
};

// CAS (68020): compare Dc with the operand; equal stores Du, else loads the operand into Dc.
struct CasEa {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    uint32_t ext = fetch16<B>();
    uint32_t ad = ea_addr<B, SZ, M>(reg_lo(op));
    uint32_t mem = rd<B, SZ>(ad);
    unsigned dc = ext & 7, du = (ext >> 6) & 7;
    // The compare is memory minus Dc, so N, V and C describe that order; Z then decides between
    // storing Du and loading Dc.
    cmp_flags<SZ>(mem, s.r[dc]);
    if (s.z) wr<B, SZ>(ad, s.r[du]);
    else set_dreg<SZ>(dc, mem);
  }
};
template <class B, int SZ> void cas2(uint32_t) {
  uint32_t e1 = fetch16<B>(), e2 = fetch16<B>();
  // Bits 15-12 select any of the 16 registers as a pointer, so data registers can hold the
  // addresses too.
  uint32_t a1 = s.r[e1 >> 12], a2 = s.r[e2 >> 12];
  unsigned dc1 = e1 & 7, du1 = (e1 >> 6) & 7, dc2 = e2 & 7, du2 = (e2 >> 6) & 7;
  uint32_t m1 = rd<B, SZ>(a1), m2 = rd<B, SZ>(a2);
  cmp_flags<SZ>(m1, s.r[dc1]);
  if (s.z) {
    // The second compare runs only if the first one matched, so the flags describe the first pair
    // that differs. Memory is written only when both pairs match.
    cmp_flags<SZ>(m2, s.r[dc2]);
    if (s.z) {
      wr<B, SZ>(a1, s.r[du1]);
      wr<B, SZ>(a2, s.r[du2]);
      return;
    }
  }
  set_dreg<SZ>(dc1, m1);
  set_dreg<SZ>(dc2, m2);
}

// Bit-field instructions (68020). Kind from opcode bits 10-8: TST EXTU CHG EXTS CLR FFO SET INS.
struct BitField {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    uint32_t ext = fetch16<B>();
    unsigned kind = (op >> 8) & 7;
    // An offset from a register is used as a full signed 32-bit value, while an immediate one is
    // 0-31.
    int32_t offset = (ext & 0x800) ? int32_t(s.r[(ext >> 6) & 7]) : int32_t((ext >> 6) & 31);
    unsigned width = ((ext & 0x20) ? s.r[ext & 7] : ext) & 31;
    if (width == 0) width = 32;
    // A mask of width ones at the top: width 5 gives 0xF8000000. Width 32 is handled apart because
    // shifting a 32-bit value by 32 is undefined.
    uint32_t top_mask = width == 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> width);
    unsigned dn = (ext >> 12) & 7;

    // The field, aligned to the top of a 32-bit word.
    uint32_t top;
    uint32_t ad = 0;
    unsigned bo = 0, nbytes = 0;
    uint64_t buf = 0;
    if constexpr (M == EA_DN) {
      // In a register the field wraps round, so the register is rotated until the field starts at
      // bit 31. Offset 28 with width 8 takes bits 3-0 and then bits 31-28.
      unsigned off = unsigned(offset) & 31;
      uint32_t d = s.r[reg_lo(op)];
      top = off ? (d << off) | (d >> (32 - off)) : d;
    } else {
      // The shift rounds down, so negative offsets reach lower addresses: offset -1 is the last
      // bit of the byte before the base, with bo = 7.
      ad = ea_addr<B, 1, M>(reg_lo(op)) + uint32_t(offset >> 3);
      bo = unsigned(offset) & 7;
      // A field can span five bytes: bo = 7 with width 32 gives (7 + 32 + 7) / 8 = 5. That is why
      // buf is 64 bits wide, and no byte outside the field's span is accessed.
      nbytes = (bo + width + 7) / 8;
      for (unsigned i = 0; i < nbytes; ++i) buf |= uint64_t(B::rd8(ad + i)) << (56 - 8 * i);
      top = uint32_t((buf << bo) >> 32);
    }
    uint32_t field = top & top_mask;
    s.v = s.c = 0;
    // The field is aligned to the top, so bit 31 is its sign bit whatever the width. The flags
    // describe the old field; BFINS replaces N and Z below.
    s.n = field >> 31;
    s.z = field == 0;

    uint32_t new_top;
    switch (kind) {
      case 0: return;  // BFTST
      // Width is at least 1 here, so the shift is at most 31.
      case 1: s.r[dn] = field >> (32 - width); return;  // BFEXTU
      case 3: s.r[dn] = uint32_t(int32_t(field) >> (32 - width)); return;  // BFEXTS
      case 5: {  // BFFFO
        unsigned i = 0;
        while (i < width && !(field & (0x80000000u >> i))) ++i;
        // The answer is the offset as given plus the position within the field: offset 4 and width
        // 4 with field bits 0010 gives 6. If no bit is set the result is offset + width.
        s.r[dn] = uint32_t(offset) + i;
        return;
      }
      case 2: new_top = top ^ top_mask; break;   // BFCHG
      case 4: new_top = top & ~top_mask; break;  // BFCLR
      case 6: new_top = top | top_mask; break;   // BFSET
      default: {                                 // BFINS
        // The low width bits of Dn are moved to the top, in line with the field. N and Z then come
        // from this inserted value.
        uint32_t ins = width == 32 ? s.r[dn] : s.r[dn] << (32 - width);
        s.n = ins >> 31;
        s.z = ins == 0;
        new_top = (top & ~top_mask) | ins;
        break;
      }
    }
    if constexpr (M == EA_DN) {
      unsigned off = unsigned(offset) & 31;
      // Rotates the register back by the same amount, which returns the bits outside the field to
      // their places.
      s.r[reg_lo(op)] = off ? (new_top >> off) | (new_top << (32 - off)) : new_top;
    } else {
      // The mask moves the field back to its bit position within the buffer, so neighbouring bits
      // in the first and last byte are written back as they were read.
      uint64_t m64 = (uint64_t(top_mask) << 32) >> bo;
      buf = (buf & ~m64) | (((uint64_t(new_top) << 32) >> bo) & m64);
      for (unsigned i = 0; i < nbytes; ++i) B::wr8(ad + i, uint32_t(buf >> (56 - 8 * i)));
    }
  }
};

// Address and control-flow instructions.
struct LeaEa {
  template <class B, int SZ, int M> static void run(uint32_t op) { s.r[8 + reg_hi(op)] = ea_addr<B, 4, M>(reg_lo(op)); }
};
struct PeaEa {
  // The address is worked out before the push moves A7, so PEA (A7) pushes the old stack pointer.
  template <class B, int SZ, int M> static void run(uint32_t op) { push32<B>(ea_addr<B, 4, M>(reg_lo(op))); }
};
struct JmpEa {
  template <class B, int SZ, int M> static void run(uint32_t op) { s.pc = ea_addr<B, 4, M>(reg_lo(op)); }
};
struct JsrEa {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    // The target must come first: this call consumes the extension words, which leaves s.pc at the
    // return address, and it sees A7 before the push.
    uint32_t target = ea_addr<B, 4, M>(reg_lo(op));
    push32<B>(s.pc);
    s.pc = target;
  }
};

// MOVEM. Register to memory: with -(An) the mask runs A7..D0 and the registers are stored downwards;
// An in the list is stored as its initial value minus the operand size. Memory to register: words
// are sign-extended; with (An)+ the address register ends at the final address.
struct MovemToMem {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    uint32_t mask = fetch16<B>();
    if constexpr (M == EA_PD) {
      unsigned an = 8 + reg_lo(op);
      uint32_t ad = s.r[an];
      s.r[an] = ad - SZ;
      // Clearing the lowest set bit each time round keeps __builtin_ctz from ever seeing zero, for
      // which it is undefined.
      for (; mask; mask &= mask - 1) {
        ad -= SZ;
        // With -(An) mask bit 0 is A7 and bit 15 is D0, so index 15 minus the bit number reverses
        // the order and puts D0 at the lowest address.
        wr<B, SZ>(ad, s.r[15 - __builtin_ctz(mask)]);
        m68ki_remaining_cycles -= SZ;
      }
      // Replaces the provisional value set above with the final address. An empty mask leaves An
      // as it began.
      s.r[an] = ad;
    } else {
      uint32_t ad = ea_addr<B, SZ, M>(reg_lo(op));
      for (; mask; mask &= mask - 1) {
        // In the other modes mask bit 0 is D0, and addresses rise with the register number.
        wr<B, SZ>(ad, s.r[__builtin_ctz(mask)]);
        ad += SZ;
        m68ki_remaining_cycles -= SZ;
      }
    }
  }
};
struct MovemToReg {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    uint32_t mask = fetch16<B>();
    uint32_t ad;
    // The post-increment mode takes the plain register value, because the step depends on how many
    // registers are loaded.
    if constexpr (M == EA_PI) ad = s.r[8 + reg_lo(op)];
    else ad = ea_addr<B, SZ, M>(reg_lo(op));
    for (; mask; mask &= mask - 1) {
      // The full register is written even for words, so MOVEM.W replaces the upper half of data
      // registers too.
      s.r[__builtin_ctz(mask)] = sext<SZ>(rd<B, SZ>(ad));
      ad += SZ;
      m68ki_remaining_cycles -= SZ;
    }
    // Written after the loop, so the final address wins over a value loaded into the same register
    // from the list.
    if constexpr (M == EA_PI) s.r[8 + reg_lo(op)] = ad;
  }
};

// Status register moves.
struct MoveFromSr {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    if (!supervisor()) return privilege_violation();
    write_ea<B, 2, M>(reg_lo(op), get_sr());
  }
};
struct MoveFromCcr {
  // Needs no supervisor test, since it gives out the condition codes and not the system byte.
  template <class B, int SZ, int M> static void run(uint32_t op) { write_ea<B, 2, M>(reg_lo(op), get_ccr()); }
};
struct MoveToCcr {
  template <class B, int SZ, int M> static void run(uint32_t op) { set_ccr(read_ea<B, 2, M>(reg_lo(op))); }
};
struct MoveToSr {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    if (!supervisor()) return privilege_violation();
    // The operand is read in full before SR changes, because the new SR may select another stack
    // pointer and so another A7.
    set_sr(read_ea<B, 2, M>(reg_lo(op)));
  }
};

// MOVES (privileged): address spaces are not distinguished, so it moves like MOVE.
struct MovesEa {
  template <class B, int SZ, int M> static void run(uint32_t op) {
    if (!supervisor()) return privilege_violation();
    uint32_t ext = fetch16<B>();
    unsigned rn = ext >> 12;
    uint32_t ad = ea_addr<B, SZ, M>(reg_lo(op));
    // Bit 11 set means register to memory. On a load, an address register is sign-extended and
    // filled whole, while a data register changes in its low SZ bytes.
    if (ext & 0x800) {
      wr<B, SZ>(ad, s.r[rn]);
    } else {
      uint32_t v = rd<B, SZ>(ad);
      if (rn >= 8) s.r[rn] = sext<SZ>(v);
      else set_dreg<SZ>(rn, v);
    }
  }
};

// ---- handlers without an effective-address field ----

void op_illegal(uint32_t) { exception_at_instruction(VEC_ILLEGAL); }
void op_line_a(uint32_t) { exception_at_instruction(VEC_LINE_A); }
void op_line_f(uint32_t) { exception_at_instruction(VEC_LINE_F); }

void op_moveq(uint32_t op) {
  uint32_t v = sext<1>(op);
  s.r[reg_hi(op)] = v;
  set_logic_flags<4>(v);
}

template <class B> void op_bra(uint32_t op) {
  // Displacements count from the word after the opcode, so the base is saved before an extension
  // word moves s.pc. Opcode 0x60FE has displacement -2 and branches to itself.
  uint32_t base = s.pc;
  uint32_t disp = op & 0xFF;
  // A byte displacement of 0 means that a 16-bit one follows, and 0xFF that a 32-bit one follows.
  if (disp == 0) disp = sext<2>(fetch16<B>());
  else if (disp == 0xFF) disp = fetch32<B>();
  else disp = sext<1>(disp);
  s.pc = base + disp;
}
template <class B> void op_bsr(uint32_t op) {
  uint32_t base = s.pc;
  uint32_t disp = op & 0xFF;
  if (disp == 0) disp = sext<2>(fetch16<B>());
  else if (disp == 0xFF) disp = fetch32<B>();
  else disp = sext<1>(disp);
  // Pushed after the displacement is fetched, so the return address lies past the whole
  // instruction.
  push32<B>(s.pc);
  s.pc = base + disp;
}
// Bcc and DBcc are the hottest control flow: one instantiation per condition.
template <class B, unsigned CC> void op_bcc(uint32_t op) {
  uint32_t base = s.pc;
  uint32_t disp = op & 0xFF;
  if (disp == 0) disp = sext<2>(fetch16<B>());
  else if (disp == 0xFF) disp = fetch32<B>();
  else disp = sext<1>(disp);
  // Nothing is needed when the branch is not taken: fetching the displacement has already moved
  // s.pc to the next instruction.
  if (test_cc(CC)) s.pc = base + disp;
}
template <class B, unsigned CC> void op_dbcc(uint32_t op) {
  // A true condition ends the loop: the displacement word is skipped and the counter keeps its
  // value.
  if (test_cc(CC)) {
    s.pc += 2;
    return;
  }
  uint32_t base = s.pc;
  uint32_t& d = s.r[reg_lo(op)];
  // Only the low word counts. The loop ends when it goes from 0 to 0xFFFF, so a counter of n runs
  // the body n + 1 times.
  uint32_t cnt = (d - 1) & 0xFFFF;
  d = (d & 0xFFFF0000u) | cnt;
  // The displacement is read in place, and just when the branch is taken; it is relative to its
  // own address, which is base.
  if (cnt != 0xFFFF) s.pc = base + sext<2>(B::rd16(base));
  else s.pc = base + 2;
}
void op_trapcc(uint32_t op) {
  // The optional operand, a word for 2 and a long for 3, is skipped unread. This must come before
  // the trap so that the stacked s.pc is the next instruction.
  switch (op & 7) {
    case 2: s.pc += 2; break;
    case 3: s.pc += 4; break;
    default: break;
  }
  if (test_cc(op >> 8)) take_exception(VEC_TRAPV, s.pc, 2, s.ppc);
}

void op_swap(uint32_t op) {
  uint32_t& d = s.r[reg_lo(op)];
  d = (d << 16) | (d >> 16);
  set_logic_flags<4>(d);
}
void op_ext_w(uint32_t op) {
  uint32_t v = sext<1>(s.r[reg_lo(op)]);
  // Only the low word of Dn is replaced here, whereas EXT.L and EXTB.L below fill the whole
  // register.
  set_dreg<2>(reg_lo(op), v);
  set_logic_flags<2>(v);
}
void op_ext_l(uint32_t op) {
  uint32_t v = sext<2>(s.r[reg_lo(op)]);
  s.r[reg_lo(op)] = v;
  set_logic_flags<4>(v);
}
void op_extb_l(uint32_t op) {
  uint32_t v = sext<1>(s.r[reg_lo(op)]);
  s.r[reg_lo(op)] = v;
  set_logic_flags<4>(v);
}

template <class B> void link(uint32_t op, uint32_t disp) {
  unsigned an = 8 + reg_lo(op);
  // Order matters: the old An is saved first, then An takes the stack pointer that addresses the
  // saved value, and then the stack moves by the displacement, which is negative to make room for
  // locals.
  push32<B>(s.r[an]);
  s.r[an] = s.r[15];
  s.r[15] += disp;
}
template <class B> void op_link_w(uint32_t op) { link<B>(op, sext<2>(fetch16<B>())); }
template <class B> void op_link_l(uint32_t op) { link<B>(op, fetch32<B>()); }
template <class B> void op_unlk(uint32_t op) {
  unsigned an = 8 + reg_lo(op);
  // Undoes LINK: A7 returns to the saved value's address, and the pop restores An and releases the
  // slot.
  s.r[15] = s.r[an];
  s.r[an] = pop32<B>();
}

// The stacked address is the next instruction, so returning from the trap does not repeat it.
void op_trap(uint32_t op) { take_exception(VEC_TRAP_0 + (op & 15), s.pc); }
void op_trapv(uint32_t) {
  if (s.v) take_exception(VEC_TRAPV, s.pc, 2, s.ppc);
}
void op_nop(uint32_t) {}
void op_reset(uint32_t) {
  // In supervisor state this does nothing; user state still takes the privilege exception.
  if (!supervisor()) privilege_violation();
}
// STOP loads SR and ends the slice; nothing interrupts this CPU, so execution resumes after the STOP
// at the next slice instead of waiting forever.
template <class B> void op_stop(uint32_t) {
  if (!supervisor()) return privilege_violation();
  // The fetch also moves s.pc past the immediate word, which is where the next slice carries on.
  set_sr(fetch16<B>());
  s.stopped = 1;
  end_timeslice_now();
}
template <class B> void op_rts(uint32_t) { s.pc = pop32<B>(); }
template <class B> void op_rtr(uint32_t) {
  set_ccr(pop16<B>());
  s.pc = pop32<B>();
}
template <class B> void op_rtd(uint32_t) {
  // The displacement must be fetched before s.pc is replaced by the popped address. It is added
  // after the pop, so it removes arguments above the return address.
  uint32_t disp = sext<2>(fetch16<B>());
  s.pc = pop32<B>();
  s.r[15] += disp;
}

// RTE reads the frame at the active stack pointer: SR, PC and the format word. Format 1 (throwaway)
// loads its SR and continues with the frame on the stack that SR selects.
template <class B> void op_rte(uint32_t) {
  if (!supervisor()) return privilege_violation();
  for (;;) {
    // All frame fields are read through this copy before A7 or SR changes, since set_sr may put
    // another stack pointer into A7.
    uint32_t sp = s.r[15];
    uint32_t sr = B::rd16(sp);
    uint32_t pc = B::rd32(sp + 2);
    unsigned format = B::rd16(sp + 6) >> 12;
    uint32_t size;
    switch (format) {
      // The sizes cover the whole frame, including the 8 bytes common to all formats: SR, PC and
      // the format word.
      case 0: case 1: size = 8; break;
      case 2: size = 12; break;
      case 9: size = 20; break;
      case 0xA: size = 32; break;
      case 0xB: size = 92; break;
      // A7 has not moved yet, so the frame that could not be understood is still on the stack
      // below the new one's starting point.
      default: take_exception(VEC_FORMAT, s.ppc); return;
    }
    // A7 must step past the frame before set_sr runs, so that the raised value belongs to the
    // stack the frame was on.
    s.r[15] = sp + size;
    set_sr(sr);
    if (format == 1 && (s.sys & SR_S)) continue;
    s.pc = pc;
    return;
  }
}

void op_move_to_usp(uint32_t op) {
  if (!supervisor()) return privilege_violation();
  s.usp = s.r[8 + reg_lo(op)];
}
void op_move_from_usp(uint32_t op) {
  if (!supervisor()) return privilege_violation();
  s.r[8 + reg_lo(op)] = s.usp;
}

// MOVEC: the control register in the extension word's low 12 bits.
uint32_t* control_reg(uint32_t code) {
  // The active stack pointer lives in s.r[15] and its own slot is out of use meanwhile, so MSP and
  // ISP resolve by the M bit. USP needs no such test because the caller has already required
  // supervisor state.
  bool master = s.sys & SR_M;
  switch (code) {
    case 0x000: return &s.sfc;
    case 0x001: return &s.dfc;
    case 0x002: return &s.cacr;
    case 0x800: return &s.usp;
    case 0x801: return &s.vbr;
    case 0x802: return &s.caar;
    case 0x803: return master ? &s.r[15] : &s.msp;
    case 0x804: return master ? &s.isp : &s.r[15];
    default: return nullptr;
  }
}
template <class B> void op_movec(uint32_t op) {
  if (!supervisor()) return privilege_violation();
  uint32_t ext = fetch16<B>();
  uint32_t* cr = control_reg(ext & 0xFFF);
  // An unknown register code ends as an illegal instruction before any register is changed.
  if (!cr) return exception_at_instruction(VEC_ILLEGAL);
  // Opcode bit 0 gives the direction: set for general to control register. Bits 15-12 of the
  // extension word pick any of the 16 general registers.
  if (op & 1) {
    uint32_t v = s.r[ext >> 12];
    switch (ext & 0xFFF) {
      // The function-code registers hold three bits.
      case 0x000: case 0x001: v &= 7; break;
      case 0x002: v &= 0x3; break;  // clear-cache bits are write-only and read as zero
      default: break;
    }
    *cr = v;
  } else {
    s.r[ext >> 12] = *cr;
  }
}

// Status register immediates.
template <class B> void op_ori_ccr(uint32_t) { set_ccr(get_ccr() | fetch16<B>()); }
template <class B> void op_andi_ccr(uint32_t) { set_ccr(get_ccr() & fetch16<B>()); }
template <class B> void op_eori_ccr(uint32_t) { set_ccr(get_ccr() ^ fetch16<B>()); }
template <class B> void op_ori_sr(uint32_t) {
  // The privilege test comes before the fetch in the SR forms; the CCR forms above need none.
  if (!supervisor()) return privilege_violation();
  set_sr(get_sr() | fetch16<B>());
}
template <class B> void op_andi_sr(uint32_t) {
  if (!supervisor()) return privilege_violation();
  set_sr(get_sr() & fetch16<B>());
}
template <class B> void op_eori_sr(uint32_t) {
  if (!supervisor()) return privilege_violation();
  set_sr(get_sr() ^ fetch16<B>());
}

// MOVEP: alternate bytes at (d16,Ay).
template <class B> void op_movep(uint32_t op) {
  uint32_t ad = s.r[8 + reg_lo(op)] + sext<2>(fetch16<B>());
  uint32_t& d = s.r[reg_hi(op)];
  // Bit 7 selects register to memory and bit 6 a long. The high byte goes to the lowest address:
  // 0x11223344 is stored as 0x11, 0x22, 0x33, 0x44 at ad, ad+2, ad+4 and ad+6. No flags change.
  switch ((op >> 6) & 3) {
    case 0: d = (d & 0xFFFF0000u) | (B::rd8(ad) << 8) | B::rd8(ad + 2); break;
    case 1: d = (B::rd8(ad) << 24) | (B::rd8(ad + 2) << 16) | (B::rd8(ad + 4) << 8) | B::rd8(ad + 6); break;
    case 2: B::wr8(ad, d >> 8); B::wr8(ad + 2, d); break;
    default: B::wr8(ad, d >> 24); B::wr8(ad + 2, d >> 16); B::wr8(ad + 4, d >> 8); B::wr8(ad + 6, d); break;
  }
}

// Register/memory pair forms: ADDX, SUBX, ABCD, SBCD with Dy,Dx or -(Ay),-(Ax); CMPM (Ay)+,(Ax)+.
template <class B, int SZ> void pair_operands(uint32_t op, uint32_t& src, uint32_t& dst, uint32_t& dst_addr) {
  // Bit 3 selects the memory form. The source is stepped and read before the destination, which
  // decides the result when both fields name the same register.
  if (op & 8) {
    src = rd<B, SZ>(ea_addr<B, SZ, EA_PD>(reg_lo(op)));
    dst_addr = ea_addr<B, SZ, EA_PD>(reg_hi(op));
    dst = rd<B, SZ>(dst_addr);
  } else {
    src = s.r[reg_lo(op)] & MASK<SZ>;
    dst = s.r[reg_hi(op)] & MASK<SZ>;
  }
}
template <class B, int SZ> void pair_store(uint32_t op, uint32_t dst_addr, uint32_t v) {
  // The saved address is used here because working out -(Ax) again would step the register twice.
  // In the register form dst_addr is not used.
  if (op & 8) wr<B, SZ>(dst_addr, v);
  else set_dreg<SZ>(reg_hi(op), v);
}
template <class B, int SZ> void op_addx(uint32_t op) {
  uint32_t src, dst, ad = 0;
  pair_operands<B, SZ>(op, src, dst, ad);
  // The destination is the first argument throughout this group, which matters for SUBX and SBCD,
  // where it is the value subtracted from.
  pair_store<B, SZ>(op, ad, addx_flags<SZ>(dst, src));
}
template <class B, int SZ> void op_subx(uint32_t op) {
  uint32_t src, dst, ad = 0;
  pair_operands<B, SZ>(op, src, dst, ad);
  pair_store<B, SZ>(op, ad, subx_flags<SZ>(dst, src));
}
template <class B> void op_abcd(uint32_t op) {
  uint32_t src, dst, ad = 0;
  pair_operands<B, 1>(op, src, dst, ad);
  pair_store<B, 1>(op, ad, bcd_add(dst, src));
}
template <class B> void op_sbcd(uint32_t op) {
  uint32_t src, dst, ad = 0;
  pair_operands<B, 1>(op, src, dst, ad);
  pair_store<B, 1>(op, ad, bcd_sub(dst, src));
}
template <class B, int SZ> void op_cmpm(uint32_t op) {
  // The source is read and stepped first. CMPM (A0)+,(A0)+ therefore compares two neighbouring
  // elements and moves A0 by both.
  uint32_t src = rd<B, SZ>(ea_addr<B, SZ, EA_PI>(reg_lo(op)));
  uint32_t dst = rd<B, SZ>(ea_addr<B, SZ, EA_PI>(reg_hi(op)));
  cmp_flags<SZ>(dst, src);
}

// PACK / UNPK (68020): no condition codes change.
template <class B> void op_pack(uint32_t op) {
  uint32_t adj = fetch16<B>();
  if (op & 8) {
    // Pre-decrement meets the higher address first, so the first byte read is the low one of the
    // pair.
    uint32_t lo = B::rd8(ea_addr<B, 1, EA_PD>(reg_lo(op)));
    uint32_t hi = B::rd8(ea_addr<B, 1, EA_PD>(reg_lo(op)));
    // The adjustment is added before the digits are picked out. With adj 0, the characters 0x31
    // and 0x32 form 0x3132, which packs to 0x12.
    uint32_t v = ((hi << 8) | lo) + adj;
    B::wr8(ea_addr<B, 1, EA_PD>(reg_hi(op)), ((v >> 4) & 0xF0) | (v & 0x0F));
  } else {
    uint32_t v = s.r[reg_lo(op)] + adj;
    set_dreg<1>(reg_hi(op), ((v >> 4) & 0xF0) | (v & 0x0F));
  }
}
template <class B> void op_unpk(uint32_t op) {
  uint32_t adj = fetch16<B>();
  if (op & 8) {
    uint32_t b = B::rd8(ea_addr<B, 1, EA_PD>(reg_lo(op)));
    // Spreads the two digits over two bytes and then adds the adjustment: 0x12 becomes 0x0102, and
    // adding 0x3030 gives 0x3132.
    uint32_t v = (((b << 4) & 0x0F00) | (b & 0x0F)) + adj;
    // The low byte is written first because the address moves downwards, so the pair ends up with
    // its high byte at the lower address.
    B::wr8(ea_addr<B, 1, EA_PD>(reg_hi(op)), v);
    B::wr8(ea_addr<B, 1, EA_PD>(reg_hi(op)), v >> 8);
  } else {
    uint32_t b = s.r[reg_lo(op)];
    uint32_t v = (((b << 4) & 0x0F00) | (b & 0x0F)) + adj;
    set_dreg<2>(reg_hi(op), v);
  }
}

// The exchanges swap all 32 bits and change no flags.
void op_exg_dd(uint32_t op) { std::swap(s.r[reg_hi(op)], s.r[reg_lo(op)]); }
void op_exg_aa(uint32_t op) { std::swap(s.r[8 + reg_hi(op)], s.r[8 + reg_lo(op)]); }
void op_exg_da(uint32_t op) { std::swap(s.r[reg_hi(op)], s.r[8 + reg_lo(op)]); }

// ---- the decode table ----

using Modes = std::array<M68kHandler, 12>;

// Addressing-mode sets, one bit per mode number.
constexpr unsigned ALL = 0xFFF;
// Bits 0-11 stand for Dn, An, (An), (An)+, -(An), (d16,An), indexed, absolute short, absolute
// long, (d16,PC), PC indexed and immediate. DATA, for example, is ALL without bit 1, and CTRL
// drops the registers, the stepping modes and the immediate.
constexpr unsigned DATA = 0xFFD;
constexpr unsigned MEM_ALT = 0x1FC;
constexpr unsigned DATA_ALT = 0x1FD;
constexpr unsigned ALT = 0x1FF;
constexpr unsigned CTRL = 0x7E4;
constexpr unsigned CTRL_ALT = 0x1E4;
constexpr unsigned DATA_NO_IMM = 0x7FD;  // data modes without #imm (CMPI, TST.B)
constexpr unsigned BIT_IMM_SRC = 0x7FD;  // BTST #n: data modes except #imm
constexpr unsigned DN_CTRL = 0x7E5;
constexpr unsigned DN_CTRL_ALT = 0x1E5;

template <class B, class Op, int SZ, unsigned VALID, int M> constexpr M68kHandler pick() {
  // For a mode outside VALID the handler is not even instantiated, so a family need not compile
  // for operands it cannot use, such as a write to an immediate.
  if constexpr ((VALID >> M) & 1) return &Op::template run<B, SZ, M>;
  else return nullptr;
}
template <class B, class Op, int SZ, unsigned VALID, int... Ms> constexpr Modes modes_of(std::integer_sequence<int, Ms...>) {
  return Modes{pick<B, Op, SZ, VALID, Ms>()...};
}
template <class B, class Op, int SZ, unsigned VALID> constexpr Modes modes() {
  return modes_of<B, Op, SZ, VALID>(std::make_integer_sequence<int, 12>{});
}

struct Pattern {
  // An opcode matches when its bits under mask equal match, so match must have no bits outside
  // mask.
  uint16_t mask, match;
  Modes handlers;   // per addressing mode of bits 5-0; a null entry leaves the opcode as it was
  M68kHandler plain;  // used instead when the low bits are not an effective address
  uint8_t cost;
};

// The two builders fill one half of a Pattern each. m68k_build_table tells them apart by whether
// plain is null.
Pattern ea(uint16_t mask, uint16_t match, const Modes& h, uint8_t cost = 4) { return {mask, match, h, nullptr, cost}; }
Pattern fixed(uint16_t mask, uint16_t match, M68kHandler f, uint8_t cost = 4) { return {mask, match, {}, f, cost}; }

// Size field 00/01/10 in bits 7-6 for the three instantiations of one family.
template <class B, class Op, unsigned VB, unsigned VWL>
void sized(std::vector<Pattern>& v, uint16_t mask, uint16_t match, uint8_t cost = 4) {
  // Size value 11 is left out because other instructions use those opcodes. Byte has its own mode
  // set since, in several families, An is allowed for words and longs but not for bytes.
  v.push_back(ea(mask | 0xC0, match | 0x00, modes<B, Op, 1, VB>(), cost));
  v.push_back(ea(mask | 0xC0, match | 0x40, modes<B, Op, 2, VWL>(), cost));
  v.push_back(ea(mask | 0xC0, match | 0x80, modes<B, Op, 4, VWL>(), cost));
}

template <class B, unsigned... C>
constexpr std::array<M68kHandler, 16> bcc_handlers(std::integer_sequence<unsigned, C...>) {
  return {&op_bcc<B, C>...};
}
template <class B, unsigned... C>
constexpr std::array<M68kHandler, 16> dbcc_handlers(std::integer_sequence<unsigned, C...>) {
  return {&op_dbcc<B, C>...};
}

template <class B> std::vector<Pattern> patterns() {
  constexpr auto BCC = bcc_handlers<B>(std::make_integer_sequence<unsigned, 16>{});
  constexpr auto DBCC = dbcc_handlers<B>(std::make_integer_sequence<unsigned, 16>{});
  std::vector<Pattern> v;
  // Immediate operations, bit operations, MOVEP, MOVES, CAS, CAS2, CHK2/CMP2.
  sized<B, OriEa, DATA_ALT, DATA_ALT>(v, 0xFF00, 0x0000);
  sized<B, AndiEa, DATA_ALT, DATA_ALT>(v, 0xFF00, 0x0200);
  sized<B, SubiEa, DATA_ALT, DATA_ALT>(v, 0xFF00, 0x0400);
  sized<B, AddiEa, DATA_ALT, DATA_ALT>(v, 0xFF00, 0x0600);
  sized<B, EoriEa, DATA_ALT, DATA_ALT>(v, 0xFF00, 0x0A00);
  sized<B, CmpiEa, DATA_NO_IMM, DATA_NO_IMM>(v, 0xFF00, 0x0C00);
  // These opcodes sit in the immediate-mode slot, which the DATA_ALT families above leave empty:
  // the byte-size slot is CCR and the word-size slot is SR.
  v.push_back(fixed(0xFFFF, 0x003C, op_ori_ccr<B>, 8));
  v.push_back(fixed(0xFFFF, 0x007C, op_ori_sr<B>, 8));
  v.push_back(fixed(0xFFFF, 0x023C, op_andi_ccr<B>, 8));
  v.push_back(fixed(0xFFFF, 0x027C, op_andi_sr<B>, 8));
  v.push_back(fixed(0xFFFF, 0x0A3C, op_eori_ccr<B>, 8));
  v.push_back(fixed(0xFFFF, 0x0A7C, op_eori_sr<B>, 8));
  // BTST with the bit number in Dn accepts an immediate operand too; only An is excluded.
  v.push_back(ea(0xF1C0, 0x0100, modes<B, BitDyn<0>, 1, ALL & ~2u>()));
  v.push_back(ea(0xF1C0, 0x0140, modes<B, BitDyn<1>, 1, DATA_ALT>()));
  v.push_back(ea(0xF1C0, 0x0180, modes<B, BitDyn<2>, 1, DATA_ALT>()));
  v.push_back(ea(0xF1C0, 0x01C0, modes<B, BitDyn<3>, 1, DATA_ALT>()));
  v.push_back(ea(0xFFC0, 0x0800, modes<B, BitImm<0>, 1, BIT_IMM_SRC>()));
  v.push_back(ea(0xFFC0, 0x0840, modes<B, BitImm<1>, 1, DATA_ALT>()));
  v.push_back(ea(0xFFC0, 0x0880, modes<B, BitImm<2>, 1, DATA_ALT>()));
  v.push_back(ea(0xFFC0, 0x08C0, modes<B, BitImm<3>, 1, DATA_ALT>()));
  // MOVEP uses the An slot, which the four dynamic bit operations above all leave empty.
  v.push_back(fixed(0xF138, 0x0108, op_movep<B>, 12));
  sized<B, MovesEa, MEM_ALT, MEM_ALT>(v, 0xFF00, 0x0E00);
  v.push_back(ea(0xFFC0, 0x0AC0, modes<B, CasEa, 1, MEM_ALT>(), 12));
  v.push_back(ea(0xFFC0, 0x0CC0, modes<B, CasEa, 2, MEM_ALT>(), 12));
  v.push_back(ea(0xFFC0, 0x0EC0, modes<B, CasEa, 4, MEM_ALT>(), 12));
  v.push_back(fixed(0xFFFF, 0x0CFC, cas2<B, 2>, 16));
  v.push_back(fixed(0xFFFF, 0x0EFC, cas2<B, 4>, 16));
  // CHK2 and CMP2 share these opcodes, which are the size 11 gaps of ORI, ANDI and SUBI; the
  // extension word tells them apart.
  v.push_back(ea(0xFFC0, 0x00C0, modes<B, Chk2Ea, 1, CTRL>(), 12));
  v.push_back(ea(0xFFC0, 0x02C0, modes<B, Chk2Ea, 2, CTRL>(), 12));
  v.push_back(ea(0xFFC0, 0x04C0, modes<B, Chk2Ea, 4, CTRL>(), 12));

  // Miscellaneous (line 4).
  sized<B, NegxEa, DATA_ALT, DATA_ALT>(v, 0xFF00, 0x4000);
  sized<B, ClrEa, DATA_ALT, DATA_ALT>(v, 0xFF00, 0x4200);
  sized<B, NegEa, DATA_ALT, DATA_ALT>(v, 0xFF00, 0x4400);
  sized<B, NotEa, DATA_ALT, DATA_ALT>(v, 0xFF00, 0x4600);
  sized<B, TstEa, DATA_NO_IMM | (1u << EA_IMM), ALL>(v, 0xFF00, 0x4A00);
  v.push_back(ea(0xFFC0, 0x40C0, modes<B, MoveFromSr, 2, DATA_ALT>()));
  v.push_back(ea(0xFFC0, 0x42C0, modes<B, MoveFromCcr, 2, DATA_ALT>()));
  v.push_back(ea(0xFFC0, 0x44C0, modes<B, MoveToCcr, 2, DATA>(), 8));
  v.push_back(ea(0xFFC0, 0x46C0, modes<B, MoveToSr, 2, DATA>(), 8));
  v.push_back(ea(0xF1C0, 0x4100, modes<B, ChkEa, 4, DATA>(), 8));
  v.push_back(ea(0xF1C0, 0x4180, modes<B, ChkEa, 2, DATA>(), 8));
  v.push_back(ea(0xF1C0, 0x41C0, modes<B, LeaEa, 4, CTRL>()));
  v.push_back(ea(0xFFC0, 0x4800, modes<B, NbcdEa, 1, DATA_ALT>(), 6));
  v.push_back(fixed(0xFFF8, 0x4808, op_link_l<B>, 12));
  v.push_back(ea(0xFFC0, 0x4840, modes<B, PeaEa, 4, CTRL>(), 8));
  // SWAP takes the Dn slot of PEA, which the CTRL set leaves empty. EXT and EXTB use the Dn slots
  // of MOVEM and LEA in the same way.
  v.push_back(fixed(0xFFF8, 0x4840, op_swap));
  v.push_back(fixed(0xFFF8, 0x4848, op_illegal));  // BKPT: no debugger hardware
  v.push_back(ea(0xFFC0, 0x4880, modes<B, MovemToMem, 2, CTRL_ALT | (1u << EA_PD)>(), 8));
  v.push_back(ea(0xFFC0, 0x48C0, modes<B, MovemToMem, 4, CTRL_ALT | (1u << EA_PD)>(), 8));
  v.push_back(fixed(0xFFF8, 0x4880, op_ext_w));
  v.push_back(fixed(0xFFF8, 0x48C0, op_ext_l));
  v.push_back(fixed(0xFFF8, 0x49C0, op_extb_l));
  v.push_back(ea(0xFFC0, 0x4AC0, modes<B, TasEa, 1, DATA_ALT>(), 8));
  v.push_back(fixed(0xFFFF, 0x4AFC, op_illegal));
  v.push_back(ea(0xFFC0, 0x4C00, modes<B, MulL, 4, DATA>(), 40));
  v.push_back(ea(0xFFC0, 0x4C40, modes<B, DivL, 4, DATA>(), 80));
  v.push_back(ea(0xFFC0, 0x4C80, modes<B, MovemToReg, 2, CTRL | (1u << EA_PI)>(), 8));
  v.push_back(ea(0xFFC0, 0x4CC0, modes<B, MovemToReg, 4, CTRL | (1u << EA_PI)>(), 8));
  v.push_back(fixed(0xFFF0, 0x4E40, op_trap, 20));
  v.push_back(fixed(0xFFF8, 0x4E50, op_link_w<B>, 12));
  v.push_back(fixed(0xFFF8, 0x4E58, op_unlk<B>, 12));
  v.push_back(fixed(0xFFF8, 0x4E60, op_move_to_usp));
  v.push_back(fixed(0xFFF8, 0x4E68, op_move_from_usp));
  v.push_back(fixed(0xFFFF, 0x4E70, op_reset));
  v.push_back(fixed(0xFFFF, 0x4E71, op_nop));
  v.push_back(fixed(0xFFFF, 0x4E72, op_stop<B>));
  v.push_back(fixed(0xFFFF, 0x4E73, op_rte<B>, 20));
  v.push_back(fixed(0xFFFF, 0x4E74, op_rtd<B>, 16));
  v.push_back(fixed(0xFFFF, 0x4E75, op_rts<B>, 12));
  v.push_back(fixed(0xFFFF, 0x4E76, op_trapv));
  v.push_back(fixed(0xFFFF, 0x4E77, op_rtr<B>, 16));
  // Bit 0 is outside the mask, so this covers both directions of MOVEC.
  v.push_back(fixed(0xFFFE, 0x4E7A, op_movec<B>, 8));
  v.push_back(ea(0xFFC0, 0x4E80, modes<B, JsrEa, 4, CTRL>(), 12));
  v.push_back(ea(0xFFC0, 0x4EC0, modes<B, JmpEa, 4, CTRL>(), 8));

  // Line 5: ADDQ, SUBQ, Scc, DBcc, TRAPcc.
  sized<B, AddqEa, DATA_ALT, ALT>(v, 0xF100, 0x5000);
  sized<B, SubqEa, DATA_ALT, ALT>(v, 0xF100, 0x5100);
  v.push_back(ea(0xF0C0, 0x50C0, modes<B, SccEa, 1, DATA_ALT>()));
  // DBcc occupies the An slot of Scc, and TRAPcc the mode 7 slots with register 2, 3 or 4, none of
  // which are in DATA_ALT.
  for (uint16_t cc = 0; cc < 16; ++cc) v.push_back(fixed(0xFFF8, uint16_t(0x50C8 | cc << 8), DBCC[cc], 10));
  v.push_back(fixed(0xF0FF, 0x50FA, op_trapcc));
  v.push_back(fixed(0xF0FF, 0x50FB, op_trapcc));
  v.push_back(fixed(0xF0FF, 0x50FC, op_trapcc));

  // Line 6: branches; line 7: MOVEQ.
  for (uint16_t cc = 0; cc < 16; ++cc) v.push_back(fixed(0xFF00, uint16_t(0x6000 | cc << 8), BCC[cc], 10));
  // BRA and BSR use condition numbers 0 and 1, which the loop above has just filled as Bcc. They
  // must stay after it to replace those entries.
  v.push_back(fixed(0xFF00, 0x6000, op_bra<B>, 10));
  v.push_back(fixed(0xFF00, 0x6100, op_bsr<B>, 18));
  v.push_back(fixed(0xF100, 0x7000, op_moveq));

  // Line 8: OR, DIVU/DIVS, SBCD, PACK, UNPK.
  sized<B, OrEaDn, DATA, DATA>(v, 0xF100, 0x8000);
  // The register-to-operand form takes memory only, because the Dn and An slots here belong to
  // SBCD, PACK and UNPK. ADD, SUB and AND leave the same gap for ADDX, SUBX, ABCD and EXG.
  sized<B, OrDnEa, MEM_ALT, MEM_ALT>(v, 0xF100, 0x8100);
  v.push_back(ea(0xF1C0, 0x80C0, modes<B, DivuW, 2, DATA>(), 40));
  v.push_back(ea(0xF1C0, 0x81C0, modes<B, DivsW, 2, DATA>(), 40));
  // Bit 3 is outside the mask, so one entry serves both the Dy,Dx and the -(Ay),-(Ax) form.
  v.push_back(fixed(0xF1F0, 0x8100, op_sbcd<B>, 6));
  v.push_back(fixed(0xF1F0, 0x8140, op_pack<B>, 6));
  v.push_back(fixed(0xF1F0, 0x8180, op_unpk<B>, 8));

  // Line 9 and D: SUB, SUBA, SUBX; ADD, ADDA, ADDX.
  sized<B, SubEaDn, DATA, ALL>(v, 0xF100, 0x9000);
  sized<B, SubDnEa, MEM_ALT, MEM_ALT>(v, 0xF100, 0x9100);
  v.push_back(ea(0xF1C0, 0x90C0, modes<B, SubaEa, 2, ALL>()));
  v.push_back(ea(0xF1C0, 0x91C0, modes<B, SubaEa, 4, ALL>()));
  v.push_back(fixed(0xF1F0, 0x9100, op_subx<B, 1>));
  v.push_back(fixed(0xF1F0, 0x9140, op_subx<B, 2>));
  v.push_back(fixed(0xF1F0, 0x9180, op_subx<B, 4>));
  sized<B, AddEaDn, DATA, ALL>(v, 0xF100, 0xD000);
  sized<B, AddDnEa, MEM_ALT, MEM_ALT>(v, 0xF100, 0xD100);
  v.push_back(ea(0xF1C0, 0xD0C0, modes<B, AddaEa, 2, ALL>()));
  v.push_back(ea(0xF1C0, 0xD1C0, modes<B, AddaEa, 4, ALL>()));
  v.push_back(fixed(0xF1F0, 0xD100, op_addx<B, 1>));
  v.push_back(fixed(0xF1F0, 0xD140, op_addx<B, 2>));
  v.push_back(fixed(0xF1F0, 0xD180, op_addx<B, 4>));

  // Line B: CMP, CMPA, EOR, CMPM.
  sized<B, CmpEaDn, DATA, ALL>(v, 0xF100, 0xB000);
  v.push_back(ea(0xF1C0, 0xB0C0, modes<B, CmpaEa, 2, ALL>()));
  v.push_back(ea(0xF1C0, 0xB1C0, modes<B, CmpaEa, 4, ALL>()));
  // EOR writes to Dn as well as memory, so only the An slot is left over, and CMPM takes it.
  sized<B, EorDnEa, DATA_ALT, DATA_ALT>(v, 0xF100, 0xB100);
  v.push_back(fixed(0xF1F8, 0xB108, op_cmpm<B, 1>));
  v.push_back(fixed(0xF1F8, 0xB148, op_cmpm<B, 2>));
  v.push_back(fixed(0xF1F8, 0xB188, op_cmpm<B, 4>));

  // Line C: AND, MULU/MULS, ABCD, EXG.
  sized<B, AndEaDn, DATA, DATA>(v, 0xF100, 0xC000);
  sized<B, AndDnEa, MEM_ALT, MEM_ALT>(v, 0xF100, 0xC100);
  v.push_back(ea(0xF1C0, 0xC0C0, modes<B, MuluW, 2, DATA>(), 20));
  v.push_back(ea(0xF1C0, 0xC1C0, modes<B, MulsW, 2, DATA>(), 20));
  v.push_back(fixed(0xF1F0, 0xC100, op_abcd<B>, 6));
  v.push_back(fixed(0xF1F8, 0xC140, op_exg_dd, 6));
  v.push_back(fixed(0xF1F8, 0xC148, op_exg_aa, 6));
  v.push_back(fixed(0xF1F8, 0xC188, op_exg_da, 6));

  // Line E: shifts and rotates, bit fields.
  v.push_back(fixed(0xF0C0, 0xE000, shift_reg<1>, 6));
  v.push_back(fixed(0xF0C0, 0xE040, shift_reg<2>, 6));
  v.push_back(fixed(0xF0C0, 0xE080, shift_reg<4>, 6));
  // Bit 11 is in the mask to keep these apart from the bit-field opcodes that follow.
  v.push_back(ea(0xF8C0, 0xE0C0, modes<B, ShiftMem, 2, MEM_ALT>(), 8));
  v.push_back(ea(0xFFC0, 0xE8C0, modes<B, BitField, 4, DN_CTRL>(), 12));  // BFTST
  v.push_back(ea(0xFFC0, 0xE9C0, modes<B, BitField, 4, DN_CTRL>(), 12));  // BFEXTU
  v.push_back(ea(0xFFC0, 0xEAC0, modes<B, BitField, 4, DN_CTRL_ALT>(), 16));  // BFCHG
  v.push_back(ea(0xFFC0, 0xEBC0, modes<B, BitField, 4, DN_CTRL>(), 12));  // BFEXTS
  v.push_back(ea(0xFFC0, 0xECC0, modes<B, BitField, 4, DN_CTRL_ALT>(), 16));  // BFCLR
  v.push_back(ea(0xFFC0, 0xEDC0, modes<B, BitField, 4, DN_CTRL>(), 16));  // BFFFO
  v.push_back(ea(0xFFC0, 0xEEC0, modes<B, BitField, 4, DN_CTRL_ALT>(), 16));  // BFSET
  v.push_back(ea(0xFFC0, 0xEFC0, modes<B, BitField, 4, DN_CTRL_ALT>(), 16));  // BFINS
  return v;
}

// MOVE: size, source mode and destination mode all specialised.
template <class B, int SZ, int MS, int... MDs>
void fill_move_row(M68kHandler (&row)[9], std::integer_sequence<int, MDs...>) {
  ((row[MDs] = &move<B, SZ, MS, MDs>), ...);
}
// One row per source mode and one column per destination mode; destinations stop at absolute long,
// since PC-relative and immediate operands cannot be written.
template <class B, int SZ, int... MSs> void fill_move(M68kHandler (&grid)[12][9], std::integer_sequence<int, MSs...>) {
  (fill_move_row<B, SZ, MSs>(grid[MSs], std::make_integer_sequence<int, 9>{}), ...);
}

// Register operands are free and all later modes add 4 cycles, immediates included.
unsigned mem_cost(int mode) { return mode >= EA_AI ? 4 : 0; }

template <class B, int SZ> void add_moves(M68kHandler* table, uint8_t* cost, unsigned size_bits) {
  // Each bus and size combination has a grid of its own, which is copied into the table below.
  static M68kHandler grid[12][9];
  fill_move<B, SZ>(grid, std::make_integer_sequence<int, 12>{});
  for (uint32_t op = size_bits << 12; op < ((size_bits + 1) << 12); ++op) {
    int ms = ea_mode_of(op);
    // MOVE stores its destination with the fields swapped: mode in bits 8-6 and register in bits
    // 11-9. Mode 7 continues the numbering by register, so 0x13C0, a byte move from D0, has dm =
    // 7, register 1 and md = 8, absolute long, at a cost of 8.
    int dm = (op >> 6) & 7;
    int md = dm < 7 ? dm : 7 + int((op >> 9) & 7);
    if (ms > EA_IMM || md > EA_AL) continue;  // source modes 7/5-7/7 do not exist
    // Bytes cannot move to or from an address register, so these opcodes stay illegal.
    if (SZ == 1 && (ms == EA_AN || md == EA_AN)) continue;
    table[op] = grid[ms][md];
    cost[op] = uint8_t(4 + mem_cost(ms) + mem_cost(md));
  }
}

}  // namespace

template <class B> void m68k_build_table(M68kHandler* table, uint8_t* cost) {
  for (uint32_t op = 0; op < 0x10000; ++op) {
    // Both arrays must have room for 65,536 entries. Whatever no later step claims keeps this
    // exception handler and its cost of 34.
    table[op] = (op >> 12) == 0xA ? op_line_a : (op >> 12) == 0xF ? op_line_f : op_illegal;
    cost[op] = 34;
  }
  // The last argument is the opcode's top four bits, where MOVE encodes 1 for byte, 2 for long and
  // 3 for word.
  add_moves<B, 1>(table, cost, 1);
  add_moves<B, 4>(table, cost, 2);
  add_moves<B, 2>(table, cost, 3);
  for (const Pattern& p : patterns<B>()) {
    // Visit only the opcodes the pattern matches: every subset of the bits outside its mask.
    const uint32_t free_bits = ~uint32_t(p.mask) & 0xFFFF;
    // Subtracting 1 and masking steps down through the subsets: free bits 0x0006 give 6, 4, 2, 0.
    // The exit test is at the bottom so that the empty subset is handled before the loop ends;
    // going on from it would start again at the full set.
    for (uint32_t sub = free_bits;; sub = (sub - 1) & free_bits) {
      uint32_t op = p.match | sub;
      if (p.plain) {
        table[op] = p.plain;
        cost[op] = p.cost;
      } else {
        int mode = ea_mode_of(op);
        // Encodings that name no real mode and modes the instruction does not allow leave the
        // entry alone, which keeps whatever an earlier pattern put there.
        if (mode <= EA_IMM && p.handlers[mode]) {
          table[op] = p.handlers[mode];
          cost[op] = uint8_t(p.cost + mem_cost(mode));
        }
      }
      if (sub == 0) break;
    }
  }
}
// The template body is visible in this source file alone, so both bus types are instantiated here
// for callers elsewhere.
template void m68k_build_table<DirectBus>(M68kHandler* table, uint8_t* cost);
template void m68k_build_table<CallbackBus>(M68kHandler* table, uint8_t* cost);
