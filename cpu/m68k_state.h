// Internal state of the 68020 core, its memory access and effective-address helpers.
// Shared by the execution loop (m68k.cpp) and the instruction handlers (*_instructions.cpp).
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "m68k.h"

// The complete CPU state. m68k_get_context copies this record byte for byte, so it holds no pointers.
struct M68kCpu {
  uint32_t r[16];        // D0-D7 then A0-A7; r[15] is the active stack pointer
  uint32_t pc;
  uint32_t ppc;          // address of the last instruction executed, current between chains
  uint32_t usp, isp, msp;  // inactive stack pointers; the active one lives in r[15]
  uint32_t sys;          // SR bits 15-8: T1 T0 S M 0 I2 I1 I0 (kept in place, low byte zero)
  // Condition codes. N and Z are kept as one value the flags are read from, so that an instruction
  // stores its result there instead of testing it: the result sign-extended from the operand size to
  // 32 bits (see set_nz). Z is set when its low 32 bits are zero, N when it is above 0x7FFFFFFF; N and
  // Z both set, which no result gives, is 2^32.
  // X, V and C are 0 or 1, bytes, so that the host's set-on-condition results are stored as they are.
  uint64_t nz;
  uint8_t x, v, c;
  uint32_t vbr, cacr, caar, sfc, dfc;
  uint32_t stopped;      // set by STOP; cleared when execution resumes
};

// Optional direct view of memory for the hot path (see m68k_set_fast_memory).
// The mask is kept 64 bits wide: a store to a 32-bit register or flag then cannot alias it, so the
// compiler keeps it in a register across a handler instead of reloading it after every store.
extern uint8_t* g_fast_base;
extern uint64_t g_fast_mask;
// The highest masked address at which a long word does not wrap (mask - 3), kept so that the test
// of a long-word access compares with it instead of computing it from the mask.
extern uint64_t g_fast_last_long;
// The host address of the block of memory's size that the running direct chain's code lies in, minus
// that block's first emulated address: code at emulated address a is at g_code_base + a.
extern uintptr_t g_code_base;
// How close to the end of its block a direct chain's instruction may not start: more than the
// longest instruction (22 bytes).
constexpr uint32_t CODE_MARGIN = 32;

// Instruction bodies get the opcode and the address after the opcode word, and return the address
// of the next instruction. The PC travels in registers from instruction to instruction: g_cpu.pc is
// current only outside them (in the hook and between runs).
//
// A decode-table entry runs one body and then, while the budget `left` lasts and the next PC stays
// inside g_chain_window, fetches the next opcode and jumps to its entry itself (see continue_at), so
// a run of instructions makes no round trip through the execution loop. It returns the PC and budget
// at which the chain stopped.
//
// The pair is packed in one integer (PC low, budget high): the compiler turns a call that returns a
// scalar into a jump, where one that returns a structure is kept as a call.
using Next = uint64_t;
inline Next next_of(uint32_t pc, int32_t left) { return (uint64_t(uint32_t(left)) << 32) | pc; }
inline uint32_t pc_of(Next n) { return uint32_t(n); }
inline int32_t left_of(Next n) { return int32_t(uint32_t(n >> 32)); }
using M68kHandler = Next (*)(uint32_t key, uint32_t pc, int32_t left);

// The CPU state and the two decode tables in one record, so that a handler reaches its registers and
// the table entry of the next instruction from one base address.
struct M68kCore {
  M68kCpu cpu;
  M68kHandler direct[0x10000];
  M68kHandler callbacks[0x10000];
};
extern M68kCore g_core;
inline M68kCpu& g_cpu = g_core.cpu;

constexpr uint32_t SR_S = 0x2000;
constexpr uint32_t SR_M = 0x1000;
constexpr uint32_t SR_T = 0xC000;
constexpr uint32_t SR_VALID = 0xF71F;  // bits that exist on a 68020

// Exception vectors.
enum : unsigned {
  VEC_ILLEGAL = 4, VEC_ZERO_DIVIDE = 5, VEC_CHK = 6, VEC_TRAPV = 7, VEC_PRIVILEGE = 8,
  VEC_LINE_A = 10, VEC_LINE_F = 11, VEC_FORMAT = 14, VEC_TRAP_0 = 32,
};

