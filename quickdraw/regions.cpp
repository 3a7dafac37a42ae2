#include "quickdraw/regions.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/host_tick.h"
#include "core/memory.h"
#include "core/memory_manager.h"

static uint32_t block_of(uint32_t rgn) { return rgn ? rl(rgn) & ADDR_MASK : 0; }

static int clamp16(int x) { return std::clamp(x, -32768, 32767); }

uint32_t rgn_new() {
  uint32_t h = mm_newhandle(RGN_RECT_SIZE, 1);
  if (h && block_of(h)) ww(block_of(h), RGN_RECT_SIZE);
  return h;
}

PackedRect rgn_bbox(uint32_t rgn) {
  uint32_t b = block_of(rgn);
  return b ? argrect(b + 2) : 0;
}

int rgn_is_rect(uint32_t rgn) {
  uint32_t b = block_of(rgn);
  return !b || rw(b) == RGN_RECT_SIZE;
}

void rgn_set_rect(uint32_t rgn, PackedRect r) {
  if (!rgn) return;
  if (mm_handlesize(rgn) != RGN_RECT_SIZE) mm_sethandlesize(rgn, RGN_RECT_SIZE);
  // A handle that could not be given 10 bytes is left alone rather than written past its end.
  uint32_t b = block_of(rgn);
  if (!b || mm_handlesize(rgn) < RGN_RECT_SIZE) return;
  ww(b, RGN_RECT_SIZE);
  rect_put(b + 2, rect_empty(r) ? 0 : r);
}

// The bytes a region's block can hold: the handle's size for a handle of the Memory Manager's (cut at
// the end of the heap whatever its header says), the whole memory for a handle the game made itself.
static uint32_t block_room(uint32_t rgn, uint32_t b) {
  return mm_recover(b) == (rgn & ADDR_MASK) ? mm_handlesize(rgn) : RAM_SIZE;
}

static uint64_t mask_length(PackedRect box) {
  if (rect_empty(box)) return 0;
  uint64_t rowBytes = static_cast<uint32_t>(rect_right(box) - rect_left(box) + 7) >> 3;
  return rowBytes * static_cast<uint32_t>(rect_bottom(box) - rect_top(box));
}

uint32_t rgn_size(uint32_t rgn) {
  uint32_t b = block_of(rgn);
  uint32_t size = mm_handlesize(rgn);
  if (!b) return size;
  uint64_t record = RGN_RECT_SIZE + (rw(b) == RGN_RECT_SIZE ? 0 : mask_length(argrect(b + 2)));
  return static_cast<uint32_t>(std::min<uint64_t>(size, record));
}

// Regions in normal form have equal bytes exactly when they have equal pixels. The bytes compared are
// the region's own (rgn_size), never more than its header and mask: an overwritten handle size would
// otherwise compare megabytes of whatever follows the region in the heap.
// A nil handle or nil master pointer reads as the empty region, whose bytes are these.
int rgn_equal(uint32_t a, uint32_t b) {
  static const uint8_t EMPTY[RGN_RECT_SIZE] = {0, RGN_RECT_SIZE};
  uint32_t pa = block_of(a), pb = block_of(b);
  uint32_t n = pa ? rgn_size(a) : RGN_RECT_SIZE;
  if (n != (pb ? rgn_size(b) : RGN_RECT_SIZE)) return 0;
  auto byte = [](uint32_t p, uint32_t i) { return p ? rb(p + i) : EMPTY[i]; };
  if (pa && pb && pa + n <= RAM_SIZE && pb + n <= RAM_SIZE) return memcmp(g_ram + pa, g_ram + pb, n) == 0;
  for (uint32_t i = 0; i < n; i++)
    if (byte(pa, i) != byte(pb, i)) return 0;
  return 1;
}

void rgn_view(RegionView* out, uint32_t rgn) {
  uint32_t b = block_of(rgn);
  if (!b) {
    *out = RegionView{0, 1, 10, 0};
    return;
  }
  out->bbox = argrect(b + 2);
  out->isRect = rw(b) == RGN_RECT_SIZE;
  out->maskAddr = (b + 10) & ADDR_MASK;
  out->maskRowBytes = static_cast<uint32_t>(rect_right(out->bbox) - rect_left(out->bbox) + 7) >> 3;
  if (out->isRect || rect_empty(out->bbox)) return;
  // A box that asks for more mask rows than the block holds (an overwritten box, rgnSize or handle
  // size) ends at the last whole row the block holds: the rows past it would be other blocks' bytes,
  // and a box of 65,535 rows would make every reader and every mask built over it that large.
  uint32_t room = block_room(rgn, b);
  uint32_t rows = room > RGN_RECT_SIZE ? (room - RGN_RECT_SIZE) / out->maskRowBytes : 0;
  int top = rect_top(out->bbox);
  if (rows < static_cast<uint32_t>(rect_bottom(out->bbox) - top))
    out->bbox = rect_make(top, rect_left(out->bbox), top + static_cast<int>(rows), rect_right(out->bbox));
}

int rgn_contains(uint32_t rgn, int h, int v) {
  RegionView rv;
  rgn_view(&rv, rgn);
  int top = rect_top(rv.bbox), left = rect_left(rv.bbox);
  if (v < top || v >= rect_bottom(rv.bbox) || h < left || h >= rect_right(rv.bbox)) return 0;
  if (rv.isRect) return 1;
  uint32_t a = rv.maskAddr + static_cast<uint32_t>(v - top) * rv.maskRowBytes + ((h - left) >> 3);
  return (rb(a) >> (7 - ((h - left) & 7))) & 1;
}

int rgn_empty(uint32_t rgn) { return rect_empty(rgn_bbox(rgn)); }

static int (*g_quit_probe)() = nullptr;

int rgn_quit_pending() { return g_quit_probe ? g_quit_probe() : hle_quit_pending(); }

void rgn_set_quit_probe(int (*probe)()) { g_quit_probe = probe; }

// ---- Scratch masks ----

static uint64_t g_mask_limit = RAM_SIZE;

void rgn_set_mask_limit(uint64_t bytes) { g_mask_limit = bytes; }

int mask_fits(PackedRect box) { return mask_length(box) <= g_mask_limit; }

// A scratch mask no longer than limit bytes.
static int mask_alloc(RegionMask* m, PackedRect box, uint64_t limit) {
  if (mask_length(box) > limit) {
    *m = RegionMask{};
    return 0;
  }
  m->top = static_cast<int16_t>(rect_top(box));
  m->left = static_cast<int16_t>(rect_left(box));
  m->bottom = static_cast<int16_t>(rect_bottom(box));
  m->right = static_cast<int16_t>(rect_right(box));
  m->width = std::max(0, m->right - m->left);
  m->height = std::max(0, m->bottom - m->top);
  m->rowBytes = static_cast<uint32_t>(m->width + 7) >> 3;
  // At most 65,535 rows of 8,192 bytes: the product fits in size_t without overflow.
  size_t len = static_cast<size_t>(m->height) * m->rowBytes + 1;
  m->data = static_cast<uint8_t*>(calloc(len, 1));
  return m->data != nullptr;
}

int mask_init(RegionMask* m, PackedRect box) { return mask_alloc(m, box, RAM_SIZE); }

void mask_free(RegionMask* m) {
  free(m->data);
  m->data = nullptr;
}

static size_t mask_len(const RegionMask* m) { return static_cast<size_t>(m->height) * m->rowBytes; }

enum SpanOp { SPAN_SET, SPAN_TOGGLE, SPAN_CLEAR };

