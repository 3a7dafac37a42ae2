// What the instruction-family files share: the opcode's operand fields, condition-code arithmetic,
// the register/memory pair operands, and the patterns that fill the 65,536-entry decode table.
//
// Handlers that take an effective address are templates over the bus B, the operand size SZ (1, 2,
// 4 bytes) and the addressing mode M (see m68k_state.h), so each opcode runs code specialised for its
// shape; such a handler is a struct with a static member template `run<B, SZ, M>(op)`. Each family
// file lists its opcodes in its `..._patterns<B>` function; decode_table.cpp builds the table.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "m68k_state.h"

// ---- operand fields ----

inline unsigned reg_lo(uint32_t op) { return op & 7; }
inline unsigned reg_hi(uint32_t op) { return (op >> 9) & 7; }
inline uint32_t quick_data(uint32_t op) { return ((op >> 9) & 7) ? (op >> 9) & 7 : 8; }

// ---- arithmetic with condition codes ----

template <int SZ>
using Unsigned = std::conditional_t<SZ == 1, uint8_t, std::conditional_t<SZ == 2, uint16_t, uint32_t>>;
template <int SZ> using Signed = std::make_signed_t<Unsigned<SZ>>;

// ADD, SUB and CMP take carry and overflow from the host's own add or subtract of the operand size.
// On x86-64 both come from one instruction; GCC's overflow built-ins would do the operation twice.
template <int SZ, bool SUB> [[gnu::always_inline]] inline uint32_t add_or_sub_nzvc(uint32_t d, uint32_t src) {
  Unsigned<SZ> res = Unsigned<SZ>(d);
  bool c, v;
#if defined(__x86_64__) && defined(__GCC_ASM_FLAG_OUTPUTS__)
  if constexpr (SUB) asm("sub %[s], %[r]" : [r] "+r"(res), "=@ccc"(c), "=@cco"(v) : [s] "r"(Unsigned<SZ>(src)));
  else asm("add %[s], %[r]" : [r] "+r"(res), "=@ccc"(c), "=@cco"(v) : [s] "r"(Unsigned<SZ>(src)));
#else
  Signed<SZ> ignored;
  if constexpr (SUB) {
    c = __builtin_sub_overflow(Unsigned<SZ>(d), Unsigned<SZ>(src), &res);
    v = __builtin_sub_overflow(Signed<SZ>(d), Signed<SZ>(src), &ignored);
  } else {
    c = __builtin_add_overflow(Unsigned<SZ>(d), Unsigned<SZ>(src), &res);
    v = __builtin_add_overflow(Signed<SZ>(d), Signed<SZ>(src), &ignored);
  }
#endif
  g_cpu.c = c;
  g_cpu.v = v;
  g_cpu.nz = uint32_t(int32_t(Signed<SZ>(res)));
  return res;
}
template <int SZ> [[gnu::always_inline]] inline uint32_t add_nzvc(uint32_t d, uint32_t src) {
  return add_or_sub_nzvc<SZ, false>(d, src);
}
template <int SZ> [[gnu::always_inline]] inline uint32_t sub_nzvc(uint32_t d, uint32_t src) {
  return add_or_sub_nzvc<SZ, true>(d, src);
}
template <int SZ> [[gnu::always_inline]] inline uint32_t add_flags(uint32_t d, uint32_t src) {
  uint32_t res = add_nzvc<SZ>(d, src);
  g_cpu.x = g_cpu.c;
  return res;
}
template <int SZ> [[gnu::always_inline]] inline uint32_t sub_flags(uint32_t d, uint32_t src) {
  uint32_t res = sub_nzvc<SZ>(d, src);
  g_cpu.x = g_cpu.c;
  return res;
}
template <int SZ> [[gnu::always_inline]] inline void cmp_flags(uint32_t d, uint32_t src) { sub_nzvc<SZ>(d, src); }

