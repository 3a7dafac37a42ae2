// The Control Manager trap words: each reads its Pascal arguments (A = the TrapCall's args, the last
// argument at A+0), does its work through the control functions, writes its result above the arguments
// and pops exactly the published parameter list. Unserved words go down the chain.
#include <algorithm>

#include "core/log.h"
#include "core/memory.h"
#include "core/memory_manager.h"
#include "core/resource_files.h"
#include "core/trap_dispatch.h"
#include "quickdraw/pixel_writer.h"
#include "quickdraw/qd_globals.h"
#include "quickdraw/shapes.h"
#include "toolbox/controls.h"
#include "toolbox/window_manager.h"

namespace {

constexpr uint32_t CNTL = 0x434E544C;
constexpr uint32_t CNTL_TITLE = 22;  // the template's fixed part; the title's length byte follows

int sw(uint32_t a) { return static_cast<int16_t>(rw(a)); }

// A Str255 from emulated memory into a native buffer.
void read_title(uint32_t addr, uint8_t out[256]) { ram_read(out, addr & ADDR_MASK, rb(addr) + 1u); }

// Paints a visible control's rectangle white and adds it to the owner's update region, so that what
// lay behind it is redrawn by the game's update.
void erase_control(uint32_t control) {
  uint32_t c = cp(control);
  if (!c || !rb(c + CTL_VIS)) return;
  uint32_t owner = rl(c + CTL_OWNER), saved = qd_port();
  PackedRect r = argrect(c + CTL_RECT);
  qd_setport(owner);
  qd_fill_rect(owner, r, PAT_WHITE, MODE_PAT_COPY);
  qd_setport(saved);
  wm_invalidate(owner, r);
}

void hide_control(uint32_t control) {
  erase_control(control);
  wb(cp(control) + CTL_VIS, 0);
}

void show_control(uint32_t control) {
  wb(cp(control) + CTL_VIS, 1);
  ctl_draw(control);
}

// Moving or resizing erases the old place first, so no stale image stays behind.
void place_control(uint32_t control, PackedRect r) {
  erase_control(control);
  rect_put(cp(control) + CTL_RECT, r);
  ctl_draw(control);
}

void move_control(uint32_t control, int h, int v) {
  PackedRect r = argrect(cp(control) + CTL_RECT);
  place_control(control, rect_make(v, h, v + rect_bottom(r) - rect_top(r), h + rect_right(r) - rect_left(r)));
}

void size_control(uint32_t control, int width, int height) {
  PackedRect r = argrect(cp(control) + CTL_RECT);
  place_control(control, rect_make(rect_top(r), rect_left(r), rect_top(r) + height, rect_left(r) + width));
}

void dispose_control(uint32_t control) {
  erase_control(control);
  ctl_dispose(control);
}

void kill_controls(uint32_t window) {
  for (uint32_t h : ctl_chain(window)) dispose_control(h);
  if (window) wl(window + WIN_CONTROL_LIST, 0);
}

void hilite_control(uint32_t control, uint32_t state) {
  uint32_t c = cp(control);
  if (rb(c + CTL_HILITE) == state) return;
  wb(c + CTL_HILITE, state);
  ctl_draw(control);
}

void set_title(uint32_t control, uint32_t str) {
  uint8_t title[256];
  read_title(str, title);
  ram_write(cp(control) + CTL_TITLE, title, title[0] + 1u);
  ctl_draw(control);
}

void get_title(uint32_t control, uint32_t str) {
  uint32_t c = cp(control);
  uint8_t title[256];
  read_title(c + CTL_TITLE, title);
  ram_write(str & ADDR_MASK, title, title[0] + 1u);
}

// SetCtlMin and SetCtlMax: the new limit, the value re-clamped, then the control drawn again.
void set_limit(uint32_t control, uint32_t field, int value) {
  ww(cp(control) + field, static_cast<uint32_t>(value));
  set_value(control, sw(cp(control) + CTL_VALUE));
  ctl_draw(control);
}

uint32_t new_control(uint32_t A) {
  if (!rl(A + 22)) return 0;  // no window to own it
  uint8_t title[256];
  read_title(rl(A + 14), title);
  return ctl_new(rl(A + 22), argrect(rl(A + 18) & ADDR_MASK), title, rb(A + 12), sw(A + 10), sw(A + 8), sw(A + 6),
                 rb(A + 5), rl(A + 0));
}

void find_control(uint32_t A) {
  uint32_t control = 0;
  int part = ctl_find(rl(A + 4), sw(A + 10), sw(A + 8), &control);
  wl(rl(A) & ADDR_MASK, control);
  ww(A + 12, static_cast<uint32_t>(part));
}

// The words that take a ControlHandle: where it lies, the pop, and the result they write (0 bytes for
// none). A value that is not a live handle is never followed: the call pops and answers 0.
struct ControlWord {
  uint32_t trap, control, pop, result, resultBytes;
};
constexpr ControlWord CONTROL_WORDS[] = {
    {0xA955, 0, 4, 0, 0},  {0xA957, 0, 4, 0, 0},   {0xA958, 0, 4, 0, 0},  {0xA959, 4, 8, 0, 0},
    {0xA95A, 0, 4, 4, 4},  {0xA95B, 4, 8, 0, 0},   {0xA95C, 4, 8, 0, 0},  {0xA95D, 2, 6, 0, 0},
    {0xA95E, 4, 8, 0, 0},  {0xA95F, 4, 8, 0, 0},   {0xA960, 0, 4, 4, 2},  {0xA961, 0, 4, 4, 2},
    {0xA962, 0, 4, 4, 2},  {0xA963, 2, 6, 0, 0},   {0xA964, 2, 6, 0, 0},  {0xA965, 2, 6, 0, 0},
    {0xA966, 4, 8, 8, 2},  {0xA968, 8, 12, 12, 2}, {0xA96A, 0, 4, 4, 4},  {0xA96B, 4, 8, 0, 0},
    {0xA96D, 0, 4, 0, 0},
};

bool refuse_dead_control(uint32_t trap, TrapCall* tc) {
  for (const ControlWord& w : CONTROL_WORDS) {
    if (w.trap != trap) continue;
    uint32_t h = rl(tc->args + w.control);
    if (mm_is_handle(h) && cp(h)) return false;
    for (uint32_t i = 0; i < w.resultBytes; i++) wb(tc->args + w.result + i, 0);
    tc->pop = w.pop;
    return true;
  }
  return false;
}

}  // namespace

