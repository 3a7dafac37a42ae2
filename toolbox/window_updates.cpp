// Update regions: what the game must repaint, in global coordinates. The Event Manager reports an
// update event for the front-most visible window whose update region meets its content; BeginUpdate
// narrows the window's visRgn to that area and empties the region, EndUpdate gives the visRgn back.
#include "quickdraw/pixel_writer.h"
#include "quickdraw/regions.h"
#include "toolbox/window_internal.h"

namespace {

// updateRgn ∩ contRgn into dst.
void pending_area(uint32_t w, uint32_t dst) { rgn_op(dst, rl(w + WIN_UPDATE_RGN), rl(w + WIN_CONT_RGN), 0); }

}  // namespace

void wm_invalidate(uint32_t window, PackedRect r) {
  window &= ADDR_MASK;
  if (!wm_entry(window)) return;
  PackedRect b = argrect(window + PORT_BITS_BOUNDS);
  uint32_t area = rgn_new();
  rgn_set_rect(area, rect_make(rect_top(r) - rect_top(b), rect_left(r) - rect_left(b),
                               rect_bottom(r) - rect_top(b), rect_right(r) - rect_left(b)));
  uint32_t update = rl(window + WIN_UPDATE_RGN);
  rgn_op(update, update, area, 1);
  rgn_dispose(area);
}

void wm_validate_all(uint32_t window) {
  window &= ADDR_MASK;
  if (wm_entry(window)) rgn_set_rect(rl(window + WIN_UPDATE_RGN), 0);
}

int wm_update_pending(uint32_t* window) {
  uint32_t t = rgn_new();
  int found = 0;
  uint32_t w = first_window();
  for (int n = 0; w && n < WM_LIST_LIMIT && !found; w = next_window(w), n++) {
    if (!rb(w + WIN_VISIBLE) || !wm_entry(w)) continue;
    pending_area(w, t);
    if (rgn_empty(t)) {
      rgn_set_rect(rl(w + WIN_UPDATE_RGN), 0);  // an area wholly outside the content never shows
    } else {
      *window = w;
      found = 1;
    }
  }
  rgn_dispose(t);
  return found;
}

int wm_has_update(uint32_t window) {
  window &= ADDR_MASK;
  if (!wm_entry(window) || !rb(window + WIN_VISIBLE)) return 0;
  uint32_t t = rgn_new();
  pending_area(window, t);
  int has = !rgn_empty(t);
  rgn_dispose(t);
  return has;
}

void wm_begin_update(uint32_t window) {
  window &= ADDR_MASK;
  WindowEntry* e = wm_entry(window);
  if (!e) return;
  uint32_t vis = rl(window + PORT_VIS_RGN), update = rl(window + WIN_UPDATE_RGN);
  rgn_copy(vis, e->savedVisRgn);
  uint32_t t = rgn_dup(update);
  PackedRect b = argrect(window + PORT_BITS_BOUNDS);
  rgn_offset(t, rect_left(b), rect_top(b));
  rgn_op(vis, vis, t, 0);
  rgn_dispose(t);
  rgn_set_rect(update, 0);
}

void wm_end_update(uint32_t window) {
  window &= ADDR_MASK;
  if (WindowEntry* e = wm_entry(window)) rgn_copy(e->savedVisRgn, rl(window + PORT_VIS_RGN));
}