// Sets, toggles or clears bits c0 .. c1 - 1 of a row of bytes.
static void row_span(uint8_t* row, int c0, int c1, SpanOp op) {
  if (c0 >= c1) return;
  int k0 = c0 >> 3, k1 = (c1 - 1) >> 3;
  for (int k = k0; k <= k1; k++) {
    uint32_t bits = 0xFF;
    if (k == k0) bits &= 0xFFu >> (c0 & 7);
    if (k == k1) bits &= (0xFFu << (7 - ((c1 - 1) & 7))) & 0xFF;
    if (op == SPAN_TOGGLE) row[k] ^= static_cast<uint8_t>(bits);
    else if (op == SPAN_SET) row[k] |= static_cast<uint8_t>(bits);
    else row[k] &= static_cast<uint8_t>(~bits);
  }
}

static void mask_span(RegionMask* m, int v, int h0, int h1, SpanOp op) {
  int r = v - m->top;
  if (r < 0 || r >= m->height) return;
  int c0 = std::max(h0 - m->left, 0), c1 = std::min(h1 - m->left, m->width);
  row_span(m->data + static_cast<size_t>(r) * m->rowBytes, c0, c1, op);
}

void mask_toggle_span(RegionMask* m, int v, int h0, int h1) { mask_span(m, v, h0, h1, SPAN_TOGGLE); }

// Applies a span operation to every pixel of r inside the mask.
static void mask_rect(RegionMask* m, PackedRect r, SpanOp op) {
  int v0 = std::max<int>(rect_top(r), m->top), v1 = std::min(rect_bottom(r), m->top + m->height);
  for (int v = v0; v < v1; v++) mask_span(m, v, rect_left(r), rect_right(r), op);
}

// Eight bits of a row starting at bit position `bit` (>= 0), reading 0 past nbytes.
static inline uint32_t get8(const uint8_t* row, size_t nbytes, size_t bit) {
  size_t k = bit >> 3;
  unsigned s = bit & 7;
  uint32_t b0 = k < nbytes ? row[k] : 0, b1 = k + 1 < nbytes ? row[k + 1] : 0;
  return ((((b0 << 8) | b1) << s) >> 8) & 0xFF;
}

// ORs the single chunk of n bits (n <= 8 - (db & 7)) at the head of a copy.
static void or_chunk(uint8_t* dst, size_t db, const uint8_t* src, size_t srcBytes, size_t sb, unsigned take) {
  unsigned off = db & 7;
  uint32_t bits = get8(src, srcBytes, sb) >> off;
  uint32_t keep = (0xFFu >> off) & (0xFFu << (8 - off - take));
  dst[db >> 3] |= static_cast<uint8_t>(bits & keep);
}

// ORs n bits of src (from bit sb) into dst (from bit db): the partial bytes at both ends bit by chunk,
// the whole destination bytes between them in one loop with a fixed shift.
static void or_bits(uint8_t* dst, size_t db, const uint8_t* src, size_t srcBytes, size_t sb, size_t n) {
  if (n > 0 && (db & 7)) {
    unsigned take = static_cast<unsigned>(std::min<size_t>(8 - (db & 7), n));
    or_chunk(dst, db, src, srcBytes, sb, take);
    db += take;
    sb += take;
    n -= take;
  }
  size_t whole = n >> 3, k = sb >> 3, j = 0;
  unsigned s = sb & 7;
  uint8_t* d = dst + (db >> 3);
  if (s == 0) {
    for (; j < whole && k + j < srcBytes; j++) d[j] |= src[k + j];
  } else {
    for (; j < whole && k + j + 1 < srcBytes; j++)
      d[j] |= static_cast<uint8_t>((src[k + j] << s) | (src[k + j + 1] >> (8 - s)));
  }
  for (; j < whole; j++) d[j] |= static_cast<uint8_t>(get8(src, srcBytes, sb + j * 8));
  db += whole * 8;
  sb += whole * 8;
  n -= whole * 8;
  if (n > 0) or_chunk(dst, db, src, srcBytes, sb, static_cast<unsigned>(n));
}

void to_mask(uint32_t rgn, RegionMask* m) {
  if (!m->data) return;
  RegionView rv;
  rgn_view(&rv, rgn);
  int bt = rect_top(rv.bbox), bl = rect_left(rv.bbox);
  int v0 = std::max<int>(m->top, bt), v1 = std::min<int>(m->bottom, rect_bottom(rv.bbox));
  int h0 = std::max<int>(m->left, bl), h1 = std::min<int>(m->right, rect_right(rv.bbox));
  // The mask's box may be larger than width/height allow when its edges were negative-sized.
  v1 = std::min(v1, m->top + m->height);
  h1 = std::min(h1, m->left + m->width);
  if (v0 >= v1 || h0 >= h1) return;
  if (rv.isRect) {
    for (int v = v0; v < v1; v++) mask_span(m, v, h0, h1, SPAN_SET);
    return;
  }
  size_t span = static_cast<size_t>(rect_bottom(rv.bbox) - bt) * rv.maskRowBytes;
  bool contiguous = rv.maskAddr + span <= RAM_SIZE;
  for (int v = v0; v < v1; v++) {
    uint32_t rowAddr = rv.maskAddr + static_cast<uint32_t>(v - bt) * rv.maskRowBytes;
    uint8_t* dst = m->data + static_cast<size_t>(v - m->top) * m->rowBytes;
    if (contiguous) {
      or_bits(dst, h0 - m->left, g_ram + rowAddr, rv.maskRowBytes, h0 - bl, h1 - h0);
    } else {  // a mask that wraps past the end of memory: the address of every byte is masked
      for (int h = h0; h < h1; h++)
        if ((rb(rowAddr + ((h - bl) >> 3)) >> (7 - ((h - bl) & 7))) & 1)
          dst[(h - m->left) >> 3] |= static_cast<uint8_t>(0x80 >> ((h - m->left) & 7));
    }
  }
}

static bool row_all_set(const uint8_t* row, int c0, int c1) {
  int k0 = c0 >> 3, k1 = (c1 - 1) >> 3;
  for (int k = k0; k <= k1; k++) {
    uint32_t bits = 0xFF;
    if (k == k0) bits &= 0xFFu >> (c0 & 7);
    if (k == k1) bits &= (0xFFu << (7 - ((c1 - 1) & 7))) & 0xFF;
    if ((row[k] & bits) != bits) return false;
  }
  return true;
}

// The first and last set columns of a row of a mask (its bits past the width are clear); false for a
// clear row.
static bool row_extent(const uint8_t* row, uint32_t rowBytes, int* first, int* last) {
  int k0 = 0, k1 = static_cast<int>(rowBytes) - 1;
  while (k0 <= k1 && !row[k0]) k0++;
  if (k0 > k1) return false;
  while (!row[k1]) k1--;
  *first = k0 * 8 + __builtin_clz(row[k0]) - 24;
  *last = k1 * 8 + 7 - __builtin_ctz(row[k1]);
  return true;
}

// The tight box of the pixels set in a mask; 0 when there are none.
static PackedRect mask_tight(const RegionMask* m) {
  if (m->height <= 0 || m->width <= 0 || !m->data) return 0;
  int first_row = -1, last_row = -1, first_col = m->width, last_col = -1;
  for (int r = 0; r < m->height; r++) {
    int f, l;
    if (!row_extent(m->data + static_cast<size_t>(r) * m->rowBytes, m->rowBytes, &f, &l)) continue;
    if (first_row < 0) first_row = r;
    last_row = r;
    first_col = std::min(first_col, f);
    last_col = std::max(last_col, l);
  }
  if (first_row < 0) return 0;
  last_col = std::min(last_col, m->width - 1);
  return rect_make(m->top + first_row, m->left + first_col, m->top + last_row + 1, m->left + last_col + 1);
}

