// System control: the status register and its immediates, MOVE USP, MOVEC, MOVES, RTE, STOP, RESET,
// TRAP, TRAPcc, TRAPV, ILLEGAL and the A-line and F-line words.
#include "decode_patterns.h"

namespace {

M68kCpu& s = g_cpu;

// `start` is the address of the instruction, which the handlers check before they read past its
// opcode word (pc - 2).
uint32_t privilege_violation(uint32_t start) { return exception_at_instruction(VEC_PRIVILEGE, start); }

// Status register moves.
struct MoveFromSr {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    if (!supervisor()) return privilege_violation(pc - 2);
    write_ea<B, 2, M>(reg_lo(op), pc, get_sr());
    return pc;
  }
};
struct MoveFromCcr : Straight {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    write_ea<B, 2, M>(reg_lo(op), pc, get_ccr());
    return pc;
  }
};
struct MoveToCcr : Straight {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    set_ccr(read_ea<B, 2, M>(reg_lo(op), pc));
    return pc;
  }
};
struct MoveToSr {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    if (!supervisor()) return privilege_violation(pc - 2);
    set_sr(read_ea<B, 2, M>(reg_lo(op), pc));
    return pc;
  }
};

// MOVES (privileged): address spaces are not distinguished, so it moves like MOVE.
struct MovesEa {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    if (!supervisor()) return privilege_violation(pc - 2);
    uint32_t ext = fetch16<B>(pc);
    unsigned rn = ext >> 12;
    uint32_t ad = ea_addr<B, SZ, M>(reg_lo(op), pc);
    if (ext & 0x800) {
      wr<B, SZ>(ad, s.r[rn]);
    } else {
      uint32_t v = rd<B, SZ>(ad);
      if (rn >= 8) s.r[rn] = sext<SZ>(v);
      else set_dreg<SZ>(rn, v);
    }
    return pc;
  }
};

uint32_t op_trapcc(uint32_t op, uint32_t pc) {
  const uint32_t start = pc - 2;
  switch (op & 7) {
    case 2: pc += 2; break;
    case 3: pc += 4; break;
    default: break;
  }
  if (test_cc(op >> 8)) return take_exception(VEC_TRAPV, pc, 2, start);
  return pc;
}
uint32_t op_trap(uint32_t op, uint32_t pc) { return take_exception(VEC_TRAP_0 + (op & 15), pc); }
uint32_t op_trapv(uint32_t, uint32_t pc) {
  if (s.v) return take_exception(VEC_TRAPV, pc, 2, pc - 2);
  return pc;
}
uint32_t op_reset(uint32_t, uint32_t pc) {
  if (!supervisor()) return privilege_violation(pc - 2);
  return pc;
}
// STOP loads SR and ends the slice; nothing interrupts this CPU, so execution resumes after the STOP
// at the next slice instead of waiting forever.
template <class B> uint32_t op_stop(uint32_t, uint32_t pc) {
  if (!supervisor()) return privilege_violation(pc - 2);
  set_sr(fetch16<B>(pc));
  s.stopped = 1;
  g_slice_end_requested = true;
  g_chain_window = {};
  return pc;
}
// RTE reads the frame at the active stack pointer: SR, PC and the format word. Format 1 (throwaway)
// loads its SR and continues with the frame on the stack that SR selects.
template <class B> uint32_t op_rte(uint32_t, uint32_t next) {
  const uint32_t start = next - 2;
  if (!supervisor()) return privilege_violation(start);
  for (;;) {
    uint32_t sp = s.r[15];
    uint32_t sr = B::rd16(sp);
    uint32_t pc = B::rd32(sp + 2);
    unsigned format = B::rd16(sp + 6) >> 12;
    uint32_t size;
    switch (format) {
      case 0: case 1: size = 8; break;
      case 2: size = 12; break;
      case 9: size = 20; break;
      case 0xA: size = 32; break;
      case 0xB: size = 92; break;
      default: return take_exception(VEC_FORMAT, start);
    }
    s.r[15] = sp + size;
    set_sr(sr);
    if (format == 1 && (s.sys & SR_S)) continue;
    return pc;
  }
}

uint32_t op_move_to_usp(uint32_t op, uint32_t pc) {
  if (!supervisor()) return privilege_violation(pc - 2);
  s.usp = s.r[8 + reg_lo(op)];
  return pc;
}
uint32_t op_move_from_usp(uint32_t op, uint32_t pc) {
  if (!supervisor()) return privilege_violation(pc - 2);
  s.r[8 + reg_lo(op)] = s.usp;
  return pc;
}

