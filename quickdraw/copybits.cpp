// CopyBits: copies a rectangle of one bitmap into a rectangle of another, scaled by nearest-lower
// sampling, through the transfer mode, the port's regions when the destination is the port's own
// bitmap, and an optional mask region. dc_bits builds the context of a bare BitMap.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "core/host_tick.h"
#include "core/log.h"
#include "core/memory.h"
#include "quickdraw/pixel_writer.h"
#include "quickdraw/qd_globals.h"
#include "quickdraw/qd_services.h"
#include "quickdraw/text_drawing.h"

namespace {

// A sample buffer larger than this is treated as an allocation failure: nothing is drawn. One bit per
// visible destination pixel; a destination that needs more than twice the whole emulated memory
// (16 MB) in bits can only be a bitmap whose bounds wrap around memory.
constexpr uint64_t MAX_SAMPLE_BYTES = uint64_t{32} << 20;

int width_of(PackedRect r) { return rect_right(r) - rect_left(r); }
int height_of(PackedRect r) { return rect_bottom(r) - rect_top(r); }

int src_pixel(const DrawContext* s, int h, int v) {
  PackedRect b = s->bounds;
  if (h < rect_left(b) || h >= rect_right(b) || v < rect_top(b) || v >= rect_bottom(b)) return 0;
  int x = h - rect_left(b);
  uint32_t a = s->base + static_cast<uint32_t>(v - rect_top(b)) * s->rowBytes + (x >> 3);
  return (rb(a) >> (7 - (x & 7))) & 1;
}

// Eight source pixels h .. h + 7 of row v, bit 7 for h, when all of them lie inside the bounds.
uint32_t src_byte(const DrawContext* s, int h, int v) {
  int x = h - rect_left(s->bounds);
  uint32_t a = s->base + static_cast<uint32_t>(v - rect_top(s->bounds)) * s->rowBytes + (x >> 3);
  return ((((rb(a) << 8) | rb(a + 1)) << (x & 7)) >> 8) & 0xFF;
}

int writer_mode(int mode) {
  if ((mode & 0x38) == 0x20) return (mode & 0x3F) == 0x24 ? MODE_SRC_OR : MODE_SRC_COPY;
  return mode & 7;
}

bool is_ports_bitmap(uint32_t port, uint32_t dstBits) {
  if (!port) return false;
  if (dstBits == port + PORT_BITS) return true;
  return (rl(dstBits) & ADDR_MASK) == (rl(port + PORT_BITS) & ADDR_MASK) &&
         rw(dstBits + 6) == rw(port + PORT_BITS_BOUNDS) && rw(dstBits + 8) == rw(port + PORT_BITS_BOUNDS + 2);
}

void dest_context(DrawContext* d, uint32_t port, uint32_t dstBits) {
  if (is_ports_bitmap(port, dstBits)) {
    dc_port(d, port);
    d->base = rl(dstBits) & ADDR_MASK;
    d->rowBytes = rw(dstBits + 4) & 0x3FFF;
    d->bounds = argrect(dstBits + 6);
    d->clip = rect_sect(rect_sect(d->bounds, d->vis.bbox), d->clipView.bbox);
    d->isScreen = dc_is_screen_base(d->base);
  } else {
    dc_bits(d, dstBits);
  }
  if (port) {
    d->fgBlack = rl(port + PORT_FG_COLOR) != WHITE_COLOR;
    d->bkBlack = rl(port + PORT_BK_COLOR) != WHITE_COLOR;
  }
}

// The reference: the whole source rectangle sampled one byte per pixel, then every visible
// destination pixel through the pixel writer.
void copy_reference(const DrawContext* s, const DrawContext* d, PackedRect sr, PackedRect dr, int wmode) {
  int sw = width_of(sr), sh = height_of(sr), dw = width_of(dr), dh = height_of(dr);
  std::vector<uint8_t> buf;
  try {
    buf.resize(static_cast<size_t>(sw) * static_cast<size_t>(sh));
  } catch (const std::bad_alloc&) {
    return;
  }
  for (int r = 0; r < sh; ++r)
    for (int c = 0; c < sw; ++c) buf[static_cast<size_t>(r) * sw + c] = static_cast<uint8_t>(src_pixel(s, rect_left(sr) + c, rect_top(sr) + r));
  PackedRect c = d->clip;
  for (int v = std::max(rect_top(dr), rect_top(c)); v < std::min(rect_bottom(dr), rect_bottom(c)); ++v)
    for (int h = std::max(rect_left(dr), rect_left(c)); h < std::min(rect_right(dr), rect_right(c)); ++h) {
      int64_t sy = static_cast<int64_t>(v - rect_top(dr)) * sh / dh;
      int64_t sx = static_cast<int64_t>(h - rect_left(dr)) * sw / dw;
      dc_apply(d, h, v, buf[static_cast<size_t>(sy) * sw + static_cast<size_t>(sx)], wmode);
    }
}

// Samples of the visible destination pixels, one bit each, laid out so that bit 7 of byte 0 of a row
// stands for the pixel at a byte boundary of the destination bitmap: each row copies byte for byte.
struct Samples {
  int v0, v1, h0, h1;  // the visible destination box
  int lead;            // bits before h0 in the first byte of a row
  size_t rowBytes;
  uint8_t* data;
};

bool sample(Samples* out, const DrawContext* s, const DrawContext* d, PackedRect sr, PackedRect dr) {
  int sw = width_of(sr), sh = height_of(sr), dw = width_of(dr), dh = height_of(dr);
  int vw = out->h1 - out->h0, vh = out->v1 - out->v0;
  out->lead = (out->h0 - rect_left(d->bounds)) & 7;
  out->rowBytes = static_cast<size_t>((out->lead + vw + 7) >> 3) + 1;
  uint64_t bytes = static_cast<uint64_t>(out->rowBytes) * static_cast<uint64_t>(vh);
  if (bytes > MAX_SAMPLE_BYTES) return false;
  out->data = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(bytes), 1));
  if (!out->data) return false;
  std::vector<int> col;  // source column of each visible destination column, when scaled
  bool unscaled = sw == dw;
  if (!unscaled) {
    col.resize(static_cast<size_t>(vw));
    for (int j = 0; j < vw; ++j) col[j] = rect_left(sr) + static_cast<int>(static_cast<int64_t>(out->h0 + j - rect_left(dr)) * sw / dw);
  }
  PackedRect sb = s->bounds;
  for (int i = 0; i < vh; ++i) {
    int v = out->v0 + i;
    int sv = rect_top(sr) + static_cast<int>(static_cast<int64_t>(v - rect_top(dr)) * sh / dh);
    uint8_t* row = out->data + static_cast<size_t>(i) * out->rowBytes;
    if (sv < rect_top(sb) || sv >= rect_bottom(sb)) continue;  // outside the source: white
    int j = 0;
    if (unscaled) {
      int sh0 = rect_left(sr) + (out->h0 - rect_left(dr));
      // Whole bytes of the row where all eight source pixels lie inside the bounds.
      while (j < vw) {
        int bit = out->lead + j;
        int h = sh0 + j;
        if ((bit & 7) == 0 && j + 8 <= vw && h >= rect_left(sb) && h + 8 <= rect_right(sb)) {
          row[bit >> 3] = static_cast<uint8_t>(src_byte(s, h, sv));
          j += 8;
          continue;
        }
        if (src_pixel(s, h, sv)) row[bit >> 3] |= static_cast<uint8_t>(0x80 >> (bit & 7));
        ++j;
      }
    } else {
      for (; j < vw; ++j)
        if (src_pixel(s, col[j], sv)) {
          int bit = out->lead + j;
          row[bit >> 3] |= static_cast<uint8_t>(0x80 >> (bit & 7));
        }
    }
  }
  return true;
}