void from_mask(uint32_t rgn, const RegionMask* m) {
  if (!rgn) return;
  PackedRect tight = mask_tight(m);
  if (rect_empty(tight)) {
    rgn_set_rect(rgn, 0);
    return;
  }
  int first_row = rect_top(tight) - m->top, last_row = rect_bottom(tight) - 1 - m->top;
  int first_col = rect_left(tight) - m->left, last_col = rect_right(tight) - 1 - m->left;
  bool full = true;
  for (int r = first_row; r <= last_row && full; r++)
    full = row_all_set(m->data + static_cast<size_t>(r) * m->rowBytes, first_col, last_col + 1);
  if (full || !mask_fits(tight)) {
    rgn_set_rect(rgn, tight);
    return;
  }
  uint32_t w = static_cast<uint32_t>(last_col + 1 - first_col), hgt = static_cast<uint32_t>(last_row + 1 - first_row);
  uint32_t rowBytes = (w + 7) >> 3;
  uint32_t length = hgt * rowBytes;  // at most 65,535 x 8,192: no overflow in 32 bits
  if (mm_sethandlesize(rgn, length + 10) != 0 || mm_handlesize(rgn) < length + 10 || !block_of(rgn)) {
    rgn_set_rect(rgn, tight);  // no room for the mask: the region degrades to its bounding rectangle
    return;
  }
  uint32_t b = block_of(rgn);
  ww(b, std::min<uint32_t>(length + 10, 0x7FFF));
  rect_put(b + 2, tight);
  bool contiguous = b + 10 + length <= RAM_SIZE;
  for (uint32_t r = 0; r < hgt; r++) {
    const uint8_t* src = m->data + static_cast<size_t>(first_row + r) * m->rowBytes;
    uint32_t dstAddr = b + 10 + r * rowBytes;
    if (contiguous) {
      memset(g_ram + dstAddr, 0, rowBytes);
      or_bits(g_ram + dstAddr, 0, src, m->rowBytes, first_col, w);
    } else {
      for (uint32_t k = 0; k < rowBytes; k++) wb(dstAddr + k, get8(src, m->rowBytes, first_col + k * 8) &
                                                   ((k == rowBytes - 1 && (w & 7)) ? (0xFFu << (8 - (w & 7))) & 0xFF : 0xFF));
    }
  }
}

// ---- Combining regions ----

PackedRect rgn_box_union(PackedRect a, PackedRect b) {
  if (rect_empty(a)) return b;
  if (rect_empty(b)) return a;
  return rect_make(std::min(rect_top(a), rect_top(b)), std::min(rect_left(a), rect_left(b)),
                   std::max(rect_bottom(a), rect_bottom(b)), std::max(rect_right(a), rect_right(b)));
}

// x := x op y, byte by byte, for two masks over the same box.
static void combine(RegionMask* x, const RegionMask* y, int op) {
  size_t n = mask_len(x);
  uint8_t* p = x->data;
  const uint8_t* q = y->data;
  switch (op) {
    case 0: for (size_t i = 0; i < n; i++) p[i] &= q[i]; break;
    case 1: for (size_t i = 0; i < n; i++) p[i] |= q[i]; break;
    case 2: for (size_t i = 0; i < n; i++) p[i] &= static_cast<uint8_t>(~q[i]); break;
    default: for (size_t i = 0; i < n; i++) p[i] ^= q[i]; break;
  }
}

// The two regions combined over box, in x (whose data stays null when a buffer could not be had).
static bool combine_over(RegionMask* x, uint32_t a, uint32_t b, int op, PackedRect box) {
  RegionMask y{};
  bool ok = mask_init(x, box) && mask_init(&y, box);
  if (ok) {
    to_mask(a, x);
    to_mask(b, &y);
    combine(x, &y, op);
  }
  mask_free(&y);
  if (!ok) mask_free(x);
  return ok;
}

// The tight box of the pixels of box that lie outside the rectangle x.
static PackedRect rect_minus(PackedRect box, PackedRect x) {
  PackedRect s = rect_sect(box, x);
  if (rect_empty(s)) return box;
  PackedRect t = 0;
  int top = rect_top(box), left = rect_left(box), bottom = rect_bottom(box), right = rect_right(box);
  if (top < rect_top(s)) t = rgn_box_union(t, rect_make(top, left, rect_top(s), right));
  if (rect_bottom(s) < bottom) t = rgn_box_union(t, rect_make(rect_bottom(s), left, bottom, right));
  if (left < rect_left(s)) t = rgn_box_union(t, rect_make(rect_top(s), left, rect_bottom(s), rect_left(s)));
  if (rect_right(s) < right) t = rgn_box_union(t, rect_make(rect_top(s), rect_right(s), rect_bottom(s), right));
  return t;
}

// The tight box of the pixels of a region (seen through its view) outside the rectangle x. A mask
// region's own box always has room for a mask. False when a buffer could not be had.
static bool tight_outside(uint32_t rgn, const RegionView& view, PackedRect x, PackedRect* out) {
  if (view.isRect || rect_empty(view.bbox)) {
    *out = rect_empty(view.bbox) ? 0 : rect_minus(view.bbox, x);
    return true;
  }
  RegionMask m;
  bool ok = mask_init(&m, view.bbox);
  if (ok) {
    to_mask(rgn, &m);
    mask_rect(&m, x, SPAN_CLEAR);
    *out = mask_tight(&m);
  }
  mask_free(&m);
  return ok;
}

// The tight box of a op b, found without a mask of the working box. Outside the intersection of the two
// boxes each pixel is one region's own: a's pixels outside b's box are in the result of a union, a
// difference or an exclusive or, b's pixels outside a's box in that of a union or an exclusive or. In the
// intersection the two are combined through masks, which are no larger than a mask operand's; for two
// rectangles the intersection is all in or all out. False when a buffer could not be had.
static bool result_box(uint32_t a, const RegionView& va, uint32_t b, const RegionView& vb, int op, PackedRect* out) {
  PackedRect t = 0, part = 0;
  if (op != 0) {
    if (!tight_outside(a, va, vb.bbox, &part)) return false;
    t = rgn_box_union(t, part);
  }
  if (op == 1 || op == 3) {
    if (!tight_outside(b, vb, va.bbox, &part)) return false;
    t = rgn_box_union(t, part);
  }
  PackedRect in = rect_sect(va.bbox, vb.bbox);
  if (!rect_empty(in) && va.isRect && vb.isRect) {
    if (op <= 1) t = rgn_box_union(t, in);
  } else if (!rect_empty(in)) {
    RegionMask m;
    if (!combine_over(&m, a, b, op, in)) return false;
    t = rgn_box_union(t, mask_tight(&m));
    mask_free(&m);
  }
  *out = t;
  return true;
}

// dst := the pixels of a mask region (seen through its view), in normal form: its box, rgnSize and the
// bits past its width are rewritten, since a region the game wrote itself may have a box larger than
// its pixels, a full box stored as a mask or stray bits. Its own box always has room for a mask. Without
// a buffer nothing is written.
static void copy_pixels(uint32_t src, const RegionView& view, uint32_t dst) {
  RegionMask m;
  if (mask_init(&m, view.bbox)) {
    to_mask(src, &m);
    from_mask(dst, &m);
  }
  mask_free(&m);
}

