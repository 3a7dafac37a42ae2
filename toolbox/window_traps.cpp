// The stack-based Window Manager trap words. A is the TrapCall's args, the last Pascal argument at A+0;
// a BOOLEAN argument is the high byte of its word; a WindowPtr is used with its low 24 bits. thePort is
// read once on entry (the Inval and Valid words act on it). Unserved words go down the chain.
#include <algorithm>

#include "core/log.h"
#include "core/memory.h"
#include "core/memory_manager.h"
#include "core/resource_files.h"
#include "core/trap_dispatch.h"
#include "quickdraw/pixel_writer.h"
#include "quickdraw/qd_globals.h"
#include "quickdraw/regions.h"
#include "toolbox/window_internal.h"

namespace {

constexpr uint32_t WIND = 0x57494E44;  // 'WIND'
constexpr uint32_t WIND_TITLE = 18;    // offset of the title in a 'WIND' template

uint32_t win(uint32_t a) { return rl(a) & ADDR_MASK; }
int sw(uint32_t a) { return static_cast<int16_t>(rw(a)); }
void put_bool(uint32_t a, int b) {
  wb(a, b ? 1 : 0);
  wb(a + 1, 0);
}

// NewWindow: the title is copied into a native buffer before anything is created.
uint32_t new_window(uint32_t A) {
  uint8_t title[256];
  ram_read(title, win(A + 14), 1);
  ram_read(title + 1, win(A + 14) + 1, title[0]);
  return wm_new_window(rl(A + 22), argrect(win(A + 18)), title, rb(A + 12) != 0, sw(A + 10), rl(A + 6),
                       rb(A + 4) != 0, rl(A), 0);
}

// GetNewWindow from a 'WIND' template: bounds, procID, visible, goAwayFlag, refCon, title. A template
// too short for its fields makes no window; a title cut short by the end of the resource is shortened.
uint32_t get_new_window(int id, uint32_t storage, uint32_t behind) {
  uint32_t h = rs_get(WIND, static_cast<int16_t>(id));
  if (!h) return 0;
  uint32_t p = rl(h) & ADDR_MASK, size = mm_handlesize(h);
  if (!p || size < WIND_TITLE + 1) {
    logf_("[win] WIND %d is too short (%u bytes)\n", id, size);
    return 0;
  }
  uint8_t title[256];
  title[0] = static_cast<uint8_t>(std::min<uint32_t>(rb(p + WIND_TITLE), size - WIND_TITLE - 1));
  ram_read(title + 1, p + WIND_TITLE + 1, title[0]);
  return wm_new_window(storage, argrect(p), title, rb(p + 10) != 0, sw(p + 8), behind, rb(p + 12) != 0,
                       rl(p + 14), 0);
}

void bring_to_front(uint32_t w) {
  if (!wm_entry(w)) return;
  list_remove(w);
  list_insert(w, ADDR_MASK);
  wm_compose();
}

void send_behind(uint32_t w, uint32_t behind) {
  if (!wm_entry(w)) return;
  uint32_t old = wm_front();
  list_remove(w);
  list_insert(w, behind);
  uint32_t now = wm_front();
  if (now != old) wm_activate_events(old, now);
  wm_compose();
}

void hilite_window(uint32_t w, int flag) {
  if (w) wb(w + WIN_HILITED, flag ? 1 : 0);
  wm_compose();
}

void move_window_trap(uint32_t w, int h, int v, int front) {
  if (!wm_entry(w)) return;
  uint32_t old = wm_front();
  if (front && w != old) {
    list_remove(w);
    list_insert(w, ADDR_MASK);
    wm_activate_events(old, w);
  }
  move_window(w, h, v);
}

void size_window(uint32_t w, int width, int height) {
  WindowEntry* e = wm_entry(w);
  if (!e || width <= 0 || height <= 0) return;
  PackedRect pr = argrect(w + PORT_RECT);
  rect_put(w + PORT_RECT, rect_make(rect_top(pr), rect_left(pr), rect_top(pr) + height, rect_left(pr) + width));
  rgn_set_rect(e->exposedRgn, 0);
  wm_compose();
}

void get_title(uint32_t w, uint32_t dst) {
  uint32_t h = w ? rl(w + WIN_TITLE) & ADDR_MASK : 0, p = h ? rl(h) & ADDR_MASK : 0;
  if (!p) {
    wb(dst, 0);
    return;
  }
  ram_move(dst, p, rb(p) + 1);
}

void set_title(uint32_t w, uint32_t src) {
  uint32_t h = w ? rl(w + WIN_TITLE) & ADDR_MASK : 0;
  if (h && mm_sethandlesize(h, rb(src) + 1) == 0) ram_move(rl(h) & ADDR_MASK, src, rb(src) + 1);
  wm_compose();
}

// rgn in thePort's local coordinates joins (op 1) or leaves (op 2) the window's update region.
void update_with(uint32_t port, uint32_t rgn, int op) {
  if (!port || !wm_entry(port)) return;
  uint32_t global = rgn_dup(rgn);
  int h, v;
  wm_global_origin(port, &h, &v);
  rgn_offset(global, h, v);
  uint32_t update = rl(port + WIN_UPDATE_RGN);
  rgn_op(update, update, global, op);
  rgn_dispose(global);
}

void update_with_rect(uint32_t port, PackedRect r, int op) {
  uint32_t rgn = rgn_new();
  rgn_set_rect(rgn, r);
  update_with(port, rgn, op);
  rgn_dispose(rgn);
}

void find_window(uint32_t A) {
  int part = IN_DESK;
  uint32_t w = wm_find(sw(A + 6), sw(A + 4), &part);
  wl(rl(A), w);
  ww(A + 8, static_cast<uint32_t>(part));
}

// A field of window w := value; nothing for a NIL window, whose fields would lie in low memory.
void set_field(uint32_t w, uint32_t field, uint32_t value) {
  if (w) wl(w + field, value);
}

}  // namespace

