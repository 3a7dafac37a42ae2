// TrackControl with a scripted mouse and a clock that advances only while the tracking loop sleeps:
// button press, leave and return, arrow auto-repeat timing, and thumb drags.
#include "controls/control_fixture.h"

#include "core/trap_internal.h"

namespace {

// A 68k action procedure (control: LONG; part: INTEGER): RTD #6. The hook notes every call.
constexpr uint32_t ACTION = 0x4000;
constexpr uint8_t ACTION_CODE[] = {0x4E, 0x74, 0x00, 0x06};

struct ActionCall {
  uint32_t ticks, control;
  int part, hilite;
};
std::vector<ActionCall> g_calls;

void action_hook(unsigned pc) {
  if (pc == ACTION) {
    uint32_t sp = m68k_get_reg(nullptr, M68K_REG_SP), control = rl(sp + 6);
    g_calls.push_back({rl(0x16A), control, static_cast<int>(rw(sp + 4)), static_cast<int>(rb(cp(control) + CTL_HILITE))});
  }
  instr_hook(pc);
}

class ControlTracking : public ControlTest {
 protected:
  // The window's local origin lies at global (100, 50).
  static constexpr int OH = 100, OV = 50;

  void SetUp() override {
    ControlTest::SetUp();
    window = make_window(OH, OV);
    ram_write(ACTION, ACTION_CODE, sizeof ACTION_CODE);
    m68k_set_instr_hook_callback(action_hook);
    g_calls.clear();
  }
  // Presses at the local point and tracks with the given script (global coordinates).
  int press(uint32_t control, int h, int v, const char* script, uint32_t action = ACTION) {
    host_inject(1, h + OH, v + OV, 0, 0);
    hle_tick_start();
    wl(0x16A, 0);
    script_load(script);
    return ctl_track(control, h, v, action);
  }
  int value(uint32_t control) { return static_cast<int16_t>(rw(rec(control) + CTL_VALUE)); }
};

TEST_F(ControlTracking, ButtonPressLeaveComeBackRelease) {
  uint32_t b = control(10, 10, 30, 70, 0);
  // Inside at first, outside from 100 ms, back inside from 200 ms, released at 300 ms.
  EXPECT_EQ(press(b, 20, 20, "100:move 300 300;200:move 130 70;300:up 130 70"), PART_BUTTON);
  ASSERT_FALSE(g_calls.empty());
  for (const ActionCall& c : g_calls) {
    EXPECT_EQ(c.part, PART_BUTTON);
    EXPECT_EQ(c.control, b);
    EXPECT_EQ(c.hilite, PART_BUTTON);  // highlighted while inside
    EXPECT_TRUE(c.ticks < 6 || c.ticks >= 12) << c.ticks;  // never called while outside
  }
  EXPECT_EQ(rb(rec(b) + CTL_HILITE), 0u);
  EXPECT_EQ(screen(20, 11, 21, 13), (Rows{".."}));  // drawn normal again
}

TEST_F(ControlTracking, ButtonReleasedOutsideReturnsNothing) {
  uint32_t b = control(10, 10, 30, 70, 0);
  EXPECT_EQ(press(b, 20, 20, "100:move 300 300;200:up 300 300"), PART_NONE);
  EXPECT_EQ(rb(rec(b) + CTL_HILITE), 0u);
}

TEST_F(ControlTracking, NoActionProcedureMeansNoCall) {
  uint32_t b = control(10, 10, 30, 70, 1);
  EXPECT_EQ(press(b, 20, 20, "50:up 120 70", 0xFFFFFFFF), PART_CHECKBOX);  // contrlAction is 0
  EXPECT_EQ(press(b, 20, 20, "50:up 120 70", 0), PART_CHECKBOX);
  EXPECT_TRUE(g_calls.empty());
  wl(rec(b) + CTL_ACTION, ACTION);
  EXPECT_EQ(press(b, 20, 20, "100:up 120 70", 0xFFFFFFFF), PART_CHECKBOX);
  EXPECT_FALSE(g_calls.empty());
}

TEST_F(ControlTracking, PressOutsideOrOnAnInactiveControlReturnsAtOnce) {
  uint32_t b = control(10, 10, 30, 70, 0);
  EXPECT_EQ(press(b, 80, 20, "1000:up 0 0"), PART_NONE);
  wb(rec(b) + CTL_HILITE, HILITE_INACTIVE);
  EXPECT_EQ(press(b, 20, 20, "1000:up 0 0"), PART_NONE);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(g_fake_ms, 10000u);  // no pass ran
}

TEST_F(ControlTracking, ArrowRepeatsAfterTwentyOneTicks) {
  uint32_t bar = control(0, 0, 100, 16, 16, 5, 0, 10);
  EXPECT_EQ(press(bar, 8, 90, "600:up 108 140"), PART_DOWN);
  // Passes every 30 ms: one call at the press, none until Ticks 21 (360 ms), then one per pass.
  std::vector<uint32_t> ticks;
  for (const ActionCall& c : g_calls) {
    ticks.push_back(c.ticks);
    EXPECT_EQ(c.part, PART_DOWN);
    EXPECT_EQ(c.control, bar);
  }
  EXPECT_EQ(ticks, (std::vector<uint32_t>{0, 21, 23, 25, 27, 28, 30, 32, 34, 36}));
  EXPECT_EQ(rb(rec(bar) + CTL_HILITE), 0u);
  EXPECT_EQ(value(bar), 5);  // the action procedure decides what an arrow does
}

TEST_F(ControlTracking, PageHeldOutsideItsPartIsNotRepeated) {
  uint32_t bar = control(0, 0, 100, 16, 16, 5, 0, 10);
  // Leaves the page region before the repeat delay and comes back after it.
  EXPECT_EQ(press(bar, 8, 70, "100:move 108 60;500:move 108 120;600:up 108 120"), PART_PAGE_DOWN);
  ASSERT_GE(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0].ticks, 0u);
  for (size_t i = 1; i < g_calls.size(); i++) EXPECT_GE(g_calls[i].ticks, 30u);
}