// ---- memory ----
// Two buses, chosen per m68k_execute: the handlers are compiled once for each, so the direct path
// has no test of the memory mode and no call on its common accesses.

// With the direct view, an access that does not wrap past the end of memory is one host load or
// store with a byte swap, inlined into the handler. One that wraps goes byte by byte, each byte
// address masked; it is inline too, because a call on any path would make every handler save and
// restore registers on its hot path.
struct DirectBus {
  [[gnu::always_inline]] static uint32_t rd8(uint32_t a) { return g_fast_base[a & g_fast_mask]; }
  [[gnu::always_inline]] static uint32_t rd16(uint32_t a) {
    const uint8_t* b = g_fast_base;
    const uint64_t k = g_fast_mask;
    uint64_t m = a & k;
    if (__builtin_expect(m >= k, 0)) return (uint32_t(b[m]) << 8) | b[(a + 1) & k];
    uint16_t v;
    std::memcpy(&v, b + m, 2);
    return __builtin_bswap16(v);
  }
  // The instruction stream. The execution loop starts a chain on this bus only at a PC whose
  // instruction lies whole inside one block of memory's size, at least CODE_MARGIN bytes below the
  // block's end, and the chain window keeps to that stretch (see run_slice). Every word of such an
  // instruction is then found from the block's base, without masking and without a wrap test; an
  // instruction anywhere else runs through the callbacks, which the direct view stands for.
  [[gnu::always_inline]] static uint32_t code16(uint32_t a) { return __builtin_bswap16(uint16_t(code16_unswapped(a))); }
  // The same word in the host's byte order, as the direct decode table is indexed.
  [[gnu::always_inline]] static uint32_t code16_unswapped(uint32_t a) {
    uint16_t v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(g_code_base + a), 2);
    return v;
  }
  [[gnu::always_inline]] static uint32_t code32(uint32_t a) {
    uint32_t v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(g_code_base + a), 4);
    return __builtin_bswap32(v);
  }
  [[gnu::always_inline]] static uint32_t rd32(uint32_t a) {
    const uint8_t* b = g_fast_base;
    const uint64_t k = g_fast_mask;
    uint64_t m = a & k;
    if (__builtin_expect(m > g_fast_last_long, 0))
      return (uint32_t(b[m]) << 24) | (uint32_t(b[(a + 1) & k]) << 16) | (uint32_t(b[(a + 2) & k]) << 8) |
             b[(a + 3) & k];
    uint32_t v;
    std::memcpy(&v, b + m, 4);
    return __builtin_bswap32(v);
  }
  [[gnu::always_inline]] static void wr8(uint32_t a, uint32_t v) { g_fast_base[a & g_fast_mask] = uint8_t(v); }
  [[gnu::always_inline]] static void wr16(uint32_t a, uint32_t v) {
    uint8_t* b = g_fast_base;
    const uint64_t k = g_fast_mask;
    uint64_t m = a & k;
    if (__builtin_expect(m >= k, 0)) {
      b[m] = uint8_t(v >> 8);
      b[(a + 1) & k] = uint8_t(v);
      return;
    }
    uint16_t w = __builtin_bswap16(uint16_t(v));
    std::memcpy(b + m, &w, 2);
  }
  [[gnu::always_inline]] static void wr32(uint32_t a, uint32_t v) {
    uint8_t* b = g_fast_base;
    const uint64_t k = g_fast_mask;
    uint64_t m = a & k;
    if (__builtin_expect(m > g_fast_last_long, 0)) {
      b[m] = uint8_t(v >> 24);
      b[(a + 1) & k] = uint8_t(v >> 16);
      b[(a + 2) & k] = uint8_t(v >> 8);
      b[(a + 3) & k] = uint8_t(v);
      return;
    }
    uint32_t w = __builtin_bswap32(v);
    std::memcpy(b + m, &w, 4);
  }
};

// The direct bus for an instruction whose indexed operands its table entry found in the brief
// format before it ran (see brief_index_entry): its handlers decode no full format, so they make no
// call and save no host registers for one.
struct DirectBriefBus : DirectBus {};
template <class B> constexpr bool is_direct = std::is_base_of_v<DirectBus, B>;

