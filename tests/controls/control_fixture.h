// Shared set-up of the Control Manager tests: fresh memory, QuickDraw globals, a window record made by
// hand over the screen (its first 108 bytes an initialised port), the CPU ready for action procedures,
// and a clock that only moves when the code under test sleeps.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/host_tick.h"
#include "core/input_script.h"
#include "core/ticks.h"
#include "core/memory.h"
#include "core/memory_manager.h"
#include "core/trap_dispatch.h"
#include "cpu/m68k.h"
#include "host/host_input.h"
#include "host/host_window.h"
#include "quickdraw/pixel_writer.h"
#include "quickdraw/qd_globals.h"
#include "toolbox/controls.h"
#include "toolbox/event_queue.h"

inline uint32_t g_fake_ms = 0;
inline uint32_t fake_ms() { return g_fake_ms; }
inline void fake_sleep(uint32_t ms) { g_fake_ms += ms; }

using Rows = std::vector<std::string>;

class ControlTest : public ::testing::Test {
 protected:
  static constexpr uint32_t A5 = 0x7000;
  static constexpr uint32_t GLOBALS = 0x6F00;

  uint32_t window = 0;

  void SetUp() override {
    memset(g_ram, 0, RAM_SIZE);
    wl(0x904, A5);
    mm_init();
    init_graf(GLOBALS);
    m68k_init();
    m68k_set_cpu_type(M68K_CPU_TYPE_68020);
    m68k_pulse_reset();
    m68k_set_reg(M68K_REG_SR, 0x2700);
    m68k_set_reg(M68K_REG_SP, 0xE00000);
    trap_init();
    host_input_reset();
    evt_reset();
    g_fake_ms = 10000;
    host_set_clock(fake_ms);
    host_set_sleep(fake_sleep);
    hle_tick_start();
    script_load(nullptr);
    g_quit = 0;
    window = make_window(0, 0);
  }
  void TearDown() override {
    host_set_clock(nullptr);
    host_set_sleep(nullptr);
    script_load(nullptr);
    host_input_reset();
    g_quit = 0;
  }

  // A visible 156-byte window record whose port draws on the screen with its local origin at the
  // global point (h, v).
  uint32_t make_window(int h, int v) {
    uint32_t w = mm_newptr(156, 1);
    qd_init_port(w);
    rect_put(w + PORT_BITS_BOUNDS, rect_make(-v, -h, g_scr_h - v, g_scr_w - h));
    wb(w + WIN_VISIBLE, 1);
    return w;
  }

  uint32_t control(int top, int left, int bottom, int right, int proc, int value = 0, int min = 0, int max = 1,
                   const char* title = "", bool visible = true, uint32_t owner = 0) {
    uint8_t t[256];
    t[0] = static_cast<uint8_t>(strlen(title));
    memcpy(t + 1, title, t[0]);
    return ctl_new(owner ? owner : window, rect_make(top, left, bottom, right), t, visible, value, min, max, proc,
                   0);
  }
  uint32_t rec(uint32_t h) { return cp(h); }

  // Screen rows top .. bottom - 1, columns left .. right - 1, '#' black.
  static Rows screen(int top, int left, int bottom, int right) {
    Rows out;
    for (int v = top; v < bottom; v++) {
      std::string s;
      for (int h = left; h < right; h++)
        s += (rb(SCREEN_BASE + v * g_scr_rb + h / 8) >> (7 - (h & 7))) & 1 ? '#' : '.';
      out.push_back(s);
    }
    return out;
  }
  static bool screen_blank() {
    for (uint32_t i = 0; i < static_cast<uint32_t>(g_scr_rb * g_scr_h); i++)
      if (rb(SCREEN_BASE + i)) return false;
    return true;
  }
};
