// The event queues and the Event Manager traps, fed through the host input ring and run on the test's
// own clock: the order events come out in, masks, null and update events, the sleeps of GetNextEvent and
// WaitNextEvent, FlushEvents with its stop mask, and the mouse and button as games and tracking loops
// read them.
#include <gtest/gtest.h>

#include "core/builtin_traps.h"
#include "core/utility_traps.h"
#include "toolbox_fixture.h"

namespace {

class Events : public ToolboxTest {
 protected:
  // A host event as the host layer queues it: kind 1-5, the Macintosh key code, the character.
  void host_event(int kind, int h = 0, int v = 0, int key = 0, int ch = 0, int mods = 0) {
    ASSERT_EQ(host_ring_add({kind, key, ch, mods, h, v}), 1);
  }
  int get_next_event(uint32_t mask) {
    return static_cast<int>(result_byte(call(evt_trap, 0xA970, {{2, mask}, {4, REC}})));
  }
  int event_avail(uint32_t mask) {
    return static_cast<int>(result_byte(call(evt_trap, 0xA971, {{2, mask}, {4, REC}})));
  }
  int wait_next_event(uint32_t mask, uint32_t sleep) {
    return static_cast<int>(result_byte(call(evt_trap, 0xA860, {{2, mask}, {4, REC}, {4, sleep}, {4, 0}})));
  }
  // The kinds GetNextEvent hands out, oldest first, until it finds nothing.
  std::vector<int> drain(uint32_t mask = 0xFFFF) {
    std::vector<int> kinds;
    while (get_next_event(mask)) kinds.push_back(event().what);
    return kinds;
  }
};

TEST_F(Events, ActivateEventsComeFirstWhateverTheirAge) {
  host_event(EVT_MOUSE_DOWN, 10, 30);
  host_event(EVT_KEY_DOWN, 0, 0, 0x00, 'a');
  evt_pump();
  evt_post(EVT_ACTIVATE, 0x123456, 0, 0, 1);
  EXPECT_EQ(drain(), (std::vector<int>{EVT_ACTIVATE, EVT_MOUSE_DOWN, EVT_KEY_DOWN}));
}

TEST_F(Events, AMaskLeavesOtherKindsWhereTheyAre) {
  host_event(EVT_MOUSE_DOWN, 10, 30);
  host_event(EVT_KEY_DOWN, 0, 0, 0x0C, 'q');
  host_event(EVT_MOUSE_UP, 10, 30);
  EXPECT_EQ(drain(0xFFFF & ~0x0002), (std::vector<int>{EVT_KEY_DOWN, EVT_MOUSE_UP}));
  evt_post(EVT_ACTIVATE, 0x2000, 0, 0, 1);
  EXPECT_EQ(drain(0x0002), (std::vector<int>{EVT_MOUSE_DOWN})) << "activMask clear: the activate event waits";
  EXPECT_EQ(drain(), (std::vector<int>{EVT_ACTIVATE}));
}

TEST_F(Events, RecordsCarryTheirFields) {
  host_inject(0, 77, 66, 0, 0);  // the mouse rests at (77, 66)
  hle_idle(0);
  toolbox_test::g_now += 500;  // 30 ticks later
  hle_idle(0);
  host_event(EVT_KEY_DOWN, 5, 6, 0x7E, 0x1E1, MOD_SHIFT);  // only the character's low byte is kept
  ASSERT_TRUE(get_next_event(0xFFFF));
  Event e = event();
  EXPECT_EQ(e.what, EVT_KEY_DOWN);
  EXPECT_EQ(e.message, 0x7EE1u);
  EXPECT_EQ(e.when, 30u);
  EXPECT_EQ(e.h, 5);
  EXPECT_EQ(e.v, 6);
  EXPECT_EQ(e.modifiers, 0x0280u) << "shift, and btnState: the button is up";

  // Posted events carry the last known mouse position in place of h = v = 0.
  evt_post(EVT_MOUSE_DOWN, 0, 0, 0, 0);
  evt_post(EVT_ACTIVATE, 0x4321, 0, 0, 1);
  ASSERT_TRUE(get_next_event(0xFFFF));
  EXPECT_EQ(event().what, EVT_ACTIVATE);
  EXPECT_EQ(event().h, 77);
  EXPECT_EQ(event().v, 66);
  EXPECT_EQ(event().modifiers, 0x81u);
  ASSERT_TRUE(get_next_event(0xFFFF));
  EXPECT_EQ(event().what, EVT_MOUSE_DOWN);
  EXPECT_EQ(event().h, 77);
}

TEST_F(Events, BtnStateIsTheButtonWhenTheRecordIsWritten) {
  host_event(EVT_MOUSE_DOWN, 1, 1);
  evt_pump();
  host_inject(1, 1, 1, 0, 0);  // the button is held now
  ASSERT_TRUE(get_next_event(0xFFFF));
  EXPECT_EQ(event().modifiers & EVT_BTN_STATE, 0u);
}

TEST_F(Events, NullEventsSleepOnlyInGetNextEvent) {
  host_inject(0, 100, 200, 0, 0);
  toolbox_test::g_now += 1000;
  hle_idle(0);
  toolbox_test::g_sleeps.clear();
  EXPECT_EQ(event_avail(0xFFFF), 0);
  EXPECT_TRUE(toolbox_test::g_sleeps.empty()) << "EventAvail does not sleep";
  Event e = event();
  EXPECT_EQ(e.what, EVT_NULL);
  EXPECT_EQ(e.message, 0u);
  EXPECT_EQ(e.when, 60u);
  EXPECT_EQ(e.h, 100);
  EXPECT_EQ(e.v, 200);
  EXPECT_EQ(e.modifiers, 0x80u);
  EXPECT_EQ(get_next_event(0xFFFF), 0);
  EXPECT_EQ(toolbox_test::g_sleeps, (std::vector<uint32_t>{1}));
}

TEST_F(Events, WaitNextEventWaitsAtMostOneSecond) {
  struct Case { uint32_t sleep, min_ms, max_ms; };
  for (Case c : {Case{0, 1, 1}, Case{10, 150, 190}, Case{600, 980, 1025}, Case{0x80000000u, 980, 1025}}) {
    toolbox_test::g_sleeps.clear();
    EXPECT_EQ(wait_next_event(0xFFFF, c.sleep), 0);
    EXPECT_GE(slept(), c.min_ms) << c.sleep;
    EXPECT_LE(slept(), c.max_ms) << c.sleep;
    EXPECT_EQ(toolbox_test::g_sleeps.back(), 1u) << "giving up sleeps 1 ms";
    for (size_t i = 0; i + 1 < toolbox_test::g_sleeps.size(); i++) EXPECT_EQ(toolbox_test::g_sleeps[i], 5u);
  }
}

TEST_F(Events, WaitNextEventReturnsAnEventThatArrivesWhileItWaits) {
  toolbox_test::g_on_sleep = [](uint32_t now) {
    if (now >= 1200) host_ring_add({EVT_AUTO_KEY, 0x7B, 28, 0, 0, 0});
  };
  ASSERT_EQ(wait_next_event(0xFFFF, 600), 1);
  EXPECT_EQ(event().what, EVT_AUTO_KEY);
  EXPECT_EQ(event().message, 0x7B1Cu);
  EXPECT_GE(toolbox_test::g_now, 1200u);
  EXPECT_LE(toolbox_test::g_now, 1215u);
}

// Once quitting, the game's trap runs again until the CPU slice ends: every run returns at once.
TEST_F(Events, AQuitRequestIsNeverAnEventAndEndsTheWait) {
  host_event(6);
  EXPECT_EQ(wait_next_event(0xFFFF, 600), 0);
  EXPECT_EQ(g_quit, 1);
  EXPECT_EQ(event().what, EVT_NULL);
  EXPECT_EQ(get_next_event(0xFFFF), 0);
  EXPECT_EQ(wait_next_event(0xFFFF, 600), 0);
  EXPECT_EQ(slept(), 0u);
}

TEST_F(Events, UpdateEventsAreReportedOnlyWithUpdateMask) {
  // No window needs an update here: an updateMask alone finds nothing.
  EXPECT_EQ(event_avail(EVT_UPDATE_MASK), 0);
  EXPECT_EQ(event().what, EVT_NULL);
}

TEST_F(Events, FullQueuesDropTheNewEvent) {
  for (int i = 0; i < EVT_QUEUE_SLOTS + 5; i++) evt_post(EVT_KEY_DOWN, i, 1, 1, 0);
  for (int i = 0; i < EVT_ACTIVATE_SLOTS + 2; i++) evt_post(EVT_ACTIVATE, 0x1000 + i, 1, 1, 0);
  int n = 0;
  uint32_t last = 0;
  while (get_next_event(0xFFFF)) {
    n++;
    last = event().message;
  }
  EXPECT_EQ(n, EVT_QUEUE_SLOTS + EVT_ACTIVATE_SLOTS);
  EXPECT_EQ(last, static_cast<uint32_t>(EVT_QUEUE_SLOTS - 1));
}

// FlushEvents removes the masked kinds oldest first until it meets a kind of the stop mask: that event
// and everything behind it stay, in order; the activate queue is never touched.
TEST_F(Events, FlushEventsStopsAtTheFirstEventOfTheStopMask) {
  struct Case { uint32_t mask, stop; std::vector<int> left; };
  const std::vector<int> queued = {EVT_MOUSE_DOWN, EVT_KEY_DOWN, EVT_MOUSE_UP, EVT_KEY_DOWN, EVT_MOUSE_DOWN};
  const Case cases[] = {
      {0xFFFF, 0, {}},
      {0x0002, 0, {EVT_KEY_DOWN, EVT_MOUSE_UP, EVT_KEY_DOWN}},
      {0xFFFF, 0x0004, {EVT_MOUSE_UP, EVT_KEY_DOWN, EVT_MOUSE_DOWN}},
      {0x0002, 0x0008, {EVT_KEY_DOWN, EVT_MOUSE_UP, EVT_KEY_DOWN, EVT_MOUSE_DOWN}},
      {0x0008, 0x0002, queued},  // the oldest event stops it at once
      {0xFFFF, 0x0020, {}},      // no event of the stop mask: all go
  };
  for (const Case& c : cases) {
    evt_reset();
    for (int what : queued) evt_post(what, 0, 1, 1, 0);
    evt_post(EVT_ACTIVATE, 0x3000, 1, 1, 1);
    EXPECT_EQ(evt_flush(c.mask, c.stop), static_cast<int>(c.left.size()));
    std::vector<int> left = drain();
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left.front(), EVT_ACTIVATE) << "the activate queue is untouched";
    left.erase(left.begin());
    EXPECT_EQ(left, c.left) << std::hex << c.mask << " stop " << c.stop;
  }
}

