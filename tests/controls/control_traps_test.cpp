// The Control Manager trap words: pops and results, the template reader, and that a control which goes
// away or moves leaves no stale image behind.
#include "controls/control_fixture.h"

#include <deque>
#include <filesystem>

#include "builtin_traps/trap_stack.h"
#include "core/resource_files.h"
#include "core/resource_fork.h"
#include "quickdraw/regions.h"
#include "toolbox/window_manager.h"

namespace {

constexpr uint32_t STR = 0x9000;  // a Str255 or Rect argument
constexpr uint32_t VAR = 0x9400;  // a VAR result

Arg L(uint32_t v) { return {4, v}; }
Arg W(uint32_t v) { return {2, v & 0xFFFF}; }

class ControlTraps : public ControlTest {
 protected:
  TrapCall call(uint32_t word, std::initializer_list<Arg> args) {
    TrapCall tc = push_args(word, args);
    ctl_trap(word, &tc);
    EXPECT_EQ(tc.handled, 1) << std::hex << word;
    return tc;
  }
  uint32_t result_word(const TrapCall& tc) { return rw(tc.args + tc.pop); }
  uint32_t result_long(const TrapCall& tc) { return rl(tc.args + tc.pop); }
  uint32_t new_control(PackedRect r, const char* title, int proc, int value = 0, int min = 0, int max = 1) {
    rect_put(STR + 0x100, r);
    put_pstr(STR, title);
    return result_long(call(0xA954, {L(window), L(STR + 0x100), L(STR), W(0x0100), W(value), W(min), W(max),
                                     W(proc), L(0x12345678)}));
  }
};

TEST_F(ControlTraps, EveryWordPopsItsParameterList) {
  uint32_t c = control(10, 10, 30, 80, 0);
  put_pstr(STR, "T");
  rect_put(STR + 0x100, rect_make(0, 0, 20, 20));
  struct Case { uint32_t word; std::vector<Arg> args; uint32_t pop; };
  const std::vector<Case> cases = {
      {0xA953, {L(window), L(0)}, 8},
      {0xA957, {L(c)}, 4},
      {0xA959, {L(c), W(10), W(10)}, 8},
      {0xA95A, {L(c)}, 4},
      {0xA95B, {L(c), L(7)}, 8},
      {0xA95C, {L(c), W(70), W(20)}, 8},
      {0xA95D, {L(c), W(0)}, 6},
      {0xA95E, {L(c), L(VAR)}, 8},
      {0xA95F, {L(c), L(STR)}, 8},
      {0xA960, {L(c)}, 4},
      {0xA961, {L(c)}, 4},
      {0xA962, {L(c)}, 4},
      {0xA963, {L(c), W(1)}, 6},
      {0xA964, {L(c), W(0)}, 6},
      {0xA965, {L(c), W(1)}, 6},
      {0xA966, {L(c), L(0)}, 8},
      {0xA967, {L(c), L(0), L(STR + 0x100), L(STR + 0x100), W(0)}, 18},
      {0xA968, {L(c), L(0), L(0)}, 12},
      {0xA969, {L(window)}, 4},
      {0xA96A, {L(c)}, 4},
      {0xA96B, {L(c), L(0)}, 8},
      {0xA96C, {L(0), L(window), L(VAR)}, 12},
      {0xA96D, {L(c)}, 4},
      {0xA9BE, {W(128), L(window)}, 6},
      {0xA958, {L(c)}, 4},
      {0xA955, {L(c)}, 4},
      {0xA956, {L(window)}, 4},
      {0xA954, {L(window), L(STR + 0x100), L(STR), W(0), W(0), W(0), W(1), W(0), L(0)}, 26},
  };
  for (const Case& k : cases) {
    TrapCall tc = push_args(k.word, {});
    uint32_t total = 0;
    for (const Arg& a : k.args) total += a.size;
    uint32_t at = ARGS_AT + total;
    for (const Arg& a : k.args) {
      at -= a.size;
      if (a.size == 2) ww(at, a.value); else wl(at, a.value);
    }
    ctl_trap(k.word, &tc);
    EXPECT_EQ(tc.handled, 1) << std::hex << k.word;
    EXPECT_EQ(tc.pop, k.pop) << std::hex << k.word;
  }
  TrapCall other = push_args(0xA970, {});
  ctl_trap(0xA970, &other);
  EXPECT_EQ(other.handled, 0);
}

TEST_F(ControlTraps, NewControlCopiesItsArgumentsAndUsesTheProcIdsLowByte) {
  uint32_t c = new_control(rect_make(10, 20, 26, 120), "Sound", 257, 1);
  ASSERT_TRUE(mm_is_handle(c));
  EXPECT_EQ(ctl_kind(rec(c)), ControlKind::CheckBox);
  EXPECT_EQ(rl(rec(c) + CTL_DEF_PROC), 0x01000000u);
  EXPECT_EQ(rl(rec(c) + CTL_REFCON), 0x12345678u);
  EXPECT_EQ(rl(rec(c) + CTL_OWNER), window);
  EXPECT_EQ(result_word(call(0xA960, {L(c)})), 1u);
  EXPECT_EQ(result_word(call(0xA962, {L(c)})), 1u);
  EXPECT_EQ(result_word(call(0xA966, {L(c), W(30), W(18)})), static_cast<uint32_t>(PART_CHECKBOX));
  EXPECT_EQ(result_word(call(0xA966, {L(c), W(200), W(18)})), 0u);
  call(0xA95E, {L(c), L(VAR)});
  EXPECT_EQ(std::string(reinterpret_cast<char*>(g_ram + VAR), 6), "\x05Sound");
  put_pstr(STR, "Music");
  call(0xA95F, {L(c), L(STR)});
  EXPECT_EQ(std::string(reinterpret_cast<char*>(g_ram + rec(c) + CTL_TITLE), 6), "\x05Music");
  call(0xA96B, {L(c), L(0x4444)});
  EXPECT_EQ(result_long(call(0xA96A, {L(c)})), 0x4444u);
  call(0xA95B, {L(c), L(99)});
  EXPECT_EQ(result_long(call(0xA95A, {L(c)})), 99u);
}

TEST_F(ControlTraps, LimitsReclampTheValue) {
  uint32_t c = new_control(rect_make(0, 0, 100, 16), "", 16, 50, 0, 100);
  call(0xA965, {L(c), W(20)});
  EXPECT_EQ(result_word(call(0xA960, {L(c)})), 20u);
  call(0xA964, {L(c), W(30)});
  EXPECT_EQ(result_word(call(0xA961, {L(c)})), 30u);
  EXPECT_EQ(result_word(call(0xA960, {L(c)})), 20u);  // min above max: the max wins
  call(0xA963, {L(c), W(0xFFF0)});
  EXPECT_EQ(result_word(call(0xA960, {L(c)})), 20u);
}

TEST_F(ControlTraps, FindControlWritesTheHandleOrZero) {
  uint32_t c = control(10, 10, 30, 80, 0);
  TrapCall tc = call(0xA96C, {W(20), W(20), L(window), L(VAR)});  // v 20, h 20
  EXPECT_EQ(result_word(tc), static_cast<uint32_t>(PART_BUTTON));
  EXPECT_EQ(rl(VAR), c);
  uint32_t empty = make_window(0, 0);
  tc = call(0xA96C, {W(20), W(20), L(empty), L(VAR)});
  EXPECT_EQ(result_word(tc), 0u);
  EXPECT_EQ(rl(VAR), 0u);
}

TEST_F(ControlTraps, HiliteDrawsOnlyOnAChange) {
  uint32_t c = control(10, 10, 30, 80, 0);
  call(0xA95D, {L(c), W(255)});
  EXPECT_EQ(rb(rec(c) + CTL_HILITE), 255u);
  ram_fill(SCREEN_BASE, 0xFF, 64 * 40);
  call(0xA95D, {L(c), W(0x12FF)});  // only the low byte counts: the same state, nothing drawn
  EXPECT_EQ(screen(20, 12, 21, 14), (Rows{"##"}));
  call(0xA95D, {L(c), W(0)});
  EXPECT_EQ(screen(20, 12, 21, 14), (Rows{".."}));
}

TEST_F(ControlTraps, HideShowAndDragControl) {
  uint32_t c = control(10, 10, 30, 80, 0, 0, 0, 1, "OK");
  call(0xA958, {L(c)});
  EXPECT_TRUE(screen_blank());
  EXPECT_EQ(rb(rec(c) + CTL_VIS), 0u);
  call(0xA957, {L(c)});
  EXPECT_EQ(rb(rec(c) + CTL_VIS), 1u);
  EXPECT_FALSE(screen_blank());
  Rows before = screen(0, 0, 40, 100);
  call(0xA967, {L(c), L(0), L(STR + 0x100), L(STR + 0x100), W(0)});
  EXPECT_EQ(argrect(rec(c) + CTL_RECT), rect_make(10, 10, 30, 80));
  EXPECT_EQ(screen(0, 0, 40, 100), before);
}

// Disposing of, moving or resizing a visible control erases its old place; disposing of the window's
// controls through the Window Manager leaves the screen to the window's own disposal.
TEST_F(ControlTraps, GoneOrMovedControlsLeaveNoImage) {
  uint32_t c = control(10, 10, 30, 80, 0, 0, 0, 1, "OK");
  call(0xA955, {L(c)});
  EXPECT_TRUE(screen_blank());
  control(10, 10, 30, 80, 0);
  control(40, 10, 56, 80, 1, 1);
  call(0xA956, {L(window)});
  EXPECT_TRUE(screen_blank());
  EXPECT_EQ(rl(window + WIN_CONTROL_LIST), 0u);

  c = control(10, 10, 30, 80, 0);
  call(0xA959, {L(c), W(200), W(100)});  // h 200, v 100
  EXPECT_EQ(argrect(rec(c) + CTL_RECT), rect_make(100, 200, 120, 270));
  EXPECT_EQ(screen(10, 10, 30, 80), screen(200, 10, 220, 80));  // blank where it was
  EXPECT_EQ(screen(110, 200, 111, 201), (Rows{"#"}));
  call(0xA95C, {L(c), W(30), W(16)});  // width 30, height 16
  EXPECT_EQ(argrect(rec(c) + CTL_RECT), rect_make(100, 200, 116, 230));
  EXPECT_EQ(screen(110, 268, 111, 270), (Rows{".."}));  // the old right edge is gone

  ctl_kill_all(window);  // the Window Manager's disposal erases nothing
  EXPECT_FALSE(screen_blank());
}

TEST_F(ControlTraps, DeadHandlesAreRefused) {
  uint32_t c = control(10, 10, 30, 80, 0);
  ctl_dispose(c);
  EXPECT_EQ(result_word(call(0xA960, {L(c)})), 0u);
  EXPECT_EQ(result_long(call(0xA95A, {L(0)})), 0u);
  call(0xA963, {L(0), W(5)});
  EXPECT_EQ(result_word(call(0xA968, {L(0), W(0), W(0), L(0)})), 0u);
  EXPECT_EQ(result_long(call(0xA954, {L(0), L(STR + 0x100), L(STR), W(1), W(0), W(0), W(1), W(0), L(0)})), 0u);
}

class ControlTemplates : public ControlTraps {
 protected:
  std::filesystem::path dir;
  void SetUp() override {
    ControlTraps::SetUp();
    rs_reset();
    std::string good("\x00\x0A\x00\x14\x00\x1A\x00\x78"  // bounds (10, 20, 26, 120)
                     "\x00\x01"                          // value 1
                     "\x01\x00"                          // visible
                     "\x00\x01\x00\x00"                  // max 1, min 0
                     "\x01\x01"                          // procID 257: a check box
                     "\x00\x00\x00\x2A"                  // refCon 42
                     "\x05Sound", 28);
    std::string cut = good.substr(0, 25);  // the title runs past the end
    std::string tiny = good.substr(0, 20);
    auto item = [](int16_t id, const std::string& data) {
      static std::deque<std::string> keep;  // never moves a string it holds
      keep.push_back(data);
      ForkItem it{};
      it.type = 0x434E544C;
      it.id = id;
      it.data = reinterpret_cast<const uint8_t*>(keep.back().data());
      it.length = static_cast<uint32_t>(keep.back().size());
      return it;
    };
    std::vector<ForkItem> items = {item(128, good), item(129, cut), item(130, tiny)};
    std::vector<uint8_t> fork;
    fork_build(items.data(), items.size(), 0, &fork);
    dir = std::filesystem::temp_directory_path() / ("vdr-cntl-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    testing::internal::CaptureStderr();
    ASSERT_EQ(rs_open_app_mem(fork.data(), static_cast<uint32_t>(fork.size()), (dir / "settings").c_str()), 1);
    testing::internal::GetCapturedStderr();
  }
  void TearDown() override {
    rs_reset();
    std::filesystem::remove_all(dir);
    ControlTraps::TearDown();
  }
};

TEST_F(ControlTemplates, GetNewControlReadsTheTemplate) {
  uint32_t c = result_long(call(0xA9BE, {W(128), L(window)}));
  ASSERT_TRUE(mm_is_handle(c));
  EXPECT_EQ(argrect(rec(c) + CTL_RECT), rect_make(10, 20, 26, 120));
  EXPECT_EQ(ctl_kind(rec(c)), ControlKind::CheckBox);
  EXPECT_EQ(rw(rec(c) + CTL_VALUE), 1u);
  EXPECT_EQ(rl(rec(c) + CTL_REFCON), 42u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(g_ram + rec(c) + CTL_TITLE), 6), "\x05Sound");
  EXPECT_FALSE(screen_blank());  // visible: drawn at once