void rgn_op(uint32_t dst, uint32_t a, uint32_t b, int op) {
  // The boxes as the readers see them, so that a damaged region's masks stay as small as its block.
  RegionView va, vb;
  rgn_view(&va, a);
  rgn_view(&vb, b);
  PackedRect ba = va.bbox, bb = vb.bbox;
  PackedRect sect = rect_sect(ba, bb);
  if (va.isRect && vb.isRect) {
    if (op == 0) return rgn_set_rect(dst, sect);
    if (op == 1 && rect_empty(bb)) return rgn_set_rect(dst, ba);
    if (op == 1 && rect_empty(ba)) return rgn_set_rect(dst, bb);
    if (op == 2 && rect_empty(sect)) return rgn_set_rect(dst, ba);
  }
  // A rectangle that covers the other region's whole box decides the result without masks (a window
  // region combined with a wide-open clip rectangle is the common case).
  bool a_covers_b = va.isRect && !rect_empty(bb) && rect_sect(ba, bb) == bb;
  bool b_covers_a = vb.isRect && !rect_empty(ba) && rect_sect(ba, bb) == ba;
  if (op == 0 && a_covers_b) return copy_pixels(b, vb, dst);
  if (op == 0 && b_covers_a) return copy_pixels(a, va, dst);
  if (op == 1 && a_covers_b) return rgn_set_rect(dst, ba);
  if (op == 1 && b_covers_a) return rgn_set_rect(dst, bb);
  if (op == 2 && b_covers_a) return rgn_set_rect(dst, 0);
  // The result's pixels lie in this box, and the normal form makes any such box give the same bytes:
  // an intersection within both boxes, a difference within the first.
  PackedRect box = op == 0 ? sect : op == 2 ? (rect_empty(ba) ? 0 : ba) : rgn_box_union(ba, bb);
  if (rect_empty(box)) return rgn_set_rect(dst, 0);
  // When the working box is too large for a mask, the box becomes the result's own tight box, found from
  // the operands; a result whose mask would still be too long is that box as a rectangle. Without a
  // buffer nothing is written.
  if (!mask_fits(box) && !result_box(a, va, b, vb, op, &box)) return;
  if (rect_empty(box) || !mask_fits(box)) return rgn_set_rect(dst, box);
  RegionMask m;
  if (!combine_over(&m, a, b, op, box)) return;
  from_mask(dst, &m);
  mask_free(&m);
}

void rgn_copy(uint32_t src, uint32_t dst) {
  if (!src || !dst || src == dst) return;
  uint32_t size = rgn_size(src);
  if (mm_handlesize(dst) != size) mm_sethandlesize(dst, size);
  if (mm_handlesize(dst) != size || !block_of(dst) || !block_of(src)) {
    // No room for the copy: its bounding rectangle is all that fits.
    rgn_set_rect(dst, rgn_bbox(src));
    return;
  }
  uint32_t s = block_of(src), d = block_of(dst);
  if (s + size <= RAM_SIZE && d + size <= RAM_SIZE) memmove(g_ram + d, g_ram + s, size);
  else for (uint32_t i = 0; i < size; i++) wb(d + i, rb(s + i));
}

void rgn_offset(uint32_t rgn, int dh, int dv) {
  uint32_t b = block_of(rgn);
  if (!b) return;
  PackedRect r = argrect(b + 2);
  if (rect_empty(r)) return;
  rect_put(b + 2, rect_make(rect_top(r) + dv, rect_left(r) + dh, rect_bottom(r) + dv, rect_right(r) + dh));
}

// ---- InsetRgn ----

// A row of a mask as 64-bit words, its first pixel in the top bit of the first word: moving the pixels
// along the row is then a shift of the words, with the bits carried from word to word.
static void row_to_words(const uint8_t* row, size_t rb, uint64_t* w, size_t nw) {
  for (size_t j = 0; j < nw; j++) {
    uint8_t b[8] = {};
    memcpy(b, row + j * 8, std::min<size_t>(8, rb - j * 8));
    uint64_t x;
    memcpy(&x, b, 8);
    w[j] = __builtin_bswap64(x);
  }
}

static void words_to_row(const uint64_t* w, uint8_t* row, size_t rb) {
  for (size_t j = 0; j * 8 < rb; j++) {
    uint64_t x = __builtin_bswap64(w[j]);
    memcpy(row + j * 8, &x, std::min<size_t>(8, rb - j * 8));
  }
}

// The 64 pixels of a row of n words from position p on (p may be negative), clear outside the row.
static inline uint64_t bits_at(const uint64_t* w, int64_t n, int64_t p) {
  int64_t q = p >> 6;
  unsigned s = static_cast<unsigned>(p & 63);
  uint64_t hi = q >= 0 && q < n ? w[q] : 0;
  if (!s) return hi;
  uint64_t lo = q + 1 >= 0 && q + 1 < n ? w[q + 1] : 0;
  return (hi << s) | (lo >> (64 - s));
}

// acc[c] := acc[c] AND (all) or OR x[c + shift], for every pixel c of the row. acc may be x: the words are
// gone through in the order that reads each before it is written.
static void combine_shifted(uint64_t* acc, const uint64_t* x, int64_t n, int64_t shift, bool all) {
  if (shift >= 0) {
    for (int64_t j = 0; j < n; j++) {
      uint64_t v = bits_at(x, n, j * 64 + shift);
      acc[j] = all ? acc[j] & v : acc[j] | v;
    }
  } else {
    for (int64_t j = n - 1; j >= 0; j--) {
      uint64_t v = bits_at(x, n, j * 64 + shift);
      acc[j] = all ? acc[j] & v : acc[j] | v;
    }
  }
}

// r[c] := the AND (all) or the OR of x[c + k * dir] for k = 0 .. len - 1, pixels outside the row clear;
// x is worked on. By doubling: x holds in turn the windows of 1, 2, 4, ... pixels, and r gathers those
// the bits of len ask for, so a window of any length costs a few passes over the row.
static void row_window(uint64_t* x, uint64_t* r, int64_t n, int64_t len, int dir, bool all) {
  std::fill(r, r + n, all ? ~uint64_t{0} : 0);
  int64_t offset = 0;
  for (int64_t m = 1; len; m <<= 1) {
    if (len & 1) {
      combine_shifted(r, x, n, dir * offset, all);
      offset += m;
    }
    len >>= 1;
    if (len) combine_shifted(x, x, n, dir * m, all);
  }
}

// The runs of set pixels of a row of words, in order: each(a, b) for pixels a .. b - 1.
template <typename Each>
static void row_runs(const uint64_t* w, int64_t n, Each each) {
  for (int64_t c = 0;;) {
    int64_t j = c >> 6;
    if (j >= n) return;
    uint64_t x = w[j] & (~uint64_t{0} >> (c & 63));
    while (!x) {
      if (++j >= n) return;
      x = w[j];
    }
    int64_t a = j * 64 + __builtin_clzll(x);
    uint64_t y = ~w[j] & (~uint64_t{0} >> (a & 63));
    while (!y && ++j < n) y = ~w[j];
    int64_t b = j < n ? j * 64 + __builtin_clzll(y) : n * 64;
    each(a, b);
    c = b;
  }
}

// Sets pixels a .. b - 1 of a row of words.
static void set_span_words(uint64_t* w, int64_t a, int64_t b) {
  if (a >= b) return;
  int64_t ja = a >> 6, jb = (b - 1) >> 6;
  uint64_t first = ~uint64_t{0} >> (a & 63), last = ~uint64_t{0} << (63 - ((b - 1) & 63));
  if (ja == jb) {
    w[ja] |= first & last;
    return;
  }
  w[ja] |= first;
  for (int64_t j = ja + 1; j < jb; j++) w[j] = ~uint64_t{0};
  w[jb] |= last;
}

// The number of runs of set pixels in a row of words.
static int64_t count_runs(const uint64_t* w, int64_t n) {
  int64_t runs = 0;
  uint64_t before = 0;  // the pixel left of each word
  for (int64_t j = 0; j < n; j++) {
    runs += __builtin_popcountll(w[j] & ~((w[j] >> 1) | (before << 63)));  // pixels that start a run
    before = w[j] & 1;
  }
  return runs;
}

// Passes over a row that a window of len pixels takes by doubling.
static int64_t window_passes(int64_t len) {
  auto bits = static_cast<uint64_t>(len);
  return 64 - __builtin_clzll(bits) + __builtin_popcountll(bits);
}

