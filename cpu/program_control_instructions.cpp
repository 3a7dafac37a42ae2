// Program control: Bcc, BRA, BSR, DBcc, Scc, JMP, JSR, RTS, RTR, RTD and NOP.
#include <array>
#include <utility>

#include "decode_patterns.h"

namespace {

M68kCpu& s = g_cpu;

// pc enters just past the opcode word, and the returned value is where execution goes on; the
// other handlers here share that contract.
struct SccEa : Straight, EaFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    write_ea<B, 1, M>(reg_lo(op), pc, test_cc(op >> 8) ? 0xFF : 0);
    return pc;
  }
};

// Jumps.
struct JmpEa : EaFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    return ea_addr<B, 4, M>(reg_lo(op), pc);
  }
};
struct JsrEa : EaFirst {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    // The target must be formed before the push: an address based on A7 would otherwise come out 4
    // too low.
    uint32_t target = ea_addr<B, 4, M>(reg_lo(op), pc);
    push32<B>(pc);
    return target;
  }
};

// The displacement of BRA, BSR and Bcc, in bytes: 1 in the opcode's low byte, 2 or 4 in the extension
// words (low byte $00 or $FF), each with its own table entries. `pc` moves past the extension words.
template <class B, int DISP> [[gnu::always_inline]] inline uint32_t displacement(uint32_t op, uint32_t& pc) {
  // The sign-extended value is unsigned, so backward branches work by wraparound: at $1000, $60FE
  // gives $1002 + $FFFFFFFE = $1000.
  if constexpr (DISP == 1) return sext<1>(op);
  else if constexpr (DISP == 2) return sext<2>(fetch16<B>(pc));
  else return fetch32<B>(pc);
}
template <class B, int DISP> uint32_t op_bra(uint32_t op, uint32_t pc) {
  uint32_t base = pc;
  return base + displacement<B, DISP>(op, pc);
}
template <class B, int DISP> uint32_t op_bsr(uint32_t op, uint32_t pc) {
  uint32_t base = pc;
  uint32_t disp = displacement<B, DISP>(op, pc);
  // pc is now past any extension words, so it is the return address, while the branch counts from
  // base. A word BSR at $1000 with displacement $10 pushes $1004 and goes to $1012.
  push32<B>(pc);
  return base + disp;
}
// Bcc and DBcc are the hottest control flow: one instantiation per condition.
template <class B, unsigned CC, int DISP> uint32_t op_bcc(uint32_t op, uint32_t pc) {
  uint32_t base = pc;
  uint32_t disp = displacement<B, DISP>(op, pc);
  if (test_cc(CC)) pc = base + disp;
  return pc;
}
template <class B, unsigned CC> uint32_t op_dbcc(uint32_t op, uint32_t pc) {
  if (test_cc(CC)) {
    pc += 2;
    return pc;
  }
  // The low word counts down; at 0 it becomes $FFFF and the loop ends.
  uint32_t& d = s.r[reg_lo(op)];
  if ((d & 0xFFFF) == 0) {
    // $00050000 becomes $0005FFFF: the upper word is kept. A counter that starts at 2 branches
    // back twice and falls through on the third pass.
    d |= 0xFFFF;
    return pc + 2;
  }
  d -= 1;
  // The target counts from the displacement word itself, so pc must still point at it here.
  return pc + sext<2>(read_code16<B>(pc));
}
uint32_t op_nop(uint32_t, uint32_t pc) { return pc; }
template <class B> uint32_t op_rts(uint32_t, uint32_t) { return pop32<B>(); }
template <class B> uint32_t op_rtr(uint32_t, uint32_t) {
  // The CCR word lies on top of the return address, so it has to be popped first.
  set_ccr(pop16<B>());
  return pop32<B>();
}
template <class B> uint32_t op_rtd(uint32_t, uint32_t pc) {
  // Fetched while pc still points into the instruction, since the pop replaces pc. With A7 at
  // $2000, RTD #8 pops to $2004 and then adds 8, leaving $200C.
  uint32_t disp = sext<2>(fetch16<B>(pc));
  pc = pop32<B>();
  s.r[15] += disp;
  return pc;
}