// ADDX, SUBX and NEGX: the X bit takes part, and Z is only ever cleared.
template <int SZ> inline uint32_t addx_flags(uint32_t d, uint32_t src) {
  uint64_t wide = uint64_t(d) + src + g_cpu.x;
  uint32_t res = uint32_t(wide) & MASK<SZ>;
  g_cpu.c = g_cpu.x = uint32_t(wide >> (SZ * 8)) & 1;
  g_cpu.v = ((res ^ d) & (res ^ src) & MSB<SZ>) != 0;
  set_nz_z_only_cleared<SZ>(res);
  return res;
}
template <int SZ> inline uint32_t subx_flags(uint32_t d, uint32_t src) {
  uint64_t wide = uint64_t(d) - src - g_cpu.x;
  uint32_t res = uint32_t(wide) & MASK<SZ>;
  g_cpu.c = g_cpu.x = uint32_t(wide >> (SZ * 8)) & 1;
  g_cpu.v = ((d ^ src) & (d ^ res) & MSB<SZ>) != 0;
  set_nz_z_only_cleared<SZ>(res);
  return res;
}

// Register/memory pair forms: ADDX, SUBX, ABCD, SBCD with Dy,Dx or -(Ay),-(Ax); CMPM (Ay)+,(Ax)+.
template <class B, int SZ> void pair_operands(uint32_t op, uint32_t& src, uint32_t& dst, uint32_t& dst_addr) {
  if (op & 8) {
    src = rd<B, SZ>(predecrement<SZ>(reg_lo(op)));
    dst_addr = predecrement<SZ>(reg_hi(op));
    dst = rd<B, SZ>(dst_addr);
  } else {
    src = g_cpu.r[reg_lo(op)] & MASK<SZ>;
    dst = g_cpu.r[reg_hi(op)] & MASK<SZ>;
  }
}
template <class B, int SZ> void pair_store(uint32_t op, uint32_t dst_addr, uint32_t v) {
  if (op & 8) wr<B, SZ>(dst_addr, v);
  else set_dreg<SZ>(reg_hi(op), v);
}

// ---- the decode table ----

// A table entry: the instruction body, its cost in cycles, then the dispatch of the next instruction,
// so that the host jumps from instruction to instruction without returning to the execution loop in
// between. The costs are a coarse model (no processor's timing): 4 cycles, more for memory operands
// and for the heavier instructions; they only decide how much code a slice runs.
//
// F says how the instruction leaves (see Flow); the dispatch after a STRAIGHT one is shorter.
template <class B, auto BODY, int COST, Flow F>
[[gnu::always_inline]] inline Next run_entry(uint32_t key, uint32_t pc, int32_t left) {
  if (key > 0xFFFF) __builtin_unreachable();  // a table index: the swap then needs no zero-extension
  const uint32_t op = is_direct<B> ? __builtin_bswap16(uint16_t(key)) : key;
  return continue_at<B, F, COST>(pc - 2, BODY(op, pc), left);
}
// Never inlined: brief_index_entry reaches it by a jump.
template <class B, auto BODY, int COST = 4, Flow F = Flow::ANY>
[[gnu::noinline]] Next threaded(uint32_t key, uint32_t pc, int32_t left) {
  return run_entry<B, BODY, COST, F>(key, pc, left);
}

// A direct table entry for an instruction with indexed operands whose extension words lie INDEX_AT
// bytes after the opcode word. When all of them are in the brief format, as compiled code has them, it
// runs BRIEF, the body compiled for DirectBriefBus; otherwise it jumps to the entry of FULL, which
// decodes both formats (a jump, so that this entry makes no call and saves no registers).
template <auto BRIEF, auto FULL, int COST, Flow F, int... INDEX_AT>
Next brief_index_entry(uint32_t key, uint32_t pc, int32_t left) {
  if (__builtin_expect(((DirectBus::code16(pc + INDEX_AT) & 0x100) | ...), 0))
    return threaded<DirectBus, FULL, COST, F>(key, pc, left);
  return run_entry<DirectBriefBus, BRIEF, COST, F>(key, pc, left);
}

// How many bytes of extension words an operand in `mode` of `sz` bytes has when its index is brief.
constexpr int brief_ext_bytes(int mode, int sz) {
  switch (mode) {
    case EA_DI: case EA_IX: case EA_AW: case EA_PCDI: case EA_PCIX: return 2;
    case EA_AL: return 4;
    case EA_IMM: return sz == 4 ? 4 : 2;
    default: return 0;
  }
}
constexpr bool indexed(int mode) { return mode == EA_IX || mode == EA_PCIX; }