// One axis of InsetRgn along the rows: a positive d keeps a pixel when the d pixels on each side of it
// are set too, inside the box (a run shrinks by d at both ends); a negative one sets every pixel within
// -d of a set one (a run grows by -d within the box). Each row is done the cheaper of two ways: by
// windows 64 pixels at a time, a few passes over the row whatever its runs (random pixels), or run by
// run, whatever the distance (long runs). False when a quit stopped it.
static bool inset_rows(const RegionMask* in, RegionMask* out, int d) {
  const int64_t width = in->width, n = (static_cast<int64_t>(in->rowBytes) + 7) / 8;
  if (n == 0 || (d > 0 && 2 * static_cast<int64_t>(d) + 1 > width)) return true;  // every window leaves the box
  std::vector<uint64_t> x(n), r(n), t(n);
  uint64_t last = width & 63 ? ~uint64_t{0} << (64 - (width & 63)) : ~uint64_t{0};
  const int64_t reach = std::min<int64_t>(std::abs(d), width);  // a growth past the row's width sees all of it
  const int64_t passes = d > 0 ? window_passes(2 * reach + 1) + 1 : 2 * window_passes(reach + 1);
  for (int v = 0; v < in->height; v++) {
    if (rgn_quit_pending()) return false;
    row_to_words(in->data + static_cast<size_t>(v) * in->rowBytes, in->rowBytes, x.data(), n);
    if (n * passes > n + 4 * count_runs(x.data(), n)) {
      std::fill(t.begin(), t.end(), 0);
      int64_t covered = 0;
      row_runs(x.data(), n, [&](int64_t a, int64_t b) {
        int64_t lo = std::max(d > 0 ? a + reach : a - reach, covered);
        int64_t hi = std::min(d > 0 ? b - reach : b + reach, width);
        set_span_words(t.data(), lo, hi);
        covered = std::max(covered, hi);
      });
    } else if (d > 0) {
      row_window(x.data(), r.data(), n, 2 * reach + 1, 1, true);  // r[c]: c .. c + 2d all set
      for (int64_t j = 0; j < n; j++) t[j] = bits_at(r.data(), n, j * 64 - reach);
    } else {
      row_window(x.data(), r.data(), n, reach + 1, -1, false);  // r[c]: any of c - reach .. c
      row_window(r.data(), t.data(), n, reach + 1, 1, false);   // t[c]: any of c - reach .. c + reach
    }
    t[n - 1] &= last;  // no pixel past the width
    words_to_row(t.data(), out->data + static_cast<size_t>(v) * out->rowBytes, out->rowBytes);
  }
  return true;
}

// The vertical axis: output row r is the AND (shrinking) or the OR (growing) of the input rows
// r - |d| .. r + |d|, rows outside the box counting as clear (a window that leaves the box is not
// wholly set). Done in time independent of |d|: the rows, padded with |d| clear rows at both ends, are
// cut into blocks as long as the window; every window spans at most two neighbouring blocks, so it is
// the combination of a suffix of one block (kept for each row, computed backwards) and a prefix of the
// next (carried along while going forwards). False when a quit stopped it.
static bool inset_columns(const RegionMask* in, RegionMask* out, int d) {
  const int n = in->height;
  const size_t rb = in->rowBytes;
  const bool grow = d < 0;
  if (n <= 0 || rb == 0) return true;
  int a = std::abs(d);
  if (!grow && 2 * a + 1 > n) return true;  // every window leaves the box: the mask stays clear
  if (grow) a = std::min(a, n - 1);    // a wider window sees every row either way
  const int w = 2 * a + 1, padded = n + w - 1;
  auto padded_row = [&](int i) -> const uint8_t* {
    return i >= a && i < a + n ? in->data + static_cast<size_t>(i - a) * rb : nullptr;
  };
  auto combine = [&](uint8_t* acc, const uint8_t* row, bool first) {
    if (first) {
      if (row) memcpy(acc, row, rb);
      else memset(acc, 0, rb);
    } else if (grow) {
      if (row) for (size_t k = 0; k < rb; k++) acc[k] |= row[k];
    } else {
      if (row) for (size_t k = 0; k < rb; k++) acc[k] &= row[k];
      else memset(acc, 0, rb);
    }
  };
  // Suffixes of the blocks, for the rows where windows start.
  std::vector<uint8_t> suffix(static_cast<size_t>(n) * rb), cur(rb);
  int last = std::min(((n - 1) / w + 1) * w, padded) - 1;
  for (int i = last; i >= 0; i--) {
    if (rgn_quit_pending()) return false;
    combine(cur.data(), padded_row(i), i == last || i % w == w - 1);
    if (i < n) memcpy(suffix.data() + static_cast<size_t>(i) * rb, cur.data(), rb);
  }
  // Prefixes of the blocks, for the rows where windows end: window r ends at row r + w - 1.
  for (int i = 0; i < padded; i++) {
    if (rgn_quit_pending()) return false;
    combine(cur.data(), padded_row(i), i % w == 0);
    int r = i - (w - 1);
    if (r < 0) continue;
    uint8_t* orow = out->data + static_cast<size_t>(r) * rb;
    const uint8_t* s = suffix.data() + static_cast<size_t>(r) * rb;
    for (size_t k = 0; k < rb; k++) orow[k] = grow ? (s[k] | cur[k]) : (s[k] & cur[k]);
  }
  return true;
}

// InsetRgn over a working box that holds every pixel of the result and, on an axis that shrinks, the
// region's whole extent: the region's mask over the box, the horizontal pass, then the vertical one.
// False when a quit stopped it (nothing written).
static bool inset_over(uint32_t rgn, PackedRect box, int dh, int dv, uint64_t limit) {
  RegionMask in{}, mid{}, out{};
  bool done = true;
  if (mask_alloc(&in, box, limit) && mask_alloc(&mid, box, limit)) {
    to_mask(rgn, &in);
    if (dh) done = inset_rows(&in, &mid, dh);
    else memcpy(mid.data, in.data, mask_len(&in));
    mask_free(&in);
    if (done && mask_alloc(&out, box, limit)) {
      if (dv) done = inset_columns(&mid, &out, dv);
      else memcpy(out.data, mid.data, mask_len(&mid));
      if (done) from_mask(rgn, &out);
    }
  }
  mask_free(&in);
  mask_free(&mid);
  mask_free(&out);
  return done;
}

// ORs the pixels of src into dst where their boxes meet.
static void mask_or(const RegionMask* src, RegionMask* dst) {
  int v0 = std::max(src->top, dst->top), v1 = std::min(src->top + src->height, dst->top + dst->height);
  int h0 = std::max(src->left, dst->left), h1 = std::min(src->left + src->width, dst->left + dst->width);
  for (int v = v0; v < v1 && h0 < h1; v++)
    or_bits(dst->data + static_cast<size_t>(v - dst->top) * dst->rowBytes, h0 - dst->left,
            src->data + static_cast<size_t>(v - src->top) * src->rowBytes, src->rowBytes, h0 - src->left, h1 - h0);
}

// The best (by better) of each window of w consecutive values, w <= x.size(): out[i] covers x[i .. i + w - 1].
// The values are cut into blocks of w; each window spans the end of one block and the start of the next.
template <typename Better>
static std::vector<int32_t> window_best(const std::vector<int32_t>& x, int w, Better better) {
  const int n = static_cast<int>(x.size());
  std::vector<int32_t> suffix(n), out(n - w + 1);
  for (int i = n - 1; i >= 0; i--) suffix[i] = i % w == w - 1 || i == n - 1 ? x[i] : better(x[i], suffix[i + 1]);
  int32_t prefix = 0;
  for (int i = 0; i < n; i++) {
    prefix = i % w == 0 ? x[i] : better(prefix, x[i]);
    if (i >= w - 1) out[i - w + 1] = better(suffix[i - w + 1], prefix);
  }
  return out;
}