TEST_F(Events, FlushEventsTrapPassesTheStopMaskAndReturnsZero) {
  evt_post(EVT_MOUSE_DOWN, 0, 1, 1, 0);
  evt_post(EVT_KEY_DOWN, 0, 1, 1, 0);
  evt_post(EVT_MOUSE_DOWN, 0, 1, 1, 0);
  OsRegs r{0x0008FFFF, 0, 0};  // everyEvent, stop at keyDown
  ASSERT_EQ(misc_os_regs(0xA032, &r), 1);
  EXPECT_EQ(r.d0, 0u);
  EXPECT_EQ(drain(), (std::vector<int>{EVT_KEY_DOWN, EVT_MOUSE_DOWN}));
}

TEST_F(Events, OsEventTrapsShareTheQueue) {
  OsRegs post{0x41, EVT_KEY_DOWN, 0};
  misc_os_regs(0xA02F, &post);  // PostEvent
  OsRegs avail{0x0008, REC, 0};
  misc_os_regs(0xA030, &avail);  // OSEventAvail keeps it
  EXPECT_EQ(avail.d0, 0u);
  OsRegs get{0x0008, REC, 0};
  misc_os_regs(0xA031, &get);  // GetOSEvent takes it
  EXPECT_EQ(get.d0, 0u);
  EXPECT_EQ(event().message, 0x41u);
  misc_os_regs(0xA031, &get);
  EXPECT_EQ(get.d0, 0xFFFFFFFFu);
}

