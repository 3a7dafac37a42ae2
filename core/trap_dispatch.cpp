// A-line trap dispatch: the stubs and vectors, and on_aline, which turns every trap into a native call
// and finishes it the way the Macintosh trap dispatcher would.
#include "core/trap_dispatch.h"

#include <cstdlib>
#include <new>

#include "core/builtin_traps.h"
#include "core/cpu_access.h"
#include "core/host_tick.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/trap_internal.h"
#include "cpu/m68k.h"

uint32_t g_tracebuf[64];
uint32_t g_tracepc[64];
int g_tracen = 0;
uint32_t g_trap_word = 0, g_trap_pc = 0;

namespace {

constexpr uint32_t AUTO_POP = 0x400;
constexpr uint32_t TOOLBOX_BIT = 0x800;

// Per unserved trap, how often it came: Toolbox words by word & $FFF (auto-pop bit included, so both
// forms log once each), OS words by word & $7FF.
int g_unimpl_seen[4096];

using ChainHandler = void (*)(uint32_t, TrapCall*);
constexpr ChainHandler TRAP_CHAIN[] = {qd_trap, wm_trap, menu_trap, dlg_trap,
                                       ctl_trap, evt_trap, rs_trap, pack_trap};

void note_unserved(uint32_t index, uint32_t word, uint32_t pc) {
  if (g_unimpl_seen[index]++ == 0) logf_("[trap] unimplemented %04X at %06X\n", word, pc);
}

bool is_file_manager_trap(uint32_t n) { return n <= 0x18 || (n >= 0x41 && n <= 0x45) || n == 0x60; }

bool is_register_toolbox_trap(uint32_t x) {
  switch (x) {
    case 0xA9C6: case 0xA9C7:                          // Secs2Date, Date2Secs
    case 0xA9E1: case 0xA9E2: case 0xA9E3: case 0xA9E4: case 0xA9EF:  // handle and pointer copies
      return true;
    default:
      return false;
  }
}

void os_trap(uint32_t word, uint32_t pc) {
  if (mm_os_trap(word) || misc_os_trap(word)) return;
  if (is_file_manager_trap(word & 0xFF)) {
    fs_os_trap(word);
    return;
  }
  note_unserved(word & 0x7FF, word, pc);
  cpu_set_reg(M68K_REG_D0, 0);
}

void serve_stack_trap(uint32_t word, uint32_t pc, TrapCall* tc) {
  if (misc_trap(tc->trap, tc)) return;
  tc->handled = 0;
  for (ChainHandler handler : TRAP_CHAIN) {
    handler(tc->trap, tc);
    if (tc->handled) return;
  }
  note_unserved(word & 0xFFF, word, pc);
  tc->pop = 0;
}

// Once the game is quitting a stack trap is not served: it would start host work (a file chooser, a
// log line, a wait) that nobody is there for any more. Its frame stays as it is. A quit the host was
// asked for counts before any tick has seen it: a signal at once, the window closed once a look into
// SDL's queue (every few traps) finds it.
void stack_trap(uint32_t word, uint32_t pc, uint32_t sp) {
  uint32_t x = word & ~AUTO_POP & 0xFFFF;
  TrapCall tc{x, pc, sp + 8, 0, 1};
  if (!hle_quit_pending_at_trap()) serve_stack_trap(word, pc, &tc);
  trap_finish_stack(word, pc, tc.pop);
}

// VDR_OOMTRAP=WORD (hex): the first trap with that word, as read, fails as if host memory had run out
// in it, so the stop that saves the game's changes can be rehearsed on a real run.
void rehearse_memory_failure(uint32_t word) {
  static int64_t fail_word = -2;
  if (fail_word == -2) {
    const char* v = getenv("VDR_OOMTRAP");
    fail_word = v ? int64_t(strtoul(v, nullptr, 16) & 0xFFFF) : -1;
  }
  if (fail_word != int64_t(word)) return;
  fail_word = -1;
  throw std::bad_alloc();
}

void dispatch(uint32_t word, uint32_t pc, uint32_t sp) {
  rehearse_memory_failure(word);
  if (!(word & TOOLBOX_BIT)) {
    os_trap(word, pc);
    trap_finish_register(pc);
    return;
  }
  uint32_t x = word & ~AUTO_POP;
  if (is_register_toolbox_trap(x)) {
    if (!mm_reg_trap(x) && !misc_reg_trap(x)) {
      note_unserved(word & 0xFFF, word, pc);
      cpu_set_reg(M68K_REG_D0, 0);
    }
    trap_finish_register(pc);
    return;
  }
  stack_trap(word, pc, sp);
}

}  // namespace

void trap_init() {
  for (uint32_t n = 0; n < 1024; n++) {
    uint32_t a = TOOLBOX_STUBS + 4 * n;
    wb(a, 0xA8 | (n >> 8));
    wb(a + 1, n & 0xFF);
    ww(a + 2, 0x4E75);
  }
  for (uint32_t n = 0; n < 256; n++) {
    uint32_t a = OS_STUBS + 4 * n;
    wb(a, 0xA0);
    wb(a + 1, n);
    ww(a + 2, 0x4E75);
  }
  ww(ALINE_ENTRY, 0x4E73);
  wl(RETURN_SENTINEL, 0x4E714E71);
  wl(0x28, ALINE_ENTRY);
  instr_hook_install();
}

void trap_finish_register(uint32_t pc) {
  uint32_t sp = cpu_reg(M68K_REG_SP);
  uint32_t d0 = cpu_reg(M68K_REG_D0);
  uint32_t sr = rw(sp) & 0xFFF0;
  if (d0 & 0x8000) sr |= 0x8;
  if ((d0 & 0xFFFF) == 0) sr |= 0x4;
  ww(sp, sr);
  wl(sp + 2, pc + 2);
}

void trap_finish_stack(uint32_t word, uint32_t pc, uint32_t pop) {
  // Once the game is quitting the frame stays as it is: the RTE returns to the trap word, and the
  // dispatcher ends the slice there, so the trap is not run again.
  if (g_quit) return;
  uint32_t sp = cpu_reg(M68K_REG_SP);
  uint32_t args = sp + 8;
  uint32_t to = sp + pop;
  uint32_t ret = pc + 2;
  if (word & AUTO_POP) {
    ret = rl(args + pop);
    to += 4;
  }
  if (to != sp) {
    ram_move(to, sp, 8);
    cpu_set_reg(M68K_REG_SP, to);
  }
  wl(to + 2, ret);
}

void on_aline() {
  uint32_t sp = cpu_reg(M68K_REG_SP);
  uint32_t pc = rl(sp + 2);
  uint32_t word = rw(pc);
  g_tracebuf[g_tracen & 63] = word;
  g_tracepc[g_tracen & 63] = pc;
  g_tracen++;
  if (g_trace) logf_("[T %04X @%06X sp=%06X]\n", word, pc & ADDR_MASK, (sp + 8) & ADDR_MASK);
  // A trap may run 68k code that traps again; an exception leaves the innermost one named.
  uint32_t outer_word = g_trap_word, outer_pc = g_trap_pc;
  g_trap_word = word;
  g_trap_pc = pc & ADDR_MASK;
  dispatch(word, pc, sp);
  g_trap_word = outer_word;
  g_trap_pc = outer_pc;
  // The game's code stops at the end of the trap that saw the quit: the slice ends, and with it the
  // main loop or the nested run of call68k. Run on, a stack trap would return to its own trap word
  // and the game would go on after a register trap, into traps that start host work again.
  if (hle_quit_pending_at_trap()) m68k_end_timeslice();
}
