// Creating, disposing of, showing, hiding and selecting windows, and moving the active state with
// activate and deactivate events. Every change ends in a composition.
#include <cstdlib>

#include "core/log.h"
#include "core/memory_manager.h"
#include "core/resource_files.h"
#include "quickdraw/pixel_writer.h"
#include "quickdraw/qd_globals.h"
#include "quickdraw/regions.h"
#include "toolbox/controls.h"
#include "toolbox/event_queue.h"
#include "toolbox/window_internal.h"

namespace {

constexpr uint32_t WDEF = 0x57444546;  // 'WDEF'

void set_record_fields(uint32_t w, PackedRect bounds, const uint8_t* title, int goAwayFlag, uint32_t refCon,
                       int isDialog) {
  int t = rect_top(bounds), l = rect_left(bounds), b = rect_bottom(bounds), r = rect_right(bounds);
  rect_put(w + PORT_RECT, rect_make(0, 0, b - t, r - l));
  rect_put(w + PORT_BITS_BOUNDS, rect_make(-t, -l, 342 - t, 512 - l));
  ww(w + WIN_KIND, static_cast<uint32_t>(isDialog ? DIALOG_KIND : USER_KIND));
  wb(w + WIN_VISIBLE, 0);
  wb(w + WIN_HILITED, 0);
  wb(w + WIN_GO_AWAY, goAwayFlag ? 1 : 0);
  // A block the caller supplies is not cleared by anyone else; stale contents of these fields would be
  // taken for controls, a picture or a definition procedure.
  wb(w + WIN_SPARE, 0);
  wl(w + WIN_DEF_PROC, 0);
  wl(w + WIN_DATA, 0);
  ww(w + WIN_TITLE_WIDTH, 0);
  wl(w + WIN_CONTROL_LIST, 0);
  wl(w + WIN_PIC, 0);
  wl(w + WIN_STRUC_RGN, rgn_new());
  wl(w + WIN_CONT_RGN, rgn_new());
  wl(w + WIN_UPDATE_RGN, rgn_new());
  wl(w + WIN_TITLE, mm_newhandle_from(title, title[0] + 1u));
  wl(w + WIN_REFCON, refCon);
}

// A procID of 32 or more names 'WDEF' procID / 16, locked so its code stays put while it runs; without
// the resource the window becomes a native document window (procID 0).
int attach_wdef(uint32_t w, int procID) {
  if ((procID >> 4) < 2) return procID;
  uint32_t handle = rs_get(WDEF, static_cast<int16_t>(procID >> 4));
  if (!handle) return 0;
  wb(handle, rb(handle) | 0x80);
  wl(w + WIN_DEF_PROC, (static_cast<uint32_t>(procID & 15) << 24) | (handle & ADDR_MASK));
  return procID;
}

}  // namespace

uint32_t wm_new_window(uint32_t storage, PackedRect bounds, const uint8_t* title, int visible, int procID,
                       uint32_t behind, int goAwayFlag, uint32_t refCon, int isDialog) {
  // A window the table cannot hold would be linked but never drawn, found or disposed of: refuse it,
  // as when there is no memory for it.
  if (g_nwi >= WM_TABLE_SLOTS) return 0;
  uint32_t oldFront = wm_front();
  storage &= ADDR_MASK;
  uint32_t w = storage ? storage : mm_newptr(isDialog ? DIALOG_SIZE : WINDOW_SIZE, 1);
  if (!w) return 0;
  uint32_t saved_port = qd_port();
  wl(w + PORT_VIS_RGN, 0);
  wl(w + PORT_CLIP_RGN, 0);
  qd_init_port(w);
  set_record_fields(w, bounds, title, goAwayFlag, refCon, isDialog);
  procID = attach_wdef(w, procID);
  g_wi[g_nwi++] = {w, rgn_new(), rgn_new(), procID};
  list_insert(w, behind);
  if (procID >= 32) call_wdef(w, WDEF_NEW, 0);
  calc_rgns(w);
  qd_setport(saved_port);
  if (visible) {
    wb(w + WIN_VISIBLE, 1);
    if (wm_front() == w) wm_activate_events(oldFront, w);
    wm_compose();
  } else {
    // Until it is shown nothing of an invisible window may reach the screen.
    rgn_set_rect(rl(w + PORT_VIS_RGN), 0);
  }
  qd_setport(w);
  if (getenv("VDR_WINLOG"))
    logf_("[win] new %06X storage=%06X proc=%d vis=%d rect=(%d,%d,%d,%d) visRgn=%06X clipRgn=%06X\n", w, storage,
          procID, visible ? 1 : 0, rect_top(bounds), rect_left(bounds), rect_bottom(bounds), rect_right(bounds),
          rl(w + PORT_VIS_RGN), rl(w + PORT_CLIP_RGN));
  return w;
}

void wm_activate_events(uint32_t oldWindow, uint32_t newWindow) {
  if (oldWindow == newWindow) return;
  if (oldWindow && wm_entry(oldWindow)) {
    wb(oldWindow + WIN_HILITED, 0);
    evt_post(EVT_ACTIVATE, static_cast<int32_t>(oldWindow), 0, 0, 0);
  }
  if (newWindow) {
    wb(newWindow + WIN_HILITED, 1);
    evt_post(EVT_ACTIVATE, static_cast<int32_t>(newWindow), 0, 0, 1);
  }
}

void wm_dispose(uint32_t window, int free_storage) {
  window &= ADDR_MASK;
  uint32_t front = wm_front();
  WindowEntry* e = wm_entry(window);
  if (!e) return;
  ctl_kill_all(window);
  if (has_wdef(e)) call_wdef(window, WDEF_DISPOSE, 0);
  list_remove(window);
  constexpr uint32_t OWNED[] = {WIN_STRUC_RGN, WIN_CONT_RGN, WIN_UPDATE_RGN, WIN_TITLE, PORT_VIS_RGN, PORT_CLIP_RGN};
  for (uint32_t field : OWNED) {
    uint32_t h = rl(window + field) & ADDR_MASK;
    if (h) mm_disposhandle(h);
    wl(window + field, 0);
  }
  rgn_dispose(e->exposedRgn);
  rgn_dispose(e->savedVisRgn);
  *e = g_wi[--g_nwi];
  if ((qd_port() & ADDR_MASK) == window) qd_setport(g_wmport);
  if (free_storage) mm_disposptr(window);
  if (window == front) {
    if (uint32_t next = wm_front()) wm_activate_events(0, next);
  }
  wm_compose();
}

void wm_show(uint32_t window, int flag) {
  window &= ADDR_MASK;
  uint32_t oldFront = wm_front();
  if (!wm_entry(window) || (rb(window + WIN_VISIBLE) != 0) == (flag != 0)) return;
  wb(window + WIN_VISIBLE, flag ? 1 : 0);
  uint32_t newFront = wm_front();
  if (newFront != oldFront) wm_activate_events(oldFront, newFront);
  wm_compose();
}

void wm_select(uint32_t window) {
  window &= ADDR_MASK;
  uint32_t oldFront = wm_front();
  if (!wm_entry(window) || (first_window() == window && oldFront == window)) return;
  list_remove(window);
  list_insert(window, ADDR_MASK);
  if (window != oldFront) wm_activate_events(oldFront, window);
  wm_compose();
}
