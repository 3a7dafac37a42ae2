/*
 * Converts rectangles between their packed form and the eight bytes of a Rect in emulated memory,
 * in the same edge order both ways, and intersects them.
 */
#include "quickdraw/rects.h"

#include <algorithm>

#include "core/memory.h"

PackedRect argrect(uint32_t addr) {
  return rect_make(static_cast<int16_t>(rw(addr)), static_cast<int16_t>(rw(addr + 2)),
                   static_cast<int16_t>(rw(addr + 4)), static_cast<int16_t>(rw(addr + 6)));
}

void rect_put(uint32_t addr, PackedRect r) {
  ww(addr, static_cast<uint32_t>(rect_top(r)));
  ww(addr + 2, static_cast<uint32_t>(rect_left(r)));
  ww(addr + 4, static_cast<uint32_t>(rect_bottom(r)));
  ww(addr + 6, static_cast<uint32_t>(rect_right(r)));
}

PackedRect rect_sect(PackedRect a, PackedRect b) {
  PackedRect s = rect_make(std::max(rect_top(a), rect_top(b)), std::max(rect_left(a), rect_left(b)),
                           std::min(rect_bottom(a), rect_bottom(b)), std::min(rect_right(a), rect_right(b)));
  // Disjoint rectangles give crossed edges, such as left 50 and right 20; they become 0.
  return rect_empty(s) ? 0 : s;
}
