// Regions: a Macintosh region header (rgnSize, rgnBBox) followed, for anything that is not a plain
// rectangle, by a one-bit mask of the bounding box, rows of (width + 7) / 8 bytes, most significant
// bit leftmost. Every writer leaves the region in normal form (tight box, a full box stored as a
// rectangle, the empty region as rgnSize 10 with a zero box), so equal regions have equal bytes.
// A nil handle or nil master pointer reads as the empty region and is never written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "quickdraw/rects.h"

// How a region looks to a reader.
struct RegionView {
  PackedRect bbox;
  uint32_t isRect;        // 1 for rgnSize 10, a nil handle or a nil master pointer
  uint32_t maskAddr;      // emulated address of the mask: the block + 10
  uint32_t maskRowBytes;  // (bbox right - bbox left + 7) >> 3
};

// A native scratch mask of a box, on the C heap for the duration of one call. Pixel (h, v) is bit
// 0x80 >> ((h - left) & 7) of data[(v - top) * rowBytes + (h - left) / 8]. Writers drop pixels
// outside the box.
struct RegionMask {
  int16_t top, left, bottom, right;
  int32_t width, height;  // 0 when negative
  uint32_t rowBytes;      // (width + 7) >> 3
  uint8_t* data;          // height * rowBytes + 1 zeroed bytes; null when the allocation failed
};

constexpr uint32_t RGN_RECT_SIZE = 10;

uint32_t rgn_new();
PackedRect rgn_bbox(uint32_t rgn);
int rgn_is_rect(uint32_t rgn);
void rgn_set_rect(uint32_t rgn, PackedRect r);
// The box of the view is rgnBBox, except for a mask region whose block is too small for the mask
// that box describes: its box ends at the last whole row the block holds.
void rgn_view(RegionView* out, uint32_t rgn);
// The bytes of a region: its handle's size, but no more than its record (10 for a rectangle, 10 + the
// mask its box describes), so an overwritten handle size never reaches the rest of the heap.
uint32_t rgn_size(uint32_t rgn);
int rgn_equal(uint32_t a, uint32_t b);  // EqualRgn: the same pixels, by the same bytes
int rgn_contains(uint32_t rgn, int h, int v);
int rgn_empty(uint32_t rgn);
void rgn_op(uint32_t dst, uint32_t a, uint32_t b, int op);  // 0 sect, 1 union, 2 a minus b, 3 xor
void rgn_copy(uint32_t src, uint32_t dst);
void rgn_offset(uint32_t rgn, int dh, int dv);
void rgn_inset(uint32_t rgn, int dh, int dv);
// The smallest box holding both boxes, an empty one left out (b as it is when a is empty).
PackedRect rgn_box_union(PackedRect a, PackedRect b);
void rgn_from_oval(uint32_t rgn, PackedRect r);
void rgn_from_round(uint32_t rgn, PackedRect r, int ovalWidth, int ovalHeight);

// The longest mask a region may have, and the longest scratch mask an operation builds over its
// working box: RAM_SIZE, since no longer mask fits in the emulated memory, and a mask costs host memory
// and time in proportion to its length (a box of 65,534 x 65,534 pixels would take 512 MB). A region whose
// exact mask would be longer is stored as its tight box, as when its mask finds no room in the heap; an
// operation whose working box is too large for a mask finds the result's tight box from the operands
// themselves and builds the mask over that box alone. (Tests lower the limit to take the paths of large
// boxes with small regions.)
void rgn_set_mask_limit(uint64_t bytes);
int mask_fits(PackedRect box);  // the mask of box is no longer than the limit

// The region traps that can run long (CloseRgn and InsetRgn) ask this every row or so and stop as soon
// as it answers 1, leaving their destination the empty region: a quit is pending (hle_quit_pending),
// and the program ends at the end of the trap. Tests put a probe of their own in its place (nullptr
// puts the quit back).
int rgn_quit_pending();
void rgn_set_quit_probe(int (*probe)());

