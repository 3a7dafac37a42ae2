// Screen composition and native frames, checked with pixel probes and region bounding boxes.
#include <gtest/gtest.h>

#include "quickdraw/qd_services.h"
#include "quickdraw/shapes.h"
#include "window_fixture.h"

namespace {

class Compose : public WindowTest {
 protected:
  // Every pixel of r shows the desktop pattern.
  void expect_desktop(PackedRect r) {
    for (int v = rect_top(r); v < rect_bottom(r); v++)
      for (int h = rect_left(r); h < rect_right(r); h++) ASSERT_EQ(pixel(h, v), gray_at(h, v)) << h << "," << v;
  }
  void expect_black(PackedRect r) {
    for (int v = rect_top(r); v < rect_bottom(r); v++)
      for (int h = rect_left(r); h < rect_right(r); h++) ASSERT_EQ(pixel(h, v), 1) << h << "," << v;
  }
  // Paints a screen pixel black behind the Window Manager's back, as the game's own stores can.
  void stale_black(int h, int v) { wb(0xF00000 + v * 64 + h / 8, rb(0xF00000 + v * 64 + h / 8) | (0x80 >> (h & 7))); }
};

TEST_F(Compose, TheEmptyDesktop) {
  EXPECT_EQ(screen_rows(0, 0, 6, 8), (Rows{"#####...", "###.....", "#.......", "#.......", "#.......", "........"}))
      << "menu bar corners";
  EXPECT_EQ(screen_rows(17, 200, 21, 204), (Rows{"....", "....", "####", "#.#."})) << "bar, its line, desktop";
  EXPECT_EQ(screen_rows(336, 0, 342, 6), (Rows{"#.#.#.", "##.#.#", "#.#.#.", "##.#.#", "###.#.", "######"}))
      << "a rounded screen corner";
  expect_desktop(rect_make(20, 8, 334, 504));
  EXPECT_EQ(rw(LM_MBAR_HEIGHT), 20u);
  EXPECT_EQ(rl(LM_WMGR_PORT), g_wmport);
  EXPECT_EQ(rgn_bbox(rl(LM_GRAY_RGN)), rect_make(20, 0, 342, 512));
}

TEST_F(Compose, DocumentWindowRegionsAndFrame) {
  const int t = 60, l = 40, b = 200, r = 260;
  uint32_t w = new_window(rect_make(t, l, b, r), "Title");
  EXPECT_EQ(bbox_of(w, WIN_STRUC_RGN), rect_make(t - 19, l - 1, b + 2, r + 2));
  EXPECT_EQ(bbox_of(w, WIN_CONT_RGN), rect_make(t, l, b, r));
  EXPECT_EQ(bbox_of(w, PORT_VIS_RGN), rect_make(0, 0, b - t, r - l)) << "visRgn is local";
  EXPECT_EQ(argrect(w + PORT_BITS_BOUNDS), rect_make(-t, -l, 342 - t, 512 - l));
  EXPECT_EQ(bbox_of(w, WIN_UPDATE_RGN), rect_make(t, l, b, r)) << "the whole content awaits an update";
  // The desktop shows through at the two corners outside the frame and its shadow.
  EXPECT_FALSE(rgn_contains(rl(w + WIN_STRUC_RGN), r + 1, t - 19));
  EXPECT_FALSE(rgn_contains(rl(w + WIN_STRUC_RGN), l - 1, b + 1));
  expect_desktop(rect_make(t - 19, r + 1, t - 18, r + 2));
  expect_desktop(rect_make(b + 1, l - 1, b + 2, l));
  expect_black(rect_make(t - 19, l - 1, t - 18, r + 1));  // frame top
  expect_black(rect_make(t - 1, l - 1, t, r + 1));        // the line under the title bar
  expect_black(rect_make(b, l - 1, b + 1, r + 1));        // frame bottom
  expect_black(rect_make(b + 1, l, b + 2, r + 2));        // shadow below
  expect_black(rect_make(t - 18, r + 1, b + 2, r + 2));   // shadow right
  EXPECT_EQ(screen_rows(t, l - 1, t + 2, l + 3), (Rows{"#...", "#..."})) << "content erased to white";
}

// Stripes, close box and the title's gap on the active window; a plain title bar on an inactive one.
TEST_F(Compose, TitleBarsShowTheActiveWindow) {
  const int t = 100, l = 100, b = 200, r = 300;
  uint32_t back = new_window(rect_make(t, l, b, r), "Hi");
  EXPECT_EQ(screen_rows(t - 17, l, t - 2, l + 22), (Rows{
                                                       "......................",
                                                       "......................",
                                                       ".######.###########.##",
                                                       "........#.........#...",
                                                       ".######.#.........#.##",
                                                       "........#.........#...",
                                                       ".######.#.........#.##",
                                                       "........#.........#...",
                                                       ".######.#.........#.##",
                                                       "........#.........#...",
                                                       ".######.#.........#.##",
                                                       "........#.........#...",
                                                       ".######.###########.##",
                                                       "......................",
                                                       "......................",
                                                   }));
  // Six pixels of white either side of the title, stripes beyond.
  uint32_t port = mm_newptr(PORT_SIZE, 1);
  qd_init_port(port);
  ww(port + PORT_TX_SIZE, 12);
  int width = qd_text_width(port, reinterpret_cast<const uint8_t*>("Hi"), 2);
  int h0 = (l - 1 + r + 1 - width) / 2, h1 = (l - 1 + r + 1 + width) / 2;
  for (int row : {t - 15, t - 5}) {
    EXPECT_EQ(pixel(h0 - 7, row), 1);
    for (int h = h0 - 6; h < h0; h++) EXPECT_EQ(pixel(h, row), 0) << h;
    for (int h = h1; h < h1 + 6; h++) EXPECT_EQ(pixel(h, row), 0) << h;
    EXPECT_EQ(pixel(h1 + 6, row), 1);
  }
  new_window(rect_make(t + 150, l, b + 150, r), "Front");  // deactivates back
  EXPECT_EQ(rb(back + WIN_HILITED), 0u);
  for (int h = l; h < h0 - 6; h++) ASSERT_EQ(pixel(h, t - 15), 0) << "no stripes, no close box at " << h;
  for (int h = h1 + 6; h < r; h++) ASSERT_EQ(pixel(h, t - 15), 0) << "no stripes at " << h;
}

TEST_F(Compose, AnEmptyTitleLeavesNoGap) {
  const int t = 100, l = 100, b = 200, r = 300;
  new_window(rect_make(t, l, b, r), "", 1, 0, 0xFFFFFFFF, 0);
  for (int h = l + 1; h < r - 1; h++) ASSERT_EQ(pixel(h, t - 13), 1) << h;
  EXPECT_EQ(pixel(l, t - 13), 0);
  EXPECT_EQ(pixel(r - 1, t - 13), 0);
}

// Single-rectangle kinds hold the two pixels outside the frame's corners in their structure; they are
// painted as desktop, never left stale.
TEST_F(Compose, SingleRectangleKindsPaintTheirCornerPixelsAsDesktop) {
  const int t = 101, l = 100, b = 201, r = 300;  // both corner pixels lie on white desktop pixels
  uint32_t w = new_window(rect_make(t, l, b, r), "Odd", 1, 5);
  EXPECT_EQ(bbox_of(w, WIN_STRUC_RGN), rect_make(t - 19, l - 1, b + 2, r + 2));
  ASSERT_TRUE(rgn_contains(rl(w + WIN_STRUC_RGN), r + 1, t - 19));
  ASSERT_EQ(gray_at(r + 1, t - 19), 0);
  ASSERT_EQ(gray_at(l - 1, b + 1), 0);
  stale_black(r + 1, t - 19);
  stale_black(l - 1, b + 1);
  wm_compose();
  expect_desktop(rect_make(t - 20, r + 1, t - 18, r + 3));
  expect_desktop(rect_make(b + 1, l - 2, b + 3, l));
}

TEST_F(Compose, OtherFrameKinds) {
  const int t = 100, l = 100, b = 200, r = 300;
  const struct { int procID; PackedRect struc; } cases[] = {
      {1, rect_make(t - 8, l - 8, b + 8, r + 8)},
      {2, rect_make(t - 1, l - 1, b + 1, r + 1)},
      {3, rect_make(t - 1, l - 1, b + 3, r + 3)},
      {16, rect_make(t - 19, l - 1, b + 1, r + 1)},
  };
  for (const auto& c : cases) {
    uint32_t w = new_window(rect_make(t, l, b, r), "K", 1, c.procID);
    EXPECT_EQ(bbox_of(w, WIN_STRUC_RGN), c.struc) << c.procID;
    wm_dispose(w, 1);
  }
  // dBoxProc: an outline, two white pixels, a two-pixel band, three white, then the content.
  uint32_t d = new_window(rect_make(t, l, b, r), "", 1, 1);
  EXPECT_EQ(screen_rows(t + 50, l - 8, t + 51, l + 1), (Rows{"#..##...."}));
  EXPECT_EQ(screen_rows(t - 8, l + 50, t + 1, l + 51), (Rows{"#", ".", ".", "#", "#", ".", ".", ".", "."}));
  wm_dispose(d, 1);
  // altDBoxProc: a one-pixel outline and a two-pixel shadow one pixel in.
  uint32_t a = new_window(rect_make(t, l, b, r), "", 1, 3);
  EXPECT_EQ(screen_rows(b - 1, l + 50, b + 3, l + 51), (Rows{".", "#", "#", "#"}));
  EXPECT_EQ(pixel(l, b + 1), gray_at(l, b + 1)) << "desktop beside the shadow";
  EXPECT_EQ(pixel(l + 1, b + 2), 1);
  wm_dispose(a, 1);
  // plainDBox: one pixel, no shadow.
  uint32_t p = new_window(rect_make(t, l, b, r), "", 1, 2);
  EXPECT_EQ(screen_rows(b - 1, l + 50, b + 2, l + 51), (Rows{".", "#", std::string(1, gray_at(l + 50, b + 1) ? '#' : '.')}));
  wm_dispose(p, 1);
}

// Rounded frames: black title bar with the title in white, corner ovals by procID & 7, no close box.
TEST_F(Compose, RoundedFrames) {
  const int t = 100, l = 100, b = 200, r = 300;
  for (int procID : {16, 17, 24}) {
    uint32_t w = new_window(rect_make(t, l, b, r), "Round", 1, procID);
    int inside = procID == 17 ? 1 : 0;  // a 4-pixel oval keeps the pixel one in from the corner
    EXPECT_EQ(rgn_contains(rl(w + WIN_STRUC_RGN), l, t - 18), inside) << procID;
    EXPECT_EQ(pixel(l + 10, t - 10), 1) << "black title bar";
    int white = 0;
    for (int h = l + 60; h < r - 60; h++)
      for (int v = t - 15; v < t - 4; v++) white += !pixel(h, v);
    EXPECT_GT(white, 10) << "white title";
    wm_dispose(w, 1);
  }
}

TEST_F(Compose, NothingReachesTheMenuBar) {
  uint32_t w = new_window(rect_make(10, 100, 200, 300), "High");
  EXPECT_EQ(bbox_of(w, PORT_VIS_RGN), rect_make(10, 0, 190, 200)) << "rows above 20 are not visible";
  EXPECT_EQ(bbox_of(w, WIN_UPDATE_RGN), rect_make(20, 100, 200, 300));
  EXPECT_EQ(screen_rows(17, 150, 21, 151), (Rows{".", ".", "#", "."}));
}

TEST_F(Compose, UncoveredContentIsErasedAndInvalidatedOnly) {
  uint32_t back = new_window(rect_make(60, 40, 200, 260), "Back");
  uint32_t front = new_window(rect_make(150, 200, 300, 450), "Front");
  wm_begin_update(back);  // the game has repainted it: black all over
  wm_end_update(back);
  EXPECT_TRUE(rgn_empty(rl(back + WIN_UPDATE_RGN)));
  for (int v = 60; v < 200; v++)
    for (int h = 40; h < 260; h++) stale_black(h, v);
  wm_show(front, 0);
  EXPECT_EQ(bbox_of(back, WIN_UPDATE_RGN), rect_make(131, 199, 200, 260)) << "the area front covered";
  EXPECT_EQ(pixel(230, 160), 0) << "uncovered content erased to white";
  EXPECT_EQ(pixel(198, 160), 1) << "content that stayed visible keeps its pixels";
  EXPECT_EQ(pixel(230, 100), 1);
  expect_desktop(rect_make(210, 300, 300, 450));
}

TEST_F(Compose, InvisibleWindowsNeitherCoverNorShow) {
  uint32_t w = new_window(rect_make(60, 40, 200, 260), "Hidden", 0);
  EXPECT_TRUE(rgn_empty(rl(w + PORT_VIS_RGN))) << "nothing drawn into it may reach the screen";
  expect_desktop(rect_make(40, 38, 203, 263));
  uint32_t port = qd_port();
  EXPECT_EQ(port, w);
  qd_fill_rect(w, rect_make(0, 0, 50, 50), PAT_BLACK, MODE_PAT_COPY);
  expect_desktop(rect_make(60, 40, 110, 90));
  wm_show(w, 1);
  EXPECT_FALSE(rgn_empty(rl(w + PORT_VIS_RGN)));
  wm_show(w, 0);
  EXPECT_TRUE(rgn_empty(rl(w + PORT_VIS_RGN)));
  expect_desktop(rect_make(40, 38, 203, 263));
}

// A nextWindow overwritten to lead back to a window already composed ends the walk there: each window
// is composed once, so the front one keeps its visible content instead of being covered by itself.
TEST_F(Compose, AWindowListThatLoopsBackComposesEachWindowOnce) {
  for (int back_to_self : {0, 1}) {
    SCOPED_TRACE(back_to_self ? "front window names itself" : "back window names the front one");
    wm_reset();
    wm_init();
    uint32_t back = new_window(rect_make(200, 300, 300, 450), "Back");
    uint32_t front = new_window(rect_make(60, 40, 200, 260), "Front");
    ASSERT_EQ(rl(front + WIN_NEXT), back);
    wl((back_to_self ? front : back) + WIN_NEXT, front);
    wm_compose();
    EXPECT_EQ(bbox_of(front, PORT_VIS_RGN), rect_make(0, 0, 140, 220));
    if (!back_to_self) EXPECT_EQ(bbox_of(back, PORT_VIS_RGN), rect_make(0, 0, 100, 150));
    expect_black(rect_make(41, 39, 42, 261));  // the front window's frame top
  }
}

}  // namespace