// MOVEC: the control register in the extension word's low 12 bits.
uint32_t* control_reg(uint32_t code) {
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
template <class B> uint32_t op_movec(uint32_t op, uint32_t pc) {
  const uint32_t start = pc - 2;
  if (!supervisor()) return privilege_violation(start);
  uint32_t ext = fetch16<B>(pc);
  uint32_t* cr = control_reg(ext & 0xFFF);
  if (!cr) return exception_at_instruction(VEC_ILLEGAL, start);
  if (op & 1) {
    uint32_t v = s.r[ext >> 12];
    switch (ext & 0xFFF) {
      case 0x000: case 0x001: v &= 7; break;
      case 0x002: v &= 0x3; break;  // clear-cache bits are write-only and read as zero
      default: break;
    }
    *cr = v;
  } else {
    s.r[ext >> 12] = *cr;
  }
  return pc;
}


// Status register immediates.
template <class B> uint32_t op_ori_ccr(uint32_t, uint32_t pc) {
  set_ccr(get_ccr() | fetch16<B>(pc));
  return pc;
}
template <class B> uint32_t op_andi_ccr(uint32_t, uint32_t pc) {
  set_ccr(get_ccr() & fetch16<B>(pc));
  return pc;
}
template <class B> uint32_t op_eori_ccr(uint32_t, uint32_t pc) {
  set_ccr(get_ccr() ^ fetch16<B>(pc));
  return pc;
}
template <class B> uint32_t op_ori_sr(uint32_t, uint32_t pc) {
  if (!supervisor()) return privilege_violation(pc - 2);
  set_sr(get_sr() | fetch16<B>(pc));
  return pc;
}
template <class B> uint32_t op_andi_sr(uint32_t, uint32_t pc) {
  if (!supervisor()) return privilege_violation(pc - 2);
  set_sr(get_sr() & fetch16<B>(pc));
  return pc;
}
template <class B> uint32_t op_eori_sr(uint32_t, uint32_t pc) {
  if (!supervisor()) return privilege_violation(pc - 2);
  set_sr(get_sr() ^ fetch16<B>(pc));
  return pc;
}

}  // namespace

// Illegal words and the unimplemented A-line and F-line instructions; the decode table's default entries.
uint32_t op_illegal(uint32_t, uint32_t pc) { return exception_at_instruction(VEC_ILLEGAL, pc - 2); }
uint32_t op_line_a(uint32_t, uint32_t pc) { return exception_at_instruction(VEC_LINE_A, pc - 2); }
uint32_t op_line_f(uint32_t, uint32_t pc) { return exception_at_instruction(VEC_LINE_F, pc - 2); }

template <class B> void system_control_patterns(std::vector<Pattern>& v) {
  v.push_back(fixed(0xFFFF, 0x003C, threaded<B, op_ori_ccr<B>, 8>));
  v.push_back(fixed(0xFFFF, 0x007C, threaded<B, op_ori_sr<B>, 8>));
  v.push_back(fixed(0xFFFF, 0x023C, threaded<B, op_andi_ccr<B>, 8>));
  v.push_back(fixed(0xFFFF, 0x027C, threaded<B, op_andi_sr<B>, 8>));
  v.push_back(fixed(0xFFFF, 0x0A3C, threaded<B, op_eori_ccr<B>, 8>));
  v.push_back(fixed(0xFFFF, 0x0A7C, threaded<B, op_eori_sr<B>, 8>));
  sized<B, MovesEa, MEM_ALT, MEM_ALT>(v, 0xFF00, 0x0E00);
  v.push_back(ea(0xFFC0, 0x40C0, modes<B, MoveFromSr, 2, DATA_ALT>()));
  v.push_back(ea(0xFFC0, 0x42C0, modes<B, MoveFromCcr, 2, DATA_ALT>()));
  v.push_back(ea(0xFFC0, 0x44C0, modes<B, MoveToCcr, 2, DATA, 8>()));
  v.push_back(ea(0xFFC0, 0x46C0, modes<B, MoveToSr, 2, DATA, 8>()));
  v.push_back(fixed(0xFFF8, 0x4848, threaded<B, op_illegal>));  // BKPT: no debugger hardware
  v.push_back(fixed(0xFFFF, 0x4AFC, threaded<B, op_illegal>));
  v.push_back(fixed(0xFFF0, 0x4E40, threaded<B, op_trap, 20>));
  v.push_back(fixed(0xFFF8, 0x4E60, threaded<B, op_move_to_usp>));
  v.push_back(fixed(0xFFF8, 0x4E68, threaded<B, op_move_from_usp>));
  v.push_back(fixed(0xFFFF, 0x4E70, threaded<B, op_reset>));
  v.push_back(fixed(0xFFFF, 0x4E72, threaded<B, op_stop<B>>));
  v.push_back(fixed(0xFFFF, 0x4E73, threaded<B, op_rte<B>, 20>));
  v.push_back(fixed(0xFFFF, 0x4E76, threaded<B, op_trapv>));
  v.push_back(fixed(0xFFFE, 0x4E7A, threaded<B, op_movec<B>, 8>));
  v.push_back(fixed(0xF0FF, 0x50FA, threaded<B, op_trapcc>));
  v.push_back(fixed(0xF0FF, 0x50FB, threaded<B, op_trapcc>));
  v.push_back(fixed(0xF0FF, 0x50FC, threaded<B, op_trapcc>));
}
template void system_control_patterns<DirectBus>(std::vector<Pattern>& v);
template void system_control_patterns<CallbackBus>(std::vector<Pattern>& v);