// Rows written a byte at a time: the destination's regions are rectangles and there is no mask, so
// the clip rectangle alone decides, and each byte gets the writer's result for its eight pixels.
void write_bytes(const Samples* sm, const DrawContext* d, int wmode) {
  int m = wmode & 7;
  uint32_t fg = d->fgBlack ? 0xFF : 0, bk = d->bkBlack ? 0xFF : 0;
  int bl = rect_left(d->bounds), bt = rect_top(d->bounds);
  int x0 = sm->h0 - bl, x1 = sm->h1 - bl;
  int k0 = x0 >> 3, k1 = (x1 - 1) >> 3;
  bool changed = false;
  for (int v = sm->v0; v < sm->v1; ++v) {
    const uint8_t* src = sm->data + static_cast<size_t>(v - sm->v0) * sm->rowBytes;
    uint32_t row = d->base + static_cast<uint32_t>(v - bt) * d->rowBytes;
    for (int k = k0; k <= k1; ++k) {
      uint32_t mask = 0xFF;
      if (k == k0) mask &= 0xFFu >> (x0 & 7);
      if (k == k1) mask &= (0xFFu << (7 - ((x1 - 1) & 7))) & 0xFF;
      uint32_t s = src[k - k0];
      if (m >= 4) s = ~s & 0xFF;
      uint32_t addr = (row + static_cast<uint32_t>(k)) & ADDR_MASK;
      uint32_t old = g_ram[addr], now;
      switch (m & 3) {
        case 0: now = (s & fg) | (~s & bk); break;
        case 1: now = old | s; break;
        case 2: now = old ^ s; break;
        default: now = old & ~s; break;
      }
      now = ((old & ~mask) | (now & mask)) & 0xFF;
      if (now != old) g_ram[addr] = static_cast<uint8_t>(now), changed = true;
    }
  }
  if (changed && d->isScreen) hle_dirty();
}