// Scratch masks. mask_init returns 0 (and leaves data null) when the buffer cannot be allocated or
// would be longer than RAM_SIZE; mask_free accepts such a mask.
int mask_init(RegionMask* m, PackedRect box);
void mask_free(RegionMask* m);
inline void mask_set(RegionMask* m, int h, int v) {
  int c = h - m->left, r = v - m->top;
  if (c < 0 || c >= m->width || r < 0 || r >= m->height) return;
  m->data[static_cast<size_t>(r) * m->rowBytes + (c >> 3)] |= static_cast<uint8_t>(0x80 >> (c & 7));
}
inline void mask_toggle(RegionMask* m, int h, int v) {
  int c = h - m->left, r = v - m->top;
  if (c < 0 || c >= m->width || r < 0 || r >= m->height) return;
  m->data[static_cast<size_t>(r) * m->rowBytes + (c >> 3)] ^= static_cast<uint8_t>(0x80 >> (c & 7));
}
// Toggles pixels h0 .. h1 - 1 of row v, clipped to the box.
void mask_toggle_span(RegionMask* m, int v, int h0, int h1);

void to_mask(uint32_t rgn, RegionMask* m);    // sets every region pixel inside the mask's box
void from_mask(uint32_t rgn, const RegionMask* m);  // rgn := the mask's pixels, in normal form
void xor_oval(RegionMask* m, PackedRect r);
void xor_round(RegionMask* m, PackedRect r, int ovalWidth, int ovalHeight);

// An oval, or a rounded rectangle, worked out once for going through its rows or its columns; one
// without pixels has no rows or columns (bottom = top, right = left). Every pixel is decided as the
// floating-point rule of its shape decides it (xor_oval, xor_round).
struct RoundShape {
  int32_t top, left, bottom, right;
  int32_t oval;            // 1 for an oval, 0 for a rounded rectangle
  double rx, ry, cx, cy;   // the ellipse's radii (the oval's, or a corner's), the oval's centre
  int32_t mid, mid_v;      // an oval's centre column and row (the ones nearest from the left and above)
  int32_t ct, cb, cl, cr;  // a rounded rectangle's whole rows ct .. cb - 1 and columns cl .. cr - 1
  int32_t w, h;            // the width and height of the ellipse's box
  uint64_t w2, h2, margin; // their squares, and the band around equality where the rule is worked out
};
RoundShape rgn_oval_rows(PackedRect r);
RoundShape rgn_round_rows(PackedRect r, int ovalWidth, int ovalHeight);

// Row v, or column h, of the shape: the pixels *a .. *b - 1; false when it holds none. hint is *a of
// the row or column before (anything out of range when there is none): most runs start within a pixel
// of it. The rows of rgn_round_band (those between the corners, none when the corners meet; all of r
// when the corners are too small to cut any pixel; 0 for an empty r) are the whole width of r.
bool rgn_shape_span(const RoundShape* o, int v, int hint, int* a, int* b);
bool rgn_shape_column(const RoundShape* o, int h, int hint, int* a, int* b);
PackedRect rgn_round_band(PackedRect r, int ovalWidth, int ovalHeight);

// The tight box of a shape's pixels; 0 when it has none.
PackedRect rgn_shape_box(const RoundShape* o);

// Whether the rounded rectangle r with corners as wide and as high as r has the pixels of the oval
// inscribed in r. The two rules describe the same ellipse and agree but where floating-point rounding
// decides a pixel within a hair of it, which a shape of more than about 1,000 x 1,000 pixels can hold;
// the answer is exact, from those pixels alone.
bool rgn_round_is_oval(PackedRect r);

// Where a shape's run changes, going down its rows: from row `row` on, each row's run is a .. left +
// right - a - 1 (the runs are symmetric about the centre column), or there is none (a = RGN_NO_RUN).
// The last change is to no run, at the row after the shape's last.
struct RunChange {
  int32_t row, a;
};
constexpr int32_t RGN_NO_RUN = INT32_MAX;
void rgn_shape_changes(const RoundShape* o, std::vector<RunChange>* out);
