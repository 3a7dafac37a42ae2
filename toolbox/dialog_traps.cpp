// The Dialog Manager trap words (and four TextEdit words with nothing to do): each reads its Pascal
// arguments (A = the TrapCall's args, the last argument at A+0), writes its result above them and pops
// exactly the published parameter list. Unserved words go down the chain.
#include <algorithm>

#include "core/log.h"
#include "core/memory.h"
#include "core/memory_manager.h"
#include "core/resource_files.h"
#include "core/trap_dispatch.h"
#include "toolbox/controls.h"
#include "toolbox/dialogs.h"
#include "toolbox/event_queue.h"

namespace {

constexpr uint32_t DLOG = 0x444C4F47, DITL = 0x4449544C;
constexpr uint32_t DLOG_TITLE = 20;  // the template's fixed part; the title's length byte follows

int sw(uint32_t a) { return static_cast<int16_t>(rw(a)); }

void put_bool(uint32_t a, bool b) {
  wb(a, b ? 1 : 0);
  wb(a + 1, 0);
}

// A Str255 from emulated memory into a native buffer.
void read_pstr(uint32_t addr, uint8_t out[256]) {
  addr &= ADDR_MASK;
  out[0] = static_cast<uint8_t>(addr ? rb(addr) : 0);
  ram_read(out + 1, addr + 1, out[0]);
}

// A private copy of a resource, or 0 when it is missing.
uint32_t copy_resource(uint32_t type, int id) {
  uint32_t h = rs_get(type, static_cast<int16_t>(id));
  if (!h) return 0;
  uint32_t size = mm_handlesize(h), copy = mm_newhandle(size, 0);
  if (copy && size) ram_move(rl(copy) & ADDR_MASK, rl(h) & ADDR_MASK, size);
  return copy;
}

uint32_t get_new_dialog(int id, uint32_t storage, uint32_t behind) {
  uint32_t h = rs_get(DLOG, static_cast<int16_t>(id));
  if (!h) return 0;
  uint32_t size = mm_handlesize(h), t = rl(h) & ADDR_MASK;
  if (size < DLOG_TITLE) {
    logf_("[dlg] DLOG %d is %u bytes, too short\n", id, size);
    return 0;
  }
  uint8_t title[256] = {0};
  if (size > DLOG_TITLE) {
    title[0] = static_cast<uint8_t>(std::min<uint32_t>(rb(t + DLOG_TITLE), size - DLOG_TITLE - 1));
    ram_read(title + 1, t + DLOG_TITLE + 1, title[0]);
  }
  uint32_t items = copy_resource(DITL, sw(t + 18));
  uint32_t d = make_dialog(storage, argrect(t), title, rb(t + 10), sw(t + 8), behind, rb(t + 12), rl(t + 14), items,
                           false);
  if (!d) mm_disposhandle(items);
  return d;
}

uint32_t new_dialog(uint32_t A) {
  uint8_t title[256];
  read_pstr(rl(A + 18), title);
  return make_dialog(rl(A + 26), argrect(rl(A + 22) & ADDR_MASK), title, rb(A + 16), sw(A + 14), rl(A + 10),
                     rb(A + 8), rl(A + 4), rl(A), true);
}

// The window an event belongs to: FindWindow's for a click, the message's for update and activate,
// else the front window. part is FindWindow's part for a click, else 0.
uint32_t event_window(uint32_t event, int* part) {
  *part = 0;
  switch (rw(event)) {
    case EVT_MOUSE_DOWN: return wm_find(sw(event + 12), sw(event + 10), part);
    case EVT_UPDATE:
    case EVT_ACTIVATE: return rl(event + 2);
    default: return wm_front();
  }
}

bool is_dialog_event(uint32_t event) {
  int part;
  uint32_t w = event_window(event, &part);
  if (rw(event) == EVT_MOUSE_DOWN && part != IN_CONTENT) return false;
  if (!dlg_is_dialog(w)) return false;
  return rw(event) != EVT_NULL || sw(w + DLG_EDIT_FIELD) >= 0;
}

void dialog_select(uint32_t A) {
  uint32_t event = rl(A + 8) & ADDR_MASK;
  int part;
  uint32_t w = event_window(event, &part);
  if (!dlg_is_dialog(w)) {
    put_bool(A + 12, false);
    return;
  }
  int item = 0;
  if (rw(event) == EVT_NULL)
    caret_idle(w);
  else if (rw(event) != EVT_ACTIVATE)
    item = dialog_event(w, event);
  wl(rl(A + 4) & ADDR_MASK, w);
  ww(rl(A) & ADDR_MASK, static_cast<uint32_t>(item));
  put_bool(A + 12, item != 0);
}

void get_item(uint32_t A) {
  uint32_t rec = item_rec(rl(A + 14), sw(A + 12));
  if (!rec) return;
  ww(rl(A + 8) & ADDR_MASK, static_cast<uint32_t>(item_type(rec)));
  wl(rl(A + 4) & ADDR_MASK, rl(rec + ITEM_HANDLE));
  rect_put(rl(A) & ADDR_MASK, item_rect(rec));
}

void set_item(uint32_t A) {
  uint32_t rec = item_rec(rl(A + 12), sw(A + 10));
  if (!rec) return;
  wb(rec + ITEM_TYPE, rb(A + 9));
  wl(rec + ITEM_HANDLE, rl(A + 4));
  rect_put(rec + ITEM_RECT, argrect(rl(A) & ADDR_MASK));
}

// Every visible dialog showing this text handle redraws its item; the active field gets a caret at the end.
void redraw_text_handle(uint32_t handle, int length) {
  // The Window Manager's own windows, each once: the window list lies in emulated memory, where a game
  // can make it loop or lead through records that are no windows. The order does not matter, as each
  // dialog draws only into its own port.
  uint32_t windows[WM_TABLE_SLOTS];
  int count_windows = g_nwi;
  for (int i = 0; i < count_windows; i++) windows[i] = g_wi[i].window;
  for (int i = 0; i < count_windows; i++) {
    uint32_t w = windows[i];
    if (!wm_entry(w) || !dlg_is_dialog(w) || !rb(w + WIN_VISIBLE)) continue;
    ItemWalk walk = item_walk(w);
    while (uint32_t rec = item_next(&walk)) {
      if (rl(rec + ITEM_HANDLE) != handle) continue;
      if (walk.n - 1 == sw(w + DLG_EDIT_FIELD)) g_sel_start = g_sel_end = length;
      draw_item_at(w, walk.n, rec);
    }
  }
}

void set_text(uint32_t A) {
  uint32_t h = rl(A + 4);
  if (!mm_is_handle(h)) return;
  uint8_t s[256];
  read_pstr(rl(A), s);
  if (mm_sethandlesize(h, s[0]) != 0) return;
  if (s[0]) ram_write(rl(h) & ADDR_MASK, s + 1, s[0]);
  redraw_text_handle(h, s[0]);
}

void get_text(uint32_t A) {
  uint32_t h = rl(A + 4), out = rl(A) & ADDR_MASK;
  uint32_t n = mm_is_handle(h) && (rl(h) & ADDR_MASK) ? std::min<uint32_t>(mm_handlesize(h), 255) : 0;
  wb(out, n);
  if (n) ram_move(out + 1, rl(h) & ADDR_MASK, n);
}

void modal_dialog(uint32_t A) {
  uint32_t itemHit = rl(A) & ADDR_MASK, front = wm_front();
  int item = dlg_is_dialog(front) ? modal_loop(front, rl(A + 4), itemHit) : 0;
  ww(itemHit, static_cast<uint32_t>(item));
}

void hide_item(uint32_t dialog, int n) {
  uint32_t rec = item_rec(dialog, n);
  if (!rec) return;
  PackedRect r = item_rect(rec);
  if (rect_left(r) >= HIDE_SHIFT / 2) return;
  wm_invalidate(dialog, r);
  rect_put(rec + ITEM_RECT, rect_make(rect_top(r), rect_left(r) + HIDE_SHIFT, rect_bottom(r), rect_right(r) + HIDE_SHIFT));
}

void show_item(uint32_t dialog, int n) {
  uint32_t rec = item_rec(dialog, n);
  if (!rec) return;
  PackedRect r = item_rect(rec);
  if (rect_left(r) < HIDE_SHIFT / 2) return;
  rect_put(rec + ITEM_RECT, rect_make(rect_top(r), rect_left(r) - HIDE_SHIFT, rect_bottom(r), rect_right(r) - HIDE_SHIFT));
  draw_item(dialog, n);
}

void param_text_trap(uint32_t A) {
  const uint32_t strings[4] = {rl(A + 12), rl(A + 8), rl(A + 4), rl(A)};
  param_text(strings);
}

}  // namespace

