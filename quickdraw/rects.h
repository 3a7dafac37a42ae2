// Rectangles: the Macintosh Rect (top, left, bottom, right, signed 16-bit) held natively in one 64-bit
// value, and its readers and writers in emulated memory.
#pragma once

#include <cstdint>

// top in bits 0-15, left in 16-31, bottom in 32-47, right in 48-63, each signed 16-bit. The value 0
// is the rectangle (0, 0, 0, 0). A rectangle covers h from left to right - 1 and v from top to
// bottom - 1; it is empty when bottom <= top or right <= left.
using PackedRect = uint64_t;

inline int rect_top(PackedRect r) { return static_cast<int16_t>(r & 0xFFFF); }
inline int rect_left(PackedRect r) { return static_cast<int16_t>((r >> 16) & 0xFFFF); }
inline int rect_bottom(PackedRect r) { return static_cast<int16_t>((r >> 32) & 0xFFFF); }
inline int rect_right(PackedRect r) { return static_cast<int16_t>((r >> 48) & 0xFFFF); }

// Each edge is stored as its low 16 bits, so out-of-range values wrap as they do on the Macintosh.
inline PackedRect rect_make(int top, int left, int bottom, int right) {
  return static_cast<uint64_t>(static_cast<uint16_t>(top)) |
         static_cast<uint64_t>(static_cast<uint16_t>(left)) << 16 |
         static_cast<uint64_t>(static_cast<uint16_t>(bottom)) << 32 |
         static_cast<uint64_t>(static_cast<uint16_t>(right)) << 48;
}

inline bool rect_empty(PackedRect r) {
  return rect_bottom(r) <= rect_top(r) || rect_right(r) <= rect_left(r);
}

PackedRect argrect(uint32_t addr);  // the Rect stored at addr
inline PackedRect rect_at(uint32_t addr) { return argrect(addr); }
void rect_put(uint32_t addr, PackedRect r);
PackedRect rect_sect(PackedRect a, PackedRect b);  // the intersection, 0 when empty
