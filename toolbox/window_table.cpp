// The window table, the front-to-back window list and the calls of 68k window definition procedures.
#include "core/call68k.h"
#include "core/memory_manager.h"
#include "quickdraw/pixel_writer.h"
#include "quickdraw/qd_globals.h"
#include "quickdraw/regions.h"
#include "toolbox/window_internal.h"

// Keeps the native window entries and relinks the front-to-back list, whose head is at
// LM_WINDOW_LIST and whose records are joined by WIN_NEXT. The two are separate, so a linked
// window may have no entry: wm_front and the list functions use the records alone, while call_wdef
// needs the entry too. Relinking neither draws nor activates, which is left to the callers.
WindowEntry g_wi[WM_TABLE_SLOTS];
int g_nwi = 0;
uint32_t g_wmport = 0;
uint32_t g_gray = 0;

WindowEntry* wm_entry(uint32_t window) {
  window &= ADDR_MASK;
  if (!window) return nullptr;
  for (int i = 0; i < g_nwi; i++)
    if (g_wi[i].window == window) return &g_wi[i];
  return nullptr;
}

PackedRect content_global(uint32_t w) {
  PackedRect pr = argrect(w + PORT_RECT), b = argrect(w + PORT_BITS_BOUNDS);
  // Subtracting the bounds turns local into global: a portRect top of 0 with a bounds top of -40
  // gives 40.
  return rect_make(rect_top(pr) - rect_top(b), rect_left(pr) - rect_left(b), rect_bottom(pr) - rect_top(b),
                   rect_right(pr) - rect_left(b));
}

void wm_global_origin(uint32_t port, int* h, int* v) {
  PackedRect b = argrect(port + PORT_BITS_BOUNDS);
  *h = -rect_left(b);
  *v = -rect_top(b);
}

uint32_t wm_front() {
  uint32_t w = first_window();
  // The count ends the walk even if the links form a loop.
  for (int n = 0; w && n < WM_LIST_LIMIT; w = next_window(w), n++)
    if (rb(w + WIN_VISIBLE)) return w;
  return 0;
}

// The window must not be linked already, since its old WIN_NEXT is overwritten and the windows
// behind it would be lost; callers run list_remove first.
void list_insert(uint32_t window, uint32_t behind) {
  behind &= ADDR_MASK;
  if (behind == 0) {
    wl(window + WIN_NEXT, 0);
    uint32_t w = first_window();
    if (!w) {
      wl(LM_WINDOW_LIST, window);
      return;
    }
    for (int n = 0; next_window(w) && n < WM_LIST_LIMIT; n++) w = next_window(w);
    wl(w + WIN_NEXT, window);
  } else if (behind == ADDR_MASK) {  // -1 and $00FFFFFF: in front
    wl(window + WIN_NEXT, first_window());
    wl(LM_WINDOW_LIST, window);
  } else {
    wl(window + WIN_NEXT, next_window(behind));
    wl(behind + WIN_NEXT, window);
  }
}

void list_remove(uint32_t window) {
  uint32_t w = first_window();
  if (!w) return;
  if (w == window) {
    // The successor is read before WIN_NEXT is cleared, or the rest of the list would be cut off.
    wl(LM_WINDOW_LIST, next_window(window));
    wl(window + WIN_NEXT, 0);
    return;
  }
  for (int n = 0; w && n < WM_LIST_LIMIT; w = next_window(w), n++) {
    if (next_window(w) != window) continue;
    wl(w + WIN_NEXT, next_window(window));
    wl(window + WIN_NEXT, 0);
    return;
  }
}

// function(varCode: INTEGER; theWindow: WindowPtr; message: INTEGER; param: LONGINT): LONGINT. The
// 'WDEF' is locked when the window is created, so its code does not move while it runs.
uint32_t call_wdef(uint32_t w, int message, uint32_t param) {
  const WindowEntry* e = wm_entry(w);
  uint32_t handle = rl(w + WIN_DEF_PROC) & ADDR_MASK;
  if (!handle || !e) return 0;
  uint32_t code = rl(handle) & ADDR_MASK;
  if (!code) return 0;
  // The port is saved because the definition procedure may set another one.
  uint32_t port = qd_port();
  // The low four bits of procID are the variation code, so 18 passes 2.
  uint32_t result = call68k(code, 4, "WLWL", static_cast<uint32_t>(e->procID & 15), w,
                            static_cast<uint32_t>(message), param);
  qd_setport(port);
  return result;
}

uint32_t rgn_dup(uint32_t src) {
  uint32_t r = rgn_new();
  rgn_copy(src, r);
  return r;
}

void rgn_dispose(uint32_t rgn) {
  if (rgn) mm_disposhandle(rgn);
}

void wm_reset() {
  // Old slots keep their contents, but wm_entry searches only the first g_nwi.
  g_nwi = 0;
  g_wmport = 0;
  g_gray = 0;
  wl(LM_WINDOW_LIST, 0);
}
