// The dispatcher reaching these traps: a crafted exception frame and a register file standing in for
// the CPU core, so each trap returns the way the game sees it (registers, condition codes, stack).
#include <gtest/gtest.h>

#include <string>

#include "core/utility_traps.h"
#include "tests/core/crafted_trap.h"

namespace {

void no_tick(int) {}

class Dispatch : public CraftedTrap {
 protected:
  void SetUp() override {
    CraftedTrap::SetUp();
    g_misc_idle = no_tick;
  }
  void TearDown() override {
    CraftedTrap::TearDown();
    g_misc_idle = hle_idle;
  }
  // The CPU has pushed the frame with SR $2713 (X, V, C set), so the tests see which bits a trap keeps.
  void trap(uint32_t word) { CraftedTrap::trap(word, 0x2713); }
};

TEST_F(Dispatch, OsTrapsSetConditionCodesFromD0) {
  g_regs[M68K_REG_D0] = 0x009F;
  trap(0xA746);  // GetToolTrapAddress
  EXPECT_EQ(g_regs[M68K_REG_A0], 0xFE1000u + 4 * 0x9F);
  EXPECT_EQ(g_regs[M68K_REG_D0], 0u);
  EXPECT_EQ(frame_sr(), 0x2710u | Z) << "Z from D0 = 0; V and C cleared, X kept";
  EXPECT_EQ(frame_pc(), PC + 2);

  g_regs[M68K_REG_D0] = 0xFFFF;
  g_regs[M68K_REG_A0] = 0x5000;
  trap(0xA030);  // OSEventAvail on an empty queue
  EXPECT_EQ(g_regs[M68K_REG_D0], 0xFFFFFFFFu);
  EXPECT_EQ(frame_sr(), 0x2710u | N);
}

TEST_F(Dispatch, DateWordsAreRegisterTrapsWhateverTheAutoPopBit) {
  g_regs[M68K_REG_D0] = 0;
  g_regs[M68K_REG_A0] = 0x5000;
  trap(0xADC6);  // Secs2Date, auto-pop form
  EXPECT_EQ(sp(), SP) << "nothing popped";
  EXPECT_EQ(frame_pc(), PC + 2);
  EXPECT_EQ(rw(0x5000), 1904u);
  EXPECT_EQ(rw(0x500C), 6u);
  EXPECT_EQ(frame_sr(), 0x2710u | Z);

  ww(0x5000, 1970);
  trap(0xA9C7);  // Date2Secs
  EXPECT_EQ(g_regs[M68K_REG_D0], 0x7C25B080u);
  EXPECT_EQ(frame_sr(), 0x2710u | N) << "bit 15 of $B080";
}

TEST_F(Dispatch, StackTrapsLeaveTheirResultOnTop) {
  ww(SP + 8, 3);   // FixRatio(1, 3): denominator at the top
  ww(SP + 10, 1);
  trap(0xA869);
  EXPECT_EQ(sp(), SP + 4);
  EXPECT_EQ(frame_pc(), PC + 2);
  EXPECT_EQ(rl(sp() + 8), 0x5555u);
  EXPECT_EQ(frame_sr(), 0x2713u) << "stack traps leave the condition codes alone";
}

TEST_F(Dispatch, ExitToShellLeavesTheFrameAndQuits) {
  trap(0xA9F4);
  EXPECT_EQ(g_quit, 1);
  EXPECT_EQ(sp(), SP);
  EXPECT_EQ(frame_pc(), PC) << "still at the trap word";
}

// Every word served here, with arguments that make it do no harm; none may reach the log of unserved
// traps.
TEST_F(Dispatch, NoWordIsLeftUnserved) {
  const uint32_t os_words[] = {0xA02F, 0xA030, 0xA031, 0xA032, 0xA033, 0xA034, 0xA039, 0xA03A,
                               0xA03B, 0xA03C, 0xA43C, 0xA046, 0xA346, 0xA746, 0xA047, 0xA058,
                               0xA059, 0xA05A, 0xA05B, 0xA090, 0xA093, 0xA098};
  const uint32_t register_words[] = {0xA9C6, 0xA9C7};
  const uint32_t stack_words[] = {
      0xA84D, 0xA850, 0xA851, 0xA852, 0xA853, 0xA855, 0xA856, 0xA858, 0xA859, 0xA85A, 0xA85B,
      0xA85C, 0xA85D, 0xA85E, 0xA85F, 0xA867, 0xA868, 0xA869, 0xA86A, 0xA86B, 0xA86C, 0xA906,
      0xA907, 0xA975, 0xA9B2, 0xA9B3, 0xA9B4, 0xA9B5, 0xA9B6, 0xA9B7, 0xA9B8, 0xA9B9, 0xA9BA,
      0xA9BB, 0xA9BC, 0xA9C2, 0xA9C8, 0xA9E0, 0xA9E5, 0xA9E6, 0xA9F0, 0xA9F1, 0xA9F5, 0xA9FF,
      0xABFF, 0xA9F4};
  testing::internal::CaptureStderr();
  for (uint32_t w : os_words) {
    g_regs[M68K_REG_D0] = 0;
    g_regs[M68K_REG_A0] = w == 0xA03B ? 0 : 0x5000;  // Delay(0): the clock stands still here
    g_regs[M68K_REG_A1] = 0x5100;
    trap(w);
  }
  for (uint32_t w : register_words) {
    g_regs[M68K_REG_A0] = 0x5000;
    trap(w);
  }
  for (uint32_t w : stack_words) {
    for (uint32_t i = 0; i < 32; i++) wb(SP + 8 + i, 0);
    trap(w);
  }
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.find("unimplemented"), std::string::npos) << log;
  EXPECT_EQ(g_quit, 1) << "ExitToShell came last";
}

}  // namespace
