// Prints the host time of one menu pull-down and restore (MenuSelect with the pointer on a title and
// the button already up: save the rows under the menu, draw it, put the rows back), beside a plain
// full-screen fill for comparison.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>

#include "core/host_tick.h"
#include "core/memory.h"
#include "core/memory_manager.h"
#include "host/host_input.h"
#include "quickdraw/pixel_writer.h"
#include "quickdraw/qd_globals.h"
#include "quickdraw/shapes.h"
#include "toolbox/menu_bar.h"
#include "toolbox/menu_records.h"

namespace {

// Runs op repeatedly for about a third of a second and prints the time of one run.
void measure(const char* name, const std::function<void()>& op) {
  using clock = std::chrono::steady_clock;
  auto start = clock::now();
  long n = 0;
  double elapsed = 0;
  do {
    op();
    n++;
    elapsed = std::chrono::duration<double>(clock::now() - start).count();
  } while (elapsed < 0.33);
  printf("%-52s %10.1f us\n", name, elapsed / n * 1e6);
}

constexpr uint32_t SCRATCH = 0x2000;

uint32_t make_menu(int16_t id, const char* title, const char* items) {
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
  wl(LM_WMGR_PORT, port);
  qd_fill_rect(port, rect_make(0, 0, g_scr_h, g_scr_w), PAT_GRAY, MODE_PAT_COPY);
  make_menu(128, "File", "New/N;Open.../O;Close/W;(-;Save/S;Save As...;(-;Page Setup...;Print.../P;(-;Quit/Q");
  make_menu(129, "Edit", "Undo/Z;(-;Cut/X;Copy/C;Paste/V;Clear");
  menu_draw_bar();
  host_inject(0, 20, 10, 0, 0);  // the pointer on "File", the button up

  printf("Menus (512 x 342 screen)\n");
  measure("MenuSelect: one pull-down (11 items) and restore", [] { menu_select(20, 10); });
  measure("DrawMenuBar", [] { menu_draw_bar(); });
  measure("full-screen fill, for comparison", [&] {
    qd_fill_rect(port, rect_make(0, 0, g_scr_h, g_scr_w), PAT_GRAY, MODE_PAT_COPY);
  });
  return 0;
}
