// Prints how many full-screen fills, region operations and shapes QuickDraw draws per second on the
// 512 x 342 screen, with the per-pixel writer alone for comparison, how long one menu pull-down and
// restore takes, the Window Manager's full composition and an event round trip.
#include <ctime>
#include <cstdio>
#include <cstring>
#include <functional>

#include "core/host_tick.h"
#include "core/memory.h"
#include "core/memory_manager.h"
#include "core/trap_dispatch.h"
#include "core/utility_traps.h"
#include "host/host_input.h"
#include "quickdraw/pixel_writer.h"
#include "quickdraw/qd_globals.h"
#include "quickdraw/regions.h"
#include "quickdraw/shapes.h"
#include "toolbox/menu_bar.h"
#include "toolbox/window_manager.h"

namespace {

// The calling thread's CPU time: a machine busy with other work does not distort the figures.
double cpu_seconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Runs op repeatedly for about a third of a second of CPU time, prints the rate and the time of one,
// and returns the rate.
double measure(const char* name, const std::function<void()>& op) {
  double start = cpu_seconds();
  long n = 0;
  double elapsed = 0;
  do {
    op();
    n++;
    elapsed = cpu_seconds() - start;
  } while (elapsed < 0.33);
  printf("%-46s %12.0f /s %10.2f us\n", name, n / elapsed, elapsed * 1e6 / n);
  return n / elapsed;
}

uint32_t add_menu(int16_t id, const char* title, const char* items) {
  constexpr uint32_t SCRATCH = 0x2000;
  pstr_put(SCRATCH, title);
  uint32_t menu = menu_new(id, SCRATCH);
  pstr_put(SCRATCH, items);
  menu_append(menu, SCRATCH);
  menu_insert(menu, 0);
  return menu;
}

}  // namespace

