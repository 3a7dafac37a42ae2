// Window lifecycle: creation, activation events and their order, disposal, showing, hiding, selecting,
// update regions and update events, FindWindow, and the full window table.
#include <gtest/gtest.h>

#include "window_fixture.h"

namespace {

class Lifecycle : public WindowTest {
 protected:
  std::string ev(int what, uint32_t w, int active) {
    char buf[48];
    snprintf(buf, sizeof buf, "%d %06X %d", what, w, active);
    return buf;
  }
  std::string deactivate(uint32_t w) { return ev(8, w, 0); }
  std::string activate(uint32_t w) { return ev(8, w, 1); }
  using Events = std::vector<std::string>;
};

TEST_F(Lifecycle, ANewFrontWindowTakesTheActiveStateFromTheOldOne) {
  uint32_t a = new_window(rect_make(60, 40, 200, 260), "A");
  EXPECT_EQ(events(), Events{activate(a)});
  uint32_t b = new_window(rect_make(100, 100, 250, 300), "B");
  EXPECT_EQ(events(), (Events{deactivate(a), activate(b)}));
  EXPECT_EQ(rb(a + WIN_HILITED), 0u);
  EXPECT_EQ(rb(b + WIN_HILITED), 1u);
  EXPECT_EQ(rl(LM_WINDOW_LIST), b);
  EXPECT_EQ(rl(b + WIN_NEXT), a);
  uint32_t c = new_window(rect_make(120, 120, 260, 320), "C", 1, 0, b);  // behind the front window
  EXPECT_EQ(events(), Events{});
  EXPECT_EQ(rb(c + WIN_HILITED), 0u);
  EXPECT_EQ(rl(b + WIN_NEXT), c);
  EXPECT_EQ(rl(c + WIN_NEXT), a);
  uint32_t d = new_window(rect_make(120, 120, 260, 320), "D", 1, 0, 0);  // behind all
  EXPECT_EQ(rl(a + WIN_NEXT), d);
  EXPECT_EQ(rl(d + WIN_NEXT), 0u);
  EXPECT_EQ(rw(d + WIN_KIND), 8u);
  EXPECT_EQ(wm_front(), b);
}

TEST_F(Lifecycle, AnInvisibleWindowIsActivatedWhenShownInFront) {
  uint32_t a = new_window(rect_make(60, 40, 200, 260), "A");
  events();
  uint32_t h = new_window(rect_make(80, 80, 220, 300), "H", 0);
  EXPECT_EQ(events(), Events{});
  EXPECT_EQ(wm_front(), a) << "an invisible window is not the front window";
  wm_show(h, 1);
  EXPECT_EQ(events(), (Events{deactivate(a), activate(h)}));
  wm_show(h, 1);
  EXPECT_EQ(events(), Events{}) << "already shown";
  wm_show(h, 0);
  EXPECT_EQ(events(), (Events{deactivate(h), activate(a)}));
}

TEST_F(Lifecycle, DisposingOfTheFrontWindowActivatesTheNextOnce) {
  uint32_t a = new_window(rect_make(60, 40, 200, 260), "A");
  uint32_t b = new_window(rect_make(100, 100, 250, 300), "B");
  wm_begin_update(a);
  wm_end_update(a);
  events();
  EXPECT_EQ(qd_port(), b);
  int before = g_nwi;
  wm_dispose(b, 1);
  EXPECT_EQ(events(), Events{activate(a)});
  EXPECT_EQ(g_nwi, before - 1);
  EXPECT_EQ(wm_entry(b), nullptr);
  EXPECT_EQ(qd_port(), g_wmport) << "thePort was the disposed window";
  EXPECT_EQ(rl(LM_WINDOW_LIST), a);
  EXPECT_EQ(bbox_of(a, WIN_UPDATE_RGN), rect_make(81, 99, 200, 260)) << "the area b covered";
  EXPECT_EQ(rb(a + WIN_HILITED), 1u);
  wm_dispose(a, 0);  // CloseWindow keeps the record
  EXPECT_EQ(rl(LM_WINDOW_LIST), 0u);
  EXPECT_EQ(events(), Events{}) << "no window left to activate";
}

TEST_F(Lifecycle, SelectWindow) {
  uint32_t a = new_window(rect_make(60, 40, 200, 260), "A");
  uint32_t b = new_window(rect_make(100, 100, 250, 300), "B");
  events();
  wm_select(a);
  EXPECT_EQ(events(), (Events{deactivate(b), activate(a)}));
  EXPECT_EQ(rl(LM_WINDOW_LIST), a);
  EXPECT_EQ(bbox_of(a, WIN_UPDATE_RGN), rect_make(60, 40, 200, 260)) << "never painted: all of it still waits";
  wm_begin_update(a);
  wm_end_update(a);
  wm_select(a);
  EXPECT_EQ(events(), Events{}) << "already first and front";
  // An invisible window is moved to the front of the list and activated all the same.
  uint32_t h = new_window(rect_make(80, 80, 220, 300), "H", 0, 0, 0);
  wm_select(h);
  EXPECT_EQ(rl(LM_WINDOW_LIST), h);
  EXPECT_EQ(events(), (Events{deactivate(a), activate(h)}));
}

TEST_F(Lifecycle, UpdateEventsComeFromUpdateRegions) {
  uint32_t a = new_window(rect_make(60, 40, 200, 260), "A");
  uint32_t b = new_window(rect_make(100, 100, 250, 300), "B");
  events();
  for (int i = 0; i < 2; i++) {  // reported on every call until BeginUpdate
    ASSERT_EQ(evt_get(0xFFFF, REC, 1), 1);
    EXPECT_EQ(rw(REC), 6u);
    EXPECT_EQ(rl(REC + 2), b) << "the front window first";
  }
  EXPECT_EQ(evt_get(0xFFFF & ~EVT_UPDATE_MASK, REC, 1), 0) << "no updates without updateMask";
  uint32_t vis_before = rl(b + PORT_VIS_RGN);
  PackedRect vis_box = rgn_bbox(vis_before);
  wm_invalidate(b, rect_make(10, 10, 20, 30));
  wm_begin_update(b);
  EXPECT_EQ(rgn_bbox(rl(b + PORT_VIS_RGN)), vis_box) << "all of the content was awaiting an update";
  EXPECT_TRUE(rgn_empty(rl(b + WIN_UPDATE_RGN)));
  wm_end_update(b);
  EXPECT_EQ(rgn_bbox(rl(b + PORT_VIS_RGN)), vis_box);
  ASSERT_EQ(evt_get(0xFFFF, REC, 1), 1);
  EXPECT_EQ(rl(REC + 2), a);
  wm_validate_all(a);
  EXPECT_EQ(evt_get(0xFFFF, REC, 1), 0);
  // BeginUpdate narrows visRgn to the update area, in local coordinates.
  wm_invalidate(b, rect_make(10, 10, 20, 30));
  EXPECT_TRUE(wm_has_update(b));
  wm_begin_update(b);
  EXPECT_EQ(rgn_bbox(rl(b + PORT_VIS_RGN)), rect_make(10, 10, 20, 30));
  wm_end_update(b);
  EXPECT_EQ(rgn_bbox(rl(b + PORT_VIS_RGN)), vis_box);
  // An area wholly outside the content produces no update event and is dropped at the next check.
  wm_invalidate(b, rect_make(-40, -40, -20, -20));
  EXPECT_FALSE(wm_has_update(b));
  EXPECT_EQ(evt_get(0xFFFF, REC, 1), 0);
  EXPECT_TRUE(rgn_empty(rl(b + WIN_UPDATE_RGN)));
}

// FindWindow over the screen: menu bar, content, title bar and close box, frames that pass the point on.
TEST_F(Lifecycle, FindWindowReportsThePartUnderThePoint) {
  const int t = 100, l = 100, b = 200, r = 300;
  uint32_t back = new_window(rect_make(t - 40, l - 40, b - 40, r - 40), "Back");
  uint32_t dlg = new_window(rect_make(230, 320, 300, 480), "", 1, 1, 0);
  uint32_t w = new_window(rect_make(t, l, b, r), "Front");
  const struct { int h, v, part; uint32_t window; } cases[] = {
      {300, 19, IN_MENU_BAR, 0},
      {5, 330, IN_DESK, 0},
      {l, t, IN_CONTENT, w},
      {r - 1, b - 1, IN_CONTENT, w},
      {l + 8, t - 16, IN_GO_AWAY, w},
      {l + 20, t - 4, IN_GO_AWAY, w},
      {l + 21, t - 10, IN_DRAG, w},
      {l + 7, t - 10, IN_DRAG, w},
      {l - 1, t - 19, IN_DRAG, w},
      {l - 1, t + 50, IN_CONTENT, back},  // the frame's side line passes the point to the window behind
      {r, b, IN_DESK, 0},                 // bottom frame line and shadow pass it on too
      {317, 260, IN_DESK, 0},  // a dBoxProc border belongs to nobody
      {330, 260, IN_CONTENT, dlg},
  };
  for (const auto& c : cases) {
    int part = -1;
    EXPECT_EQ(wm_find(c.h, c.v, &part), c.window) << c.h << "," << c.v;
    EXPECT_EQ(part, c.part) << c.h << "," << c.v;
  }
}

// The close box is there only while it is drawn: an inactive window's title bar is all drag area.
TEST_F(Lifecycle, FindWindowFindsNoCloseBoxOnAnInactiveWindow) {
  const int t = 100, l = 100, b = 200, r = 300;
  uint32_t w = new_window(rect_make(t, l, b, r), "Back");
  new_window(rect_make(t + 150, l, b + 150, r), "Front");
  ASSERT_EQ(rb(w + WIN_HILITED), 0u);
  int part = -1;
  EXPECT_EQ(wm_find(l + 8, t - 16, &part), w);
  EXPECT_EQ(part, IN_DRAG);
  EXPECT_EQ(wm_find(l + 12, t - 10, &part), w);
  EXPECT_EQ(part, IN_DRAG);
  uint32_t no_box = new_window(rect_make(t, l + 200, b, r + 200), "No box", 1, 0, 0xFFFFFFFF, 0);
  EXPECT_EQ(wm_find(l + 212, t - 10, &part), no_box);
  EXPECT_EQ(part, IN_DRAG) << "active but without goAwayFlag";
}

// A window the table cannot hold is refused outright, like one there is no memory for.
TEST_F(Lifecycle, TheSixtyFifthWindowIsRefused) {
  uint32_t last = 0;
  for (int i = 0; i < WM_TABLE_SLOTS; i++) last = new_window(rect_make(40 + i, 40 + i, 100 + i, 200 + i), "W");
  ASSERT_NE(last, 0u);
  ASSERT_EQ(g_nwi, WM_TABLE_SLOTS);
  events();
  std::vector<uint8_t> screen(g_ram + 0xF00000, g_ram + 0xF00000 + 342 * 64);
  uint32_t free_before = mm_freemem();
  uint32_t storage = mm_newptr(WINDOW_SIZE, 1);
  for (uint32_t i = 0; i < WINDOW_SIZE; i++) wb(storage + i, 0x5A);
  EXPECT_EQ(wm_new_window(storage, rect_make(50, 50, 150, 250), reinterpret_cast<const uint8_t*>("\1X"), 1, 0,
                          0xFFFFFFFF, 1, 0, 0),
            0u);
  EXPECT_EQ(new_window(rect_make(50, 50, 150, 250), "X"), 0u);
  EXPECT_EQ(events(), std::vector<std::string>{}) << "nothing posted";
  EXPECT_EQ(rl(LM_WINDOW_LIST), last) << "nothing linked";
  EXPECT_EQ(rb(last + WIN_HILITED), 1u);
  EXPECT_TRUE(std::equal(screen.begin(), screen.end(), g_ram + 0xF00000)) << "nothing drawn";
  for (uint32_t i = 0; i < WINDOW_SIZE; i++) ASSERT_EQ(rb(storage + i), 0x5Au) << "storage untouched";
  mm_disposptr(storage);
  EXPECT_EQ(mm_freemem(), free_before) << "nothing allocated";
  wm_dispose(last, 1);
  EXPECT_NE(new_window(rect_make(50, 50, 150, 250), "X"), 0u) << "a freed slot is used again";
}

// Dialogs get a 170-byte record of dialogKind; a block the caller supplies has its window fields set,
// stale controls and pictures cleared.
TEST_F(Lifecycle, RecordsFromTheHeapOrTheCaller) {
  const uint8_t title[] = "\3Dlg";
  uint32_t d = wm_new_window(0, rect_make(60, 40, 200, 260), title, 1, 1, 0xFFFFFFFF, 0, 7, 1);
  ASSERT_NE(d, 0u);
  EXPECT_EQ(mm_ptrsize(d), static_cast<uint32_t>(DIALOG_SIZE));
  EXPECT_EQ(rw(d + WIN_KIND), static_cast<uint32_t>(DIALOG_KIND));
  EXPECT_EQ(rl(d + WIN_REFCON), 7u);
  uint32_t storage = mm_newptr(WINDOW_SIZE, 0);
  for (uint32_t i = 0; i < WINDOW_SIZE; i++) wb(storage + i, 0xA5);
  uint32_t w = wm_new_window(storage, rect_make(80, 80, 120, 200), title, 0, 0, 0, 1, 0, 0);
  EXPECT_EQ(w, storage);
  EXPECT_EQ(rw(w + WIN_KIND), static_cast<uint32_t>(USER_KIND));
  for (uint32_t field : {uint32_t{WIN_CONTROL_LIST}, uint32_t{WIN_PIC}, uint32_t{WIN_DEF_PROC}, uint32_t{WIN_DATA}})
    EXPECT_EQ(rl(w + field), 0u) << field;
  EXPECT_EQ(rl(LM_WINDOW_LIST), d);
  EXPECT_EQ(rl(d + WIN_NEXT), w) << "behind all";
  wm_dispose(w, 0);
  EXPECT_EQ(mm_ptrsize(storage), static_cast<uint32_t>(WINDOW_SIZE));
}

TEST_F(Lifecycle, AMissingWdefMakesADocumentWindow) {
  uint32_t w = new_window(rect_make(60, 40, 200, 260), "W", 1, 2053);
  EXPECT_EQ(wm_entry(w)->procID, 0);
  EXPECT_EQ(rl(w + WIN_DEF_PROC), 0u);
  EXPECT_EQ(bbox_of(w, WIN_STRUC_RGN), rect_make(41, 39, 202, 262));
}

}  // namespace
