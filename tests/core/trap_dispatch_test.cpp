// The trap dispatcher on a crafted exception frame, with a register file standing in for the CPU core.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "core/utility_traps.h"
#include "host/host_input.h"
#include "tests/core/crafted_trap.h"
#include "tests/host/child_process.h"

namespace {

class TrapDispatch : public CraftedTrap {
 protected:
  void TearDown() override {
    CraftedTrap::TearDown();
    g_trace = 0;
  }
};

TEST_F(TrapDispatch, StubsVectorAndEntryPoints) {
  EXPECT_EQ(rl(0xFE1000 + 4 * 0x1F4), 0xA9F44E75u);  // ExitToShell's Toolbox stub
  EXPECT_EQ(rl(0xFE1000 + 4 * 0x3FF), 0xABFF4E75u);
  EXPECT_EQ(rl(0xFE0000 + 4 * 0x1E), 0xA01E4E75u);   // NewPtr's OS stub
  EXPECT_EQ(rw(0xFFF000), 0x4E73u);
  EXPECT_EQ(rl(0xFFF010), 0x4E714E71u);
  EXPECT_EQ(rl(0x28), 0xFFF000u);
}

TEST_F(TrapDispatch, TraceLinesAndTheRing) {
  g_trace = 1;
  int before = g_tracen;
  testing::internal::CaptureStderr();
  trap(0xA01C);  // FreeMem
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log, "[T A01C @004000 sp=DFFF08]\n");
  EXPECT_EQ(g_tracen, before + 1);
  EXPECT_EQ(g_tracebuf[before & 63], 0xA01Cu);
  EXPECT_EQ(g_tracepc[before & 63], PC);
}

TEST_F(TrapDispatch, RegisterTrapsSetTheConditionCodesFromD0) {
  struct Case { uint32_t word, d0, sr_in, sr_out, d0_out; };
  const Case cases[] = {
      {0xA01E, 0xFFFFFFFE, 0x271F, 0x2718, static_cast<uint32_t>(-108)},  // NewPtr fails: N, X kept
      {0xA01E, 8, 0x2703, 0x2704, 0},                                      // NewPtr succeeds: Z
      {0xA0FE, 5, 0x2700, 0x2704, 0},                                      // unserved OS trap: D0 = 0
      {0xA055, 0xFF001234, 0x2700, 0x2700, 0x1234},                        // StripAddress
  };
  testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    g_regs[M68K_REG_D0] = c.d0;
    trap(c.word, c.sr_in);
    EXPECT_EQ(g_regs[M68K_REG_D0], c.d0_out) << std::hex << c.word;
    EXPECT_EQ(frame_sr(), c.sr_out) << std::hex << c.word;
    EXPECT_EQ(frame_pc(), PC + 2);
    EXPECT_EQ(sp(), SP);
  }
  testing::internal::GetCapturedStderr();
}

TEST_F(TrapDispatch, RegisterBasedToolboxWordsIgnoreTheAutoPopBit) {
  ram_write(0x5000, "abc", 3);
  g_regs[M68K_REG_A0] = 0x5000;
  g_regs[M68K_REG_D0] = 3;
  trap(0xADE3);  // PtrToHand with the auto-pop bit
  uint32_t h = g_regs[M68K_REG_A0];
  EXPECT_TRUE(mm_is_handle(h));
  EXPECT_EQ(mm_handlesize(h), 3u);
  EXPECT_EQ(frame_pc(), PC + 2);
  EXPECT_EQ(sp(), SP);
  EXPECT_EQ(frame_sr() & 0xF, 0x4u);
}

TEST_F(TrapDispatch, AnUnservedTrapIsLoggedOncePerWordAndLeavesItsArguments) {
  testing::internal::CaptureStderr();
  trap(0xAA70);
  EXPECT_EQ(frame_pc(), PC + 2);
  EXPECT_EQ(sp(), SP);  // the arguments stay on the stack
  trap(0xAA70);
  wl(SP + 8, 0x6000);   // the caller's return address, popped by the auto-pop form
  trap(0xAE70);
  EXPECT_EQ(sp(), SP + 4);
  EXPECT_EQ(frame_pc(), 0x6000u);
  EXPECT_EQ(frame_sr(), 0x2700u);
  trap(0xAE70);
  g_regs[M68K_REG_D0] = 7;
  trap(0xA0F0);
  trap(0xA4F0);  // the same OS trap with other flag bits has its own entry
  trap(0xA0F0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[trap] unimplemented AA70 at 004000\n"
            "[trap] unimplemented AE70 at 004000\n"
            "[trap] unimplemented A0F0 at 004000\n"
            "[trap] unimplemented A4F0 at 004000\n");
}