struct CallbackBus {
  static uint32_t rd8(uint32_t a) { return m68k_read_memory_8(a) & 0xFF; }
  static uint32_t rd16(uint32_t a) { return m68k_read_memory_16(a) & 0xFFFF; }
  static uint32_t rd32(uint32_t a) { return m68k_read_memory_32(a); }
  static void wr8(uint32_t a, uint32_t v) { m68k_write_memory_8(a, v & 0xFF); }
  static void wr16(uint32_t a, uint32_t v) { m68k_write_memory_16(a, v & 0xFFFF); }
  static void wr32(uint32_t a, uint32_t v) { m68k_write_memory_32(a, v); }
};

// Accesses outside the handlers (exceptions, reset, SR changes) pick the bus at run time.
inline uint32_t rd8(uint32_t a) { return g_fast_base ? DirectBus::rd8(a) : CallbackBus::rd8(a); }
inline uint32_t rd16(uint32_t a) { return g_fast_base ? DirectBus::rd16(a) : CallbackBus::rd16(a); }
inline uint32_t rd32(uint32_t a) { return g_fast_base ? DirectBus::rd32(a) : CallbackBus::rd32(a); }
inline void wr8(uint32_t a, uint32_t v) { g_fast_base ? DirectBus::wr8(a, v) : CallbackBus::wr8(a, v); }
inline void wr16(uint32_t a, uint32_t v) { g_fast_base ? DirectBus::wr16(a, v) : CallbackBus::wr16(a, v); }
inline void wr32(uint32_t a, uint32_t v) { g_fast_base ? DirectBus::wr32(a, v) : CallbackBus::wr32(a, v); }

template <class B, int SZ> [[gnu::always_inline]] inline uint32_t rd(uint32_t a) {
  if constexpr (SZ == 1) return B::rd8(a);
  else if constexpr (SZ == 2) return B::rd16(a);
  else return B::rd32(a);
}
template <class B, int SZ> [[gnu::always_inline]] inline void wr(uint32_t a, uint32_t v) {
  if constexpr (SZ == 1) B::wr8(a, v);
  else if constexpr (SZ == 2) B::wr16(a, v);
  else B::wr32(a, v);
}

// A word of the instruction stream.
template <class B> [[gnu::always_inline]] inline uint32_t read_code16(uint32_t a) {
  if constexpr (is_direct<B>) return DirectBus::code16(a);
  else return B::rd16(a);
}

// Extension words at `pc`, which moves past them.
template <class B> [[gnu::always_inline]] inline uint32_t fetch16(uint32_t& pc) {
  uint32_t v = read_code16<B>(pc);
  pc += 2;
  return v;
}
template <class B> [[gnu::always_inline]] inline uint32_t fetch32(uint32_t& pc) {
  uint32_t v;
  if constexpr (is_direct<B>) v = DirectBus::code32(pc);
  else v = B::rd32(pc);
  pc += 4;
  return v;
}

template <class B> [[gnu::always_inline]] inline void push16(uint32_t v) { g_cpu.r[15] -= 2; B::wr16(g_cpu.r[15], v); }
template <class B> [[gnu::always_inline]] inline void push32(uint32_t v) { g_cpu.r[15] -= 4; B::wr32(g_cpu.r[15], v); }
template <class B> [[gnu::always_inline]] inline uint32_t pop16() {
  uint32_t v = B::rd16(g_cpu.r[15]);
  g_cpu.r[15] += 2;
  return v;
}
template <class B> [[gnu::always_inline]] inline uint32_t pop32() {
  uint32_t v = B::rd32(g_cpu.r[15]);
  g_cpu.r[15] += 4;
  return v;
}

// ---- the chain of instructions ----

// The decode tables of the two buses. The direct bus's table is indexed by the opcode word in the
// host's byte order, as it is loaded from memory, so that the dispatch does not swap it; its entries
// swap it for the instruction body (see threaded), which often folds into the body's field shifts.
// The callbacks' table is indexed by the opcode itself.
inline M68kHandler (&g_handlers_direct)[0x10000] = g_core.direct;
inline M68kHandler (&g_handlers_callbacks)[0x10000] = g_core.callbacks;

