// FindWindow: which window, and which part of it, lies under a global point.
#include "quickdraw/regions.h"
#include "toolbox/window_internal.h"

namespace {

// The part of a native window at (h, v) inside its structure, or IN_DESK to pass the point on to the
// windows behind (side and bottom frame lines, shadows, the whole frame of dialog and plain kinds).
int native_part(uint32_t w, const WindowEntry* e, int h, int v) {
  PackedRect c = content_global(w);
  int t = rect_top(c), l = rect_left(c), b = rect_bottom(c), r = rect_right(c);
  if (l <= h && h < r && t <= v && v < b) return IN_CONTENT;
  int kind = frame_kind(e->procID);
  if (!has_title_bar(kind) || v >= t) return IN_DESK;
  // The close box exists only while it is drawn: on an active window that has one.
  bool close_box = kind != 16 && rb(w + WIN_GO_AWAY) && rb(w + WIN_HILITED);
  if (close_box && l + 8 <= h && h < l + 21 && t - 16 <= v && v < t - 3) return IN_GO_AWAY;
  return IN_DRAG;
}

int wdef_part(uint32_t w, int h, int v) {
  uint32_t r = call_wdef(w, WDEF_HIT, (static_cast<uint32_t>(v) << 16) | (static_cast<uint32_t>(h) & 0xFFFF));
  return r >= 1 && r <= 4 ? static_cast<int>(r) + 2 : IN_DESK;  // wInContent .. wInGoAway
}

}  // namespace

uint32_t wm_find(int h, int v, int* part) {
  if (v < MENU_BAR_HEIGHT) {
    *part = IN_MENU_BAR;
    return 0;
  }
  uint32_t w = first_window();
  for (int n = 0; w && n < WM_LIST_LIMIT; w = next_window(w), n++) {
    const WindowEntry* e = wm_entry(w);
    if (!rb(w + WIN_VISIBLE) || !e || !rgn_contains(rl(w + WIN_STRUC_RGN), h, v)) continue;
    int p = has_wdef(e) ? wdef_part(w, h, v) : native_part(w, e, h, v);
    if (p != IN_DESK) {
      *part = p;
      return w;
    }
  }
  *part = IN_DESK;
  return 0;
}
