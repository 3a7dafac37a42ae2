// MenuSelect over the real Window Manager port and Event Manager, with mouse input that arrives while
// it waits: the pull-down's geometry, the blink, and the screen rows under the menu put back byte for
// byte whatever the release.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "toolbox/menu_bar.h"
#include "toolbox/menu_records.h"
#include "window_fixture.h"

namespace {

constexpr uint32_t STR = 0x6300;

// Mouse input the host delivers during MenuSelect: at the n-th host sleep, do the step.
std::vector<std::function<void()>> g_steps;
size_t g_step = 0;
void run_step(uint32_t) {
  if (g_step < g_steps.size()) g_steps[g_step++]();
}

std::vector<uint8_t> screen_bytes() { return std::vector<uint8_t>(g_ram + SCREEN_BASE, g_ram + SCREEN_BASE + 64 * 342); }

class MenuSelect : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    g_nmenus = 0;
    g_hilite_id = 0;
    g_steps.clear();
    g_step = 0;
    toolbox_test::g_on_sleep = run_step;
  }
  uint32_t add_menu(int16_t id, const char* title, const char* items) {
    put_pstr(STR, title);
    uint32_t m = menu_new(id, STR);
    put_pstr(STR, items);
    menu_append(m, STR);
    menu_insert(m, 0);
    return m;
  }
  // The game's part: the button goes down at (h, v) and the mouseDown is taken out of the queue.
  void press(int h, int v) {
    host_inject(0, h, v, 0, 0);
    host_inject(1, h, v, 0, 0);
    evt_get(0x0002, REC, 1);
  }
  static int16_t width_of(uint32_t m) { return static_cast<int16_t>(rw(mdata(m) + MENU_WIDTH)); }
};

// Held on File, moved to item 2, released there: three blinks of 80 ms, the choice, the title left
// inverted and every row under the menu as it was.
TEST_F(MenuSelect, ChoiceBlinksAndRestoresTheRowsUnderTheMenu) {
  uint32_t file = add_menu(128, "File", "New;Open;Close");
  menu_draw_bar();
  std::vector<uint8_t> before = screen_bytes();
  Rows pulled;
  press(20, 10);
  g_steps = {[] { host_inject(0, 20, 44, 0, 0); },  // item 2: rows 36 to 51
             [&] { pulled = screen_rows(19, 0, 80, 200); },
             [] { host_inject(2, 20, 44, 0, 0); }};
  EXPECT_EQ(menu_select(20, 10), 0x00800002u);
  std::vector<uint32_t> blink(toolbox_test::g_sleeps.end() - 6, toolbox_test::g_sleeps.end());
  EXPECT_EQ(blink, (std::vector<uint32_t>{40, 40, 40, 40, 40, 40}));
  EXPECT_EQ(g_hilite_id, 128);

  // The pull-down as it was shown: frame (19, 10, 69, R), shadow right of it from row 21 and under it
  // from column 12, item 2 inverted.
  int right = 10 + width_of(file) + 2, bottom = 16 * 3 + 21;
  ASSERT_EQ(bottom, 69);
  auto at = [&](int h, int v) { return pulled[v - 19][h]; };
  for (int v = 19; v < bottom; v++) {
    EXPECT_EQ(at(10, v), '#') << v;
    EXPECT_EQ(at(right - 1, v), '#') << v;
    EXPECT_EQ(at(right, v), v >= 21 ? '#' : at(right, v)) << v;
  }
  for (int h = 10; h < right; h++) EXPECT_EQ(at(h, bottom - 1), '#') << h;
  for (int h = 12; h <= right; h++) EXPECT_EQ(at(h, bottom), '#') << h;
  EXPECT_EQ(at(11, 30), '.');  // item 1 is white
  EXPECT_EQ(at(11, 40), '#');  // item 2 is inverted
  EXPECT_EQ(at(11, 60), '.');

  std::vector<uint8_t> after = screen_bytes();
  EXPECT_TRUE(std::equal(before.begin() + 64 * 20, before.end(), after.begin() + 64 * 20)) << "rows below the bar";
  hilite(0);
  EXPECT_TRUE(screen_bytes() == before);
}

// Every release that chooses nothing returns 0, un-hilites the title and leaves the screen as it was.
TEST_F(MenuSelect, ReleasesThatChooseNothing) {
  uint32_t file = add_menu(128, "File", "New;(Gone;-;(-");
  uint32_t off = add_menu(129, "Off", "Any");
  menu_set_enabled(off, 0, false);
  menu_draw_bar();
  int off_h = g_tl[1] + 4;
  struct Case {
    const char* what;
    int press_h, h, v;
    uint32_t result;
  };
  const Case cases[] = {
      {"over a disabled item", 20, 20, 44, 0},
      {"over a disabled separator", 20, 20, 84, 0},
      {"below the menu", 20, 20, 200, 0},
      {"on the bar outside the titles", 20, 400, 5, 0},
      {"on a disabled menu's title", off_h, off_h, 5, 0},
      {"over an enabled separator", 20, 20, 60, 0x00800003},
  };
  std::vector<uint8_t> before = screen_bytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_step = 0;
    int h = c.h, v = c.v;
    g_steps = {[=] { host_inject(0, h, v, 0, 0); }, [=] { host_inject(2, h, v, 0, 0); }};
    press(c.press_h, 10);
    EXPECT_EQ(menu_select(c.press_h, 10), c.result);
    if (c.result == 0) {
      EXPECT_EQ(g_hilite_id, 0);
      EXPECT_TRUE(screen_bytes() == before);
    }
    hilite(0);
  }
  (void)file;
}