TEST_F(ControlTracking, ThumbDragIsClampedAtBothEnds) {
  struct Case { const char* script; int value; };
  for (Case c : {Case{"50:move 108 -400;100:up 108 -400", 0}, Case{"50:move 108 900;100:up 108 900", 10},
                 Case{"50:move 108 121;100:up 108 121", 10}, Case{"50:move 108 83;100:up 108 83", 3}}) {
    uint32_t bar = control(0, 0, 100, 16, 16, 5, 0, 10);
    EXPECT_EQ(press(bar, 8, 45, c.script), PART_THUMB);  // grabbed 4 pixels below the thumb's top
    EXPECT_EQ(value(bar), c.value) << c.script;
    ctl_dispose(bar);
  }
  EXPECT_TRUE(g_calls.empty());  // a thumb drag calls no action procedure
  EXPECT_EQ(rw(window + PORT_PN_MODE), static_cast<uint32_t>(MODE_PAT_COPY));
}

// A thumb let go without moving keeps the value its offset cannot express.
TEST_F(ControlTracking, ThumbReleasedWhereItWasPickedUpKeepsItsValue) {
  uint32_t bar = control(0, 0, 100, 16, 16, 7, 0, 1000);
  EXPECT_EQ(press(bar, 8, 20, "50:up 108 70"), PART_THUMB);
  EXPECT_EQ(value(bar), 7);
  EXPECT_EQ(press(bar, 8, 20, "50:move 108 71;100:move 108 70;150:up 108 70"), PART_THUMB);
  EXPECT_EQ(value(bar), 7);  // moved and brought back
  EXPECT_EQ(press(bar, 8, 20, "50:move 108 71;100:up 108 71"), PART_THUMB);
  EXPECT_EQ(value(bar), 19);  // offset 1 of 52 over a range of 1000
}

TEST_F(ControlTracking, ABarOfFortyEightPixelsNeverChangesItsValue) {
  uint32_t bar = control(0, 0, 48, 16, 16, 4, 0, 10);
  EXPECT_EQ(press(bar, 8, 20, "50:move 108 300;100:up 108 300"), PART_THUMB);
  EXPECT_EQ(value(bar), 4);
}

TEST_F(ControlTracking, QuitEndsTrackingWithTheControlUnhighlighted) {
  uint32_t b = control(10, 10, 30, 70, 0);
  EXPECT_EQ(press(b, 20, 20, "100:quit"), PART_BUTTON);
  EXPECT_EQ(rb(rec(b) + CTL_HILITE), 0u);
}

}  // namespace
