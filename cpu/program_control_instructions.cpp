// Program control: Bcc, BRA, BSR, DBcc, Scc, JMP, JSR, RTS, RTR, RTD and NOP.
#include <array>
#include <utility>

#include "decode_patterns.h"

namespace {

M68kCpu& s = g_cpu;

struct SccEa : Straight {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    write_ea<B, 1, M>(reg_lo(op), pc, test_cc(op >> 8) ? 0xFF : 0);
    return pc;
  }
};

// Jumps.
struct JmpEa {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    return ea_addr<B, 4, M>(reg_lo(op), pc);
  }
};
struct JsrEa {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    uint32_t target = ea_addr<B, 4, M>(reg_lo(op), pc);
    push32<B>(pc);
    return target;
  }
};

template <class B> uint32_t op_bra(uint32_t op, uint32_t pc) {
  uint32_t base = pc;
  uint32_t disp = op & 0xFF;
  if (disp == 0) disp = sext<2>(fetch16<B>(pc));
  else if (disp == 0xFF) disp = fetch32<B>(pc);
  else disp = sext<1>(disp);
  return base + disp;
}
template <class B> uint32_t op_bsr(uint32_t op, uint32_t pc) {
  uint32_t base = pc;
  uint32_t disp = op & 0xFF;
  if (disp == 0) disp = sext<2>(fetch16<B>(pc));
  else if (disp == 0xFF) disp = fetch32<B>(pc);
  else disp = sext<1>(disp);
  push32<B>(pc);
  return base + disp;
}
// Bcc and DBcc are the hottest control flow: one instantiation per condition.
template <class B, unsigned CC> uint32_t op_bcc(uint32_t op, uint32_t pc) {
  uint32_t base = pc;
  uint32_t disp = op & 0xFF;
  if (disp == 0) disp = sext<2>(fetch16<B>(pc));
  else if (disp == 0xFF) disp = fetch32<B>(pc);
  else disp = sext<1>(disp);
  if (test_cc(CC)) pc = base + disp;
  return pc;
}
template <class B, unsigned CC> uint32_t op_dbcc(uint32_t op, uint32_t pc) {
  if (test_cc(CC)) {
    pc += 2;
    return pc;
  }
  uint32_t base = pc;
  uint32_t& d = s.r[reg_lo(op)];
  uint32_t cnt = (d - 1) & 0xFFFF;
  d = (d & 0xFFFF0000u) | cnt;
  if (cnt != 0xFFFF) pc = base + sext<2>(read_code16<B>(base));
  else pc = base + 2;
  return pc;
}
uint32_t op_nop(uint32_t, uint32_t pc) { return pc; }
template <class B> uint32_t op_rts(uint32_t, uint32_t) { return pop32<B>(); }
template <class B> uint32_t op_rtr(uint32_t, uint32_t) {
  set_ccr(pop16<B>());
  return pop32<B>();
}
template <class B> uint32_t op_rtd(uint32_t, uint32_t pc) {
  uint32_t disp = sext<2>(fetch16<B>(pc));
  pc = pop32<B>();
  s.r[15] += disp;
  return pc;
}


template <class B, unsigned... C>
constexpr std::array<M68kHandler, 16> bcc_handlers(std::integer_sequence<unsigned, C...>) {
  return {&threaded<B, op_bcc<B, C>, 10>...};
}
template <class B, unsigned... C>
constexpr std::array<M68kHandler, 16> dbcc_handlers(std::integer_sequence<unsigned, C...>) {
  return {&threaded<B, op_dbcc<B, C>, 10>...};
}

}  // namespace

template <class B> void program_control_patterns(std::vector<Pattern>& v) {
  constexpr auto BCC = bcc_handlers<B>(std::make_integer_sequence<unsigned, 16>{});
  constexpr auto DBCC = dbcc_handlers<B>(std::make_integer_sequence<unsigned, 16>{});
  v.push_back(fixed(0xFFFF, 0x4E71, threaded<B, op_nop, 4, Flow::STRAIGHT>));
  v.push_back(fixed(0xFFFF, 0x4E74, threaded<B, op_rtd<B>, 16>));
  v.push_back(fixed(0xFFFF, 0x4E75, threaded<B, op_rts<B>, 12>));
  v.push_back(fixed(0xFFFF, 0x4E77, threaded<B, op_rtr<B>, 16>));
  v.push_back(ea(0xFFC0, 0x4E80, modes<B, JsrEa, 4, CTRL, 12>()));
  v.push_back(ea(0xFFC0, 0x4EC0, modes<B, JmpEa, 4, CTRL, 8>()));
  v.push_back(ea(0xF0C0, 0x50C0, modes<B, SccEa, 1, DATA_ALT>()));
  for (uint16_t cc = 0; cc < 16; ++cc) v.push_back(fixed(0xFFF8, uint16_t(0x50C8 | cc << 8), DBCC[cc]));
  for (uint16_t cc = 0; cc < 16; ++cc) v.push_back(fixed(0xFF00, uint16_t(0x6000 | cc << 8), BCC[cc]));
  v.push_back(fixed(0xFF00, 0x6000, threaded<B, op_bra<B>, 10>));
  v.push_back(fixed(0xFF00, 0x6100, threaded<B, op_bsr<B>, 18>));
}
template void program_control_patterns<DirectBus>(std::vector<Pattern>& v);
template void program_control_patterns<CallbackBus>(std::vector<Pattern>& v);
