// InitWindows and the screen composition: every change of the window arrangement repaints the screen
// from the window list, front to back. Content that stays visible is never touched, so the game's
// drawing there stays; content that becomes visible is erased to the window's background pattern and
// added to its update region, and the game repaints it on the update event.
#include <bitset>
#include <cstdlib>
#include <cstring>

#include "core/cpu_access.h"
#include "core/host_tick.h"
#include "core/log.h"
#include "core/memory_manager.h"
#include "cpu/m68k.h"
#include "quickdraw/pixel_writer.h"
#include "quickdraw/qd_globals.h"
#include "quickdraw/regions.h"
#include "quickdraw/shapes.h"
#include "toolbox/menu_bar.h"
#include "toolbox/window_internal.h"

namespace {

int g_compose_depth = 0;

const PackedRect SCREEN = rect_make(0, 0, 342, 512);

// Fills the bounding box of area with pat through the WM port, clipped to area.
void paint_area(uint32_t area, const uint8_t* pat) {
  uint32_t clip = rl(g_wmport + PORT_CLIP_RGN);
  uint32_t saved = rgn_dup(clip);
  rgn_copy(area, clip);
  qd_fill_rect(g_wmport, rgn_bbox(area), pat, MODE_PAT_COPY);
  rgn_copy(saved, clip);
  rgn_dispose(saved);
}

// a − b, without mask work when the boxes do not meet (windows that overlap nothing, an empty covered).
void minus(uint32_t dst, uint32_t a, uint32_t b) {
  if (rect_empty(rect_sect(rgn_bbox(a), rgn_bbox(b))))
    rgn_copy(a, dst);
  else
    rgn_op(dst, a, b, 2);
}

// One visible window: its regions, its newly exposed content erased and invalidated, its visRgn, its
// frame; then it covers what lies behind it.
void compose_window(uint32_t w, WindowEntry* e, uint32_t covered, uint32_t vis, uint32_t scratch) {
  calc_rgns(w);
  uint32_t cont = rl(w + WIN_CONT_RGN), struc = rl(w + WIN_STRUC_RGN);
  rgn_op(vis, cont, g_gray, 0);
  minus(vis, vis, covered);
  // Content newly visible; in the common case the window shows what it showed before.
  if (rgn_equal(vis, e->exposedRgn))
    rgn_set_rect(scratch, 0);
  else
    minus(scratch, vis, e->exposedRgn);
  if (!rgn_empty(scratch)) {
    uint32_t update = rl(w + WIN_UPDATE_RGN);
    rgn_op(update, update, scratch, 1);
    uint8_t bk[8];
    pat_of(w + PORT_BK_PAT, bk);
    paint_area(scratch, bk);
  }
  rgn_copy(vis, e->exposedRgn);
  uint32_t visRgn = rl(w + PORT_VIS_RGN);
  rgn_copy(vis, visRgn);
  PackedRect b = argrect(w + PORT_BITS_BOUNDS);
  rgn_offset(visRgn, rect_left(b), rect_top(b));
  minus(scratch, struc, cont);
  minus(scratch, scratch, covered);
  rgn_op(scratch, scratch, g_gray, 0);
  draw_frame(w, scratch);
  rgn_op(covered, covered, struc, 1);
}

}  // namespace

void wm_init() {
  g_wmport = mm_newptr(PORT_SIZE, 1);
  if (!g_wmport) return;
  qd_init_port(g_wmport);
  wl(LM_WMGR_PORT, g_wmport);
  g_gray = rgn_new();
  rgn_from_round(g_gray, SCREEN, 16, 16);
  uint32_t bar = rgn_new();
  rgn_set_rect(bar, rect_make(0, 0, MENU_BAR_HEIGHT, 512));
  rgn_op(g_gray, g_gray, bar, 2);
  rgn_dispose(bar);
  wl(LM_GRAY_RGN, g_gray);
  ww(LM_MBAR_HEIGHT, MENU_BAR_HEIGHT);
  wl(LM_WINDOW_LIST, 0);
  qd_fill_rect(g_wmport, SCREEN, PAT_BLACK, MODE_PAT_COPY);
  wm_compose();
}

void wm_compose() {
  if (!g_wmport || g_compose_depth) return;  // a trap reached from a WDEF during a composition
  g_compose_depth++;
  if (getenv("VDR_COMPLOG")) logf_("[compose] from %06X\n", cpu_reg(M68K_REG_PPC) & ADDR_MASK);
  uint32_t covered = rgn_new(), vis = rgn_new(), scratch = rgn_new();
  // A nextWindow the game overwrote can lead back to a window already composed: composing it again
  // would cover it with itself and repeat the whole chain until the walk limit.
  std::bitset<WM_TABLE_SLOTS> composed;
  uint32_t w = first_window();
  for (int n = 0; w && n < WM_LIST_LIMIT; w = next_window(w), n++) {
    WindowEntry* e = wm_entry(w);
    if (!e) continue;
    if (composed[e - g_wi]) {
      static bool logged = false;  // once: every composition would meet the loop again
      if (!logged) logf_("[win] WindowList loops back to %06X; the rest of it is not composed\n", w);
      logged = true;
      break;
    }
    composed[e - g_wi] = true;
    if (!rb(w + WIN_VISIBLE)) {
      rgn_set_rect(rl(w + PORT_VIS_RGN), 0);
      rgn_set_rect(e->exposedRgn, 0);
      continue;
    }
    compose_window(w, e, covered, vis, scratch);
  }
  minus(scratch, g_gray, covered);  // the desktop
  paint_area(scratch, PAT_GRAY);
  menu_draw_bar();
  rgn_dispose(covered);
  rgn_dispose(vis);
  rgn_dispose(scratch);
  hle_dirty();
  g_compose_depth--;
}
