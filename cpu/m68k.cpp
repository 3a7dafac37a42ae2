// The 68020 core: registers, the execution loop with its instruction hook, exceptions, and the
// operations the embedder calls. Instruction handlers live in the *_instructions.cpp files, one per
// instruction family, and decode_table.cpp builds their table.
#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "m68k_state.h"

M68kCore g_core;
ChainWindow g_chain_window;
bool g_slice_end_requested = false;
uint8_t* g_fast_base = nullptr;
uint64_t g_fast_mask = 0;
uint64_t g_fast_last_long = 0;
uintptr_t g_code_base = 0;

namespace {
// How many addresses from the start of each block of memory's size a direct chain may start at (see
// DirectBus::code16).
uint64_t g_fast_code_span = 0;
}  // namespace

int m68ki_remaining_cycles = 0;
int m68ki_initial_cycles = 0;

namespace {

void (*g_hook)(unsigned pc) = nullptr;
std::vector<M68kAddressRange> g_hook_ranges;  // sorted and merged; empty: the hook runs everywhere

// The stack-pointer slot that r[15] stands for under the given system byte.
uint32_t* sp_slot(uint32_t sys) {
  if (!(sys & SR_S)) return &g_cpu.usp;
  return (sys & SR_M) ? &g_cpu.msp : &g_cpu.isp;
}

}  // namespace

void set_sr(uint32_t v) {
  v &= SR_VALID;
  *sp_slot(g_cpu.sys) = g_cpu.r[15];
  g_cpu.sys = v & 0xFF00;
  set_ccr(v);
  g_cpu.r[15] = *sp_slot(g_cpu.sys);
}

uint32_t take_exception(unsigned vec, uint32_t pc, unsigned format, uint32_t addr) {
  uint32_t old = get_sr();
  set_sr((old | SR_S) & ~SR_T);
  uint32_t& sp = g_cpu.r[15];
  if (format == 2) wr32(sp -= 4, addr);
  wr16(sp -= 2, (format << 12) | (vec * 4));
  wr32(sp -= 4, pc);
  wr16(sp -= 2, old);
  g_cpu.stopped = 0;
  return rd32(g_cpu.vbr + vec * 4);
}

uint32_t exception_at_instruction(unsigned vec, uint32_t start) { return take_exception(vec, start); }

// The full extension word format: optional base suppress, index suppress, base displacement and
// memory indirection. `idx` is the index already sized and scaled.
template <class B> uint64_t ea_index_full(uint32_t base, uint32_t ext, uint32_t idx, uint32_t pc) {
  if (ext & 0x80) base = 0;
  if (ext & 0x40) idx = 0;
  uint32_t bd = 0;
  switch ((ext >> 4) & 3) {
    case 2: bd = sext<2>(fetch16<B>(pc)); break;
    case 3: bd = fetch32<B>(pc); break;
    default: break;
  }
  unsigned iis = ext & 7;
  uint32_t ad;
  if (iis == 0) {
    ad = base + bd + idx;
  } else {
    uint32_t od = 0;
    switch (iis & 3) {
      case 2: od = sext<2>(fetch16<B>(pc)); break;
      case 3: od = fetch32<B>(pc); break;
      default: break;
    }
    if (iis & 4) ad = B::rd32(base + bd) + idx + od;  // post-indexed
    else ad = B::rd32(base + bd + idx) + od;           // pre-indexed
  }
  return uint64_t(pc) << 32 | ad;
}
template uint64_t ea_index_full<DirectBus>(uint32_t base, uint32_t ext, uint32_t idx, uint32_t pc);
template uint64_t ea_index_full<CallbackBus>(uint32_t base, uint32_t ext, uint32_t idx, uint32_t pc);

// ---- operations called by the embedder ----

void m68k_init() {
  m68k_build_table<DirectBus>(g_handlers_direct);
  m68k_build_table<CallbackBus>(g_handlers_callbacks);
  std::memset(&g_cpu, 0, sizeof g_cpu);
}

void m68k_set_cpu_type(unsigned) {}

void m68k_pulse_reset() {
  g_cpu.stopped = 0;
  g_cpu.vbr = 0;
  g_cpu.cacr = 0;
  g_cpu.sys = 0x2700;
  set_ccr(0);
  g_cpu.r[15] = rd32(0);
  g_cpu.isp = g_cpu.r[15];
  g_cpu.pc = rd32(4);
  g_cpu.ppc = g_cpu.pc;
}

void m68k_set_instr_hook_callback(void (*hook)(unsigned pc)) {
  g_hook = hook;
  g_hook_ranges.clear();
}