// The stretch of addresses where instructions may follow one another without a return to the
// execution loop: the loop sets it to where the instruction hook has nothing to do, and only when
// the chain starts inside it (otherwise it is empty and the chain is that one instruction). A chain
// runs while the PC is in [lo, lo + span). STOP empties it, so that the loop sees the end of the
// slice at once.
//
// On the direct bus the window also keeps inside the block of memory's size where the chain started,
// CODE_MARGIN bytes short of its end, so that the handlers read the instruction stream from the
// block's base (see DirectBus::code16).
//
// `straight_end` (lo + span) serves the instructions that always go on to the one after them
// (Flow::STRAIGHT). Such an instruction started inside the window and ends at most 22 bytes further
// on. So the PC after it is inside the window exactly when it is below the window's end. The window
// ends at least 256 bytes below 2^32, so that the PC after such an instruction never wraps round to
// 0; the few addresses above run one instruction at a time.
struct ChainWindow {
  uint32_t lo, span;
  uint32_t straight_end;
};
extern ChainWindow g_chain_window;

// How an instruction leaves: a STRAIGHT one always goes on to the instruction after it and takes no
// exception; any other may go anywhere.
enum class Flow { ANY, STRAIGHT };

template <class B, Flow F> [[gnu::always_inline]] inline bool in_chain_window(uint32_t pc) {
  if constexpr (F == Flow::STRAIGHT) {
    return pc < g_chain_window.straight_end;
  } else {
    return pc - g_chain_window.lo < g_chain_window.span;
  }
}

// Takes an instruction's cost from the budget; true when the budget is then used up. On x86-64 the
// test is the flags of the subtraction itself: GCC tests the result again instead.
template <int COST> [[gnu::always_inline]] inline bool spend(int32_t& left) {
#if defined(__x86_64__) && defined(__GCC_ASM_FLAG_OUTPUTS__)
  bool used_up;
  asm("subl %2, %0" : "+r"(left), "=@ccle"(used_up) : "i"(COST));
  return used_up;
#else
  left -= COST;
  return left <= 0;
#endif
}

// The dispatch at the end of every table entry, after the instruction at `start` that cost COST
// cycles. The chain is bounded by the budget the loop hands out, so even where the compiler makes
// the jump a call, the host stack stays shallow.
//
// g_cpu.ppc is written only where the chain ends, since only the hook and the embedder read it; an
// instruction that takes an exception passes its own address to the exception instead.
template <class B, Flow F, int COST>
[[gnu::always_inline]] inline Next continue_at(uint32_t start, uint32_t pc, int32_t left) {
  if (__builtin_expect(spend<COST>(left), 0) || !in_chain_window<B, F>(pc)) {
    g_cpu.ppc = start;
    return next_of(pc, left);
  }
  if constexpr (is_direct<B>) {
    uint32_t key = DirectBus::code16_unswapped(pc);
    return g_handlers_direct[key](key, pc + 2, left);
  } else {
    uint32_t op = B::rd16(pc);
    return g_handlers_callbacks[op](op, pc + 2, left);
  }
}

// ---- sizes ----

template <int SZ> constexpr uint32_t MASK = SZ == 1 ? 0xFFu : SZ == 2 ? 0xFFFFu : 0xFFFFFFFFu;
template <int SZ> constexpr uint32_t MSB = SZ == 1 ? 0x80u : SZ == 2 ? 0x8000u : 0x80000000u;

template <int SZ> inline uint32_t sext(uint32_t v) {
  if constexpr (SZ == 1) return uint32_t(int32_t(int8_t(v)));
  else if constexpr (SZ == 2) return uint32_t(int32_t(int16_t(v)));
  else return v;
}

template <int SZ> inline void set_dreg(unsigned n, uint32_t v) {
  if constexpr (SZ == 4) g_cpu.r[n] = v;
  else g_cpu.r[n] = (g_cpu.r[n] & ~MASK<SZ>) | (v & MASK<SZ>);
}

// ---- status register ----

inline bool n_of(const M68kCpu& s) { return s.nz > 0x7FFFFFFF; }
inline bool z_of(const M68kCpu& s) { return uint32_t(s.nz) == 0; }
inline bool flag_n() { return n_of(g_cpu); }
inline bool flag_z() { return z_of(g_cpu); }
// N and Z set apart from a result.
inline void set_n_z(bool n, bool z) { g_cpu.nz = z ? (n ? uint64_t(1) << 32 : 0) : (n ? 0x80000000 : 1); }
inline void set_n(bool n) { set_n_z(n, flag_z()); }
inline void set_z(bool z) { set_n_z(flag_n(), z); }

