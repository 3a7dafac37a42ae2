// Control records: creation, the window's list of controls, disposal, values and hit testing.
#include <algorithm>
#include <unordered_set>

#include "core/memory.h"
#include "core/memory_manager.h"
#include "toolbox/controls.h"

namespace {

// Keeps a window's controls as a linked list of handles that starts in the window record, and
// answers which part of which control a point hits. Walks over the list go through ctl_chain,
// which copies the handles out first, so controls can be disposed of during a walk. sb_thumb is
// the one place that turns a value into a thumb position, so hit testing and drawing agree.
// Functions with a control parameter expect a handle, those with a record parameter the address
// that cp gives.
int sw(uint32_t a) { return static_cast<int16_t>(rw(a)); }

// Distance from the bar's first edge to the point, along the bar.
int along(PackedRect r, int h, int v) { return ctl_vertical(r) ? v - rect_top(r) : h - rect_left(r); }

// Right and bottom edges are outside: a rectangle from 0 to 16 holds 15 but not 16.
bool rect_holds(PackedRect r, int h, int v) {
  return rect_left(r) <= h && h < rect_right(r) && rect_top(r) <= v && v < rect_bottom(r);
}

int scroll_part(uint32_t c, PackedRect r, int h, int v) {
  if (sw(c + CTL_MAX) <= sw(c + CTL_MIN)) return PART_NONE;  // a bar without range has no parts
  int d = along(r, h, v);
  int length = std::max(rect_bottom(r) - rect_top(r), rect_right(r) - rect_left(r));
  // The arrows are tested before the thumb, whose first pixel at offset 0 is 15 and overlaps the
  // arrow box. In a bar of 100, distances 0 to 15 are the up part and 84 to 99 the down part.
  if (d < 16) return PART_UP;
  if (d >= length - 16) return PART_DOWN;
  PackedRect thumb = sb_thumb(c, -1);
  if (rect_holds(thumb, h, v)) return PART_THUMB;
  bool before = ctl_vertical(r) ? v < rect_top(thumb) : h < rect_left(thumb);
  return before ? PART_PAGE_UP : PART_PAGE_DOWN;
}

}  // namespace

uint32_t cp(uint32_t control) { return rl(control) & ADDR_MASK; }

// Below 16 only the low three bits choose the kind, so bit 8, which selects the window's font,
// does not matter: 1 and 9 are both check boxes.
ControlKind ctl_kind(uint32_t record) {
  uint32_t k = rb(record + CTL_DEF_PROC);
  if (k >= 16) return ControlKind::ScrollBar;
  switch (k & 7) {
    case 0: return ControlKind::Button;
    case 1: return ControlKind::CheckBox;
    default: return ControlKind::Radio;
  }
}

// A square counts as horizontal.
bool ctl_vertical(PackedRect r) { return rect_bottom(r) - rect_top(r) > rect_right(r) - rect_left(r); }

uint32_t ctl_new(uint32_t owner, PackedRect rect, const uint8_t* title, int visible, int value, int min, int max,
                 int procIdByte, uint32_t refCon) {
  // Without memory the window's list is still untouched.
  uint32_t h = mm_newhandle(CTL_RECORD_SIZE, 1);
  if (!h) return 0;
  uint32_t c = cp(h);
  // The old head is saved as the link before it is replaced. New controls go in front, so ctl_find
  // tries the newest first.
  wl(c + CTL_NEXT, rl(owner + WIN_CONTROL_LIST));
  wl(owner + WIN_CONTROL_LIST, h);
  wl(c + CTL_OWNER, owner);
  rect_put(c + CTL_RECT, rect);
  wb(c + CTL_VIS, visible ? 1 : 0);
  ww(c + CTL_VALUE, static_cast<uint32_t>(value));
  ww(c + CTL_MIN, static_cast<uint32_t>(min));
  ww(c + CTL_MAX, static_cast<uint32_t>(max));
  wb(c + CTL_DEF_PROC, static_cast<uint32_t>(procIdByte));
  wl(c + CTL_REFCON, refCon);
  if (title) ram_write(c + CTL_TITLE, title, title[0] + 1u);
  // ctl_draw reads everything from the record, so it must be complete by now.
  if (visible) ctl_draw(h);
  return h;
}