void m68k_set_instr_hook_ranges(const M68kAddressRange* ranges, unsigned count) {
  std::vector<M68kAddressRange> v;
  for (unsigned i = 0; ranges && i < count; ++i)
    if (ranges[i].first <= ranges[i].last) v.push_back(ranges[i]);
  std::sort(v.begin(), v.end(), [](const M68kAddressRange& a, const M68kAddressRange& b) { return a.first < b.first; });
  g_hook_ranges.clear();
  for (const M68kAddressRange& r : v) {
    if (!g_hook_ranges.empty() && (g_hook_ranges.back().last == 0xFFFFFFFF || r.first <= g_hook_ranges.back().last + 1))
      g_hook_ranges.back().last = std::max(g_hook_ranges.back().last, r.last);
    else
      g_hook_ranges.push_back(r);
  }
}

void m68k_set_fast_memory(uint8_t* base, uint32_t mask) {
  g_fast_base = mask >= 3 ? base : nullptr;
  g_fast_mask = mask;
  g_fast_last_long = mask - 3;
  g_fast_code_span = uint64_t(mask) + 1 > 2 * CODE_MARGIN ? uint64_t(mask) + 1 - CODE_MARGIN : 0;
}

void m68k_end_timeslice() {
  m68ki_initial_cycles -= m68ki_remaining_cycles;
  m68ki_remaining_cycles = 0;
}

namespace {

// True when the copy in memory no longer holds the value kept in a register. The register goes
// through an empty asm so that the compiler cannot use the loaded copy in its place afterwards: the
// load then only decides a branch, and nothing waits for it.
template <class T> [[gnu::always_inline]] inline bool differs(T in_memory, T held) {
  asm("" : "+r"(held));
  return __builtin_expect(in_memory != held, 0);
}
[[gnu::noinline]] uint32_t pc_set_by_hook() { return g_cpu.pc; }
[[gnu::noinline]] int budget_set_by_hook() { return m68ki_remaining_cycles; }

// How the loop calls the hook: never (none installed), before every instruction, or only inside
// the ranges the embedder named.
enum class HookMode { NONE, EVERY, RANGES };

// A stretch of addresses [lo, lo + span) where the hook wants no instruction.
struct QuietStretch {
  uint32_t lo, span;
};

// The chain window of a quiet stretch (see ChainWindow): the stretch below CHAIN_LIMIT.
ChainWindow chain_window_of(QuietStretch q) {
  constexpr uint32_t CHAIN_LIMIT = 0xFFFFFF00;
  if (q.lo >= CHAIN_LIMIT) return {};
  uint32_t span = std::min(q.span, CHAIN_LIMIT - q.lo);
  return {q.lo, span, q.lo + span};
}

// The part of a quiet stretch where a direct chain may run in the block of memory's size that
// starts at `block`; the stretch and that part of the block both hold the PC the chain starts at.
QuietStretch within_block(QuietStretch q, uint32_t block) {
  uint32_t lo = std::max(q.lo, block);
  uint64_t end = std::min(uint64_t(q.lo) + q.span, uint64_t(block) + g_fast_code_span);
  return {lo, uint32_t(end - lo)};
}

// Whether the hook wants `pc`. When it does not, `quiet` becomes the stretch of addresses around pc
// where it wants none, so that instructions there run as one chain.
[[gnu::noinline]] bool hook_wanted(uint32_t pc, QuietStretch& quiet) {
  uint32_t gap_first = 0, gap_last = 0xFFFFFFFF;
  for (const M68kAddressRange& r : g_hook_ranges) {
    if (pc < r.first) {
      gap_last = r.first - 1;
      break;
    }
    if (pc <= r.last) return true;
    gap_first = r.last + 1;
  }
  quiet = {gap_first, gap_last - gap_first == 0xFFFFFFFF ? 0xFFFFFFFF : gap_last - gap_first + 1};
  return false;
}

// The most cycles one chain may use before it returns to the loop.
constexpr int32_t CHAIN_CYCLES = 4096;

// The execution loop of one bus: until the budget is used, it calls the hook where it is wanted and
// starts a chain of instructions (see continue_at) that runs while the PC stays where the hook is not
// wanted. With the hook before every instruction, every chain is one instruction long. PC and budget
// live in registers and are written back for the hook, which may read or change them, and at the
// end; a hook that sets the PC or ends the slice is seen by comparisons that are normally false.
template <class B, HookMode H> void run_slice() {
  void (*const hook)(unsigned) = g_hook;
  const M68kHandler* const table = std::is_same_v<B, DirectBus> ? g_handlers_direct : g_handlers_callbacks;
  uint32_t pc = g_cpu.pc;
  int32_t remaining = m68ki_remaining_cycles;
  QuietStretch quiet = H == HookMode::NONE ? QuietStretch{0, 0xFFFFFFFF} : QuietStretch{0, 0};
  do {
    if (H != HookMode::NONE && pc - quiet.lo >= quiet.span && (H == HookMode::EVERY || hook_wanted(pc, quiet))) {
      g_cpu.pc = pc;
      m68ki_remaining_cycles = remaining;
      hook(pc);
      if (differs(g_cpu.pc, pc)) pc = pc_set_by_hook();
      if (differs(m68ki_remaining_cycles, remaining)) remaining = budget_set_by_hook();
    }
    uint32_t op = B::rd16(pc);
    int32_t budget = remaining < CHAIN_CYCLES ? remaining : CHAIN_CYCLES;
    Next end;
    if constexpr (std::is_same_v<B, DirectBus>) {
      // The direct bus's handlers read the instruction stream from the base of the block of memory's
      // size the PC lies in, short of the block's end (see DirectBus::code16). An instruction in the
      // last bytes of a block runs through the callbacks, which the direct view stands for.
      const uint32_t block = pc & ~uint32_t(g_fast_mask);
      if (pc - block < g_fast_code_span) {
        g_code_base = reinterpret_cast<uintptr_t>(g_fast_base) - block;
        g_chain_window = pc - quiet.lo < quiet.span ? chain_window_of(within_block(quiet, block)) : ChainWindow{};
        uint32_t key = __builtin_bswap16(uint16_t(op));
        end = table[key](key, pc + 2, budget);
      } else {
        g_chain_window = {};
        end = g_handlers_callbacks[op](op, pc + 2, budget);
      }
    } else {
      ChainWindow window = chain_window_of(quiet);
      g_chain_window = pc - window.lo < window.span ? window : ChainWindow{};
      end = table[op](op, pc + 2, budget);
    }
    pc = pc_of(end);
    remaining -= budget - left_of(end);
    if (__builtin_expect(g_slice_end_requested, 0)) {
      g_slice_end_requested = false;
      m68ki_initial_cycles -= remaining;
      remaining = 0;
    }
  } while (remaining > 0);
  g_cpu.pc = pc;
  m68ki_remaining_cycles = remaining;
}

template <class B> void run_with_hook() {
  if (!g_hook) run_slice<B, HookMode::NONE>();
  else if (g_hook_ranges.empty()) run_slice<B, HookMode::EVERY>();
  else run_slice<B, HookMode::RANGES>();
}

}  // namespace