void dlg_trap(uint32_t trap, TrapCall* tc) {
  tc->handled = 1;
  uint32_t A = tc->args;
  switch (trap) {
    case 0xA978: dlg_draw(rl(A + 4)); tc->pop = 8; return;                                  // UpdtDialog
    case 0xA979:                                                                            // CouldDialog
    case 0xA97A: tc->pop = 2; return;                                                       // FreeDialog
    case 0xA97B: tc->pop = 4; return;                                                       // InitDialogs
    case 0xA97C: wl(A + 10, get_new_dialog(sw(A + 8), rl(A + 4), rl(A))); tc->pop = 10; return;
    case 0xA97D: wl(A + 30, new_dialog(A)); tc->pop = 30; return;                          // NewDialog
    case 0xA97E: select_text(rl(A + 6), sw(A + 4), sw(A + 2), sw(A)); tc->pop = 10; return; // SelIText
    case 0xA97F: put_bool(A + 4, is_dialog_event(rl(A) & ADDR_MASK)); tc->pop = 4; return;  // IsDialogEvent
    case 0xA980: dialog_select(A); tc->pop = 12; return;                                    // DialogSelect
    case 0xA981: dlg_draw(rl(A)); tc->pop = 4; return;                                      // DrawDialog
    case 0xA982: dispose_dialog(rl(A), 0); tc->pop = 4; return;                             // CloseDialog
    case 0xA983: dispose_dialog(rl(A), 1); tc->pop = 4; return;                             // DisposDialog
    case 0xA984:                                                                            // FindDItem
      ww(A + 8, static_cast<uint32_t>(find_item(rl(A + 4), sw(A + 2), sw(A)) - 1));
      tc->pop = 8;
      return;
    case 0xA985:                                                                            // Alert
    case 0xA986:                                                                            // StopAlert
    case 0xA987:                                                                            // NoteAlert
    case 0xA988:                                                                            // CautionAlert
      ww(A + 6, static_cast<uint32_t>(run_alert(sw(A + 4), rl(A), static_cast<int>(trap) - 0xA986)));
      tc->pop = 6;
      return;
    case 0xA989:                                                                            // CouldAlert
    case 0xA98A: tc->pop = 2; return;                                                       // FreeAlert
    case 0xA98B: param_text_trap(A); tc->pop = 16; return;                                  // ParamText
    case 0xA98C: tc->pop = 4; return;                                                       // ErrorSound
    case 0xA98D: get_item(A); tc->pop = 18; return;                                         // GetDItem
    case 0xA98E: set_item(A); tc->pop = 16; return;                                         // SetDItem
    case 0xA98F: set_text(A); tc->pop = 8; return;                                          // SetIText
    case 0xA990: get_text(A); tc->pop = 8; return;                                          // GetIText
    case 0xA991: modal_dialog(A); tc->pop = 8; return;                                      // ModalDialog
    case 0xA827: hide_item(rl(A + 2), sw(A)); tc->pop = 6; return;                          // HideDItem
    case 0xA828: show_item(rl(A + 2), sw(A)); tc->pop = 6; return;                          // ShowDItem
    case 0xA9CC: tc->pop = 0; return;                                                       // TEInit
    case 0xA9D8:                                                                            // TEActivate
    case 0xA9D9:                                                                            // TEDeactivate
    case 0xA9DA: tc->pop = 4; return;                                                       // TEIdle
    default: tc->handled = 0; return;
  }
}
