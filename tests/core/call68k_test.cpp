// call68k on the real CPU core: the frame it builds, the nesting limit, the budget of the interrupted
// slice, and a routine that never returns.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/call68k.h"
#include "core/host_tick.h"
#include "core/input_script.h"
#include "core/memory.h"
#include "core/ticks.h"
#include "core/trap_dispatch.h"
#include "core/trap_internal.h"
#include "cpu/m68k.h"
#include "host/host_input.h"
#include "host/host_window.h"
#include "tests/host/child_process.h"

namespace {

// result = argument + 1; clobbers D3; pops its word argument (Pascal).
constexpr uint32_t INCREMENT = 0x4000;
constexpr uint8_t INCREMENT_CODE[] = {0x30, 0x2F, 0x00, 0x04, 0x52, 0x40, 0x3F, 0x40, 0x00, 0x06,
                                      0x76, 0x00, 0x20, 0x5F, 0x54, 0x8F, 0x4E, 0xD0};
// Stores $55AA into the result slot above 8 bytes of arguments, then RTD #8.
constexpr uint32_t FRAME = 0x4100;
constexpr uint8_t FRAME_CODE[] = {0x3F, 0x7C, 0x55, 0xAA, 0x00, 0x0C, 0x4E, 0x74, 0x00, 0x08};
// Never returns.
constexpr uint32_t FOREVER = 0x4200;
constexpr uint8_t FOREVER_CODE[] = {0x60, 0xFE};

// Delay(600), then DebugStr of the string at $4500, again and again.
constexpr uint32_t WAIT_THEN_LOG = 0x4400;
constexpr uint8_t WAIT_THEN_LOG_CODE[] = {0x20, 0x7C, 0x00, 0x00, 0x02, 0x58,  // movea.l #600,a0
                                          0xA0, 0x3B,                          // _Delay
                                          0x48, 0x79, 0x00, 0x00, 0x45, 0x00,  // pea $4500
                                          0xAB, 0xFF,                          // _DebugStr
                                          0x60, 0xF6};                         // bra.s to the pea
constexpr uint8_t LOGGED_TEXT[] = {4, 'g', 'o', 'n', 'e'};

// Counts its runs in the word at $6000 and keeps A0 at $6004.
constexpr uint32_t COUNT = 0x4300;
constexpr uint8_t COUNT_CODE[] = {0x52, 0x78, 0x60, 0x00, 0x21, 0xC8, 0x60, 0x04, 0x4E, 0x75};

uint32_t g_now = 0;
uint32_t fake_clock() { return g_now; }

struct Nesting {
  int deepest = 0;
  int refused = 0;
  int wrong_results = 0;
  int budget_changed = 0;
  std::vector<uint32_t> frame;  // what FRAME found on its stack
} g_seen;

// Every time INCREMENT starts, it first calls itself once more from native code, as a trap handler
// running a definition procedure would.
void nesting_hook(unsigned pc) {
  if (pc == FRAME) {
    uint32_t sp = m68k_get_reg(nullptr, M68K_REG_SP);
    g_seen.frame = {sp, rl(sp), rl(sp + 4), rw(sp + 8), rw(sp + 10), rw(sp + 12)};
  }
  if (pc == INCREMENT) {
    int depth = g_cb_depth;
    if (depth > g_seen.deepest) g_seen.deepest = depth;
    int remaining = m68ki_remaining_cycles, initial = m68ki_initial_cycles;
    uint32_t r = call68k(INCREMENT, 2, "W", depth * 10);
    if (m68ki_remaining_cycles != remaining || m68ki_initial_cycles != initial) g_seen.budget_changed++;
    if (depth >= 63) {
      g_seen.refused += r == 0;
    } else if (r != static_cast<uint32_t>(depth * 10 + 1)) {
      g_seen.wrong_results++;
    }
  }
  instr_hook(pc);
}

class Call68k : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(g_ram, 0, RAM_SIZE);
    m68k_init();
    m68k_set_cpu_type(M68K_CPU_TYPE_68020);
    m68k_pulse_reset();
    m68k_set_reg(M68K_REG_SR, 0x2700);
    m68k_set_reg(M68K_REG_SP, 0xE00000);
    trap_init();
    m68k_set_instr_hook_callback(nesting_hook);
    ram_write(INCREMENT, INCREMENT_CODE, sizeof INCREMENT_CODE);
    ram_write(FRAME, FRAME_CODE, sizeof FRAME_CODE);
    ram_write(FOREVER, FOREVER_CODE, sizeof FOREVER_CODE);
    ram_write(COUNT, COUNT_CODE, sizeof COUNT_CODE);
    ram_write(WAIT_THEN_LOG, WAIT_THEN_LOG_CODE, sizeof WAIT_THEN_LOG_CODE);
    ram_write(0x4500, LOGGED_TEXT, sizeof LOGGED_TEXT);
    m68k_set_reg(M68K_REG_PC, 0x5000);
    g_seen = {};
    g_quit = 0;
  }
  void TearDown() override {
    g_quit = 0;
    host_set_clock(nullptr);
    script_load(nullptr);
  }
};

