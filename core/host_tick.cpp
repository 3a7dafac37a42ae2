// The host tick: the one place where time passes for the emulated machine. It pumps host input, runs
// the input script, updates the low-memory clock, mouse, button and keyboard, presents the screen and
// fires deferred 68k calls. The main loop and every native wait call it.
#include "core/host_tick.h"

#include <ctime>

#include "core/call68k.h"
#include "core/cpu_access.h"
#include "core/input_script.h"
#include "core/memory.h"
#include "core/ticks.h"
#include "cpu/m68k.h"
#include "host/audio.h"
#include "host/host_input.h"
#include "host/host_window.h"

int g_quit = 0;
int g_trace = 0;
int g_scr_w = 512, g_scr_h = 342, g_scr_rb = 64;

uint32_t g_t0 = 0;

namespace {

constexpr uint32_t TICKS = 0x16A;
constexpr uint32_t MBSTATE = 0x172;
constexpr uint32_t KEYMAP = 0x174;
constexpr uint32_t TIME = 0x20C;
constexpr uint32_t MOUSE = 0x830;
constexpr uint32_t CURRENT_A5 = 0x904;
constexpr uint32_t PRESENT_EVERY_MS = 15;
constexpr uint32_t MAC_EPOCH_OFFSET = 2082844800u;  // seconds from 1904 to 1970

struct DeferredCall {
  uint32_t proc;  // 68k routine
  uint32_t a0;    // A0 while it runs
  uint32_t due;   // Ticks from which it may run (unsigned)
};

DeferredCall g_def[32];
int g_ndef = 0;
uint8_t g_dirty_flag = 0;
uint32_t g_last_present = 0;

void present_if_due() {
  if (!g_dirty_flag || host_ms() - g_last_present < PRESENT_EVERY_MS) return;
  host_present(g_ram + SCREEN_BASE, g_scr_rb);
  g_dirty_flag = 0;
  g_last_present = host_ms();
}

// Calls every due routine. A routine may queue new entries; they land behind the scan position and are
// examined in the same pass. Nested ticks (inside a routine) leave the queue alone.
void run_deferred() {
  static int depth = 0;
  if (depth || g_ndef == 0) return;
  depth = 1;
  uint32_t t = rl(TICKS);
  for (int i = 0; i < g_ndef;) {
    if (!ticks_reached(t, g_def[i].due)) {
      i++;
      continue;
    }
    DeferredCall c = g_def[i];
    g_def[i] = g_def[--g_ndef];
    uint32_t a0 = m68k_get_reg(nullptr, M68K_REG_A0);
    m68k_set_reg(M68K_REG_A0, c.a0);
    call68k(c.proc, 0, "");
    m68k_set_reg(M68K_REG_A0, a0);
    t = rl(TICKS);
  }
  depth = 0;
}

}  // namespace

void hle_tick_start() {
  g_t0 = host_ms();
  g_last_present = 0;
}

void hle_idle(int sleep_ms) {
  if (!host_pump()) g_quit = 1;
  host_catch_lost_release();
  uint32_t elapsed = host_ms() - g_t0;
  script_run(elapsed);
  wl(TICKS, ticks_from_ms(elapsed));
  wl(TIME, static_cast<uint32_t>(time(nullptr)) + MAC_EPOCH_OFFSET);
  int h, v, down;
  host_mouse(&h, &v, &down);
  ww(MOUSE, v);
  ww(MOUSE + 2, h);
  wb(MBSTATE, down ? 0x00 : 0x80);
  uint8_t keys[16];
  host_keymap(keys);
  ram_write(KEYMAP, keys, sizeof keys);
  audio_service();
  present_if_due();
  run_deferred();
  if (sleep_ms > 0) host_sleep_ms(sleep_ms);
}

int hle_quit_pending() {
  if (!g_quit && host_quit_requested()) g_quit = 1;
  return g_quit;
}

// The dispatcher asks at every trap, millions of times a second in a loop of cheap traps: the quit flag
// and the host's signal flag are read every time, SDL's queue (whose look reads the clock) only every
// 32nd time. A trap that runs long looks for itself in its inner loop, so a window closed during a run
// of traps is still seen within milliseconds.
int hle_quit_pending_at_trap() {
  constexpr uint32_t LOOK_EVERY = 32;
  static uint32_t calls = 0;
  if (g_quit) return 1;
  if (++calls % LOOK_EVERY == 0) return hle_quit_pending();
  if (host_quit_known()) g_quit = 1;
  return g_quit;
}

void hle_dirty() { g_dirty_flag = 1; }

int hle_screen_pending() { return g_dirty_flag; }

void hle_defer(uint32_t proc, uint32_t a0, uint32_t due) {
  if (g_ndef >= 32) return;  // a full table drops the request
  g_def[g_ndef++] = {proc, a0, due};
}

uint32_t app_a5() { return rl(CURRENT_A5); }