void write_pixels(const Samples* sm, const DrawContext* d, int wmode) {
  for (int v = sm->v0; v < sm->v1; ++v) {
    const uint8_t* src = sm->data + static_cast<size_t>(v - sm->v0) * sm->rowBytes;
    for (int h = sm->h0; h < sm->h1; ++h) {
      int bit = sm->lead + (h - sm->h0);
      dc_apply(d, h, v, (src[bit >> 3] >> (7 - (bit & 7))) & 1, wmode);
    }
  }
}

void log_copy(uint32_t port, const DrawContext* s, const DrawContext* d, PackedRect sr, PackedRect dr, int mode) {
  PackedRect sb = s->bounds, db = d->bounds, c = d->clip;
  logf_("[cb] port=%06X src=%06X(%d,%d,%d,%d) dst=%06X(%d,%d,%d,%d) sr=(%d,%d,%d,%d) dr=(%d,%d,%d,%d) "
        "clip=(%d,%d,%d,%d)%s mode=%d fg=%d bk=%d\n",
        port & ADDR_MASK, s->base, rect_top(sb), rect_left(sb), rect_bottom(sb), rect_right(sb), d->base, rect_top(db),
        rect_left(db), rect_bottom(db), rect_right(db), rect_top(sr), rect_left(sr), rect_bottom(sr), rect_right(sr),
        rect_top(dr), rect_left(dr), rect_bottom(dr), rect_right(dr), rect_top(c), rect_left(c), rect_bottom(c),
        rect_right(c), d->regionsAreRects ? "" : " complex", mode, d->fgBlack, d->bkBlack);
}

}  // namespace

void dc_bits(DrawContext* out, uint32_t bitMap) {
  *out = DrawContext{};
  out->base = rl(bitMap) & ADDR_MASK;
  out->rowBytes = rw(bitMap + 4) & 0x3FFF;
  out->bounds = argrect(bitMap + 6);
  out->clip = out->bounds;
  out->regionsAreRects = 1;
  out->isScreen = dc_is_screen_base(out->base);
  out->fgBlack = 1;
  out->bkBlack = 0;
}

void qd_copybits(uint32_t srcBits, uint32_t dstBits, PackedRect srcRect, PackedRect dstRect, int mode,
                 uint32_t maskRgn) {
  uint32_t port = qd_port();
  if (rect_empty(srcRect) || rect_empty(dstRect)) return;
  DrawContext s, d;
  dc_bits(&s, srcBits);
  dest_context(&d, port, dstBits);
  if (std::getenv("VDR_CBLOG")) log_copy(port, &s, &d, srcRect, dstRect, mode);
  if (maskRgn) {
    rgn_view(&d.mask, maskRgn);
    d.hasMask = 1;
  }
  int wmode = writer_mode(mode);
  if (g_draw_reference_only) {
    copy_reference(&s, &d, srcRect, dstRect, wmode);
    return;
  }
  // Only the source pixels that land on visible destination pixels are sampled, all of them before
  // anything is written, so overlapping rectangles of one bitmap copy as if through a separate buffer.
  PackedRect c = d.clip;
  Samples sm{};
  sm.v0 = std::max(rect_top(dstRect), rect_top(c));
  sm.v1 = std::min(rect_bottom(dstRect), rect_bottom(c));
  sm.h0 = std::max(rect_left(dstRect), rect_left(c));
  sm.h1 = std::min(rect_right(dstRect), rect_right(c));
  if (sm.v0 >= sm.v1 || sm.h0 >= sm.h1) return;
  if (!sample(&sm, &s, &d, srcRect, dstRect)) return;
  if (d.regionsAreRects && !d.hasMask)
    write_bytes(&sm, &d, wmode);
  else
    write_pixels(&sm, &d, wmode);
  std::free(sm.data);
}