TEST_F(Call68k, TheFrameHoldsTheArgumentsBelowAZeroedResultSlot) {
  m68k_set_reg(M68K_REG_SP, 0xDFF001);  // an odd stack pointer is rounded down first
  wl(0xDFF000 - 128 - 2, 0xFFFFFFFF);  // stale bytes where the result slot will be
  EXPECT_EQ(call68k(FRAME, 2, "BWL", 1, 2, 3), 0x55AAu);
  ASSERT_EQ(g_seen.frame.size(), 6u);
  EXPECT_EQ(g_seen.frame[0], 0xDFF000u - 128 - 2 - 8 - 4);
  EXPECT_EQ(g_seen.frame[1], 0x00FFF010u);  // return address
  EXPECT_EQ(g_seen.frame[2], 3u);           // L
  EXPECT_EQ(g_seen.frame[3], 2u);           // W
  EXPECT_EQ(g_seen.frame[4], 0x0100u);      // B, in the high byte
  EXPECT_EQ(g_seen.frame[5], 0u);           // the result slot, zeroed
  EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_SP), 0xDFF001u);
  EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_PC), 0x5000u);
}

TEST_F(Call68k, NestsSixtyThreeDeepAndRefusesTheSixtyFourth) {
  m68k_set_reg(M68K_REG_D3, 0x1234);
  EXPECT_EQ(call68k(INCREMENT, 2, "W", 41), 42u);
  EXPECT_EQ(g_seen.deepest, 63);
  EXPECT_EQ(g_seen.refused, 1);
  EXPECT_EQ(g_seen.wrong_results, 0);
  EXPECT_EQ(g_seen.budget_changed, 0);  // each interrupted slice resumes with its own budget
  EXPECT_EQ(g_cb_depth, 0);
  EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_D3), 0x1234u);  // every register comes back
  EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_SP), 0xE00000u);
  EXPECT_EQ(call68k(0, 2, "W", 1), 0u);  // a null routine runs nothing
}

TEST_F(Call68k, ARoutineThatNeverReturnsRunsUntilTheQuitFlag) {
  // The host tick after the 50th slice runs the script, which quits.
  host_set_clock(fake_clock);
  hle_tick_start();
  script_load("0:quit");
  testing::internal::CaptureStderr();
  EXPECT_EQ(call68k(FOREVER, 4, ""), 0u);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_quit, 1);
  EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_PC), 0x5000u);
  EXPECT_EQ(call68k(INCREMENT, 2, "W", 1), 0u);  // after quit nothing runs
  EXPECT_EQ(g_seen.deepest, 0);
}

