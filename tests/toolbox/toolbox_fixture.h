// Shared set-up of the Toolbox tests: a fresh memory and heap, QuickDraw started, empty event queues and
// host input ring, and a clock of the test's own that every host sleep advances, so waits take no real
// time and their length can be read off the clock.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/host_tick.h"
#include "core/input_script.h"
#include "core/memory.h"
#include "core/memory_manager.h"
#include "core/ticks.h"
#include "host/host_input.h"
#include "host/host_window.h"
#include "quickdraw/qd_globals.h"
#include "quickdraw/rects.h"
#include "tests/builtin_traps/trap_stack.h"
#include "toolbox/event_queue.h"

namespace toolbox_test {

inline uint32_t g_now = 0;                     // the fake host clock, ms
inline std::vector<uint32_t> g_sleeps;         // every host sleep, in order
// Called at each sleep before the clock advances (a test injects input "during" a wait with it).
inline void (*g_on_sleep)(uint32_t now) = nullptr;

inline uint32_t fake_clock() { return g_now; }
inline void fake_sleep(uint32_t ms) {
  g_sleeps.push_back(ms);
  if (g_on_sleep) g_on_sleep(g_now);
  g_now += ms;
}

}  // namespace toolbox_test

class ToolboxTest : public ::testing::Test {
 protected:
  static constexpr uint32_t A5 = 0xE80000;
  static constexpr uint32_t REC = 0x6000;  // an EventRecord

  void SetUp() override {
    memset(g_ram, 0, RAM_SIZE);
    wl(0x2AA, 0x100000);
    mm_init();
    wl(0x904, A5);
    init_graf(A5 - 4);
    toolbox_test::g_now = 1000;
    toolbox_test::g_sleeps.clear();
    toolbox_test::g_on_sleep = nullptr;
    host_set_clock(toolbox_test::fake_clock);
    host_set_sleep(toolbox_test::fake_sleep);
    script_load(nullptr);
    hle_tick_start();
    host_input_reset();
    evt_reset();
    g_quit = 0;
  }
  void TearDown() override {
    host_set_clock(nullptr);
    host_set_sleep(nullptr);
    toolbox_test::g_on_sleep = nullptr;
    g_quit = 0;
  }

  // Runs a trap handler on arguments laid out as the game pushes them.
  TrapCall call(void (*handler)(uint32_t, TrapCall*), uint32_t word, const std::vector<Arg>& args) {
    TrapCall tc = push_args(word, args);
    handler(word, &tc);
    EXPECT_EQ(tc.handled, 1) << std::hex << word;
    return tc;
  }
  uint32_t result_byte(const TrapCall& tc) { return rb(ARGS_AT + tc.pop); }

  // The EventRecord at REC.
  struct Event {
    int what;
    uint32_t message, when;
    int v, h;
    uint32_t modifiers;
  };
  Event event(uint32_t rec = REC) {
    return {static_cast<int16_t>(rw(rec)), rl(rec + 2), rl(rec + 6), static_cast<int16_t>(rw(rec + 10)),
            static_cast<int16_t>(rw(rec + 12)), rw(rec + 14)};
  }
  uint32_t ticks() { return rl(0x16A); }
  uint32_t slept() {
    uint32_t n = 0;
    for (uint32_t ms : toolbox_test::g_sleeps) n += ms;
    return n;
  }
};