TEST_F(Events, StillDownIsFalseWhileAClickWaitsInTheQueue) {
  auto still_down = [&] { return result_byte(call(evt_trap, 0xA973, {})); };
  auto button = [&] { return result_byte(call(evt_trap, 0xA974, {})); };
  host_inject(1, 40, 50, 0, 0);  // pressed: a mouseDown is queued
  EXPECT_EQ(button(), 1u);
  EXPECT_EQ(still_down(), 0u);
  ASSERT_TRUE(get_next_event(0x0002));
  EXPECT_EQ(still_down(), 1u);
  host_event(EVT_MOUSE_UP, 40, 50);  // a release queued while the host still reports the button held
  EXPECT_EQ(still_down(), 0u);
  EXPECT_EQ(button(), 1u);
}

TEST_F(Events, TrackingLoopsSeeAShortClickAsAPressAndARelease) {
  host_inject(1, 10, 25, 0, 0);
  host_inject(2, 12, 27, 0, 0);
  host_inject(0, 90, 95, 0, 0);  // the mouse has moved on since
  EXPECT_EQ(evt_mouse_down(), 0) << "the queued mouseUp says released";
  int h, v;
  EXPECT_EQ(wait_next_event(0x0002, 0), 1) << "the mouseDown stays queued";
  evt_mouse(&h, &v);
  EXPECT_EQ(h, 90);
  EXPECT_EQ(v, 95);

  host_inject(1, 10, 25, 0, 0);
  EXPECT_EQ(evt_mouse_down(), 1) << "live button, mouseDown left queued";
  host_event(EVT_MOUSE_UP, 33, 44);
  EXPECT_EQ(result_byte(call(evt_trap, 0xA977, {})), 0u) << "WaitMouseUp takes the mouseUp out";
  EXPECT_EQ(drain(), (std::vector<int>{EVT_MOUSE_DOWN}));
  EXPECT_EQ(result_byte(call(evt_trap, 0xA977, {})), 1u) << "then the live button";
}

