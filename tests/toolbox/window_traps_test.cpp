// The Window Manager trap words on a crafted stack: pops and results of every word, the templates,
// titles, MoveWindow and SizeWindow, and the tracking loops DragWindow and TrackGoAway driven by
// mouse input that arrives while they wait.
#include <gtest/gtest.h>

#include <functional>

#include "core/resource_files.h"
#include "window_fixture.h"

namespace {

// Calls trap words the way a 68k program does: arguments are laid out on a stack in emulated
// memory, wm_trap runs, and a function's result is read just above the popped bytes, at ARGS_AT
// plus the pop. The tracking words keep control while the button is down, so their mouse input
// comes from g_script, which run_script plays one step per host sleep. Such a test sets up the
// press and the script before it calls the trap. RECT, STR and PT are scratch addresses that
// helpers and tests overwrite, so their contents last only until the next use.
constexpr uint32_t RECT = 0x6200, STR = 0x6300, PT = 0x6400;

// Mouse input the host delivers during a tracking loop: at the n-th host sleep, do the step.
std::vector<std::function<void()>> g_script;
// Index of the next step to play. A test that fills g_script more than once has to set this back
// to 0, or the new steps would count as already played.
size_t g_step = 0;
// Sleeps after the last step change nothing, so a script for a tracking loop has to end with the
// release: no later sleep would deliver one.
void run_script(uint32_t) {
  if (g_step < g_script.size()) g_script[g_step++]();
}

class WindowTraps : public WindowTest {
 protected:
  // The base class sets up first; the hook then starts with an empty script, so a sleep before the
  // test fills it does nothing.
  void SetUp() override {
    WindowTest::SetUp();
    g_script.clear();
    g_step = 0;
    toolbox_test::g_on_sleep = run_script;
  }
  TrapCall wm(uint32_t word, const std::vector<Arg>& args) { return call(wm_trap, word, args); }
  // Pushes NewWindow's eight arguments, 4+4+4+2+2+4+2+4 = 26 bytes, and returns the window pointer
  // found above them, 0 on failure. A Boolean takes a whole word with its value in the high byte,
  // hence 0x100 for TRUE.
  uint32_t new_window_trap(PackedRect bounds, const char* title, int visible, int procID, uint32_t behind,
                           int goAway, uint32_t refCon) {
    rect_put(RECT, bounds);
    put_pstr(STR, title);
    TrapCall tc = wm(0xA913, {{4, 0}, {4, RECT}, {4, STR}, {2, visible ? 0x100u : 0}, {2, static_cast<uint32_t>(procID)},
                               {4, behind}, {2, goAway ? 0x100u : 0}, {4, refCon}});
    EXPECT_EQ(tc.pop, 26u);
    return rl(ARGS_AT + 26);
  }
  // The point travels as one long with v in the high word: h 100, v 50 becomes 0x00320064. Masking
  // h keeps the sign bits of a negative one out of v.
  void drag(uint32_t w, int h, int v, PackedRect limit) {
    rect_put(RECT, limit);
    uint32_t pt = static_cast<uint32_t>(v) << 16 | (static_cast<uint32_t>(h) & 0xFFFF);
    EXPECT_EQ(wm(0xA925, {{4, w}, {4, pt}, {4, RECT}}).pop, 12u);
  }
};

// The expected pop is the sum of the argument sizes, without the room for a result: SizeWindow has
// 4+2+2+2 = 10, and FindWindow 4+4 = 8 although it also returns a word. The cases share one window
// and run in table order, so DisposeWindow has to stay last.
TEST_F(WindowTraps, EveryWordPopsItsArguments) {
  uint32_t w = new_window(rect_make(60, 40, 200, 260), "W");
  rect_put(RECT, rect_make(1, 1, 5, 5));
  uint32_t rgn = rgn_new();
  host_inject(0, 5, 300, 0, 0);  // the button is up: the tracking words return at once
  const struct { const char* name; uint32_t word; std::vector<Arg> args; uint32_t pop; } cases[] = {
      {"InitWindows", 0xA912, {}, 0},
      {"ShowWindow", 0xA915, {{4, w}}, 4},
      {"HideWindow", 0xA916, {{4, w}}, 4},
      {"ShowHide", 0xA908, {{4, w}, {2, 0x100}}, 6},
      {"SelectWindow", 0xA91F, {{4, w}}, 4},
      {"BringToFront", 0xA920, {{4, w}}, 4},
      {"SendBehind", 0xA921, {{4, w}, {4, 0}}, 8},
      {"FrontWindow", 0xA924, {}, 0},
      {"HiliteWindow", 0xA91C, {{4, w}, {2, 0x100}}, 6},
      {"MoveWindow", 0xA91B, {{4, w}, {2, 40}, {2, 60}, {2, 0}}, 10},
      {"SizeWindow", 0xA91D, {{4, w}, {2, 220}, {2, 140}, {2, 0}}, 10},
      {"DragWindow", 0xA925, {{4, w}, {4, 0x00300050}, {4, RECT}}, 12},
      {"TrackGoAway", 0xA91E, {{4, w}, {4, 0}}, 8},
      {"DrawGrowIcon", 0xA904, {{4, w}}, 4},
      {"GetWTitle", 0xA919, {{4, w}, {4, STR}}, 8},
      {"SetWTitle", 0xA91A, {{4, w}, {4, STR}}, 8},
      {"GetWRefCon", 0xA917, {{4, w}}, 4},
      {"SetWRefCon", 0xA918, {{4, w}, {4, 7}}, 8},
      {"GetWindowPic", 0xA92F, {{4, w}}, 4},
      {"SetWindowPic", 0xA92E, {{4, w}, {4, 0}}, 8},
      {"BeginUpdate", 0xA922, {{4, w}}, 4},
      {"EndUpdate", 0xA923, {{4, w}}, 4},
      {"InvalRect", 0xA928, {{4, RECT}}, 4},
      {"InvalRgn", 0xA927, {{4, rgn}}, 4},
      {"ValidRect", 0xA92A, {{4, RECT}}, 4},
      {"ValidRgn", 0xA929, {{4, rgn}}, 4},
      {"FindWindow", 0xA92C, {{4, 0x00500050}, {4, PT}}, 8},
      {"GetWMgrPort", 0xA910, {{4, PT}}, 4},
      {"GetCWMgrPort", 0xAA48, {{4, PT}}, 4},
      {"CalcVis", 0xA909, {{4, w}}, 4},
      {"CalcVisBehind", 0xA90A, {{4, w}, {4, rgn}}, 8},
      {"PaintOne", 0xA90C, {{4, w}, {4, rgn}}, 8},
      {"PaintBehind", 0xA90D, {{4, w}, {4, rgn}}, 8},
      {"CheckUpdate", 0xA911, {{4, REC}}, 4},
      {"GrowWindow", 0xA92B, {{4, w}, {4, 0}, {4, RECT}}, 12},
      {"TrackBox", 0xA83B, {{4, w}, {4, 0}, {2, 7}}, 10},
      {"DragGrayRgn", 0xA905, {{4, rgn}, {4, 0}, {4, RECT}, {4, RECT}, {2, 0}, {4, 0}}, 22},
      {"ClipAbove", 0xA90B, {{4, w}}, 4},
      {"SaveOld", 0xA90E, {{4, w}}, 4},
      {"DrawNew", 0xA90F, {{4, w}, {2, 0}}, 6},
      {"ZoomWindow", 0xA83A, {{4, w}, {2, 7}, {2, 0}}, 8},
      {"DisposeWindow", 0xA914, {{4, w}}, 4},
  };
  for (const auto& c : cases) EXPECT_EQ(wm(c.word, c.args).pop, c.pop) << c.name;
  // Outside the table because the result is checked as well as the pop of 2+4+4 bytes.
  EXPECT_EQ(wm(0xA9BD, {{2, 999}, {4, 0}, {4, 0xFFFFFFFF}}).pop, 10u);
  EXPECT_EQ(rl(ARGS_AT + 10), 0u) << "GetNewWindow of a missing 'WIND': NIL";
  TrapCall other = push_args(0xA926, {});  // DragTheRgn is not served
  wm_trap(0xA926, &other);
  EXPECT_EQ(other.handled, 0);
}

// A long is read at each result's place. CheckUpdate and TrackBox answer a two-byte Boolean, so
// their 0 is the upper word, and the 0xEEEE below it lies past the result: a trap that wrote a
// zero long there would fail. GrowWindow and DragGrayRgn fill the whole long.
TEST_F(WindowTraps, FixedAnswers) {
  const struct { const char* name; uint32_t word; std::vector<Arg> args; uint32_t at, result; } cases[] = {
      {"CheckUpdate", 0xA911, {{4, REC}}, 4, 0x0000EEEE},
      {"GrowWindow", 0xA92B, {{4, 0}, {4, 0}, {4, RECT}}, 12, 0},
      {"TrackBox", 0xA83B, {{4, 0}, {4, 0}, {2, 7}}, 10, 0x0000EEEE},
      {"DragGrayRgn", 0xA905, {{4, 0}, {4, 0}, {4, RECT}, {4, RECT}, {2, 0}, {4, 0}}, 22, 0x80008000},
  };
  for (const auto& c : cases) {
    wm(c.word, c.args);
    EXPECT_EQ(rl(ARGS_AT + c.at), c.result) << c.name;
  }
}

TEST_F(WindowTraps, NewWindowTitleRefConAndFront) {
  uint32_t w = new_window_trap(rect_make(60, 40, 200, 260), "Hello", 1, 4, 0xFFFFFFFF, 1, 0x12345678);
  ASSERT_NE(w, 0u);
  EXPECT_EQ(rb(w + WIN_GO_AWAY), 1u);
  EXPECT_EQ(wm_entry(w)->procID, 4);
  wm(0xA917, {{4, w}});
  EXPECT_EQ(rl(ARGS_AT + 4), 0x12345678u);
  // GetWTitle writes to STR + 0x80, apart from the input title at STR, so the characters read back
  // cannot be the ones the test put in. The length byte comes first, then the text.
  wm(0xA919, {{4, w}, {4, STR + 0x80}});
  EXPECT_EQ(rb(STR + 0x80), 5u);
  EXPECT_EQ(rb(STR + 0x81), 'H');
  put_pstr(STR, "Renamed title");
  wm(0xA91A, {{4, w}, {4, STR}});
  wm(0xA919, {{4, w}, {4, STR + 0x80}});
  EXPECT_EQ(rb(STR + 0x80), 13u);
  // The 13th and last character of "Renamed title" lies 13 bytes after the length byte, at 0x80 +
  // 0x0D.
  EXPECT_EQ(rb(STR + 0x8D), 'e');
  uint32_t empty = new_window_trap(rect_make(60, 40, 200, 260), "", 0, 0, 0, 0, 0);
  wm(0xA919, {{4, empty}, {4, STR + 0x80}});
  EXPECT_EQ(rb(STR + 0x80), 0u) << "an empty title";
  // The second window was created invisible, so hiding this one leaves none for FrontWindow to
  // find.
  wm(0xA916, {{4, w}});
  wm(0xA924, {});
  EXPECT_EQ(rl(ARGS_AT), 0u) << "FrontWindow with only invisible windows";
}

TEST_F(WindowTraps, GetNewWindowReadsTheTemplate) {
  // A 'WIND' template: bounds, procID 4, visible, goAwayFlag, refCon, title "Doc".
  std::vector<uint8_t> wind = {0, 50, 0, 30, 0, 150, 1, 30, 0, 4, 1, 0, 1, 0, 0, 0, 0, 9, 3, 'D', 'o', 'c'};
  uint32_t h = mm_newhandle_from(wind.data(), static_cast<uint32_t>(wind.size()));
  ASSERT_NE(h, 0u);
  int slot = new_file();
  ASSERT_GE(slot, 0);
  ResourceEntry* e = add_entry(slot);
  // The four characters 'WIND' as one big-endian long.
  e->type = 0x57494E44;
  e->id = 128;
  e->data = wind;
  e->length = static_cast<uint32_t>(wind.size());
  // The file has to be in the chain and current before the trap runs, so that the lookup of id 128
  // can reach the entry.
  chain_insert_front(slot);
  g_cur = slot;
  TrapCall tc = wm(0xA9BD, {{2, 128}, {4, 0}, {4, 0xFFFFFFFF}});
  uint32_t w = rl(ARGS_AT + tc.pop);
  ASSERT_NE(w, 0u);
  // The template's words are big-endian: the right edge 1, 30 is 256 + 30 = 286.
  EXPECT_EQ(content_global(w), rect_make(50, 30, 150, 286));
  EXPECT_EQ(wm_entry(w)->procID, 4);
  EXPECT_EQ(rb(w + WIN_VISIBLE), 1u);
  EXPECT_EQ(rl(w + WIN_REFCON), 9u);
  wm(0xA919, {{4, w}, {4, STR}});
  EXPECT_EQ(rb(STR), 3u);
  // A template cut short in its title gets the characters that are there.
  e->data.resize(20);
  // The fields before the title take 8+2+2+2+4 = 18 bytes, so 20 bytes leave the length byte,
  // still 3, and the 'D'. The title must then come out with length 1, not 3.
  e->length = 20;
  // No handle made for the 22 byte template may stay attached to the entry, or the shortened data
  // would not be what is read.
  e->handle = 0;
  e->id = 129;
  tc = wm(0xA9BD, {{2, 129}, {4, 0}, {4, 0xFFFFFFFF}});
  uint32_t cut = rl(ARGS_AT + tc.pop);
  ASSERT_NE(cut, 0u);
  wm(0xA919, {{4, cut}, {4, STR}});
  EXPECT_EQ(rb(STR), 1u);
  EXPECT_EQ(rb(STR + 1), 'D');
}

TEST_F(WindowTraps, MoveAndSizeInvalidateTheWholeContent) {
  uint32_t back = new_window(rect_make(60, 40, 200, 260), "Back");
  uint32_t front = new_window(rect_make(100, 300, 200, 450), "Front");
  // Empties the update region, and the next line drains the queue, so the checks below see only
  // what MoveWindow adds.
  wm_validate_all(back);
  events();
  wm(0xA91B, {{4, back}, {2, 50}, {2, 80}, {2, 0}});  // front FALSE: order and activation stay
  // MoveWindow takes h before v: the content's top left goes to v 80, h 50 and its size of 140 by
  // 220 stays. Its right edge, 270, remains left of the front window, so all of it is visible.
  EXPECT_EQ(content_global(back), rect_make(80, 50, 220, 270));
  EXPECT_EQ(events(), std::vector<std::string>{});
  EXPECT_EQ(rl(LM_WINDOW_LIST), front);
  EXPECT_EQ(bbox_of(back, WIN_UPDATE_RGN), rect_make(80, 50, 220, 270)) << "visible content all invalid";
  wm(0xA91B, {{4, back}, {2, 50}, {2, 80}, {2, 0x100}});  // front TRUE: as SelectWindow
  EXPECT_EQ(rl(LM_WINDOW_LIST), back);
  EXPECT_EQ(events().size(), 2u);
  EXPECT_EQ(rb(back + WIN_HILITED), 1u);
  // Starts again from an empty region, so that the refused SizeWindow can be seen to invalidate
  // nothing.
  wm_validate_all(back);
  wm(0xA91D, {{4, back}, {2, 0}, {2, 100}, {2, 0}});  // width 0: nothing
  EXPECT_EQ(content_global(back), rect_make(80, 50, 220, 270));
  EXPECT_TRUE(rgn_empty(rl(back + WIN_UPDATE_RGN)));
  // Width comes before height: 100 and 50 give a bottom of 80 + 50 = 130 and a right edge of 50 +
  // 100 = 150.
  wm(0xA91D, {{4, back}, {2, 100}, {2, 50}, {2, 0}});
  EXPECT_EQ(content_global(back), rect_make(80, 50, 130, 150));
  EXPECT_EQ(bbox_of(back, WIN_UPDATE_RGN), rect_make(80, 50, 130, 150));
}

TEST_F(WindowTraps, HiliteWindowQueuesNoEvent) {
  uint32_t back = new_window(rect_make(60, 40, 200, 260), "Back");
  new_window(rect_make(100, 300, 200, 450), "Front");
  // Creating the two windows may have queued events of its own; they are drained so the last check
  // concerns HiliteWindow alone.
  events();
  wm(0xA91C, {{4, back}, {2, 0x100}});
  EXPECT_EQ(rb(back + WIN_HILITED), 1u);
  EXPECT_EQ(pixel(40 + 1, 60 - 15), 1) << "stripes at once";
  EXPECT_EQ(events(), std::vector<std::string>{});
}

TEST_F(WindowTraps, InvalAndValidWorkInThePortsCoordinates) {
  uint32_t w = new_window(rect_make(60, 40, 200, 260), "W");
  wm_validate_all(w);
  // The rectangles and regions below are local to the current port, whose origin is the content's
  // top left at v 60, h 40. Rows 10 to 30 and columns 10 to 50 become global rows 70 to 90 and
  // columns 50 to 90.
  qd_setport(w);
  rect_put(RECT, rect_make(10, 10, 30, 50));
  wm(0xA928, {{4, RECT}});
  EXPECT_EQ(bbox_of(w, WIN_UPDATE_RGN), rect_make(70, 50, 90, 90));
  rect_put(RECT, rect_make(10, 10, 20, 50));
  wm(0xA92A, {{4, RECT}});
  EXPECT_EQ(bbox_of(w, WIN_UPDATE_RGN), rect_make(80, 50, 90, 90));
  uint32_t rgn = rgn_new();
  rgn_set_rect(rgn, rect_make(0, 0, 5, 5));
  // The small region lands at (60, 40, 65, 45), apart from the invalid part already there, so the
  // bounding box grows to enclose both. Validating the same region brings the old box back.
  wm(0xA927, {{4, rgn}});
  EXPECT_EQ(bbox_of(w, WIN_UPDATE_RGN), rect_make(60, 40, 90, 90));
  wm(0xA929, {{4, rgn}});
  EXPECT_EQ(bbox_of(w, WIN_UPDATE_RGN), rect_make(80, 50, 90, 90));
  // FindWindow takes a global point, here one pixel inside the content's corner. The part code is
  // its word result; the window goes to the address passed in PT.
  wm(0xA92C, {{4, (61u << 16) | 41u}, {4, PT}});  // FindWindow((v 61, h 41), ...)
  EXPECT_EQ(rl(PT), w);
  EXPECT_EQ(rw(ARGS_AT + 8), static_cast<uint32_t>(IN_CONTENT));
}

// DragWindow: the outline follows the mouse, clamped to the limit, and the window moves by the
// distance once the button is released.
TEST_F(WindowTraps, DragWindowMovesByTheClampedDistance) {
  uint32_t back = new_window(rect_make(60, 40, 200, 260), "Back");
  uint32_t front = new_window(rect_make(100, 300, 200, 450), "Front");
  host_inject(1, 100, 50, 0, 0);  // pressed on back's title bar
  // Two moves and the release, one per sleep. The second move, to h 600, leaves the limit on the
  // right, and the button goes up there.
  g_script = {[] { host_inject(0, 130, 70, 0, 0); }, [] { host_inject(0, 600, 90, 0, 0); },
              [] { host_inject(2, 600, 90, 0, 0); }};
  evt_get(0x0002, REC, 1);  // the game took the mouseDown
  drag(back, 100, 50, rect_make(30, 0, 342, 512));
  // h is held at 511, so the window moves by 511 - 100 = 411 across and 90 - 50 = 40 down: left 40
  // + 411 = 451, top 60 + 40 = 100.
  EXPECT_EQ(content_global(back), rect_make(100, 451, 240, 671)) << "h stops at limit.right - 1";
  EXPECT_EQ(rl(LM_WINDOW_LIST), back) << "selected afterwards";
  EXPECT_EQ(rb(front + WIN_HILITED), 0u);
}

// The outline is the structure's box framed in XOR with the gray pattern: over the desktop, whose
// pattern it matches, it shows white. Releasing the button erases it before the window moves, which
// shows where it crossed another window's content (content a composition does not repaint).
TEST_F(WindowTraps, DragWindowDrawsAGrayOutlineAndErasesIt) {
  uint32_t other = new_window(rect_make(55, 285, 100, 400), "Other");
  uint32_t w = new_window(rect_make(60, 40, 200, 260), "W");  // structure box (41, 39, 202, 262)
  wm_validate_all(other);
  // Static, so it outlives one run of the test and is emptied before use.
  static std::vector<std::string> seen;
  seen.clear();
  // Columns h0 up to but not including h1 of row 61 as text, '#' for a set pixel.
  auto row_61 = [this](int h0, int h1) {
    std::string s;
    for (int h = h0; h < h1; h++) s += pixel(h, 61) ? '#' : '.';
    return s;
  };
  host_inject(1, 100, 50, 0, 0);
  evt_get(0x0002, REC, 1);
  // The pixels are sampled one sleep after the move, because the loop redraws the outline only
  // once it has woken and read the new position.
  g_script = {[] { host_inject(0, 130, 70, 0, 0); },  // by (30, 20): the outline's top edge is row 61
              [&] { seen.push_back(row_61(270, 284) + "|" + row_61(286, 292)); },
              [] { host_inject(2, 130, 70, 0, 0); }};
  drag(w, 100, 50, rect_make(20, 0, 342, 512));
  ASSERT_EQ(seen.size(), 1u);
  // Columns 270 to 283 are desktop, 286 to 291 the other window's content. The gray alternates
  // from pixel to pixel, and gray_at tells which phase column 286 has.
  EXPECT_EQ(seen[0], "..............|" + std::string(gray_at(286, 61) ? "#.#.#." : ".#.#.#"))
      << "white over the desktop, gray over the other window's white content";
  EXPECT_EQ(content_global(w), rect_make(80, 70, 220, 290));
  // The moved window's box is the outline's last one, (61, 69, 222, 292). Its top right and bottom
  // left corners are not painted by the window itself, so a leftover outline would show there.
  EXPECT_EQ(pixel(291, 61), 0) << "the outline's corner over the other window is erased";
  EXPECT_EQ(pixel(69, 221), gray_at(69, 221));
}

// A click that does not move moves nothing, even when it started outside the limit rectangle; it still
// selects the window.
TEST_F(WindowTraps, DragWindowWithoutMovementMovesNothing) {
  uint32_t back = new_window(rect_make(60, 40, 200, 260), "Back");
  new_window(rect_make(100, 300, 200, 450), "Front");
  // The press at h 100, v 50 lies inside the first limit but outside the second. Measuring from
  // the press to the point clamped into the second would move the window by 100 across and 50
  // down.
  const PackedRect limits[] = {rect_make(20, 0, 342, 512), rect_make(100, 200, 300, 500)};
  for (PackedRect limit : limits) {
    g_script = {[] { host_inject(2, 100, 50, 0, 0); }};
    g_step = 0;
    host_inject(1, 100, 50, 0, 0);
    evt_get(0x0002, REC, 1);
    drag(back, 100, 50, limit);
    EXPECT_EQ(content_global(back), rect_make(60, 40, 200, 260)) << std::hex << limit;
    EXPECT_EQ(rl(LM_WINDOW_LIST), back);
  }
  // A click shorter than one polling interval: the mouseUp is already queued.
  host_inject(1, 100, 50, 0, 0);
  host_inject(2, 100, 50, 0, 0);
  evt_get(0x0002, REC, 1);
  // Forgets earlier sleeps, so the check below counts those of this drag alone.
  toolbox_test::g_sleeps.clear();
  drag(back, 100, 50, rect_make(100, 200, 300, 500));
  EXPECT_EQ(content_global(back), rect_make(60, 40, 200, 260));
  EXPECT_TRUE(toolbox_test::g_sleeps.empty()) << "no tracking pass";
}

// TrackGoAway answers TRUE for a release over the close box as it is drawn: columns l+8 to l+18,
// rows t-15 to t-5.
TEST_F(WindowTraps, TrackGoAwayUsesTheDrawnCloseBox) {
  const int t = 60, l = 40;
  uint32_t w = new_window(rect_make(t, l, 200, 260), "W");
  // The first four releases touch two opposite corners, the left edge and the middle of the box;
  // the other four lie one pixel beyond each side. Both edge columns and both edge rows belong to
  // the box.
  const struct { int h, v, result; } cases[] = {
      {l + 8, t - 15, 1}, {l + 18, t - 5, 1}, {l + 8, t - 10, 1}, {l + 13, t - 10, 1},
      {l + 19, t - 10, 0}, {l + 7, t - 10, 0}, {l + 13, t - 16, 0}, {l + 13, t - 4, 0},
  };
  for (const auto& c : cases) {
    // The press is in the middle of the box each time, so only the place of the release decides
    // the answer.
    host_inject(1, l + 13, t - 10, 0, 0);
    evt_get(0x0002, REC, 1);
    int h = c.h, v = c.v;
    g_script = {[h, v] { host_inject(0, h, v, 0, 0); }, [h, v] { host_inject(2, h, v, 0, 0); }};
    g_step = 0;
    TrapCall tc = wm(0xA91E, {{4, w}, {4, 0}});
    // The Boolean result sits in the high byte of its word, which is the first byte above the
    // arguments.
    EXPECT_EQ(rb(ARGS_AT + tc.pop), static_cast<uint32_t>(c.result)) << c.h - l << "," << c.v - t;
    // Takes a mouseUp still in the queue, which the next case could otherwise read as its own
    // release.
    evt_get(0x0004, REC, 1);
  }
}

}  // namespace