TEST_F(TrapDispatch, StackTrapsPopTheirArgumentsAndMoveTheFrame) {
  struct Case { uint32_t word, pop, sp_after, resume; };
  const Case cases[] = {
      {0xA9F0, 0, SP, PC + 2},
      {0xA9F0, 8, SP + 8, PC + 2},
      {0xADF0, 8, SP + 12, 0x7000},  // auto-pop: resumes at the long above the arguments
      {0xADF0, 0, SP + 4, 0x6000},
  };
  for (const Case& c : cases) {
    g_regs[M68K_REG_A7] = SP;
    ww(SP, 0x2715);
    wl(SP + 2, PC);
    ww(SP + 6, 0x0028);
    wl(SP + 8, 0x6000);
    wl(SP + 16, 0x7000);
    trap_finish_stack(c.word, PC, c.pop);
    EXPECT_EQ(sp(), c.sp_after) << c.pop;
    EXPECT_EQ(frame_sr(), 0x2715u);  // stack traps keep the condition codes
    EXPECT_EQ(frame_pc(), c.resume);
    EXPECT_EQ(rw(sp() + 6), 0x0028u);
  }
}

TEST_F(TrapDispatch, AfterQuitStackTrapsStayPutAndRegisterTrapsFinish) {
  g_quit = 1;
  testing::internal::CaptureStderr();
  wl(SP + 8, 0x6000);
  trap(0xAE71);
  EXPECT_EQ(sp(), SP);
  EXPECT_EQ(frame_pc(), PC);  // the RTE returns to the trap word
  g_regs[M68K_REG_D0] = 1;
  trap(0xA01C);
  EXPECT_EQ(frame_pc(), PC + 2);
  testing::internal::GetCapturedStderr();
}

void quit_now(int) { g_quit = 1; }

// Once quitting, the trap that saw the quit ends the CPU slice, so the game's code stops there (a stack
// trap would otherwise return to its own trap word and be served again until the slice ran out); and
// a stack trap met while quitting is not served at all, so it starts no host work.
TEST_F(TrapDispatch, OnceQuittingTheTrapEndsTheSliceAndStackTrapsAreNotServed) {
  const uint32_t text = 0x5000;
  ram_write(text, "\x04gone", 5);
  auto slice_left = [](int cycles) {
    m68ki_initial_cycles = 100000;
    m68ki_remaining_cycles = cycles;
  };

  slice_left(5000);
  g_regs[M68K_REG_A0] = 0;
  trap(0xA03B);  // Delay(0) before the quit: the slice goes on
  EXPECT_EQ(m68ki_remaining_cycles, 5000);

  g_misc_idle = quit_now;  // the quit arrives during the wait
  g_regs[M68K_REG_A0] = 600;
  trap(0xA03B);
  g_misc_idle = hle_idle;
  EXPECT_EQ(g_quit, 1);
  EXPECT_EQ(frame_pc(), PC + 2) << "a register trap still finishes";
  EXPECT_EQ(m68ki_remaining_cycles, 0);

  slice_left(5000);
  wl(SP + 8, text);
  testing::internal::CaptureStderr();
  trap(0xABFF);  // DebugStr
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(sp(), SP);
  EXPECT_EQ(frame_pc(), PC);
  EXPECT_EQ(m68ki_remaining_cycles, 0);
}

// A quit the host was asked for that no host tick has seen yet (a signal that came in the middle of a
// CPU slice) counts at once: a register trap still finishes and ends the slice, and a stack trap is not
// served (it might open the file chooser) and ends the slice too. Run in a child: a signal is never
// taken back.
TEST_F(TrapDispatch, ASignalNoTickHasSeenEndsTheSliceAtTheNextTrap) {
  const uint32_t text = 0x5000;
  ram_write(text, "\x04gone", 5);
  int outcome = run_in_child([&] {
    host_catch_quit_signals();
    raise(SIGTERM);
    m68ki_initial_cycles = 100000;
    m68ki_remaining_cycles = 5000;
    g_regs[M68K_REG_A0] = 0;
    trap(0xA03B);  // Delay(0)
    if (frame_pc() != PC + 2) return 1;
    if (m68ki_remaining_cycles != 0) return 2;
    m68ki_remaining_cycles = 5000;
    wl(SP + 8, text);
    testing::internal::CaptureStderr();
    trap(0xABFF);  // DebugStr
    if (!testing::internal::GetCapturedStderr().empty()) return 3;
    if (sp() != SP || frame_pc() != PC) return 4;
    return m68ki_remaining_cycles == 0 ? 0 : 5;
  }, 1 << 20, OverLimit::Fails);
  EXPECT_EQ(outcome, 0)
      << "1, 2: the register trap; 3: the stack trap was served; 4: it popped; 5: the slice went on";
}

