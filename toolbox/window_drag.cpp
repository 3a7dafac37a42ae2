// Moving windows, and the Window Manager's two mouse-tracking loops: DragWindow's gray outline and
// TrackGoAway. Each pass of a loop runs a host tick, which presents the screen and pumps input; the
// game's own code does not run until the button is released.
#include "core/host_tick.h"
#include "host/host_input.h"
#include "quickdraw/pixel_writer.h"
#include "quickdraw/qd_globals.h"
#include "quickdraw/regions.h"
#include "quickdraw/shapes.h"
#include "toolbox/event_queue.h"
#include "toolbox/window_internal.h"

namespace {

constexpr int TRACK_POLL_MS = 5;

int clamp(int x, int lo, int hi_excluded) { return x < lo ? lo : x >= hi_excluded ? hi_excluded - 1 : x; }

void clamp_to(PackedRect limit, int* h, int* v) {
  *h = clamp(*h, rect_left(limit), rect_right(limit));
  *v = clamp(*v, rect_top(limit), rect_bottom(limit));
}

PackedRect moved(PackedRect r, int dh, int dv) {
  return rect_make(rect_top(r) + dv, rect_left(r) + dh, rect_bottom(r) + dv, rect_right(r) + dh);
}

// The outline is drawn in XOR: framing it a second time erases it, so nothing under it is saved.
void xor_outline(PackedRect box, int dh, int dv) { qd_frame_rect(g_wmport, moved(box, dh, dv)); }

}  // namespace

void move_window(uint32_t w, int h, int v) {
  PackedRect pr = argrect(w + PORT_RECT), b = argrect(w + PORT_BITS_BOUNDS);
  int dh = rect_left(pr) - h - rect_left(b), dv = rect_top(pr) - v - rect_top(b);
  rect_put(w + PORT_BITS_BOUNDS, moved(b, dh, dv));
  if (WindowEntry* e = wm_entry(w)) rgn_set_rect(e->exposedRgn, 0);  // all of it is erased and invalidated
  wm_compose();
}

// The start point is clamped to the limit like the mouse, so a click that does not move moves nothing,
// wherever it started.
void drag_outline(uint32_t w, int startH, int startV, PackedRect limit, int* dh, int* dv) {
  PackedRect box = rgn_bbox(rl(w + WIN_STRUC_RGN));
  uint32_t saved_port = qd_port();
  qd_setport(g_wmport);
  ww(g_wmport + PORT_PN_MODE, MODE_PAT_XOR);
  for (uint32_t i = 0; i < 8; i++) wb(g_wmport + PORT_PN_PAT + i, PAT_GRAY[i]);
  ww(g_wmport + PORT_PN_VIS, 0);
  uint32_t clip = rl(g_wmport + PORT_CLIP_RGN);
  rgn_set_rect(clip, rect_make(MENU_BAR_HEIGHT, 0, 342, 512));
  clamp_to(limit, &startH, &startV);
  *dh = *dv = 0;
  if (evt_mouse_down() && !hle_quit_pending()) {
    int h, v;
    evt_mouse(&h, &v);
    clamp_to(limit, &h, &v);
    xor_outline(box, h - startH, v - startV);
    for (;;) {
      hle_idle(TRACK_POLL_MS);
      if (!evt_mouse_down() || hle_quit_pending()) break;
      int nh, nv;
      evt_mouse(&nh, &nv);
      clamp_to(limit, &nh, &nv);
      if (nh == h && nv == v) continue;
      xor_outline(box, h - startH, v - startV);
      h = nh;
      v = nv;
      xor_outline(box, h - startH, v - startV);
    }
    xor_outline(box, h - startH, v - startV);
    *dh = h - startH;
    *dv = v - startV;
  }
  ww(g_wmport + PORT_PN_MODE, MODE_PAT_COPY);
  for (uint32_t i = 0; i < 8; i++) wb(g_wmport + PORT_PN_PAT + i, PAT_BLACK[i]);
  rgn_set_rect(clip, rect_make(-32767, -32767, 32767, 32767));
  qd_setport(saved_port);
}

void drag_window(uint32_t w, int startH, int startV, PackedRect limit) {
  if (!wm_entry(w)) return;
  int dh, dv;
  drag_outline(w, startH, startV, limit, &dh, &dv);
  if (dh || dv) {
    int h, v;
    wm_global_origin(w, &h, &v);
    PackedRect pr = argrect(w + PORT_RECT);
    move_window(w, rect_left(pr) + h + dh, rect_top(pr) + v + dv);
  }
  if (!(host_modifiers() & MOD_CMD) && w != wm_front()) wm_select(w);
}

// TRUE when the button goes up over the close box as drawn: columns l+8 to l+18, rows t-15 to t-5.
int track_go_away(uint32_t w) {
  PackedRect c = content_global(w);
  int t = rect_top(c), l = rect_left(c);
  while (evt_mouse_down() && !hle_quit_pending()) hle_idle(TRACK_POLL_MS);
  int h, v;
  evt_mouse(&h, &v);
  return l + 8 <= h && h < l + 19 && t - 15 <= v && v < t - 4;
}