inline uint32_t ccr_of(const M68kCpu& s) {
  return (uint32_t(s.x) << 4) | (uint32_t(n_of(s)) << 3) | (uint32_t(z_of(s)) << 2) | (uint32_t(s.v) << 1) | s.c;
}
inline uint32_t get_ccr() { return ccr_of(g_cpu); }
inline uint32_t get_sr() { return g_cpu.sys | get_ccr(); }
inline void set_ccr(uint32_t v) {
  g_cpu.x = (v >> 4) & 1;
  set_n_z((v >> 3) & 1, (v >> 2) & 1);
  g_cpu.v = (v >> 1) & 1;
  g_cpu.c = v & 1;
}
// Sets SR and exchanges the active stack pointer when S or M change.
void set_sr(uint32_t v);
inline bool supervisor() { return g_cpu.sys & SR_S; }

// N and Z of a result of the operand size.
template <int SZ> inline void set_nz(uint32_t res) { g_cpu.nz = sext<SZ>(res); }
// N and Z of ADDX, SUBX, NEGX and the decimal instructions, where Z is only ever cleared.
template <int SZ> inline void set_nz_z_only_cleared(uint32_t res) {
  uint32_t r = sext<SZ>(res);
  g_cpu.nz = r ? r : uint64_t(uint32_t(g_cpu.nz) != 0);
}
template <int SZ> inline void set_logic_flags(uint32_t res) {
  set_nz<SZ>(res);
  g_cpu.v = 0;
  g_cpu.c = 0;
}

// ---- exceptions ----

// Takes an exception: format 0 pushes SR and `pc`; format 2 also pushes `addr` (the instruction address).
// Returns the handler's address, where execution continues.
[[nodiscard]] uint32_t take_exception(unsigned vec, uint32_t pc, unsigned format = 0, uint32_t addr = 0);
// Exceptions that report the address of the faulting instruction itself (illegal, line A/F, privilege).
[[nodiscard]] uint32_t exception_at_instruction(unsigned vec, uint32_t start);
// Set by STOP to end the running m68k_execute after the current instruction (with an empty g_chain_window).
extern bool g_slice_end_requested;

// ---- effective addresses ----
// Mode numbers used by the handler templates: 0 Dn, 1 An, 2 (An), 3 (An)+, 4 -(An), 5 (d16,An),
// 6 (An,Xn) brief or full format, 7 abs.W, 8 abs.L, 9 (d16,PC), 10 (PC,Xn) brief or full, 11 #imm.
enum : int { EA_DN, EA_AN, EA_AI, EA_PI, EA_PD, EA_DI, EA_IX, EA_AW, EA_AL, EA_PCDI, EA_PCIX, EA_IMM };

constexpr int ea_mode_of(uint32_t op) {
  int m = (op >> 3) & 7;
  return m < 7 ? m : 7 + int(op & 7);
}

// The full format, rare, out of line. It returns the address (low half) and the PC after its
// extension words (high half), so that the PC stays in a register.
template <class B> uint64_t ea_index_full(uint32_t base, uint32_t ext, uint32_t idx, uint32_t pc);

// The indexed modes: the brief extension word at PC inline, the 68020's full format out of line
// (except on DirectBriefBus, which never meets it). `base` is An, or for PC-relative modes the
// address of the extension word itself.
template <class B> [[gnu::always_inline]] inline uint32_t ea_index(uint32_t base, uint32_t& pc) {
  uint32_t ext = fetch16<B>(pc);
  uint32_t idx = g_cpu.r[ext >> 12];
  if (!(ext & 0x800)) idx = sext<2>(idx);
  idx <<= (ext >> 9) & 3;
  if (!std::is_same_v<B, DirectBriefBus> && __builtin_expect(ext & 0x100, 0)) {
    uint64_t ad_pc = ea_index_full<B>(base, ext, idx, pc);
    pc = uint32_t(ad_pc >> 32);
    return uint32_t(ad_pc);
  }
  return base + sext<1>(ext) + idx;
}

// The (An)+ and -(An) updates. Byte steps on A7 keep it even.
template <int SZ> [[gnu::always_inline]] inline uint32_t postincrement(unsigned reg) {
  uint32_t ad = g_cpu.r[8 + reg];
  g_cpu.r[8 + reg] += (SZ == 1 && reg == 7) ? 2 : SZ;
  return ad;
}
template <int SZ> [[gnu::always_inline]] inline uint32_t predecrement(unsigned reg) {
  return g_cpu.r[8 + reg] -= (SZ == 1 && reg == 7) ? 2 : SZ;
}