int m68k_execute(int cycles) {
  m68ki_initial_cycles = cycles;
  m68ki_remaining_cycles = cycles;
  g_cpu.stopped = 0;
  if (g_fast_base) run_with_hook<DirectBus>();
  else run_with_hook<CallbackBus>();
  return m68ki_initial_cycles - m68ki_remaining_cycles;
}

unsigned m68k_context_size() { return sizeof(M68kCpu); }

unsigned m68k_get_context(void* dst) {
  if (dst) std::memcpy(dst, &g_cpu, sizeof g_cpu);
  return sizeof g_cpu;
}

void m68k_set_context(void* src) {
  if (src) std::memcpy(&g_cpu, src, sizeof g_cpu);
}

unsigned m68k_get_reg(void* context, int reg) {
  const M68kCpu& s = context ? *static_cast<const M68kCpu*>(context) : g_cpu;
  bool sup = s.sys & SR_S, master = s.sys & SR_M;
  switch (reg) {
    case M68K_REG_D0 ... M68K_REG_A7: return s.r[reg];
    case M68K_REG_PC: return s.pc;
    case M68K_REG_SR:
      return s.sys | ccr_of(s);
    case M68K_REG_SP: return s.r[15];
    case M68K_REG_USP: return sup ? s.usp : s.r[15];
    case M68K_REG_ISP: return (sup && !master) ? s.r[15] : s.isp;
    case M68K_REG_MSP: return (sup && master) ? s.r[15] : s.msp;
    case M68K_REG_VBR: return s.vbr;
    case M68K_REG_CACR: return s.cacr;
    case M68K_REG_CAAR: return s.caar;
    case M68K_REG_SFC: return s.sfc;
    case M68K_REG_DFC: return s.dfc;
    case M68K_REG_PPC: return s.ppc;
    default: return 0;
  }
}

void m68k_set_reg(int reg, unsigned value) {
  M68kCpu& s = g_cpu;
  bool sup = s.sys & SR_S, master = s.sys & SR_M;
  switch (reg) {
    case M68K_REG_D0 ... M68K_REG_A7: s.r[reg] = value; break;
    case M68K_REG_PC: s.pc = value; break;
    case M68K_REG_SR:  // no stack exchange: A7 keeps its value under the new mode
      s.sys = value & SR_VALID & 0xFF00;
      set_ccr(value);
      break;
    case M68K_REG_SP: s.r[15] = value; break;
    case M68K_REG_USP: (sup ? s.usp : s.r[15]) = value; break;
    case M68K_REG_ISP: ((sup && !master) ? s.r[15] : s.isp) = value; break;
    case M68K_REG_MSP: ((sup && master) ? s.r[15] : s.msp) = value; break;
    case M68K_REG_VBR: s.vbr = value; break;
    case M68K_REG_CACR: s.cacr = value & 0x3; break;
    case M68K_REG_CAAR: s.caar = value; break;
    case M68K_REG_SFC: s.sfc = value & 7; break;
    case M68K_REG_DFC: s.dfc = value & 7; break;
    case M68K_REG_PPC: s.ppc = value; break;
    default: break;
  }
}