template <class B, int DISP, unsigned... C>
constexpr std::array<M68kHandler, 16> bcc_handlers(std::integer_sequence<unsigned, C...>) {
  return {&threaded<B, op_bcc<B, C, DISP>, 10>...};
}
template <class B, unsigned... C>
constexpr std::array<M68kHandler, 16> dbcc_handlers(std::integer_sequence<unsigned, C...>) {
  return {&threaded<B, op_dbcc<B, C>, 10>...};
}

}  // namespace

template <class B> void program_control_patterns(std::vector<Pattern>& v) {
  constexpr auto BCC_B = bcc_handlers<B, 1>(std::make_integer_sequence<unsigned, 16>{});
  constexpr auto BCC_W = bcc_handlers<B, 2>(std::make_integer_sequence<unsigned, 16>{});
  constexpr auto BCC_L = bcc_handlers<B, 4>(std::make_integer_sequence<unsigned, 16>{});
  constexpr auto DBCC = dbcc_handlers<B>(std::make_integer_sequence<unsigned, 16>{});
  v.push_back(fixed(0xFFFF, 0x4E71, threaded<B, op_nop, 4, Flow::STRAIGHT>));
  v.push_back(fixed(0xFFFF, 0x4E74, threaded<B, op_rtd<B>, 16>));
  v.push_back(fixed(0xFFFF, 0x4E75, threaded<B, op_rts<B>, 12>));
  v.push_back(fixed(0xFFFF, 0x4E77, threaded<B, op_rtr<B>, 16>));
  v.push_back(ea(0xFFC0, 0x4E80, modes<B, JsrEa, 4, CTRL, 12>()));
  v.push_back(ea(0xFFC0, 0x4EC0, modes<B, JmpEa, 4, CTRL, 8>()));
  v.push_back(ea(0xF0C0, 0x50C0, modes<B, SccEa, 1, DATA_ALT>()));
  for (uint16_t cc = 0; cc < 16; ++cc) v.push_back(fixed(0xFFF8, uint16_t(0x50C8 | cc << 8), DBCC[cc]));
  // Codes 0 and 1 are left out because $60xx and $61xx are BRA and BSR, added below.
  for (uint16_t cc = 2; cc < 16; ++cc) {
    // This mask also matches low bytes $00 and $FF, so the two exact patterns that follow must win
    // over it for those words.
    v.push_back(fixed(0xFF00, uint16_t(0x6000 | cc << 8), BCC_B[cc]));
    v.push_back(fixed(0xFFFF, uint16_t(0x6000 | cc << 8), BCC_W[cc]));
    v.push_back(fixed(0xFFFF, uint16_t(0x60FF | cc << 8), BCC_L[cc]));
  }
  v.push_back(fixed(0xFF00, 0x6000, threaded<B, op_bra<B, 1>, 10>));
  v.push_back(fixed(0xFFFF, 0x6000, threaded<B, op_bra<B, 2>, 10>));
  v.push_back(fixed(0xFFFF, 0x60FF, threaded<B, op_bra<B, 4>, 10>));
  v.push_back(fixed(0xFF00, 0x6100, threaded<B, op_bsr<B, 1>, 18>));
  v.push_back(fixed(0xFFFF, 0x6100, threaded<B, op_bsr<B, 2>, 18>));
  v.push_back(fixed(0xFFFF, 0x61FF, threaded<B, op_bsr<B, 4>, 18>));
}
// The template is defined in this .cpp, so each bus type needs its explicit instantiation here to
// link.
template void program_control_patterns<DirectBus>(std::vector<Pattern>& v);
template void program_control_patterns<CallbackBus>(std::vector<Pattern>& v);
