// Logical instructions: OR, AND, EOR and their immediates, NOT, CLR, TST and TAS.
#include "decode_patterns.h"

namespace {

// Each body below works on this shared state and returns pc, which the operand helpers have
// already moved past any extension words. X keeps its value throughout.
M68kCpu& s = g_cpu;

// Logical operations of the shape "<ea>,Dn" and "Dn,<ea>".
struct OrEaDn : Straight, EaFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    // read_ea returns a zero-extended operand, so the register is masked to match. Byte example:
    // 0x01 with Dn = 0x12345680 gives res = 0x81; set_dreg then stores 0x12345681, keeping the
    // upper bits, and N is set.
    uint32_t res = read_ea<B, SZ, M>(reg_lo(op), pc) | (s.r[reg_hi(op)] & MASK<SZ>);
    set_dreg<SZ>(reg_hi(op), res);
    set_logic_flags<SZ>(res);
    return pc;
  }
};
struct AndEaDn : Straight, EaFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    uint32_t res = read_ea<B, SZ, M>(reg_lo(op), pc) & s.r[reg_hi(op)] & MASK<SZ>;
    set_dreg<SZ>(reg_hi(op), res);
    set_logic_flags<SZ>(res);
    return pc;
  }
};
struct OrDnEa : Straight, EaFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    uint32_t src = s.r[reg_hi(op)];
    // modify_ea computes the address once and calls the lambda once, so (An)+ or -(An) steps a
    // single time and the flags describe exactly the value stored.
    modify_ea<B, SZ, M>(reg_lo(op), pc, [&](uint32_t d) {
      // src is the whole register, so its bits above the operand size are cut off here.
      uint32_t res = (d | src) & MASK<SZ>;
      set_logic_flags<SZ>(res);
      return res;
    });
    return pc;
  }
};
struct AndDnEa : Straight, EaFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    uint32_t src = s.r[reg_hi(op)];
    modify_ea<B, SZ, M>(reg_lo(op), pc, [&](uint32_t d) {
      uint32_t res = d & src & MASK<SZ>;
      set_logic_flags<SZ>(res);
      return res;
    });
    return pc;
  }
};
struct EorDnEa : Straight, EaFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    uint32_t src = s.r[reg_hi(op)];
    modify_ea<B, SZ, M>(reg_lo(op), pc, [&](uint32_t d) {
      uint32_t res = (d ^ src) & MASK<SZ>;
      set_logic_flags<SZ>(res);
      return res;
    });
    return pc;
  }
};

// Immediate operations: the immediate comes before the operand's extension words.
struct OriEa : Straight, ImmediateFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    // Fetching first leaves pc at the operand's own extension words. For a word operation on
    // (d16,An) at 0x1000, the immediate is at 0x1002, the displacement at 0x1004, and 0x1006 is
    // returned.
    uint32_t imm = fetch_imm<B, SZ>(pc);
    modify_ea<B, SZ, M>(reg_lo(op), pc, [&](uint32_t d) {
      // No mask is needed: d and imm are both zero-extended to the operand size.
      uint32_t res = d | imm;
      set_logic_flags<SZ>(res);
      return res;
    });
    return pc;
  }
};
struct AndiEa : Straight, ImmediateFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    uint32_t imm = fetch_imm<B, SZ>(pc);
    modify_ea<B, SZ, M>(reg_lo(op), pc, [&](uint32_t d) {
      uint32_t res = d & imm;
      set_logic_flags<SZ>(res);
      return res;
    });
    return pc;
  }
};
struct EoriEa : Straight, ImmediateFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    uint32_t imm = fetch_imm<B, SZ>(pc);
    modify_ea<B, SZ, M>(reg_lo(op), pc, [&](uint32_t d) {
      uint32_t res = d ^ imm;
      set_logic_flags<SZ>(res);
      return res;
    });
    return pc;
  }
};

// Single-operand operations.
struct ClrEa : Straight, EaFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    // The operand is written without being read first, unlike in the modify_ea bodies.
    write_ea<B, SZ, M>(reg_lo(op), pc, 0);
    set_nz<SZ>(0);
    s.v = s.c = 0;
    return pc;
  }
};
struct NotEa : Straight, EaFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    modify_ea<B, SZ, M>(reg_lo(op), pc, [](uint32_t d) {
      // Inverting a zero-extended value sets the bits above the operand size, hence the mask: byte
      // 0x0F becomes 0xFFFFFFF0, then 0xF0.
      uint32_t res = ~d & MASK<SZ>;
      set_logic_flags<SZ>(res);
      return res;
    });
    return pc;
  }
};
struct TstEa : Straight, EaFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    // Nothing is written back, but an (An)+ or -(An) operand still updates its address register.
    set_logic_flags<SZ>(read_ea<B, SZ, M>(reg_lo(op), pc));
    return pc;
  }
};
struct TasEa : Straight {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    modify_ea<B, 1, M>(reg_lo(op), pc, [](uint32_t d) {
      // The flags come from the old byte, before bit 7 is set: an operand of 0 gives Z set and N
      // clear, and 0x80 is stored.
      set_logic_flags<1>(d);
      return d | 0x80;
    });
    return pc;
  }
};

}  // namespace

template <class B> void logical_patterns(std::vector<Pattern>& v) {
  sized<B, OriEa, DATA_ALT, DATA_ALT>(v, 0xFF00, 0x0000);
  sized<B, AndiEa, DATA_ALT, DATA_ALT>(v, 0xFF00, 0x0200);
  sized<B, EoriEa, DATA_ALT, DATA_ALT>(v, 0xFF00, 0x0A00);
  sized<B, ClrEa, DATA_ALT, DATA_ALT>(v, 0xFF00, 0x4200);
  sized<B, NotEa, DATA_ALT, DATA_ALT>(v, 0xFF00, 0x4600);
  sized<B, TstEa, DATA_NO_IMM | (1u << EA_IMM), ALL>(v, 0xFF00, 0x4A00);
  // TAS occupies the TST encodings whose size bits 7-6 are both set, so it is registered for bytes
  // alone.
  v.push_back(ea(0xFFC0, 0x4AC0, modes<B, TasEa, 1, DATA_ALT, 8>()));
  sized<B, OrEaDn, DATA, DATA>(v, 0xF100, 0x8000);
  // Bit 8 set means Dn is the source. Register modes are left out because these encodings belong
  // to SBCD, PACK and UNPK.
  sized<B, OrDnEa, MEM_ALT, MEM_ALT>(v, 0xF100, 0x8100);
  // EOR has no "<ea>,Dn" form, so this pattern also covers a data register destination.
  sized<B, EorDnEa, DATA_ALT, DATA_ALT>(v, 0xF100, 0xB100);
  sized<B, AndEaDn, DATA, DATA>(v, 0xF100, 0xC000);
  // With register modes these encodings are ABCD and EXG.
  sized<B, AndDnEa, MEM_ALT, MEM_ALT>(v, 0xF100, 0xC100);
}
template void logical_patterns<DirectBus>(std::vector<Pattern>& v);
template void logical_patterns<CallbackBus>(std::vector<Pattern>& v);
