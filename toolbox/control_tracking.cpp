// TrackControl: follows the mouse while a control part is pressed, highlights it, calls the game's 68k
// action procedure for buttons, arrows and pages, and drags a scroll bar's thumb as a gray outline.
#include <algorithm>

#include "core/call68k.h"
#include "core/host_tick.h"
#include "core/memory.h"
#include "quickdraw/pixel_writer.h"
#include "quickdraw/qd_globals.h"
#include "quickdraw/shapes.h"
#include "toolbox/controls.h"
#include "toolbox/event_queue.h"
#include "toolbox/window_manager.h"

namespace {

constexpr uint32_t TICKS = 0x16A;
constexpr uint32_t REPEAT_DELAY_TICKS = 21;  // an arrow or page repeats 350 ms after the press

int sw(uint32_t a) { return static_cast<int16_t>(rw(a)); }

// The mouse in the owner's local coordinates, given the global position of its local origin.
struct LocalMouse {
  int originH, originV;
  void read(int* h, int* v) const {
    evt_mouse(h, v);
    *h -= originH;
    *v -= originV;
  }
};

bool still_pressed() { return evt_mouse_down() && !hle_quit_pending(); }

void call_action(uint32_t action, uint32_t control, int part) {
  if (action) call68k(action, 0, "LW", control, part);
}

void set_hilite(uint32_t control, int part) { wb(cp(control) + CTL_HILITE, static_cast<uint32_t>(part)); }

int finish(uint32_t control, int part, bool inside) {
  set_hilite(control, 0);
  ctl_draw(control);
  return inside ? part : PART_NONE;
}

int track_button(uint32_t control, int part, uint32_t action, const LocalMouse& mouse) {
  bool inside = false, first = true;
  for (;;) {
    int h, v;
    mouse.read(&h, &v);
    bool now = test_part(control, h, v) == part;
    if (first || now != inside) {
      set_hilite(control, now ? part : 0);
      ctl_draw(control);
    }
    inside = now;
    first = false;
    if (inside) call_action(action, control, part);
    if (!still_pressed()) break;
    hle_idle(5);
  }
  return finish(control, part, inside);
}

int track_repeating(uint32_t control, int part, uint32_t action, const LocalMouse& mouse) {
  uint32_t start = rl(TICKS);
  bool first = true, inside = false;
  for (;;) {
    int h, v;
    mouse.read(&h, &v);
    inside = test_part(control, h, v) == part;
    set_hilite(control, inside ? part : 0);
    if (part == PART_UP || part == PART_DOWN) ctl_draw(control);
    if (inside) {
      if (first || rl(TICKS) - start >= REPEAT_DELAY_TICKS) call_action(action, control, part);
      first = false;
    }
    if (!still_pressed()) break;
    hle_idle(30);
  }
  return finish(control, part, inside);
}

int track_thumb(uint32_t control, int h, int v, const LocalMouse& mouse) {
  uint32_t c = cp(control), owner = rl(c + CTL_OWNER);
  PackedRect r = argrect(c + CTL_RECT);
  bool vertical = ctl_vertical(r);
  int length = std::max(rect_bottom(r) - rect_top(r), rect_right(r) - rect_left(r));
  int travel = std::max(length - 48, 0);  // a bar of 48 pixels or less: the thumb cannot move
  PackedRect thumb = sb_thumb(c, -1);
  int start = (vertical ? rect_top(thumb) - rect_top(r) : rect_left(thumb) - rect_left(r)) - 15;
  int p = start;

  uint32_t saved = qd_port();
  qd_setport(owner);
  ww(owner + PORT_PN_MODE, MODE_PAT_XOR);
  ram_write(owner + PORT_PN_PAT, PAT_GRAY, 8);
  qd_frame_rect(owner, sb_thumb(c, p));
  int grab = p - (vertical ? v : h);
  while (still_pressed()) {
    int mh, mv;
    mouse.read(&mh, &mv);
    int offset = (vertical ? mv : mh) + grab;
    if (offset <= 0) offset = 0;
    if (offset >= travel) offset = travel;
    if (offset != p) {
      qd_frame_rect(owner, sb_thumb(c, p));
      qd_frame_rect(owner, sb_thumb(c, offset));
      p = offset;
    }
    hle_idle(5);
  }
  qd_frame_rect(owner, sb_thumb(c, p));
  ww(owner + PORT_PN_MODE, MODE_PAT_COPY);
  ram_write(owner + PORT_PN_PAT, PAT_BLACK, 8);
  qd_setport(saved);

  // A thumb let go where it was picked up keeps its value: the offset cannot express every value
  // (the minimum sits at offset 0 with a value above it when the range exceeds the travel).
  if (length > 48 && p != start) {
    int min = sw(c + CTL_MIN), max = sw(c + CTL_MAX);
    int64_t scaled = (int64_t{p} * (max - min) + travel / 2) / travel;
    set_value(control, static_cast<int32_t>(min + scaled));
  }
  ctl_draw(control);
  return PART_THUMB;
}

}  // namespace

int ctl_track(uint32_t control, int h, int v, uint32_t actionProc) {
  int part = test_part(control, h, v);
  if (part == PART_NONE) return PART_NONE;
  uint32_t c = cp(control);
  uint32_t action = actionProc == 0xFFFFFFFF ? rl(c + CTL_ACTION) : actionProc;
  LocalMouse mouse{};
  wm_global_origin(rl(c + CTL_OWNER), &mouse.originH, &mouse.originV);
  if (ctl_kind(c) != ControlKind::ScrollBar) return track_button(control, part, action, mouse);
  if (part == PART_THUMB) return track_thumb(control, h, v, mouse);
  return track_repeating(control, part, action, mouse);
}
