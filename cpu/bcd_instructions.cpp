// Binary-coded decimal instructions: ABCD, SBCD, NBCD, and PACK and UNPK of the 68020.
#include "decode_patterns.h"

namespace {

// Adds, subtracts, negates, packs and unpacks decimal digits held two to a byte. ABCD goes through
// bcd_add, SBCD and NBCD through bcd_sub; both take in X and leave the new decimal carry or borrow
// in X and C, so a long number is worked byte by byte from its low end.
M68kCpu& s = g_cpu;

// BCD arithmetic on bytes. The correction is derived from the binary result's nibble carries, which
// also gives the family's results for non-BCD digits.
uint32_t bcd_add(uint32_t d, uint32_t src) {
  // $19 + $28 is $41 in binary with a carry out of bit 3, so fix is 8 - 2 = 6 and the result $47.
  // $55 + $46 is $9B without carries, but both digits need adjusting: fix $66 gives $01 with C
  // set, meaning 101.
  uint32_t bin = (d + src + s.x) & 0xFF;
  uint32_t carries = ((d & src) | (~bin & (d | src))) & 0x88;        // binary carries out of bits 3, 7
  uint32_t decimal = (((bin + 0x66) ^ bin) & 0x110) >> 1;            // digits above 9
  uint32_t fix = (carries | decimal) - ((carries | decimal) >> 2);   // $06, $60 or $66
  uint32_t res = (bin + fix) & 0xFF;
  // The decimal carry comes from the binary sum or from the correction wrapping past $FF.
  s.c = s.x = ((carries | (bin & ~res)) >> 7) & 1;
  s.v = ((~bin & res) >> 7) & 1;
  set_nz_z_only_cleared<1>(res);
  return res;
}
uint32_t bcd_sub(uint32_t d, uint32_t src) {
  // $42 - $15 is $2D with a borrow into the low digit; taking off 6 gives $27. Valid digits that
  // did not borrow cannot exceed 9, so no second test is needed.
  uint32_t bin = (d - src - s.x) & 0xFF;
  uint32_t borrows = ((~d & src) | (bin & ~(d ^ src))) & 0x88;      // binary borrows into bits 3, 7
  uint32_t fix = borrows - (borrows >> 2);
  uint32_t res = (bin - fix) & 0xFF;
  s.c = s.x = ((borrows | (~bin & res)) >> 7) & 1;
  s.v = ((bin & ~res) >> 7) & 1;
  set_nz_z_only_cleared<1>(res);
  return res;
}
struct NbcdEa : Straight {
  template <class B, int SZ, int M> static uint32_t run(uint32_t op, uint32_t pc) {
    // With X clear, $01 becomes $99 and sets X and C.
    modify_ea<B, 1, M>(reg_lo(op), pc, [](uint32_t d) { return bcd_sub(0, d); });
    return pc;
  }
};

template <class B> uint32_t op_abcd(uint32_t op, uint32_t pc) {
  uint32_t src, dst, ad = 0;
  pair_operands<B, 1>(op, src, dst, ad);
  pair_store<B, 1>(op, ad, bcd_add(dst, src));
  return pc;
}
template <class B> uint32_t op_sbcd(uint32_t op, uint32_t pc) {
  uint32_t src, dst, ad = 0;
  pair_operands<B, 1>(op, src, dst, ad);
  pair_store<B, 1>(op, ad, bcd_sub(dst, src));
  return pc;
}

// PACK / UNPK (68020): no condition codes change.
template <class B> uint32_t op_pack(uint32_t op, uint32_t pc) {
  uint32_t adj = fetch16<B>(pc);
  if (op & 8) {
    // Reading downwards meets the low digit's byte first. The bytes $34 $32 with adjustment 0 form
    // $3432 and pack to $42.
    uint32_t lo = B::rd8(ea_addr<B, 1, EA_PD>(reg_lo(op), pc));
    uint32_t hi = B::rd8(ea_addr<B, 1, EA_PD>(reg_lo(op), pc));
    uint32_t v = ((hi << 8) | lo) + adj;
    B::wr8(ea_addr<B, 1, EA_PD>(reg_hi(op), pc), ((v >> 4) & 0xF0) | (v & 0x0F));
  } else {
    uint32_t v = s.r[reg_lo(op)] + adj;
    set_dreg<1>(reg_hi(op), ((v >> 4) & 0xF0) | (v & 0x0F));
  }
  return pc;
}
template <class B> uint32_t op_unpk(uint32_t op, uint32_t pc) {
  uint32_t adj = fetch16<B>(pc);
  if (op & 8) {
    uint32_t b = B::rd8(ea_addr<B, 1, EA_PD>(reg_lo(op), pc));
    // The reverse of PACK: $42 spreads to $0402, and an adjustment of $3030 makes it $3432. The
    // low byte is then stored first, at the higher address.
    uint32_t v = (((b << 4) & 0x0F00) | (b & 0x0F)) + adj;
    B::wr8(ea_addr<B, 1, EA_PD>(reg_hi(op), pc), v);
    B::wr8(ea_addr<B, 1, EA_PD>(reg_hi(op), pc), v >> 8);
  } else {
    uint32_t b = s.r[reg_lo(op)];
    uint32_t v = (((b << 4) & 0x0F00) | (b & 0x0F)) + adj;
    set_dreg<2>(reg_hi(op), v);
  }
  return pc;
}

}  // namespace

template <class B> void bcd_patterns(std::vector<Pattern>& v) {
  v.push_back(ea(0xFFC0, 0x4800, modes<B, NbcdEa, 1, DATA_ALT, 6>()));
  v.push_back(fixed(0xF1F0, 0x8100, threaded<B, op_sbcd<B>, 6, Flow::STRAIGHT>));
  v.push_back(fixed(0xF1F0, 0x8140, threaded<B, op_pack<B>, 6, Flow::STRAIGHT>));
  v.push_back(fixed(0xF1F0, 0x8180, threaded<B, op_unpk<B>, 8, Flow::STRAIGHT>));
  v.push_back(fixed(0xF1F0, 0xC100, threaded<B, op_abcd<B>, 6, Flow::STRAIGHT>));
}
template void bcd_patterns<DirectBus>(std::vector<Pattern>& v);
template void bcd_patterns<CallbackBus>(std::vector<Pattern>& v);