// The base of the handler families whose every instruction is Flow::STRAIGHT.
struct Straight {};
template <class Op> constexpr Flow flow_of = std::is_base_of_v<Straight, Op> ? Flow::STRAIGHT : Flow::ANY;

// Bases of the handler families that say where their operand's extension words are: right after the
// opcode (EaFirst), or after an immediate of the operand size (ImmediateFirst). The direct table
// then checks an indexed operand's format before the body runs (see brief_index_entry).
struct EaFirst {};
struct ImmediateFirst {};
template <class Op, int SZ> constexpr int ea_ext_at() {
  if constexpr (std::is_base_of_v<EaFirst, Op>) return 0;
  else if constexpr (std::is_base_of_v<ImmediateFirst, Op>) return brief_ext_bytes(EA_IMM, SZ);
  else return -1;
}

constexpr int mem_cost(int mode) { return mode >= EA_AI ? 4 : 0; }

using Modes = std::array<M68kHandler, 12>;

// Addressing-mode sets, one bit per mode number.
constexpr unsigned ALL = 0xFFF;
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

// Memory operands add to the pattern's cost.
template <class B, class Op, int SZ, unsigned VALID, int COST, int M> constexpr M68kHandler pick() {
  constexpr int AT = ea_ext_at<Op, SZ>();
  if constexpr (!((VALID >> M) & 1))
    return nullptr;
  else if constexpr (std::is_same_v<B, DirectBus> && indexed(M) && AT >= 0)
    return &brief_index_entry<Op::template run<DirectBriefBus, SZ, M>, Op::template run<DirectBus, SZ, M>,
                              COST + mem_cost(M), flow_of<Op>, AT>;
  else
    return &threaded<B, Op::template run<B, SZ, M>, COST + mem_cost(M), flow_of<Op>>;
}
template <class B, class Op, int SZ, unsigned VALID, int COST, int... Ms>
constexpr Modes modes_of(std::integer_sequence<int, Ms...>) {
  return Modes{pick<B, Op, SZ, VALID, COST, Ms>()...};
}
template <class B, class Op, int SZ, unsigned VALID, int COST = 4> constexpr Modes modes() {
  return modes_of<B, Op, SZ, VALID, COST>(std::make_integer_sequence<int, 12>{});
}

struct Pattern {
  uint16_t mask, match;
  Modes handlers;   // per addressing mode of bits 5-0; a null entry leaves the opcode as it was
  M68kHandler plain;  // used instead when the low bits are not an effective address
};

inline Pattern ea(uint16_t mask, uint16_t match, const Modes& h) { return {mask, match, h, nullptr}; }
inline Pattern fixed(uint16_t mask, uint16_t match, M68kHandler f) { return {mask, match, {}, f}; }

// Size field 00/01/10 in bits 7-6 for the three instantiations of one family.
template <class B, class Op, unsigned VB, unsigned VWL>
void sized(std::vector<Pattern>& v, uint16_t mask, uint16_t match) {
  v.push_back(ea(mask | 0xC0, match | 0x00, modes<B, Op, 1, VB>()));
  v.push_back(ea(mask | 0xC0, match | 0x40, modes<B, Op, 2, VWL>()));
  v.push_back(ea(mask | 0xC0, match | 0x80, modes<B, Op, 4, VWL>()));
}

// The patterns of each instruction family, in the order they are applied (a later pattern replaces
// an earlier one on the opcodes both match).
template <class B> void arithmetic_patterns(std::vector<Pattern>& v);
template <class B> void logical_patterns(std::vector<Pattern>& v);
template <class B> void bcd_patterns(std::vector<Pattern>& v);
template <class B> void data_movement_patterns(std::vector<Pattern>& v);
template <class B> void shift_and_bit_patterns(std::vector<Pattern>& v);
template <class B> void program_control_patterns(std::vector<Pattern>& v);
template <class B> void system_control_patterns(std::vector<Pattern>& v);
// MOVE and MOVEA fill lines 1-3 directly: size, source and destination mode all specialised.
template <class B> void move_entries(M68kHandler* table);

// Illegal words and the A-line and F-line words: the table's entry for every opcode no pattern takes
// (decode_table.cpp wraps them).
uint32_t op_illegal(uint32_t op, uint32_t pc);
uint32_t op_line_a(uint32_t op, uint32_t pc);
uint32_t op_line_f(uint32_t op, uint32_t pc);