// A click whose release is queued before MenuSelect starts: the menu is shown and taken away at once.
TEST_F(MenuSelect, QuickClickShowsAndRemovesThePullDown) {
  add_menu(128, "File", "New;Open");
  menu_draw_bar();
  std::vector<uint8_t> before = screen_bytes();
  uint32_t marks = g_screen_marks;
  press(20, 10);
  host_inject(2, 20, 10, 0, 0);
  EXPECT_EQ(menu_select(20, 10), 0u);
  EXPECT_GT(g_screen_marks, marks) << "the pull-down was drawn";
  EXPECT_TRUE(toolbox_test::g_sleeps.empty());
  EXPECT_TRUE(screen_bytes() == before);
}

// A menu that would pass the screen's right edge is pushed left so that it ends there.
TEST_F(MenuSelect, MenuPushedLeftToTheScreenEdge) {
  uint32_t m = add_menu(130, "Wide", "An item long enough to be wide");
  menu_draw_bar();
  g_tl[0] = 450;
  g_tr[0] = 500;
  Rows pulled;
  press(460, 10);
  g_steps = {[&] { pulled = screen_rows(19, 0, 40, 512); }, [] { host_inject(2, 460, 10, 0, 0); }};
  EXPECT_EQ(menu_select(460, 10), 0u);
  int left = 512 - width_of(m) - 2;
  ASSERT_LT(left, 450);
  EXPECT_EQ(pulled[10][left], '#');
  EXPECT_EQ(pulled[10][511], '#');
  EXPECT_EQ(pulled[10][left + 1], '.');
}

// A menu block at the top of the heap whose header says it holds $7FFFFFF0 bytes and whose bytes after
// the title are non-zero up to the end of the heap, so that it reads as thousands of items: CountMItems
// counts the whole ones before the heap's end, and pulling it down shows what fits on the screen,
// touches neither the bar nor the rows it did not save, and leaves the screen as it was. (Item 4096
// would lie at row 16 x 4096 + 4, which is row 4 in 16-bit coordinates.)
TEST_F(MenuSelect, AMenuWhoseHeaderRunsToTheEndOfTheHeap) {
  constexpr uint32_t HEAP_END = 0xD00000;
  ASSERT_NE(mm_newptr(mm_freemem() - 70000, 0), 0u);
  put_pstr(STR, "Big");
  uint32_t m = menu_new(128, STR);
  uint32_t p = mdata(m), first = p + MENU_TITLE + 4;
  wl(p - 8, 0x7FFFFFF0);
  std::fill(g_ram + first, g_ram + HEAP_END, 0x01);  // items named "\x01" with every attribute 1
  int count = static_cast<int>((HEAP_END - first) / 6);
  ASSERT_GT(count, 4096);
  TrapCall tc = call(menu_trap, 0xA950, {{4, m}});  // CountMItems
  EXPECT_EQ(rw(ARGS_AT + tc.pop), static_cast<uint32_t>(count) & 0xFFFF);
  EXPECT_EQ(menu_count_items(m), count);
  EXPECT_EQ(menu_item_addr(m, count), first + 6 * static_cast<uint32_t>(count - 1));
  EXPECT_EQ(menu_item_addr(m, count + 1), 0u);

  menu_insert(m, 0);
  EXPECT_EQ(rw(p + MENU_HEIGHT), 16u * 2046) << "as tall as a pull-down can be";
  menu_draw_bar();
  hilite(128);
  Rows bar = screen_rows(0, 0, 19, 80);
  hilite(0);
  std::vector<uint8_t> before = screen_bytes();
  Rows pulled;
  press(20, 10);
  g_steps = {[&] { pulled = screen_rows(0, 0, 342, 80); }, [] { host_inject(2, 300, 200, 0, 0); }};
  EXPECT_EQ(menu_select(20, 10), 0u);
  EXPECT_EQ(Rows(pulled.begin(), pulled.begin() + 19), bar) << "the bar with the title inverted";
  for (int v : {19, 100, 341}) EXPECT_EQ(pulled[v][10], '#') << "the menu's left edge on row " << v;
  EXPECT_TRUE(screen_bytes() == before);
}

}  // namespace
