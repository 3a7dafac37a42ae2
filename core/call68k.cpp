// The 68k bridge: native code runs a 68k routine with Pascal arguments, nested inside whatever the CPU
// was doing (a trap or a host tick), and comes back to exactly where it was.
#include "core/call68k.h"

#include <cstdarg>
#include <cstdlib>

#include "core/host_tick.h"
#include "core/memory.h"
#include "core/trap_internal.h"
#include "cpu/m68k.h"

int g_cb_depth = 0;
int g_cb_done[64];

namespace {

constexpr int SLICE_CYCLES = 200000;
constexpr int TICK_EVERY = 50;  // slices between host ticks while a routine runs

void* context_for(int depth) {
  static void* ctx[64];
  if (!ctx[depth]) ctx[depth] = calloc(1, m68k_context_size() ? m68k_context_size() : 1);
  return ctx[depth];
}

}  // namespace

// Each argument is a 32-bit int or uint32_t, one per letter.
uint32_t call68k(uint32_t proc, int result_bytes, const char* letters, ...) {
  if (proc == 0 || g_cb_depth >= MAX_CALL_DEPTH) return 0;
  int saved_remaining = m68ki_remaining_cycles;
  int saved_initial = m68ki_initial_cycles;
  int d = ++g_cb_depth;
  void* ctx = context_for(d);
  m68k_get_context(ctx);

  // The frame lies 128 bytes below the interrupted stack, clear of a trap's frame and arguments.
  uint32_t sp = (m68k_get_reg(nullptr, M68K_REG_SP) & ~1u) - 128;
  uint32_t slot = 0;
  if (result_bytes != 0) {
    sp -= (result_bytes + 1) & ~1;
    wl(sp, 0);
    slot = sp;
  }
  va_list ap;
  va_start(ap, letters);
  for (const char* l = letters; l && *l; l++) {
    uint32_t v = va_arg(ap, uint32_t);
    switch (*l) {
      case 'B': sp -= 2; ww(sp, (v & 0xFF) << 8); break;
      case 'W': sp -= 2; ww(sp, v); break;
      case 'L': sp -= 4; wl(sp, v); break;
      default: break;
    }
  }
  va_end(ap);
  sp -= 4;
  wl(sp, RETURN_SENTINEL);
  m68k_set_reg(M68K_REG_SP, sp);
  m68k_set_reg(M68K_REG_PC, proc);
  g_cb_done[d] = 0;

  // A quit (also one the host was asked for that no tick has seen yet) ends the run after the slice,
  // so a routine that loops without a trap cannot hold the program for the 50 slices to the next tick.
  if (!hle_quit_pending()) {
    for (int i = 1;; i++) {
      m68k_execute(SLICE_CYCLES);
      if (g_cb_done[d]) break;
      if (i % TICK_EVERY == 0) {
        hle_idle(0);
        if (g_cb_done[d]) break;
      }
      if (hle_quit_pending()) break;
    }
  }

  uint32_t result = 0;
  if (result_bytes == 1) result = rb(slot);
  if (result_bytes == 2) result = rw(slot);
  if (result_bytes == 4) result = rl(slot);

  m68k_set_context(ctx);
  m68ki_remaining_cycles = saved_remaining;
  m68ki_initial_cycles = saved_initial;
  g_cb_depth--;
  return result;
}