TEST_F(Events, GetMouseIsLocalToThePort) {
  constexpr uint32_t PT = 0x6100;
  host_inject(0, 120, 80, 0, 0);
  call(evt_trap, 0xA972, {{4, PT}});
  EXPECT_EQ(rw(PT), 80u);
  EXPECT_EQ(rw(PT + 2), 120u);
  uint32_t port = mm_newptr(108, 1);
  qd_init_port(port);
  rect_put(port + 8, rect_make(-30, -100, 312, 412));  // local (0, 0) is global (100, 30)
  TrapCall tc = call(evt_trap, 0xA972, {{4, PT}});
  EXPECT_EQ(tc.pop, 4u);
  EXPECT_EQ(static_cast<int16_t>(rw(PT)), 50);
  EXPECT_EQ(static_cast<int16_t>(rw(PT + 2)), 20);
}

TEST_F(Events, TrapResultsAndPops) {
  struct Case { const char* name; uint32_t word; std::vector<Arg> args; uint32_t pop; };
  const Case cases[] = {
      {"WaitNextEvent", 0xA860, {{2, 0xFFFF}, {4, REC}, {4, 0}, {4, 0}}, 14},
      {"GetNextEvent", 0xA970, {{2, 0xFFFF}, {4, REC}}, 6},
      {"EventAvail", 0xA971, {{2, 0xFFFF}, {4, REC}}, 6},
      {"GetMouse", 0xA972, {{4, REC}}, 4},
      {"StillDown", 0xA973, {}, 0},
      {"Button", 0xA974, {}, 0},
      {"GetKeys", 0xA976, {{4, REC}}, 4},
      {"WaitMouseUp", 0xA977, {}, 0},
      {"KeyTranslate", 0xA9C3, {{4, 0}, {2, 0x1234}, {4, 0}}, 10},
  };
  for (const Case& c : cases) EXPECT_EQ(call(evt_trap, c.word, c.args).pop, c.pop) << c.name;
  call(evt_trap, 0xA9C3, {{4, 0}, {2, 0x1234}, {4, 0}});
  EXPECT_EQ(rl(ARGS_AT + 10), 0x34u) << "KeyTranslate: no translation";
  TrapCall tick = push_args(0xA975, {});
  evt_trap(0xA975, &tick);
  EXPECT_EQ(tick.handled, 0) << "TickCount is not the Event Manager's";
}

}  // namespace