// Stops at 0, at a value that is no handle, or at a handle already met, so a damaged or circular
// list still ends.
std::vector<uint32_t> ctl_chain(uint32_t window) {
  std::vector<uint32_t> chain;
  std::unordered_set<uint32_t> seen;
  if (!window) return chain;
  for (uint32_t h = rl(window + WIN_CONTROL_LIST); h && mm_is_handle(h) && seen.insert(h).second;
       h = rl(cp(h) + CTL_NEXT))
    chain.push_back(h);
  return chain;
}

void ctl_draw_all(uint32_t window) {
  for (uint32_t h : ctl_chain(window)) ctl_draw(h);
}

// The link is read before the block is freed. Nothing is erased from the screen.
void ctl_dispose(uint32_t control) {
  uint32_t c = cp(control), owner = rl(c + CTL_OWNER), next = rl(c + CTL_NEXT);
  if (rl(owner + WIN_CONTROL_LIST) == control) {
    wl(owner + WIN_CONTROL_LIST, next);
  } else {
    for (uint32_t h : ctl_chain(owner)) {
      if (rl(cp(h) + CTL_NEXT) == control) {
        wl(cp(h) + CTL_NEXT, next);
        break;
      }
    }
  }
  mm_disposhandle(control);
}

// Every control of the chain goes, also those a looping chain would lead back to.
void ctl_kill_all(uint32_t window) {
  for (uint32_t h : ctl_chain(window)) ctl_dispose(h);
  // A circular list can leave a freed handle at the head: with A leading to B and B back to A,
  // disposing of B stores A again.
  if (window) wl(window + WIN_CONTROL_LIST, 0);
}

int ctl_find(uint32_t window, int h, int v, uint32_t* control) {
  for (uint32_t c : ctl_chain(window)) {
    if (int part = test_part(c, h, v)) {
      *control = c;
      return part;
    }
  }
  *control = 0;
  return PART_NONE;
}

int test_part(uint32_t control, int h, int v) {
  uint32_t c = cp(control);
  if (!rb(c + CTL_VIS) || rb(c + CTL_HILITE) == HILITE_INACTIVE) return PART_NONE;
  PackedRect r = argrect(c + CTL_RECT);
  if (!rect_holds(r, h, v)) return PART_NONE;
  switch (ctl_kind(c)) {
    case ControlKind::Button: return PART_BUTTON;
    case ControlKind::CheckBox:
    case ControlKind::Radio: return PART_CHECKBOX;
    case ControlKind::ScrollBar: return scroll_part(c, r, h, v);
  }
  return PART_NONE;
}

// A negative offset asks for the position that fits the value. A vertical bar 148 long with range
// 0 to 100 and value 50 gives 50 * 100 / 100 = 50, a thumb from t + 65 to t + 82. Taking at least
// 48 as the length keeps the travel from going negative.
PackedRect sb_thumb(uint32_t record, int offset) {
  PackedRect r = argrect(record + CTL_RECT);
  int t = rect_top(r), l = rect_left(r), b = rect_bottom(r), rt = rect_right(r);
  int length = std::max({b - t, rt - l, 48});
  if (offset < 0) {
    int value = sw(record + CTL_VALUE), min = sw(record + CTL_MIN), max = sw(record + CTL_MAX);
    // 64-bit: a value outside the range times a bar spanning the whole coordinate plane passes 2^31.
    offset = max > min ? static_cast<int>(int64_t{value - min} * (length - 48) / (max - min)) : 0;
  }
  if (ctl_vertical(r)) return rect_make(t + 15 + offset, l, t + 32 + offset, rt);
  return rect_make(t, l + 15 + offset, b, l + 32 + offset);
}

// The maximum is applied last and wins if it lies below the minimum. An unchanged value causes no
// redraw.
void set_value(uint32_t control, int value) {
  uint32_t c = cp(control);
  int min = sw(c + CTL_MIN), max = sw(c + CTL_MAX);
  if (value < min) value = min;
  if (value > max) value = max;
  if (value == sw(c + CTL_VALUE)) return;
  ww(c + CTL_VALUE, static_cast<uint32_t>(value));
  ctl_draw(control);
}