// A signal, before the call or while a routine that never traps runs, ends the run at the end of the
// current slice, not at the host tick after 50 slices. Run in a child: a signal is never taken back.
TEST_F(Call68k, ASignalEndsTheRunAtTheEndOfTheSlice) {
  constexpr int SLICE_CYCLES = 200000;  // the most instructions one slice can run
  for (int signal_at : {0, 1000}) {     // instructions of the routine run before the signal
    int outcome = run_in_child([&] {
      host_catch_quit_signals();
      static int s_signal_at, s_runs;
      s_signal_at = signal_at;
      s_runs = 0;
      m68k_set_instr_hook_callback([](unsigned pc) {
        if (pc == FOREVER && s_runs++ == s_signal_at) raise(SIGTERM);
        instr_hook(pc);
      });
      if (signal_at == 0) raise(SIGTERM);
      call68k(FOREVER, 0, "");
      if (!g_quit) return 1;
      if (m68k_get_reg(nullptr, M68K_REG_PC) != 0x5000u) return 2;
      return s_runs < SLICE_CYCLES ? 0 : 3;
    }, 1 << 20, OverLimit::Fails);
    EXPECT_EQ(outcome, 0) << "signal after " << signal_at
                          << " instructions; 3: the routine ran on past the slice of the signal";
  }
}

// The quit arrives in a trap of the routine (the script quits in Delay's first host tick): the nested
// run ends with that trap, and the routine's next trap is not served again and again until the slice
// runs out.
TEST_F(Call68k, AQuitInATrapOfTheRoutineEndsTheRunThere) {
  host_set_clock(fake_clock);
  hle_tick_start();
  script_load("0:quit");
  testing::internal::CaptureStderr();
  call68k(WAIT_THEN_LOG, 0, "");
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_quit, 1);
  EXPECT_EQ(log.find("[DebugStr]"), std::string::npos) << log;
  EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_PC), 0x5000u);
  EXPECT_EQ(g_cb_depth, 0);
}

class DeferredCalls : public Call68k {
 protected:
  void SetUp() override {
    Call68k::SetUp();
    host_set_clock(fake_clock);
    g_now = 1000;
    hle_tick_start();
    hle_idle(0);  // drains whatever an earlier test left queued
    wl(0x6000, 0);
  }
  // A tick at `ms` milliseconds after the clock started.
  void tick_at(uint32_t ms) {
    g_now = 1000 + ms;
    hle_idle(0);
  }
  uint32_t runs() { return rw(0x6000); }
};

TEST_F(DeferredCalls, ACallDueNowRunsAtTheNextTickWithItsA0) {
  m68k_set_reg(M68K_REG_A0, 0x1111);
  hle_defer(COUNT, 0xABCD, rl(0x16A));
  tick_at(0);
  EXPECT_EQ(runs(), 1u);
  EXPECT_EQ(rl(0x6004), 0xABCDu);
  EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_A0), 0x1111u);
  tick_at(1);
  EXPECT_EQ(runs(), 1u);  // once only
}

TEST_F(DeferredCalls, ALaterCallWaitsForItsTick) {
  hle_defer(COUNT, 0, 10);
  tick_at(150);  // 9 ticks
  EXPECT_EQ(runs(), 0u);
  tick_at(167);  // 10 ticks
  EXPECT_EQ(runs(), 1u);
}

TEST_F(DeferredCalls, AFullTableDropsTheNewRequest) {
  for (int i = 0; i < 33; i++) hle_defer(COUNT, 0, 0);
  tick_at(0);
  EXPECT_EQ(runs(), 32u);
}

TEST_F(DeferredCalls, ACallDueJustBeforeTheTicksWrapRunsJustAfterIt) {
  tick_at(71582700);  // Ticks 4,294,962
  ASSERT_EQ(rl(0x16A), 4294962u);
  hle_defer(COUNT, 0, 4294967);
  tick_at(71582780);  // Ticks 4,294,966
  EXPECT_EQ(runs(), 0u);
  tick_at(71582800);  // Ticks wrapped to 0
  ASSERT_LT(rl(0x16A), 10u);
  EXPECT_EQ(runs(), 1u);
}

}  // namespace