int main() {
  memset(g_ram, 0, RAM_SIZE);
  wl(0x2AA, 0x100000);
  mm_init();
  wl(0x904, 0xE80000);
  init_graf(0xE7FFFC);
  uint32_t port = mm_newptr(PORT_SIZE, 1);
  qd_init_port(port);
  const PackedRect screen = rect_make(0, 0, g_scr_h, g_scr_w);

  printf("Full-screen fills (512 x 342)\n");
  measure("PaintRect gray, patCopy", [&] { qd_fill_rect(port, screen, PAT_GRAY, MODE_PAT_COPY); });
  measure("InvertRect (patXor)", [&] { qd_fill_rect(port, screen, PAT_BLACK, MODE_PAT_XOR); });
  measure("per-pixel writer alone, patXor", [&] {
    DrawContext dc;
    dc_port(&dc, port);
    for (int v = 0; v < g_scr_h; v++)
      for (int h = 0; h < g_scr_w; h++) dc_apply(&dc, h, v, 1, MODE_PAT_XOR);
  });
  // A visRgn with rounded corners and a window-shaped hole: every row goes through the region tests.
  uint32_t vis = rl(port + PORT_VIS_RGN), hole = rgn_new();
  rgn_from_round(vis, screen, 16, 16);
  rgn_set_rect(hole, rect_make(60, 80, 260, 400));
  rgn_op(vis, vis, hole, 2);
  measure("InvertRect through a complex visRgn", [&] { qd_fill_rect(port, screen, PAT_BLACK, MODE_PAT_XOR); });
  rgn_set_rect(vis, screen);

  printf("Region operations\n");
  uint32_t a = rgn_new(), b = rgn_new(), d = rgn_new();
  measure("RoundRect region of the screen (16 x 16)", [&] { rgn_from_round(a, screen, 16, 16); });
  rgn_set_rect(b, rect_make(40, 60, 300, 450));
  uint32_t win = rgn_new();
  rgn_from_round(win, rect_make(40, 60, 300, 450), 16, 16);
  measure("Union of two screen-size mask regions", [&] { rgn_op(d, a, win, 1); });
  measure("Difference screen minus window", [&] { rgn_op(d, a, win, 2); });
  measure("Intersection with a wide-open clip", [&] {
    rgn_set_rect(b, rect_make(-32767, -32767, 32767, 32767));
    rgn_op(d, a, b, 0);
  });
  measure("Xor of two overlapping rectangles", [&] {
    rgn_set_rect(b, rect_make(0, 0, 200, 300));
    rgn_set_rect(d, rect_make(100, 150, 342, 512));
    rgn_op(d, b, d, 3);
  });
  rgn_copy(a, d);
  measure("InsetRgn of a window mask by (2, 2)", [&] {
    rgn_copy(win, d);
    rgn_inset(d, 2, 2);
  });

  printf("Shapes\n");
  measure("PaintOval 300 x 300", [&] {
    ShapeSpec s{rect_make(20, 100, 320, 400), 0, 0, SHAPE_OVAL};
    shape_draw(port, &s, 1, PAT_BLACK, MODE_PAT_XOR);
  });
  ww(port + PORT_PN_SIZE, 3);
  ww(port + PORT_PN_SIZE + 2, 3);
  measure("FrameOval 300 x 300, pen 3 x 3", [&] { qd_oval(port, rect_make(20, 100, 320, 400), 0, nullptr, 0); });
  measure("PaintRoundRect 400 x 300, 32 x 32", [&] {
    ShapeSpec s{rect_make(20, 50, 320, 450), 32, 32, SHAPE_ROUND};
    shape_draw(port, &s, 1, PAT_GRAY, MODE_PAT_XOR);
  });
  measure("PaintArc 300 x 300, 90 degrees", [&] {
    ShapeSpec s{rect_make(20, 100, 320, 400), 0, 90, SHAPE_ARC};
    shape_draw(port, &s, 1, PAT_BLACK, MODE_PAT_XOR);
  });
  measure("Diagonal line corner to corner, pen 3 x 3", [&] { qd_line(port, 0, 0, 511, 341); });
  ww(port + PORT_PN_SIZE, 1);
  ww(port + PORT_PN_SIZE + 2, 1);
  measure("Diagonal line corner to corner, pen 1 x 1", [&] { qd_line(port, 0, 0, 511, 341); });
  measure("ScrollRect of the screen by 8 rows", [&] {
    TrapCall tc{0xA8EF, 0, 0x700000, 0, 1};
    rect_put(0x600000, screen);
    wl(0x700008, 0x600000);
    ww(0x700006, 0);
    ww(0x700004, 8);
    wl(0x700000, 0);
    qd_trap(0xA8EF, &tc);
  });
  measure("PaintRgn of the screen-size round region", [&] { rgn_draw(port, a, 1, PAT_BLACK, MODE_PAT_XOR); });

  // MenuSelect with the pointer on a title and the button already up: the rows under the menu are
  // saved, the menu drawn, and the rows copied back, without redrawing the rest of the screen.
  printf("Menus\n");
  wl(LM_WMGR_PORT, port);
  qd_fill_rect(port, screen, PAT_GRAY, MODE_PAT_COPY);
  add_menu(128, "File", "New/N;Open.../O;Close/W;(-;Save/S;Save As...;(-;Page Setup...;Print.../P;(-;Quit/Q");
  add_menu(129, "Edit", "Undo/Z;(-;Cut/X;Copy/C;Paste/V;Clear");
  menu_draw_bar();
  host_inject(0, 20, 10, 0, 0);
  double rate = measure("MenuSelect: pull-down of 11 items and restore", [] { menu_select(20, 10); });
  printf("%-46s %12.1f us\n", "  one pull-down and restore", 1e6 / rate);
  measure("DrawMenuBar", [] { menu_draw_bar(); });
  // The screen is recomposed after every window change: desktop, menu bar, frames and titles.
  printf("Window Manager and events\n");
  wm_init();
  const struct { PackedRect r; const char* title; } windows[] = {
      {rect_make(60, 40, 200, 260), "\4Back"},
      {rect_make(100, 120, 240, 380), "\6Middle"},
      {rect_make(150, 220, 310, 480), "\5Front"},
  };
  for (const auto& w : windows)
    wm_new_window(0, w.r, reinterpret_cast<const uint8_t*>(w.title), 1, 0, 0xFFFFFFFF, 1, 0, 0);
  measure("Full composition, three overlapping windows", [] { wm_compose(); });
  // PostEvent through the OS trap, then a GetNextEvent trap that takes the event.
  constexpr uint32_t REC = 0x600000, ARGS = 0x700000;
  measure("Event round trip: PostEvent, GetNextEvent", [&] {
    OsRegs r{0x61, 3, 0};
    misc_os_regs(0xA02F, &r);
    ww(ARGS + 4, 0xFFFF);
    wl(ARGS, REC);
    TrapCall tc{0xA970, 0, ARGS, 0, 1};
    evt_trap(0xA970, &tc);
  });
  return 0;
}