// Address of a memory operand; applies the (An)+ / -(An) update; extension words are read at `pc`.
template <class B, int SZ, int M> [[gnu::always_inline]] inline uint32_t ea_addr(unsigned reg, uint32_t& pc) {
  uint32_t* a = &g_cpu.r[8 + reg];
  if constexpr (M == EA_AI) return *a;
  else if constexpr (M == EA_PI) return postincrement<SZ>(reg);
  else if constexpr (M == EA_PD) return predecrement<SZ>(reg);
  else if constexpr (M == EA_DI) return *a + sext<2>(fetch16<B>(pc));
  else if constexpr (M == EA_IX) return ea_index<B>(*a, pc);
  else if constexpr (M == EA_AW) return sext<2>(fetch16<B>(pc));
  else if constexpr (M == EA_AL) return fetch32<B>(pc);
  else if constexpr (M == EA_PCDI) {
    uint32_t base = pc;
    return base + sext<2>(fetch16<B>(pc));
  } else if constexpr (M == EA_PCIX) return ea_index<B>(pc, pc);
  else {
    static_assert(M >= EA_AI && M <= EA_PCIX, "not a memory mode");
    return 0;
  }
}

template <class B, int SZ> inline uint32_t fetch_imm(uint32_t& pc) {
  if constexpr (SZ == 1) return fetch16<B>(pc) & 0xFF;
  else if constexpr (SZ == 2) return fetch16<B>(pc);
  else return fetch32<B>(pc);
}

// Reads an operand of size SZ (zero-extended).
template <class B, int SZ, int M> [[gnu::always_inline]] inline uint32_t read_ea(unsigned reg, uint32_t& pc) {
  if constexpr (M == EA_DN) return g_cpu.r[reg] & MASK<SZ>;
  else if constexpr (M == EA_AN) return g_cpu.r[8 + reg] & MASK<SZ>;
  else if constexpr (M == EA_IMM) return fetch_imm<B, SZ>(pc);
  else return rd<B, SZ>(ea_addr<B, SZ, M>(reg, pc));
}

// Writes an operand of size SZ to a data register or memory.
template <class B, int SZ, int M> [[gnu::always_inline]] inline void write_ea(unsigned reg, uint32_t& pc, uint32_t v) {
  if constexpr (M == EA_DN) set_dreg<SZ>(reg, v);
  else if constexpr (M == EA_AN) g_cpu.r[8 + reg] = sext<SZ>(v);
  else wr<B, SZ>(ea_addr<B, SZ, M>(reg, pc), v);
}

// Read-modify-write of an operand: f(old) returns the new value, computed once.
template <class B, int SZ, int M, class F>
[[gnu::always_inline]] inline void modify_ea(unsigned reg, uint32_t& pc, F f) {
  if constexpr (M == EA_DN) set_dreg<SZ>(reg, f(g_cpu.r[reg] & MASK<SZ>));
  else {
    uint32_t ad = ea_addr<B, SZ, M>(reg, pc);
    wr<B, SZ>(ad, f(rd<B, SZ>(ad)));
  }
}

// Condition tests for Bcc, DBcc, Scc and TRAPcc.
[[gnu::always_inline]] inline bool test_cc(unsigned cc) {
  const M68kCpu& s = g_cpu;
  switch (cc & 15) {
    case 0: return true;
    case 1: return false;
    case 2: return !s.c && !flag_z();    // HI
    case 3: return s.c || flag_z();      // LS
    case 4: return !s.c;                 // CC
    case 5: return s.c;                  // CS
    case 6: return !flag_z();            // NE
    case 7: return flag_z();             // EQ
    case 8: return !s.v;                 // VC
    case 9: return s.v;                  // VS
    case 10: return !flag_n();                     // PL
    case 11: return flag_n();                      // MI
    case 12: return flag_n() == bool(s.v);         // GE
    case 13: return flag_n() != bool(s.v);         // LT
    case 14: return !flag_z() && flag_n() == bool(s.v);  // GT
    default: return flag_z() || flag_n() != bool(s.v);   // LE
  }
}

// Builds the 65,536-entry decode table of one bus.
template <class B> void m68k_build_table(M68kHandler* table);
