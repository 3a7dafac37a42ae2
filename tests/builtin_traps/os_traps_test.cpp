// OS traps the dispatcher answers itself, driven on a copy of the registers: CmpString, GetTrapAddress,
// SysEnvirons, ReadDateTime, Delay with a clock of the test's own, the event shims and the traps that
// answer noErr and do nothing.
#include <gtest/gtest.h>

#include <vector>

#include "core/host_tick.h"
#include "core/ticks.h"
#include "host/host_window.h"
#include "core/utility_traps.h"
#include "trap_stack.h"

namespace {

constexpr uint32_t S1 = 0x5000, S2 = 0x5100;

uint32_t cmp_string(uint32_t word, const char* a, const char* b) {
  put_pstr(S1, a);
  put_pstr(S2, b);
  OsRegs r{(rb(S1) << 16) | rb(S2), S1 + 1, S2 + 1};
  EXPECT_EQ(misc_os_regs(word, &r), 1);
  return r.d0;
}

TEST(CmpString, FoldsOnlyAsciiLettersUnlessCaseIsSet) {
  const struct { uint32_t word; const char* a; const char* b; uint32_t d0; } cases[] = {
      {0xA03C, "abc", "ABC", 0},
      {0xA43C, "abc", "ABC", 1},  // CASE: exact
      {0xA23C, "abc", "ABC", 0},  // MARKS alone changes nothing
      {0xA63C, "abc", "abc", 0},
      {0xA03C, "abc", "ABCD", 1},
      {0xA03C, "", "", 0},
      {0xA03C, "ab{", "AB[", 1},  // $7B is not a letter: it is not folded to $5B
      {0xA03C, "\xE0", "\xC0", 1},  // nor are bytes above $7F
      {0xA03C, "abd", "ABC", 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cmp_string(c.word, c.a, c.b), c.d0) << std::hex << c.word << " " << c.a << " " << c.b;
}

TEST(CmpString, ComparesOnlyTheGivenLengths) {
  put_pstr(S1, "same-X");
  put_pstr(S2, "same-Y");
  OsRegs r{(4u << 16) | 4u, S1 + 1, S2 + 1};
  ASSERT_EQ(misc_os_regs(0xA03C, &r), 1);
  EXPECT_EQ(r.d0, 0u);
}

TEST(GetTrapAddress, EveryWordHasItsOwnStub) {
  const struct { uint32_t word, d0, a0; } cases[] = {
      {0xA146, 0xA9F4, 0xFE1000 + 4 * 0x1F4},  // a whole Toolbox word in D0
      {0xA146, 0xA89F, 0xFE1000 + 4 * 0x09F},  // Unimplemented
      {0xA146, 0xA03B, 0xFE0000 + 4 * 0x3B},   // a whole OS word in D0
      {0xA046, 0x0046, 0xFE0000 + 4 * 0x46},   // old form, a low OS number
      {0xA046, 0x009F, 0xFE1000 + 4 * 0x09F},  // old form: $50 and up count as Toolbox
      {0xA046, 0x0890, 0xFE1000 + 4 * 0x090},  // old form: bit 11 says Toolbox
      {0xA346, 0x0090, 0xFE0000 + 4 * 0x90},   // GetOSTrapAddress: the word says OS
      {0xA746, 0x009F, 0xFE1000 + 4 * 0x09F},  // GetToolTrapAddress: the word says Toolbox
      {0xA746, 0x01F4, 0xFE1000 + 4 * 0x1F4},
  };
  for (const auto& c : cases) {
    OsRegs r{c.d0, 0, 0};
    ASSERT_EQ(misc_os_regs(c.word, &r), 1);
    EXPECT_EQ(r.a0, c.a0) << std::hex << c.word << " D0=" << c.d0;
    EXPECT_EQ(r.d0, 0u);
  }
  // A check whether SysEnvirons exists compares its address with Unimplemented's and finds it.
  OsRegs sys{0x0090, 0, 0}, unimpl{0x009F, 0, 0};
  misc_os_regs(0xA346, &sys);
  misc_os_regs(0xA746, &unimpl);
  EXPECT_NE(sys.a0, unimpl.a0);
}

TEST(SysEnvirons, DescribesA68020WithoutFpuOrColour) {
  constexpr uint32_t rec = 0x5200;
  for (uint32_t i = 0; i < 16; i++) wb(rec + i, 0xEE);
  OsRegs r{2, rec, 0};
  ASSERT_EQ(misc_os_regs(0xA090, &r), 1);
  EXPECT_EQ(r.d0, 0u);
  const uint8_t want[16] = {0, 1, 0, 6, 6, 8, 0, 3, 0, 0, 0, 5, 0, 0, 0xFF, 0xFF};
  for (uint32_t i = 0; i < 16; i++) EXPECT_EQ(rb(rec + i), want[i]) << "byte " << i;
}

TEST(ReadDateTime, CopiesTheLowMemoryClock) {
  wl(TIME, 0xB4E16D70);
  OsRegs r{7, 0x5300, 0};
  ASSERT_EQ(misc_os_regs(0xA039, &r), 1);
  EXPECT_EQ(rl(0x5300), 0xB4E16D70u);
  EXPECT_EQ(r.d0, 0u);
}

// A clock that advances Ticks by one on each host tick, wrapping from 4,294,967 to 0 as the real one.
// It quits after 10,000 ticks, so a wait that never ends fails instead of hanging.
std::vector<int> g_sleeps;
void tick_once(int sleep_ms) {
  g_sleeps.push_back(sleep_ms);
  if (g_sleeps.size() >= 10000) g_quit = 1;
  uint32_t t = rl(TICKS) + 1;
  wl(TICKS, t == TICKS_PERIOD ? 0 : t);
}
void quit_on_third_tick(int sleep_ms) {
  tick_once(sleep_ms);
  if (g_sleeps.size() == 3) g_quit = 1;
}

struct DelayClock : ::testing::Test {
  void SetUp() override {
    g_sleeps.clear();
    g_misc_idle = tick_once;
  }
  void TearDown() override {
    g_misc_idle = hle_idle;
    g_quit = 0;
  }
  uint32_t delay(uint32_t start, uint32_t count) {
    wl(TICKS, start);
    OsRegs r{0, count, 0};
    EXPECT_EQ(misc_os_regs(0xA03B, &r), 1);
    return r.d0;
  }
};

TEST_F(DelayClock, WaitsItsTicksInFiveMillisecondSleeps) {
  EXPECT_EQ(delay(100, 30), 130u);
  EXPECT_EQ(g_sleeps, std::vector<int>(30, 5));
}

TEST_F(DelayClock, ZeroAndNegativeCountsReturnAtOnce) {
  EXPECT_EQ(delay(100, 0), 100u);
  EXPECT_EQ(delay(0, 0xFFFFFFFF), 0u);
  EXPECT_EQ(delay(100, 0x80000000), 100u);
  EXPECT_TRUE(g_sleeps.empty());
}

TEST_F(DelayClock, AWaitAcrossTheWrapOfTicksEndsAfterItsCount) {
  EXPECT_EQ(delay(4294960, 30), 22u);  // 7 ticks up to the wrap, then 0 and 22 more
  EXPECT_EQ(g_sleeps.size(), 30u);
}

TEST_F(DelayClock, QuitEndsTheWait) {
  g_misc_idle = quit_on_third_tick;
  EXPECT_EQ(delay(10, 600), 13u);
  EXPECT_EQ(g_sleeps.size(), 3u);
}

// The same wait on the real host tick, its clock 17 ms further on at every reading: Delay started 7
// ticks before Ticks wraps ends 30 ticks later, just after the wrap. A wait that missed the wrap would
// run until the clock's guard stops it.
uint32_t g_clock_ms = 0;
int g_clock_reads = 0;
uint32_t stepping_clock() {
  if (++g_clock_reads > 2000) g_quit = 1;
  return g_clock_ms += 17;
}

TEST(DelayOnTheHostTick, EndsAfterItsCountAcrossTheWrap) {
  host_set_clock(stepping_clock);
  g_clock_ms = 0;
  hle_tick_start();
  g_clock_ms = 71582788 - 7 * 17 - 16;  // the next reading is 7 ticks before the wrap
  hle_idle(0);
  uint32_t start = rl(TICKS);
  ASSERT_GE(start, TICKS_PERIOD - 10);
  g_clock_reads = 0;
  OsRegs r{0, 30, 0};
  ASSERT_EQ(misc_os_regs(0xA03B, &r), 1);
  EXPECT_EQ(g_quit, 0) << "the wait did not end by itself";
  EXPECT_LT(r.d0, 40u);
  EXPECT_GE(ticks_between(start, r.d0), 30u);
  host_set_clock(nullptr);
  g_quit = 0;
}

TEST(EventShims, NullEventOnAnEmptyQueue) {
  constexpr uint32_t rec = 0x5400;
  for (uint32_t word : {0xA030u, 0xA031u}) {  // OSEventAvail, GetOSEvent
    for (uint32_t i = 0; i < 16; i++) wb(rec + i, 0xEE);
    OsRegs r{0xFFFF, rec, 0};
    ASSERT_EQ(misc_os_regs(word, &r), 1);
    EXPECT_EQ(r.d0, 0xFFFFFFFFu) << std::hex << word;
    EXPECT_EQ(rw(rec), 0u) << "what: nullEvent";
    EXPECT_EQ(rl(rec + 2), 0u) << "message";
  }
  OsRegs flush{0x0000FFFF, 0, 0};
  ASSERT_EQ(misc_os_regs(0xA032, &flush), 1);  // FlushEvents
  EXPECT_EQ(flush.d0, 0u);
  OsRegs post{0x1234, 3, 0};
  ASSERT_EQ(misc_os_regs(0xA02F, &post), 1);  // PostEvent
  EXPECT_EQ(post.d0, 0u);
  OsRegs drain{0xFFFF, rec, 0};
  misc_os_regs(0xA032, &drain);
}

TEST(OsTraps, TrapsWithoutEffectAnswerNoErr) {
  // VInstall, VRemove, SetDateTime, SetTrapAddress, InsTime, RmvTime, PrimeTime, PowerOff,
  // Microseconds, HWPriv; flag bits in the word select nothing else.
  const uint32_t words[] = {0xA033, 0xA034, 0xA03A, 0xA047, 0xA247, 0xA058,
                            0xA059, 0xA05A, 0xA05B, 0xA093, 0xA198};
  wl(TIME, 0x11111111);
  for (uint32_t w : words) {
    OsRegs r{0xDEADBEEF, 0x5500, 0x5600};
    ASSERT_EQ(misc_os_regs(w, &r), 1) << std::hex << w;
    EXPECT_EQ(r.d0, 0u) << std::hex << w;
    EXPECT_EQ(r.a0, 0x5500u) << std::hex << w;
  }
  EXPECT_EQ(rl(TIME), 0x11111111u) << "SetDateTime never sets the clock";
}

TEST(OsTraps, OtherWordsAreNotServed) {
  for (uint32_t w : {0xA01Eu, 0xA000u, 0xA060u, 0xA0FFu}) {  // NewPtr, Open, FSDispatch, ...
    OsRegs r{5, 6, 7};
    EXPECT_EQ(misc_os_regs(w, &r), 0) << std::hex << w;
    EXPECT_EQ(r.d0, 5u);
  }
}

}  // namespace