// A region made from rows of one run each: row top + r is first[r] .. last[r] - 1 (empty when not first <
// last); a region whose mask would be too long is its tight box.
static void from_runs(uint32_t rgn, int top, const std::vector<int32_t>& first, const std::vector<int32_t>& last) {
  const int n = static_cast<int>(first.size());
  PackedRect t = 0;
  for (int r = 0; r < n; r++)
    if (first[r] < last[r]) t = rgn_box_union(t, rect_make(top + r, first[r], top + r + 1, last[r]));
  if (rect_empty(t) || !mask_fits(t)) return rgn_set_rect(rgn, t);
  RegionMask m;
  if (mask_init(&m, t)) {
    for (int r = 0; r < n; r++)
      if (first[r] < last[r]) mask_span(&m, top + r, first[r], last[r], SPAN_SET);
    from_mask(rgn, &m);
  }
  mask_free(&m);
}

// InsetRgn when the working box is too large for a mask, so that some axis grows. The horizontal pass
// is done within the region's own box (a shrink stays inside it) or read off each row's first and last
// pixel (a growth moves them outwards). Then, from the extents of the rows after it:
// - a vertical growth gives the result's tight box at once: the rows' extents, from the first non-empty
//   row less the growth to the last one plus it; the masks are built over that box alone;
// - a vertical shrink after a horizontal growth at least half the region's width, which joins the runs
//   of every row into one, keeps in each row the intersection of the single runs around it;
// - a vertical shrink after a shorter growth has a working box at most twice as long as the region's own
//   mask, and goes through masks over it.
// False when a quit stopped it (nothing written).
static bool inset_large(uint32_t rgn, PackedRect bb, int dh, int dv, PackedRect work) {
  RegionMask in{}, shrunk{};
  if (!mask_init(&in, bb) || (dh > 0 && !mask_init(&shrunk, bb))) {
    mask_free(&in);
    return true;
  }
  to_mask(rgn, &in);
  bool done = dh <= 0 || inset_rows(&in, &shrunk, dh);
  if (!done) {
    mask_free(&in);
    mask_free(&shrunk);
    return false;
  }
  const RegionMask* rows = dh > 0 ? &shrunk : &in;
  const int n = in.height, width = in.width, top = rect_top(bb), gh = std::max(0, -dh), gv = std::max(0, -dv);
  std::vector<int32_t> first(n, INT32_MAX), last(n, INT32_MIN);  // clear rows: first > last
  for (int r = 0; r < n; r++) {
    int f, l;
    if (!row_extent(rows->data + static_cast<size_t>(r) * rows->rowBytes, rows->rowBytes, &f, &l)) continue;
    first[r] = std::max(rect_left(bb) + f - gh, rect_left(work));
    last[r] = std::min(rect_left(bb) + l + 1 + gh, rect_right(work));
  }
  mask_free(&in);
  if (dv <= 0) {
    PackedRect t = 0;
    for (int r = 0; r < n; r++)
      if (first[r] < last[r]) t = rgn_box_union(t, rect_make(top + r, first[r], top + r + 1, last[r]));
    if (!rect_empty(t))
      t = rect_make(clamp16(rect_top(t) - gv), rect_left(t), clamp16(rect_bottom(t) + gv), rect_right(t));
    if (rect_empty(t) || !mask_fits(t)) {
      rgn_set_rect(rgn, t);
    } else if (dh <= 0) {
      done = inset_over(rgn, t, dh, dv, RAM_SIZE);
    } else {  // the shrunk rows moved into the tight box, then grown vertically there
      RegionMask h{}, out{};
      if (mask_init(&h, t) && mask_init(&out, t)) {
        mask_or(&shrunk, &h);
        done = inset_columns(&h, &out, dv);
        if (done) from_mask(rgn, &out);
      }
      mask_free(&h);
      mask_free(&out);
    }
  } else if (2 * gh >= width - 2) {
    // Two runs of a row leave at most width - 2 pixels between them, which a growth of half that closes.
    const int w = 2 * dv + 1;
    if (w > n) {
      rgn_set_rect(rgn, 0);
    } else {
      auto maximum = [](int32_t x, int32_t y) { return std::max(x, y); };
      auto minimum = [](int32_t x, int32_t y) { return std::min(x, y); };
      from_runs(rgn, top + dv, window_best(first, w, maximum), window_best(last, w, minimum));
    }
  } else {
    mask_free(&shrunk);
    done = inset_over(rgn, work, dh, dv, 2 * uint64_t{RAM_SIZE});
  }
  mask_free(&shrunk);
  return done;
}

void rgn_inset(uint32_t rgn, int dh, int dv) {
  RegionView view;
  rgn_view(&view, rgn);
  PackedRect bb = view.bbox;
  if (view.isRect) {
    PackedRect r = rect_make(rect_top(bb) + dv, rect_left(bb) + dh, rect_bottom(bb) - dv, rect_right(bb) - dh);
    rgn_set_rect(rgn, r);
    return;
  }
  // Each axis is shrunk or grown by its own amount: horizontally first, then vertically. (A positive
  // amount on one axis and a negative one on the other shrink the first axis and grow the second.)
  int gh = std::max(0, -dh), gv = std::max(0, -dv);
  PackedRect box = rect_make(clamp16(rect_top(bb) - gv), clamp16(rect_left(bb) - gh),
                             clamp16(rect_bottom(bb) + gv), clamp16(rect_right(bb) + gh));
  bool done = mask_fits(box) ? inset_over(rgn, box, dh, dv, RAM_SIZE) : inset_large(rgn, bb, dh, dv, box);
  if (!done) rgn_set_rect(rgn, 0);  // stopped by a quit: the empty region
}

// ---- Ovals and rounded rectangles ----

// The first h in [lo, hi] for which inside(h) holds, given that it is false before that h and true
// from it on (monotone); hi + 1 when none.
template <typename Pred>
static int first_true(int lo, int hi, Pred inside) {
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    if (inside(mid)) hi = mid - 1;
    else lo = mid + 1;
  }
  return lo;
}

// first_true, starting from a guess of the answer: a few steps from a close guess, bisection otherwise.
template <typename Pred>
static int first_true_near(int lo, int hi, int guess, Pred inside) {
  if (lo > hi) return lo;
  int g = std::clamp(guess, lo, hi);
  if (inside(g)) {
    for (int k = 0; k < 3; k++, g--)
      if (g == lo || !inside(g - 1)) return g;
    return first_true(lo, g, inside);
  }
  for (int k = 0; k < 3; k++)
    if (++g > hi || inside(g)) return g;
  return first_true(g + 1, hi, inside);
}

// ---- The pixels of an ellipse, exactly as the floating-point rules decide them ----
//
// Both rules compare a floating-point value with a bound: an oval's half-width on a row (rx times the
// square root of 1 - e^2) with a pixel centre's distance from the centre column, a corner's sum of
// squares with 1. In integers, with X and Y twice a pixel centre's offsets from the ellipse's centre
// and W and H the width and height of the ellipse's box, both say "inside" when
// X^2 H^2 + Y^2 W^2 < W^2 H^2, and every product fits 64 bits (W and H are below 65,536). The rules'
// rounding moves their value by a few units in the last place, less than 2^-49 of W^2 H^2 in these
// terms; where the exact difference is larger than 2^-40 of it the exact comparison gives the rule's
// answer, and nearer than that the rule itself is worked out.

// 1 inside, 0 outside, -1 undecided: p and q are the two sides W^2 (H^2 - Y^2) and X^2 H^2 (or, along a
// column, H^2 (W^2 - X^2) and Y^2 W^2), whose difference is the same.
static inline int exact_inside(uint64_t p, uint64_t q, uint64_t margin) {
  uint64_t diff = p > q ? p - q : q - p;
  return diff > margin ? p > q : -1;
}