// The window closed (SDL_QUIT in SDL's queue, which no host tick pumps) while the game runs trap after
// trap in one CPU slice: the dispatcher still sees it within a second and ends the slice, after a stack
// trap and after a register trap alike. A wait that asks once per 5 ms pass sees it within the 20 ms
// between two looks into the queue. Each case runs in a child: a quit the host was asked for is never
// taken back.
TEST_F(TrapDispatch, AWindowClosedDuringARunOfTrapsOrAWaitIsSeenPromptly) {
  constexpr int TRAPS = 1, WAIT = 2;
  struct Case { const char* name; int kind; uint32_t word; };
  const Case cases[] = {{"stack trap BitAnd", TRAPS, 0xA858}, {"register trap StripAddress", TRAPS, 0xA055},
                        {"wait of 5 ms passes", WAIT, 0}};
  for (const Case& c : cases) {
    int outcome = run_in_child([&] {
      if (SDL_Init(SDL_INIT_EVENTS) != 0) return 10;
      if (hle_quit_pending()) return 12;  // a look into the queue just before the window closes
      SDL_Event e = {};
      e.type = SDL_QUIT;
      if (SDL_PushEvent(&e) != 1) return 11;
      uint32_t start = SDL_GetTicks();
      if (c.kind == WAIT) {
        int passes = 0;
        while (!hle_quit_pending() && SDL_GetTicks() - start < 1000) {
          SDL_Delay(5);
          passes++;
        }
        return !g_quit ? 1 : passes > 5 ? 2 : 0;
      }
      while (!g_quit && SDL_GetTicks() - start < 1000) {
        m68ki_initial_cycles = 100000;
        m68ki_remaining_cycles = 5000;
        trap(c.word);
      }
      return !g_quit ? 1 : m68ki_remaining_cycles != 0 ? 3 : 0;
    }, 1 << 20, OverLimit::Fails);
    EXPECT_EQ(outcome, 0) << c.name
                          << ": 1, not seen within a second; 2, not within 5 passes; 3, the slice went on";
  }
}

// The fatal stop also shows a host message box; with the dummy video driver it cannot block the test.
class BadJump : public TrapDispatch {
 protected:
  void SetUp() override {
    TrapDispatch::SetUp();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
  }
};

TEST_F(BadJump, AddressesWhereNoCodeCanBe) {
  struct Case { uint32_t pc; bool bad; };
  const Case cases[] = {
      {0x3000, false}, {0x2FFE, true},   {0x0, true},        {0xCFFFFE, false}, {0xD00000, true},
      {0xE7FFFE, true}, {0xE80000, false}, {0xFFFFFE, false}, {0x1000000, true},
  };
  for (const Case& c : cases) {
    if (c.bad) {
      EXPECT_EXIT(instr_hook(c.pc), testing::ExitedWithCode(1), "bad jump") << std::hex << c.pc;
    } else {
      instr_hook(c.pc);
    }
  }
}

TEST_F(BadJump, TheReportNamesTheLastGoodInstructionTheTrapsAndTheRegisters) {
  g_regs[M68K_REG_D0] = 0;
  trap(0xA01C);
  g_regs[M68K_REG_PPC] = 0x4002;
  g_regs[M68K_REG_A5] = 0xE80000;
  g_regs[M68K_REG_A6] = 0xDFFFF0;
  g_regs[M68K_REG_A7] = 0xDFFF80;
  wl(0xDFFF80, 0x11111111);
  wl(0xDFFF8C, 0x44444444);
  EXPECT_EXIT(instr_hook(0x1000), testing::ExitedWithCode(1),
              "\n\\*\\*\\* bad jump to 00001000 \\(last good 004002: .*\\)\nrecent traps:.* A01C@004000\n"
              "A5=E80000 SP=DFFF80 A6=DFFFF0 A7\\(0\\.\\.3\\)=11111111 00000000 00000000 44444444\n"
              "FATAL: The game jumped to an invalid address \\(00001000\\)\\. See the log for details\\.\n");
}

}  // namespace