void wm_trap(uint32_t trap, TrapCall* tc) {
  tc->handled = 1;
  const uint32_t A = tc->args;
  const uint32_t port = qd_port() & ADDR_MASK;
  switch (trap) {
    // Creation, order and display
    case 0xA912: if (!g_wmport) wm_init(); return;                         // InitWindows
    case 0xA913:                                                           // NewWindow
    case 0xAA45: wl(A + 26, new_window(A)); tc->pop = 26; return;          // NewCWindow
    case 0xA9BD:                                                           // GetNewWindow
    case 0xAA46: wl(A + 10, get_new_window(sw(A + 8), rl(A + 4), rl(A))); tc->pop = 10; return;
    case 0xA914: wm_dispose(win(A), 1); tc->pop = 4; return;               // DisposeWindow
    case 0xA92D: wm_dispose(win(A), 0); tc->pop = 4; return;               // CloseWindow
    case 0xA915: wm_show(win(A), 1); tc->pop = 4; return;                  // ShowWindow
    case 0xA916: wm_show(win(A), 0); tc->pop = 4; return;                  // HideWindow
    case 0xA908: wm_show(win(A + 2), rb(A)); tc->pop = 6; return;          // ShowHide
    case 0xA91F: wm_select(win(A)); tc->pop = 4; return;                   // SelectWindow
    case 0xA920: bring_to_front(win(A)); tc->pop = 4; return;              // BringToFront
    case 0xA921: send_behind(win(A + 4), rl(A)); tc->pop = 8; return;      // SendBehind
    case 0xA924: wl(A, wm_front()); return;                                // FrontWindow
    case 0xA91C: hilite_window(win(A + 2), rb(A)); tc->pop = 6; return;    // HiliteWindow
    case 0xA91B: move_window_trap(win(A + 6), sw(A + 4), sw(A + 2), rb(A)); tc->pop = 10; return;  // MoveWindow
    case 0xA91D: size_window(win(A + 6), sw(A + 4), sw(A + 2)); tc->pop = 10; return;              // SizeWindow
    case 0xA925: drag_window(win(A + 8), sw(A + 6), sw(A + 4), argrect(win(A))); tc->pop = 12; return;  // DragWindow
    case 0xA91E: put_bool(A + 8, track_go_away(win(A + 4))); tc->pop = 8; return;  // TrackGoAway
    case 0xA904: draw_grow_icon(win(A)); tc->pop = 4; return;              // DrawGrowIcon
    case 0xA919: get_title(win(A + 4), win(A)); tc->pop = 8; return;       // GetWTitle
    case 0xA91A: set_title(win(A + 4), win(A)); tc->pop = 8; return;       // SetWTitle
    case 0xA917: wl(A + 4, rl(win(A) + WIN_REFCON)); tc->pop = 4; return;  // GetWRefCon
    case 0xA918: set_field(win(A + 4), WIN_REFCON, rl(A)); tc->pop = 8; return;  // SetWRefCon
    case 0xA92F: wl(A + 4, rl(win(A) + WIN_PIC)); tc->pop = 4; return;     // GetWindowPic
    case 0xA92E: set_field(win(A + 4), WIN_PIC, rl(A)); tc->pop = 8; return;     // SetWindowPic
    // Update regions, hit testing, ports
    case 0xA922: wm_begin_update(win(A)); tc->pop = 4; return;             // BeginUpdate
    case 0xA923: wm_end_update(win(A)); tc->pop = 4; return;               // EndUpdate
    case 0xA928: wm_invalidate(port, argrect(win(A))); tc->pop = 4; return;  // InvalRect
    case 0xA927: update_with(port, win(A), 1); tc->pop = 4; return;        // InvalRgn
    case 0xA92A: update_with_rect(port, argrect(win(A)), 2); tc->pop = 4; return;  // ValidRect
    case 0xA929: update_with(port, win(A), 2); tc->pop = 4; return;        // ValidRgn
    case 0xA92C: find_window(A); tc->pop = 8; return;                      // FindWindow
    case 0xA910:                                                           // GetWMgrPort
    case 0xAA48: wl(win(A), g_wmport); tc->pop = 4; return;                // GetCWMgrPort
    case 0xA909: wm_compose(); tc->pop = 4; return;                        // CalcVis
    case 0xA90A:                                                           // CalcVisBehind
    case 0xA90C:                                                           // PaintOne
    case 0xA90D: wm_compose(); tc->pop = 8; return;                        // PaintBehind
    // Fixed answers
    case 0xA911: put_bool(A + 4, 0); tc->pop = 4; return;                  // CheckUpdate
    case 0xA92B: wl(A + 12, 0); tc->pop = 12; return;                      // GrowWindow
    case 0xA83B: put_bool(A + 10, 0); tc->pop = 10; return;                // TrackBox
    case 0xA905: wl(A + 22, 0x80008000); tc->pop = 22; return;             // DragGrayRgn
    case 0xA90B: tc->pop = 4; return;                                      // ClipAbove
    case 0xA90E: tc->pop = 4; return;                                      // SaveOld
    case 0xA90F: tc->pop = 6; return;                                      // DrawNew
    case 0xA83A: tc->pop = 8; return;                                      // ZoomWindow
    default:
      tc->handled = 0;
      return;
  }
}