static inline uint64_t square(int64_t x) { return static_cast<uint64_t>(x * x); }

// The oval's own rule at pixel (h, v).
static bool oval_rule(const RoundShape* o, int h, int v) {
  double e = (v + 0.5 - o->cy) / o->ry;
  if (e * e >= 1) return false;
  double w = o->rx * std::sqrt(1 - e * e);
  return w > std::fabs(h + 0.5 - o->cx);
}

// A rounded rectangle's corner rule at pixel (h, v) of a corner column and a corner row.
static bool corner_rule(const RoundShape* o, int h, int v) {
  double x = h + 0.5, y = v + 0.5;
  double cx = h < o->cl ? o->left + o->rx : o->right - o->rx;
  double cy = v < o->ct ? o->top + o->ry : o->bottom - o->ry;
  double dx = (x - cx) / o->rx, dy = (y - cy) / o->ry;
  return dx * dx + dy * dy < 1;
}

// Twice the offsets of pixel (h, v)'s centre from the centre of its ellipse: the oval's, or the corner's.
static inline int64_t offset_x(const RoundShape* o, int h) {
  int64_t x = 2 * int64_t{h} + 1;
  if (o->oval) return x - o->left - o->right;
  return h < o->cl ? x - 2 * int64_t{o->left} - o->w : x - 2 * int64_t{o->right} + o->w;
}

static inline int64_t offset_y(const RoundShape* o, int v) {
  int64_t y = 2 * int64_t{v} + 1;
  if (o->oval) return y - o->top - o->bottom;
  return v < o->ct ? y - 2 * int64_t{o->top} - o->h : y - 2 * int64_t{o->bottom} + o->h;
}

static bool rule(const RoundShape* o, int h, int v) {
  return o->oval ? oval_rule(o, h, v) : corner_rule(o, h, v);
}

RoundShape rgn_oval_rows(PackedRect r) {
  RoundShape o{};
  o.oval = 1;
  o.top = rect_top(r), o.left = rect_left(r), o.bottom = rect_bottom(r), o.right = rect_right(r);
  o.rx = (o.right - o.left) / 2.0, o.ry = (o.bottom - o.top) / 2.0;
  if (o.bottom - o.top <= 0 || o.rx <= 0 || o.ry <= 0 || o.right - o.left <= 0) {
    o.bottom = o.top;  // no rows
    o.right = o.left;  // and no columns
    return o;
  }
  o.cx = (o.left + o.right) / 2.0, o.cy = (o.top + o.bottom) / 2.0;
  // The centre column and row, or the ones nearest the centre from the left and from above.
  o.mid = std::clamp(static_cast<int>(std::floor(o.cx - 0.5)), o.left, o.right - 1);
  o.mid_v = std::clamp(static_cast<int>(std::floor(o.cy - 0.5)), o.top, o.bottom - 1);
  o.w = o.right - o.left, o.h = o.bottom - o.top;
  o.w2 = square(o.w), o.h2 = square(o.h), o.margin = (o.w2 * o.h2) >> 40;
  return o;
}

PackedRect rgn_round_band(PackedRect r, int ovalWidth, int ovalHeight) {
  if (rect_empty(r)) return 0;
  int a = std::min(rect_right(r) - rect_left(r), ovalWidth), b = std::min(rect_bottom(r) - rect_top(r), ovalHeight);
  if (a < 2 || b < 2) return r;
  return rect_make(rect_top(r) + (b >> 1), rect_left(r), rect_bottom(r) - (b >> 1), rect_right(r));
}

RoundShape rgn_round_rows(PackedRect r, int ovalWidth, int ovalHeight) {
  RoundShape o{};
  o.top = rect_top(r), o.left = rect_left(r), o.bottom = rect_bottom(r), o.right = rect_right(r);
  if (rect_empty(r)) {
    o.bottom = o.top, o.right = o.left;
    return o;
  }
  // Rows ct .. cb - 1 and columns cl .. cr - 1 are whole: all of them when the corners cut nothing.
  o.ct = o.top, o.cb = o.bottom, o.cl = o.left, o.cr = o.right;
  int a = std::min(o.right - o.left, ovalWidth), b = std::min(o.bottom - o.top, ovalHeight);
  if (a < 2 || b < 2) return o;
  o.ct = o.top + (b >> 1), o.cb = o.bottom - (b >> 1), o.cl = o.left + (a >> 1), o.cr = o.right - (a >> 1);
  o.rx = a / 2.0, o.ry = b / 2.0;
  o.w = a, o.h = b;
  o.w2 = square(a), o.h2 = square(b), o.margin = (o.w2 * o.h2) >> 40;
  return o;
}

// The first position in [lo, hi] where in() holds, given that it is false before it and true from it
// on; hi + 1 when none. From the hint (the answer on the line before) when that is still right or one
// off, else from the estimate.
template <typename In, typename Estimate>
static int first_inside(int lo, int hi, int hint, In in, Estimate estimate) {
  if (lo > hi) return lo;
  if (hint >= lo && hint <= hi) {
    if (in(hint)) {
      if (hint == lo || !in(hint - 1)) return hint;
      if (hint - 1 == lo || !in(hint - 2)) return hint - 1;
    } else if (hint == hi || in(hint + 1)) {
      return hint + 1;
    }
  }
  return first_true_near(lo, hi, estimate(), in);
}

// Where a line across an ellipse enters it, from the ellipse's half-width on that line: an estimate.
static inline int entry_estimate(double centre, double radius, int64_t offset, int64_t size) {
  double e = static_cast<double>(offset) / static_cast<double>(size);
  double w = radius * std::sqrt(std::max(0.0, 1 - e * e));
  return static_cast<int>(std::floor(centre - w - 0.5)) + 1;
}

bool rgn_shape_span(const RoundShape* o, int v, int hint, int* a, int* b) {
  if (v < o->top || v >= o->bottom) return false;
  if (!o->oval && v >= o->ct && v < o->cb) {
    *a = o->left, *b = o->right;
    return true;
  }
  const int64_t y = offset_y(o, v);
  const uint64_t p = o->w2 * (o->h2 - square(y));
  auto in = [&](int h) {
    int inside = exact_inside(p, square(offset_x(o, h)) * o->h2, o->margin);
    return inside >= 0 ? inside == 1 : rule(o, h, v);
  };
  auto estimate = [&] { return entry_estimate(o->oval ? o->cx : o->left + o->rx, o->rx, y, o->h); };
  // Symmetric about the centre column: the run ends where its mirror image starts.
  if (o->oval) {
    int lo = first_inside(o->left, o->mid, hint, in, estimate);
    if (lo > o->mid && !(o->mid + 1 < o->right && in(o->mid + 1))) return false;
    *a = std::min(lo, o->mid + 1);
  } else {  // the inside of the left corner, then the whole middle columns
    *a = first_inside(o->left, o->cl - 1, hint, in, estimate);
  }
  *b = o->left + o->right - *a;
  return *a < *b;
}

bool rgn_shape_column(const RoundShape* o, int h, int hint, int* a, int* b) {
  if (h < o->left || h >= o->right) return false;
  if (!o->oval && h >= o->cl && h < o->cr) {
    *a = o->top, *b = o->bottom;
    return true;
  }
  const int64_t x = offset_x(o, h);
  const uint64_t p = o->h2 * (o->w2 - square(x));
  auto in = [&](int v) {
    int inside = exact_inside(p, square(offset_y(o, v)) * o->w2, o->margin);
    return inside >= 0 ? inside == 1 : rule(o, h, v);
  };
  auto estimate = [&] { return entry_estimate(o->oval ? o->cy : o->top + o->ry, o->ry, x, o->w); };
  if (o->oval) {
    int lo = first_inside(o->top, o->mid_v, hint, in, estimate);
    if (lo > o->mid_v && !(o->mid_v + 1 < o->bottom && in(o->mid_v + 1))) return false;
    *a = std::min(lo, o->mid_v + 1);
  } else {
    *a = first_inside(o->top, o->ct - 1, hint, in, estimate);
  }
  *b = o->top + o->bottom - *a;
  return *a < *b;
}

