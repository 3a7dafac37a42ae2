// The drawing context and the one-bit pixel writer. Every pixel QuickDraw and the managers draw is
// written by dc_apply (or by dc_span, which gives the same pixels a row at a time).
#pragma once

#include <cstddef>
#include <cstdint>

#include "quickdraw/rects.h"
#include "quickdraw/regions.h"

// GrafPort field offsets (108 bytes, big-endian).
enum : uint32_t {
  PORT_DEVICE = 0,
  PORT_BITS = 2,         // BitMap: baseAddr 2, rowBytes 6, bounds 8
  PORT_BITS_BOUNDS = 8,
  PORT_RECT = 16,
  PORT_VIS_RGN = 24,
  PORT_CLIP_RGN = 28,
  PORT_BK_PAT = 32,
  PORT_FILL_PAT = 40,
  PORT_PN_LOC = 48,      // v at 48, h at 50
  PORT_PN_SIZE = 52,     // v (height) at 52, h (width) at 54
  PORT_PN_MODE = 56,
  PORT_PN_PAT = 58,
  PORT_PN_VIS = 66,
  PORT_TX_FONT = 68,
  PORT_TX_FACE = 70,
  PORT_TX_MODE = 72,
  PORT_TX_SIZE = 74,
  PORT_SP_EXTRA = 76,
  PORT_FG_COLOR = 80,
  PORT_BK_COLOR = 84,
  PORT_SIZE = 108,
};

constexpr uint32_t WHITE_COLOR = 30;  // the only colour that draws white; every other one is black

// Transfer modes as the Macintosh numbers them; the writer looks at mode & 7 only.
enum : int {
  MODE_SRC_COPY = 0, MODE_SRC_OR = 1, MODE_SRC_XOR = 2, MODE_SRC_BIC = 3,
  MODE_NOT_SRC_COPY = 4, MODE_NOT_SRC_OR = 5, MODE_NOT_SRC_XOR = 6, MODE_NOT_SRC_BIC = 7,
  MODE_PAT_COPY = 8, MODE_PAT_OR = 9, MODE_PAT_XOR = 10, MODE_PAT_BIC = 11,
  MODE_NOT_PAT_COPY = 12, MODE_NOT_PAT_OR = 13, MODE_NOT_PAT_XOR = 14, MODE_NOT_PAT_BIC = 15,
};

// An 8 x 8 tile, byte i being row i with bit 7 leftmost, aligned to the bounds of the bitmap drawn into.
extern const uint8_t PAT_BLACK[8];
extern const uint8_t PAT_WHITE[8];
extern const uint8_t PAT_GRAY[8];

struct DrawContext {
  uint32_t base;       // portBits.baseAddr & $FFFFFF
  uint32_t rowBytes;   // portBits.rowBytes & $3FFF
  PackedRect bounds;   // portBits.bounds
  PackedRect clip;     // no pixel outside it is written; 0 when empty
  RegionView vis;      // the port's visRgn
  RegionView clipView; // the port's clipRgn
  RegionView mask;     // a CopyBits mask region (when hasMask)
  uint32_t regionsAreRects;  // 1 when vis and clipView are both rectangular: no region tests
  uint32_t isScreen;   // base lies in the 256 KB from $F00000: changes mark the screen dirty
  uint32_t hasMask;
  uint32_t fgBlack;    // fgColor is not whiteColor
  uint32_t bkBlack;    // bkColor is not whiteColor
};

// The context of a port: its bitmap, clip = bounds ∩ visRgn box ∩ clipRgn box, views of both regions.
void dc_port(DrawContext* out, uint32_t port);
// A context for a bare BitMap (clip = bounds, no regions, black on white); built with CopyBits.
void dc_bits(DrawContext* out, uint32_t bitMap);
inline uint32_t dc_is_screen_base(uint32_t base) { return ((base >> 16) & 0xFC) == 0xF0; }

// How many times the writer has marked the screen changed (hle_dirty); tests watch it.
extern uint32_t g_screen_marks;

// Writes one pixel: clip rectangle, regions and mask, then the transfer mode; a byte is stored, and
// the screen marked dirty, only when it changes.
void dc_apply(const DrawContext* dc, int h, int v, int src, int mode);

// The pattern bit of pixel (h, v), aligned to the bitmap's bounds.
inline int pat_bit(const DrawContext* dc, const uint8_t* pat, int h, int v) {
  int row = (v - rect_top(dc->bounds)) & 7, col = (h - rect_left(dc->bounds)) & 7;
  return (pat[row] >> (7 - col)) & 1;
}

// Pixels h0 .. h1 - 1 of row v through the writer with the pattern's bits (whole bytes at a time;
// the same pixels as dc_apply on each).
void dc_span(const DrawContext* dc, int v, int h0, int h1, const uint8_t* pat, int mode);
// Pixels h0 .. h1 - 1 of row v with source bits taken from a row of bits: pixel h gets bit
// srcBit + (h - h0) of src (most significant bit first; bits outside the srcBytes bytes read as 0).
void dc_span_bits(const DrawContext* dc, int v, int h0, int h1, const uint8_t* src, size_t srcBytes, int64_t srcBit,
                  int mode);
// Every pixel of r inside the clip rectangle, with the pattern's bits.
void dc_fill(const DrawContext* dc, PackedRect r, const uint8_t* pat, int mode);

void pen_pat(uint32_t port, uint8_t out[8]);      // the port's pnPat
void pat_of(uint32_t addr, uint8_t out[8]);       // the 8 bytes stored at addr
