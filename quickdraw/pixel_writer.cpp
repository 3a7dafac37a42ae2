/*
 * Turns a port in the game's memory into a DrawContext and draws one-bit pixels through it into
 * g_ram. dc_port fills the context, and the drawing calls take bitmap layout, clipping and colours
 * from there. dc_fill cuts a rectangle into rows for dc_span; dc_span and dc_span_bits clip their
 * row, then pass it to span_write, which works in whole bytes, or to dc_apply pixel by pixel. The
 * two writers must agree on clipping and transfer modes, so a change to one needs its match in the
 * other.
 */
#include "quickdraw/pixel_writer.h"

#include <algorithm>

#include "core/host_tick.h"
#include "core/memory.h"

const uint8_t PAT_BLACK[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const uint8_t PAT_WHITE[8] = {0, 0, 0, 0, 0, 0, 0, 0};
const uint8_t PAT_GRAY[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};

uint32_t g_screen_marks = 0;

static void mark_screen() {
  g_screen_marks++;
  hle_dirty();
}

// Clearing *out first leaves hasMask 0, so a port's context has no mask until a caller sets one.
void dc_port(DrawContext* out, uint32_t port) {
  *out = DrawContext{};
  out->base = rl(port + PORT_BITS) & ADDR_MASK;
  out->rowBytes = rw(port + PORT_BITS + 4) & 0x3FFF;
  out->bounds = argrect(port + PORT_BITS_BOUNDS);
  out->isScreen = dc_is_screen_base(out->base);
  rgn_view(&out->vis, rl(port + PORT_VIS_RGN));
  rgn_view(&out->clipView, rl(port + PORT_CLIP_RGN));
  // A nil or empty region gives an empty intersection: such a port draws nothing.
  out->clip = rect_sect(rect_sect(out->bounds, out->vis.bbox), out->clipView.bbox);
  // When both regions are rectangles, the clip above is already their exact intersection, and the
  // writers can skip the region tests.
  out->regionsAreRects = out->vis.isRect && out->clipView.isRect;
  out->fgBlack = rl(port + PORT_FG_COLOR) != WHITE_COLOR;
  out->bkBlack = rl(port + PORT_BK_COLOR) != WHITE_COLOR;
}

static bool view_has(const RegionView* r, int h, int v) {
  int top = rect_top(r->bbox), left = rect_left(r->bbox);
  if (v < top || v >= rect_bottom(r->bbox) || h < left || h >= rect_right(r->bbox)) return false;
  if (r->isRect) return true;
  // Mask rows start at the box's top, and bit 7 of a row's first byte is the box's left edge: 10
  // pixels in is byte 1, bit 5.
  uint32_t a = r->maskAddr + static_cast<uint32_t>(v - top) * r->maskRowBytes + ((h - left) >> 3);
  return (rb(a) >> (7 - ((h - left) & 7))) & 1;
}

void dc_apply(const DrawContext* dc, int h, int v, int src, int mode) {
  PackedRect c = dc->clip;
  if (h < rect_left(c) || h >= rect_right(c) || v < rect_top(c) || v >= rect_bottom(c)) return;
  if (!dc->regionsAreRects && (!view_has(&dc->vis, h, v) || !view_has(&dc->clipView, h, v))) return;
  if (dc->hasMask && !view_has(&dc->mask, h, v)) return;
  int x = h - rect_left(dc->bounds);
  // For x = 10 this is byte 1, bit 0x20. The division truncates toward zero where span_write's
  // shift rounds down, so the two would pick different bytes for negative x.
  uint32_t addr = (dc->base + static_cast<uint32_t>(v - rect_top(dc->bounds)) * dc->rowBytes + x / 8) & ADDR_MASK;
  uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
  int m = mode & 7;
  // Modes 4 to 7 repeat 0 to 3 with the source inverted: 12 & 7 = 4 copies the inverse, 10 & 7 = 2
  // is a plain XOR.
  int s = m < 4 ? (src != 0) : (src == 0);
  uint8_t old = g_ram[addr], now = old;
  switch (m & 3) {
    case 0: now = (s ? dc->fgBlack : dc->bkBlack) ? (old | bit) : (old & ~bit); break;
    case 1: if (s) now = old | bit; break;
    case 2: if (s) now = old ^ bit; break;
    case 3: if (s) now = old & ~bit; break;
  }
  if (now == old) return;
  g_ram[addr] = now;
  if (dc->isScreen) mark_screen();
}

// The region's membership of the eight pixels hstart .. hstart + 7 of row v, bit 7 for hstart.
static uint32_t view_byte(const RegionView* r, int v, int hstart) {
  int top = rect_top(r->bbox), left = rect_left(r->bbox), right = rect_right(r->bbox);
  if (v < top || v >= rect_bottom(r->bbox)) return 0;
  // A box spanning pixels 10 to 12, seen from hstart 8, gives lo = 2 and hi = 5, so valid is 0x3F
  // & 0xF8 = 0x38.
  int lo = std::max(0, left - hstart), hi = std::min(8, right - hstart);
  if (lo >= hi) return 0;
  uint32_t valid = (0xFFu >> lo) & (0xFFu << (8 - hi)) & 0xFF;
  if (r->isRect) return valid;
  int c = hstart - left;
  int k = c >> 3, s = c & 7;  // floor division: c may be negative
  uint32_t row = r->maskAddr + static_cast<uint32_t>(v - top) * r->maskRowBytes;
  int rbytes = static_cast<int>(r->maskRowBytes);
  uint32_t b0 = (k >= 0 && k < rbytes) ? rb(row + k) : 0;
  uint32_t b1 = (k + 1 >= 0 && k + 1 < rbytes) ? rb(row + k + 1) : 0;
  // Two neighbouring mask bytes are joined because hstart need not fall on a mask byte. With c =
  // -2, k is -1 and s is 6: b0 reads as 0 and b1 ends up shifted right by 2, putting the box's
  // left pixel on bit 5.
  return ((((b0 << 8) | b1) << s) >> 8) & valid;
}

// The whole-byte writer behind dc_span and dc_span_bits: pixels h0 .. h1 - 1 of row v, the source
// bits of destination byte k given by source(k) (bit 7 for the byte's first pixel).
template <typename Source>
static void span_write(const DrawContext* dc, int v, int h0, int h1, int mode, Source source) {
  int bl = rect_left(dc->bounds), bt = rect_top(dc->bounds);
  int m = mode & 7;
  uint32_t fg = dc->fgBlack ? 0xFF : 0, bk = dc->bkBlack ? 0xFF : 0;
  int x0 = h0 - bl, x1 = h1 - bl;
  int k0 = x0 >> 3, k1 = (x1 - 1) >> 3;
  uint32_t row = dc->base + static_cast<uint32_t>(v - bt) * dc->rowBytes;
  bool changed = false;
  for (int k = k0; k <= k1; k++) {
    uint32_t mask = 0xFF;
    // The end bytes are trimmed to the span: x0 = 3 and x1 = 13 give 0x1F for byte 0 and 0xF8 for
    // byte 1. A span inside one byte gets both cuts.
    if (k == k0) mask &= 0xFFu >> (x0 & 7);
    if (k == k1) mask &= (0xFFu << (7 - ((x1 - 1) & 7))) & 0xFF;
    if (!dc->regionsAreRects || dc->hasMask) {
      int hs = bl + k * 8;
      if (!dc->regionsAreRects) mask &= view_byte(&dc->vis, v, hs) & view_byte(&dc->clipView, v, hs);
      if (dc->hasMask) mask &= view_byte(&dc->mask, v, hs);
      if (!mask) continue;
    }
    uint32_t s = source(k) & 0xFF;
    if (m >= 4) s = ~s & 0xFF;
    uint32_t addr = (row + k) & ADDR_MASK;
    uint32_t old = g_ram[addr], now;
    switch (m & 3) {
      case 0: now = (s & fg) | (~s & bk); break;
      case 1: now = old | s; break;
      case 2: now = old ^ s; break;
      default: now = old & ~s; break;
    }
    // The operation ran on all eight bits; pixels outside the mask get their old value back here.
    now = (old & ~mask) | (now & mask);
    if (now != old) {
      g_ram[addr] = static_cast<uint8_t>(now);
      changed = true;
    }
  }
  // One mark covers the whole row, while dc_apply marks once per changed screen pixel.
  if (changed && dc->isScreen) mark_screen();
}

// Clips the span to the clip rectangle; false when nothing is left. A clip reaching left of the
// bounds has no byte layout (only the per-pixel rule defines it): *perPixel is set then.
static bool clip_span(const DrawContext* dc, int v, int* h0, int* h1, bool* perPixel) {
  PackedRect c = dc->clip;
  // Returns with *perPixel unset, so callers must test the result before reading it.
  if (v < rect_top(c) || v >= rect_bottom(c)) return false;
  *h0 = std::max(*h0, rect_left(c));
  *h1 = std::min(*h1, rect_right(c));
  *perPixel = *h0 - rect_left(dc->bounds) < 0;
  return *h0 < *h1;
}

void dc_span(const DrawContext* dc, int v, int h0, int h1, const uint8_t* pat, int mode) {
  bool perPixel;
  if (!clip_span(dc, v, &h0, &h1, &perPixel)) return;
  if (perPixel) {
    for (int h = h0; h < h1; h++) dc_apply(dc, h, v, pat_bit(dc, pat, h, v), mode);
    return;
  }
  // The pattern is aligned to the bounds exactly as the bitmap's bytes are: one byte per row.
  uint32_t p = pat[(v - rect_top(dc->bounds)) & 7];
  span_write(dc, v, h0, h1, mode, [p](int) { return p; });
}

void dc_span_bits(const DrawContext* dc, int v, int h0, int h1, const uint8_t* src, size_t srcBytes, int64_t srcBit,
                  int mode) {
  // Saved before clip_span moves h0, since srcBit belongs to the unclipped start; otherwise a left
  // clip would shift the image.
  int first = h0;
  auto bit_at = [&](int h) {
    int64_t p = srcBit + (h - first);
    return (p < 0 || static_cast<size_t>(p >> 3) >= srcBytes) ? 0 : (src[p >> 3] >> (7 - (p & 7))) & 1;
  };
  bool perPixel;
  if (!clip_span(dc, v, &h0, &h1, &perPixel)) return;
  if (perPixel) {
    for (int h = h0; h < h1; h++) dc_apply(dc, h, v, bit_at(h), mode);
    return;
  }
  int bl = rect_left(dc->bounds);
  span_write(dc, v, h0, h1, mode, [&](int k) {
    int64_t p = srcBit + (bl + 8 * k - first);  // the source bit of the byte's first pixel
    int64_t i = p >> 3;                         // floor: p may be negative
    auto byte = [&](int64_t j) -> uint32_t { return (j >= 0 && static_cast<uint64_t>(j) < srcBytes) ? src[j] : 0; };
    // Joins two source bytes to realign them. With bl = 0, h0 = 3, srcBit = 0 and k = 0, p is -3:
    // byte(-1) reads as 0 and src[0] moves right by 3, so its first bit lands on pixel 3.
    return ((((byte(i) << 8) | byte(i + 1)) << (p & 7)) >> 8) & 0xFF;
  });
}

void dc_fill(const DrawContext* dc, PackedRect r, const uint8_t* pat, int mode) {
  PackedRect c = dc->clip;
  int top = std::max(rect_top(r), rect_top(c)), bottom = std::min(rect_bottom(r), rect_bottom(c));
  int left = std::max(rect_left(r), rect_left(c)), right = std::min(rect_right(r), rect_right(c));
  if (top >= bottom || left >= right) return;
  // Rows are limited to the clip beforehand, so a huge rectangle costs no more than the visible
  // rows.
  for (int v = top; v < bottom; v++) dc_span(dc, v, left, right, pat, mode);
}

void pat_of(uint32_t addr, uint8_t out[8]) {
  for (int i = 0; i < 8; i++) out[i] = static_cast<uint8_t>(rb(addr + i));
}

void pen_pat(uint32_t port, uint8_t out[8]) { pat_of(port + PORT_PN_PAT, out); }