PackedRect rgn_shape_box(const RoundShape* o) {
  if (o->top >= o->bottom) return 0;
  // A row with a pixel has one in the middle column (a rounded rectangle's first whole column, or the
  // corner column next to its middle), and a column with a pixel one in the middle row: that column's
  // run is the shape's rows, that row's run its columns.
  int h = o->oval ? o->mid : o->cl < o->cr ? o->cl : o->cl - 1;
  int v = o->oval ? o->mid_v : o->ct < o->cb ? o->ct : o->ct - 1;
  int top, bottom, left, right;
  if (!rgn_shape_column(o, h, INT_MIN, &top, &bottom) || !rgn_shape_span(o, v, INT_MIN, &left, &right)) return 0;
  return rect_make(top, left, bottom, right);
}

bool rgn_round_is_oval(PackedRect r) {
  RoundShape o = rgn_oval_rows(r);
  // An empty r gives neither any pixel; one a pixel wide or high gives both all of r (corners under two
  // pixels cut nothing, and such an oval's rule takes in its whole rows or columns).
  if (o.w < 2 || o.h < 2) return true;
  RoundShape c = rgn_round_rows(r, o.w, o.h);
  // Both have the same offsets from the same centre and the same squares, so the integer test decides
  // every pixel alike; it leaves to the rules only pixels within the margin of a tie, none when the
  // margin is 0 (no pixel centre lies on the ellipse itself). Such a pixel is at the end of its row's
  // run, just inside or just outside it, and never on a middle row or column: the rows above the
  // middle, mirrored down and across, are all there is to compare.
  if (o.margin == 0) return true;
  // Such a pixel has its X^2 H^2 within the margin of p = W^2 (H^2 - Y^2), and the margin is under
  // H^2 / 256: with W^2 Y^2 = k H^2 + rem, p - X^2 H^2 is (W^2 - k - X^2) H^2 - rem, so rem lies within
  // the margin of 0 or of H^2. rem follows the rows by sums (Y grows by 2, W^2 Y^2 by W^2 (4Y + 4), that
  // by 8 W^2), and only the rows it lets through are looked at.
  const uint64_t h2 = o.h2;
  const int64_t y0 = offset_y(&o, o.top);
  uint64_t rem = o.w2 * square(y0) % h2;
  int64_t grow = static_cast<int64_t>(o.w2) * (4 * y0 + 4) % static_cast<int64_t>(h2);
  uint64_t step = static_cast<uint64_t>(grow < 0 ? grow + static_cast<int64_t>(h2) : grow);
  const uint64_t accel = 8 * o.w2 % h2;
  for (int v = o.top; v <= o.mid_v; v++) {
    if (rem <= o.margin || rem >= h2 - o.margin) {
      int a, b;
      if (!rgn_shape_span(&o, v, INT_MIN, &a, &b)) a = o.mid + 1;
      const uint64_t p = o.w2 * (o.h2 - square(offset_y(&o, v)));
      for (int h : {a - 1, a})
        if (h >= o.left && h <= o.mid && exact_inside(p, square(offset_x(&o, h)) * o.h2, o.margin) < 0 &&
            oval_rule(&o, h, v) != corner_rule(&c, h, v))
          return false;
    }
    rem += step;
    if (rem >= h2) rem -= h2;
    step += accel;
    if (step >= h2) step -= h2;
  }
  return true;
}

// The changes of the run over the upper rows top .. split - 1, where runs only widen going down. Where
// they widen by more than a pixel a row, row after row is worked out; once a row keeps its run, the
// next change is where the column left of the run starts, found from that column, so that a tall
// shape costs its width rather than its height.
static void upper_changes(const RoundShape* o, int split, std::vector<RunChange>* out) {
  auto run_at = [&](int v, int hint) {
    int a, b;
    return rgn_shape_span(o, v, hint, &a, &b) ? a : RGN_NO_RUN;
  };
  int v = o->top, a = run_at(v, INT_MIN), moved = 0, entry_moved = 0;
  out->push_back({v, a});
  bool by_rows = true;
  while (v + 1 < split) {
    if (by_rows || a == RGN_NO_RUN) {
      int n = run_at(v + 1, a == RGN_NO_RUN ? INT_MIN : a + moved);
      v++;
      if (n == a) {
        by_rows = a == RGN_NO_RUN;
        continue;
      }
      moved = a == RGN_NO_RUN || n == RGN_NO_RUN ? 0 : n - a;
      out->push_back({v, n});
      a = n;
    } else {
      // Column a - 1 is outside on row v and, once it enters, stays inside down to split.
      int top, bottom;
      if (a - 1 < o->left || !rgn_shape_column(o, a - 1, v + 1 + entry_moved, &top, &bottom) || top >= split)
        break;
      entry_moved = top - v;
      int n = run_at(top, a - 1);
      out->push_back({top, n});
      v = top, a = n;
    }
  }
}

void rgn_shape_changes(const RoundShape* o, std::vector<RunChange>* out) {
  out->clear();
  if (o->top >= o->bottom) return;
  // Upper rows top .. split - 1, whole rows split .. lower - 1 (a rounded rectangle's middle), and
  // lower rows lower .. bottom - 1, each the mirror image of an upper one (top + bottom - 1 - v).
  const int split = o->oval ? o->mid_v + 1 : o->ct, lower = o->oval ? o->mid_v + 1 : o->cb;
  if (split > o->top) upper_changes(o, split, out);
  const size_t upper = out->size();
  if (lower > split) out->push_back({split, o->left});
  if (lower < o->bottom) {
    const int mirror = o->top + o->bottom - 1 - lower;
    size_t k = upper;
    while (k > 0 && (*out)[k - 1].row > mirror) k--;
    out->push_back({lower, (*out)[k - 1].a});
    for (size_t j = k - 1; j > 0; j--) out->push_back({o->top + o->bottom - (*out)[j].row, (*out)[j - 1].a});
  }
  out->push_back({o->bottom, RGN_NO_RUN});
}

void xor_oval(RegionMask* m, PackedRect r) {
  RoundShape o = rgn_oval_rows(r);
  for (int v = o.top, a = INT_MIN, b; v < o.bottom; v++)
    if (rgn_shape_span(&o, v, a, &a, &b)) mask_toggle_span(m, v, a, b);
    else a = INT_MIN;
}

void xor_round(RegionMask* m, PackedRect r, int ovalWidth, int ovalHeight) {
  RoundShape o = rgn_round_rows(r, ovalWidth, ovalHeight);
  for (int v = o.top, a = INT_MIN, b; v < o.bottom; v++)
    if (rgn_shape_span(&o, v, a, &a, &b)) mask_toggle_span(m, v, a, b);
    else a = INT_MIN;
}

void rgn_from_oval(uint32_t rgn, PackedRect r) {
  if (!mask_fits(r)) return rgn_set_rect(rgn, r);
  RegionMask m;
  if (mask_init(&m, r)) {
    xor_oval(&m, r);
    from_mask(rgn, &m);
  }
  mask_free(&m);
}

void rgn_from_round(uint32_t rgn, PackedRect r, int ovalWidth, int ovalHeight) {
  if (!mask_fits(r)) return rgn_set_rect(rgn, r);
  RegionMask m;
  if (mask_init(&m, r)) {
    xor_round(&m, r, ovalWidth, ovalHeight);
    from_mask(rgn, &m);
  }
  mask_free(&m);
}