  uint32_t cut = result_long(call(0xA9BE, {W(129), L(window)}));
  ASSERT_TRUE(mm_is_handle(cut));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(g_ram + rec(cut) + CTL_TITLE), 3), "\x02So");

  testing::internal::CaptureStderr();
  EXPECT_EQ(result_long(call(0xA9BE, {W(130), L(window)})), 0u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[ctl] CNTL 130 is 20 bytes, too short\n");
  EXPECT_EQ(result_long(call(0xA9BE, {W(131), L(window)})), 0u);
}

}  // namespace

namespace {

// In a window of the Window Manager, the old place of a control that goes or moves joins the update
// region, so whatever lay behind it is repainted by the game.
TEST_F(ControlTraps, OldPlacesAreInvalidated) {
  wm_reset();
  wm_init();
  const uint8_t title[1] = {0};
  uint32_t w = wm_new_window(0, rect_make(100, 100, 300, 400), title, 1, 2, 0xFFFFFFFF, 0, 0, 0);
  wm_validate_all(w);
  window = w;
  uint32_t c = control(10, 10, 30, 80, 0);
  call(0xA959, {L(c), W(50), W(50)});
  EXPECT_EQ(rgn_bbox(rl(w + WIN_UPDATE_RGN)), rect_make(110, 110, 130, 180));  // global
  wm_validate_all(w);
  call(0xA95C, {L(c), W(20), W(20)});
  EXPECT_EQ(rgn_bbox(rl(w + WIN_UPDATE_RGN)), rect_make(150, 150, 170, 220));
  wm_validate_all(w);
  call(0xA955, {L(c)});
  EXPECT_EQ(rgn_bbox(rl(w + WIN_UPDATE_RGN)), rect_make(150, 150, 170, 170));
  wm_validate_all(w);
  c = control(10, 10, 30, 80, 0, 0, 0, 1, "", false);
  call(0xA955, {L(c)});  // a hidden control leaves nothing to repaint
  EXPECT_FALSE(wm_has_update(w));
}

}  // namespace

// A game can make a window's chain of controls loop (here two controls linking to each other, the older
// one owned by another window, so disposing of it cannot unlink it): drawing, finding and killing the
// controls all end.
TEST_F(ControlTraps, ALoopInTheChainOfControlsEndsEveryWalk) {
  uint32_t a = control(10, 10, 30, 80, 0);
  uint32_t b = control(40, 10, 56, 80, 1);  // the newest: the head of the chain, followed by a
  wl(rec(a) + CTL_NEXT, b);
  call(0xA969, {L(window)});  // DrawControls
  wl(STR, 0);
  call(0xA96C, {L(0x00640064), L(window), L(STR)});  // FindControl at (100, 100): nothing there
  EXPECT_EQ(rl(STR), 0u);
  wl(rec(a) + CTL_OWNER, make_window(0, 0));
  call(0xA956, {L(window)});  // KillControls
  call(0xA969, {L(window)});
}