// A 'CNTL' template; one too short for its fixed part is refused, a title running past the end is cut.
uint32_t ctl_new_from_template(uint32_t owner, int id, const PackedRect* rect) {
  uint32_t h = owner ? rs_get(CNTL, static_cast<int16_t>(id)) : 0;
  if (!h) return 0;
  uint32_t size = mm_handlesize(h), t = rl(h) & ADDR_MASK;
  if (size <= CNTL_TITLE) {
    logf_("[ctl] CNTL %d is %u bytes, too short\n", id, size);
    return 0;
  }
  uint8_t title[256];
  title[0] = static_cast<uint8_t>(std::min<uint32_t>(rb(t + CNTL_TITLE), size - CNTL_TITLE - 1));
  ram_read(title + 1, t + CNTL_TITLE + 1, title[0]);
  return ctl_new(owner, rect ? *rect : argrect(t), title, rb(t + 10), sw(t + 8), sw(t + 14), sw(t + 12), rb(t + 17),
                 rl(t + 18));
}

void ctl_trap(uint32_t trap, TrapCall* tc) {
  tc->handled = 1;
  uint32_t A = tc->args;
  if (refuse_dead_control(trap, tc)) return;
  switch (trap) {
    case 0xA953: ctl_draw_all(rl(A + 4)); tc->pop = 8; return;                      // UpdtControl
    case 0xA954: wl(A + 26, new_control(A)); tc->pop = 26; return;                  // NewControl
    case 0xA955: dispose_control(rl(A)); tc->pop = 4; return;                       // DisposControl
    case 0xA956: kill_controls(rl(A)); tc->pop = 4; return;                         // KillControls
    case 0xA957: show_control(rl(A)); tc->pop = 4; return;                          // ShowControl
    case 0xA958: hide_control(rl(A)); tc->pop = 4; return;                          // HideControl
    case 0xA959: move_control(rl(A + 4), sw(A + 2), sw(A)); tc->pop = 8; return;    // MoveControl
    case 0xA95A: wl(A + 4, rl(cp(rl(A)) + CTL_REFCON)); tc->pop = 4; return;        // GetCRefCon
    case 0xA95B: wl(cp(rl(A + 4)) + CTL_REFCON, rl(A)); tc->pop = 8; return;        // SetCRefCon
    case 0xA95C: size_control(rl(A + 4), sw(A + 2), sw(A)); tc->pop = 8; return;    // SizeControl
    case 0xA95D: hilite_control(rl(A + 2), rb(A + 1)); tc->pop = 6; return;         // HiliteControl
    case 0xA95E: get_title(rl(A + 4), rl(A)); tc->pop = 8; return;                  // GetCTitle
    case 0xA95F: set_title(rl(A + 4), rl(A)); tc->pop = 8; return;                  // SetCTitle
    case 0xA960: ww(A + 4, rw(cp(rl(A)) + CTL_VALUE)); tc->pop = 4; return;         // GetCtlValue
    case 0xA961: ww(A + 4, rw(cp(rl(A)) + CTL_MIN)); tc->pop = 4; return;           // GetCtlMin
    case 0xA962: ww(A + 4, rw(cp(rl(A)) + CTL_MAX)); tc->pop = 4; return;           // GetCtlMax
    case 0xA963: set_value(rl(A + 2), sw(A)); tc->pop = 6; return;                  // SetCtlValue
    case 0xA964: set_limit(rl(A + 2), CTL_MIN, sw(A)); tc->pop = 6; return;         // SetCtlMin
    case 0xA965: set_limit(rl(A + 2), CTL_MAX, sw(A)); tc->pop = 6; return;         // SetCtlMax
    case 0xA966:                                                                    // TestControl
      ww(A + 8, static_cast<uint32_t>(test_part(rl(A + 4), sw(A + 2), sw(A))));
      tc->pop = 8;
      return;
    case 0xA967: tc->pop = 18; return;                                              // DragControl: not dragged
    case 0xA968:                                                                    // TrackControl
      ww(A + 12, static_cast<uint32_t>(ctl_track(rl(A + 8), sw(A + 6), sw(A + 4), rl(A))));
      tc->pop = 12;
      return;
    case 0xA969: ctl_draw_all(rl(A)); tc->pop = 4; return;                          // DrawControls
    case 0xA96A: wl(A + 4, rl(cp(rl(A)) + CTL_ACTION)); tc->pop = 4; return;        // GetCtlAction
    case 0xA96B: wl(cp(rl(A + 4)) + CTL_ACTION, rl(A)); tc->pop = 8; return;        // SetCtlAction
    case 0xA96C: find_control(A); tc->pop = 12; return;                             // FindControl
    case 0xA96D: ctl_draw(rl(A)); tc->pop = 4; return;                              // Draw1Control
    case 0xA9BE: wl(A + 6, ctl_new_from_template(rl(A), sw(A + 4), nullptr)); tc->pop = 6; return; // GetNewControl
    default: tc->handled = 0; return;
  }
}
