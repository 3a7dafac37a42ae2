// Stand-ins for functions of managers that are not built yet, so that the program and the tests link.
// Each one is removed from here when the code that really provides it lands.
#include <cstdint>

#include "core/builtin_traps.h"
#include "core/memory.h"
#include "core/trap_dispatch.h"
#include "core/host_tick.h"
#include "quickdraw/pixel_writer.h"
#include "quickdraw/shapes.h"
#include "toolbox/menu_bar.h"

// Menu Manager: the bar as it looks with no menus, a white band over a black line with rounded
// corners.
void menu_draw_bar() {
  uint32_t port = rl(0x9DE);
  if (!port) return;
  qd_fill_rect(port, rect_make(0, 0, 19, 512), PAT_WHITE, MODE_PAT_COPY);
  qd_fill_rect(port, rect_make(19, 0, 20, 512), PAT_BLACK, MODE_PAT_COPY);
  const int runs[5] = {5, 3, 1, 1, 1};
  for (int row = 0; row < 5; row++) {
    qd_fill_rect(port, rect_make(row, 0, row + 1, runs[row]), PAT_BLACK, MODE_PAT_COPY);
    qd_fill_rect(port, rect_make(row, 512 - runs[row], row + 1, 512), PAT_BLACK, MODE_PAT_COPY);
  }
  hle_dirty();
}


// The trap chain: each manager passes every word on until it is built.
void menu_trap(uint32_t, TrapCall* tc) { tc->handled = 0; }
