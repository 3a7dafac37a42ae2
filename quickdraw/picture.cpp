// PICT version 1 playback: one-byte opcodes drawn into a port through the shape, line, text, region
// and CopyBits functions, scaled from the picture's frame to the destination rectangle.
//
// Every operand is checked against the end of the picture's handle before it is read: an opcode
// whose operands, text or rows would run past it, or whose size field is negative or too small to
// move the reading position forward, ends playback. The position only ever moves forward.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/log.h"
#include "core/memory.h"
#include "core/memory_manager.h"
#include "quickdraw/pixel_writer.h"
#include "quickdraw/qd_services.h"
#include "quickdraw/region_recording.h"
#include "quickdraw/regions.h"
#include "quickdraw/shapes.h"

namespace {

// Reads the picture's bytes; every read is refused once it would pass the end.
struct Reader {
  // Both are addresses in emulated memory, and end is one past the last readable byte. Once ok
  // turns false it stays false and later reads return 0, so a caller can read a whole run of
  // operands and test ok once before using them.
  uint32_t pos, end;
  bool ok = true;
  bool has(uint32_t n) {
    // The test subtracts instead of forming pos + n, which could wrap around 32 bits for a large
    // n. Checking pos > end first keeps end - pos from going below zero.
    if (!ok || pos > end || end - pos < n) ok = false;
    return ok;
  }
  int byte() { return has(1) ? static_cast<int>(rb(pos++)) : 0; }
  int sbyte() { return static_cast<int8_t>(byte()); }
  int word() {
    if (!has(2)) return 0;
    int v = static_cast<int16_t>(rw(pos));
    pos += 2;
    return v;
  }
  uint32_t lng() {
    if (!has(4)) return 0;
    uint32_t v = rl(pos);
    pos += 4;
    return v;
  }
  void skip(uint32_t n) {
    if (has(n)) pos += n;
  }
  PackedRect rect() {
    // Separate declarations fix the reading order as top, left, bottom, right; calls placed
    // directly in the argument list could be evaluated in another order.
    int t = word(), l = word(), b = word(), r = word();
    return rect_make(t, l, b, r);
  }
  void pattern(uint8_t out[8]) {
    for (int k = 0; k < 8; ++k) out[k] = static_cast<uint8_t>(byte());
  }
};

// State carried from opcode to opcode. The pen, the text position and the oval size stay in
// picture coordinates and are scaled at each use, while the last rectangles are stored already
// mapped to the destination.
struct Player {
  uint32_t port;
  PackedRect frame, dst;
  double sx, sy;
  Reader in;
  int penV = 0, penH = 0;
  int textV = 0, textH = 0;
  int ovalH = 0, ovalW = 0;
  PackedRect lastRect = 0, lastRRect = 0, lastOval = 0, lastArc = 0;
};

int map_h(const Player& p, int h) {
  // Scales the distance from the frame's edge and rounds halves upward, also for negative
  // distances. With frame left 10, destination left 100 and sx 1.5, h = 13 gives floor(4.5 + 0.5)
  // = 5, so 105, and h = 9 gives floor(-1.5 + 0.5) = -1, so 99.
  return rect_left(p.dst) + static_cast<int>(std::floor((h - rect_left(p.frame)) * p.sx + 0.5));
}
int map_v(const Player& p, int v) {
  return rect_top(p.dst) + static_cast<int>(std::floor((v - rect_top(p.frame)) * p.sy + 0.5));
}
PackedRect map_rect(const Player& p, PackedRect r) {
  // Edges are mapped one by one instead of scaling width and height, so two rectangles that share
  // an edge in the picture still share it after scaling.
  return rect_make(map_v(p, rect_top(r)), map_h(p, rect_left(r)), map_v(p, rect_bottom(r)), map_h(p, rect_right(r)));
}

void port_pattern(uint32_t port, uint32_t offset, uint8_t out[8]) { pat_of(port + offset, out); }

// The pattern and mode of a painted verb (1 paint, 2 erase, 3 invert, 4 fill).
void verb_paint(uint32_t port, int verb, uint8_t pat[8], int* mode) {
  // The patterns come from the port, where earlier opcodes of the picture have stored them. Only
  // paint uses the port's pen mode; the other verbs fix their own.
  switch (verb) {
    case 1: port_pattern(port, PORT_PN_PAT, pat); *mode = static_cast<int16_t>(rw(port + PORT_PN_MODE)); break;
    case 2: port_pattern(port, PORT_BK_PAT, pat); *mode = MODE_PAT_COPY; break;
    case 3: std::memcpy(pat, PAT_BLACK, 8); *mode = MODE_PAT_XOR; break;
    default: port_pattern(port, PORT_FILL_PAT, pat); *mode = MODE_PAT_COPY; break;
  }
}

void draw_rect(Player& p, int verb, PackedRect r) {
  if (verb == 0) {
    qd_frame_rect(p.port, r);
    return;
  }
  uint8_t pat[8];
  int mode = 0;
  verb_paint(p.port, verb, pat, &mode);
  qd_fill_rect(p.port, r, pat, mode);
}

void draw_shape(Player& p, int verb, const ShapeSpec& spec) {
  if (verb == 0) {
    // While a region is being recorded, framed round rectangles and ovals go to the recording
    // instead of being drawn. A framed arc goes to shape_draw in either case.
    if (rgn_recording() && spec.kind == SHAPE_ROUND) {
      rgn_record_round(spec.rect, spec.a, spec.b);
    } else if (rgn_recording() && spec.kind == SHAPE_OVAL) {
      rgn_record_oval(spec.rect);
    } else {
      shape_draw(p.port, &spec, 0, PAT_BLACK, 0);
    }
    return;
  }
  uint8_t pat[8];
  int mode = 0;
  verb_paint(p.port, verb, pat, &mode);
  shape_draw(p.port, &spec, 1, pat, mode);
}

ShapeSpec round_spec(const Player& p, PackedRect r) {
  // The oval size is scaled here, at drawing time, so a repeated rectangle picks up a size changed
  // since it was first drawn. Fractions are dropped: an ovalW of 16 at sx 0.3 is 4.8 and becomes
  // 4.
  return ShapeSpec{r, static_cast<int32_t>(std::trunc(p.ovalW * p.sx)), static_cast<int32_t>(std::trunc(p.ovalH * p.sy)),
                   SHAPE_ROUND};
}

void line(Player& p, int v0, int h0, int v1, int h1) {
  qd_line(p.port, map_h(p, h0), map_v(p, v0), map_h(p, h1), map_v(p, v1));
  // The pen keeps the unscaled end point. Relative lines add their deltas to it in picture units,
  // so rounding errors do not build up along a chain of lines.
  p.penV = v1, p.penH = h1;
}

void text(Player& p) {
  int count = p.in.byte();
  // Checks the whole string before the direct reads below. A count comes from one byte, so it is
  // at most 255 and fits the buffer.
  if (!p.in.has(static_cast<uint32_t>(count))) return;
  uint8_t buf[256];
  for (int k = 0; k < count; ++k) buf[k] = static_cast<uint8_t>(rb(p.in.pos + k));
  p.in.pos += static_cast<uint32_t>(count);
  // The port's pen is placed from the text position before each string. That position is not
  // advanced by the width drawn, so the next relative text opcode counts from the start of this
  // string.
  ww(p.port + PORT_PN_LOC, static_cast<uint32_t>(map_v(p, p.textV)) & 0xFFFF);
  ww(p.port + PORT_PN_LOC + 2, static_cast<uint32_t>(map_h(p, p.textH)) & 0xFFFF);
  qd_draw_text(p.port, buf, count);
}

// A region operand: its size word counts itself; a size below 2 cannot be skipped forward.
void skip_region(Player& p) {
  if (!p.in.has(2)) return;
  int size = static_cast<int16_t>(rw(p.in.pos));
  if (size < 2) {
    p.in.ok = false;
    return;
  }
  p.in.skip(static_cast<uint32_t>(size));
}

// The painted polygon: the even-odd fill of its segments at pixel centres, as CloseRgn rasterises
// recorded lines, painted through a temporary region. The recording is restarted and ended as a
// region recording would be, but the mask covers only the part of the polygon's box inside the port's
// clip rectangle: a polygon spanning the whole coordinate plane must not need a mask of that size.
template <typename Seg>
void fill_polygon(uint32_t port, const Seg* segs, int n, const uint8_t* pat, int mode) {
  rgn_record_begin();
  rgn_record_end(0);
  if (n == 0) return;
  int top = 1 << 20, left = 1 << 20, bottom = -(1 << 20), right = -(1 << 20);
  for (int i = 0; i < n; ++i) {
    top = std::min({top, segs[i].v0, segs[i].v1});
    // Bottom and right are exclusive, hence the + 1: a segment whose lowest row is 7 needs a box
    // bottom of 8.
    bottom = std::max({bottom, segs[i].v0 + 1, segs[i].v1 + 1});
    left = std::min({left, segs[i].h0, segs[i].h1});
    right = std::max({right, segs[i].h0 + 1, segs[i].h1 + 1});
  }
  DrawContext dc;
  dc_port(&dc, port);
  PackedRect c = dc.clip;
  top = std::max(top, rect_top(c)), left = std::max(left, rect_left(c));
  bottom = std::min(bottom, rect_bottom(c)), right = std::min(right, rect_right(c));
  if (top >= bottom || left >= right) return;
  RegionMask m;
  if (!mask_init(&m, rect_make(top, left, bottom, right))) {
    mask_free(&m);
    return;
  }
  constexpr int MAX_CROSSINGS = 510;  // as in a recorded region: further lines of a row are ignored
  double xs[MAX_CROSSINGS + 1];
  for (int y = top; y < bottom; ++y) {
    // Segment ends are whole numbers and yc ends in .5, so no sample line passes through a vertex
    // and a corner is not counted twice. A segment from h 0, v 0 to h 10, v 4 crosses row 1 at 10
    // * 1.5 / 4 = 3.75.
    double yc = y + 0.5;
    int k = 0;
    for (int i = 0; i < n && k < MAX_CROSSINGS; ++i) {
      const Seg& sg = segs[i];
      if (sg.v0 == sg.v1) continue;
      if ((sg.v0 <= yc && yc < sg.v1) || (sg.v1 <= yc && yc < sg.v0))
        xs[k++] = static_cast<double>(sg.h1 - sg.h0) * (yc - sg.v0) / (sg.v1 - sg.v0) + sg.h0;
    }
    if (k < 2) continue;
    // Sorted crossings are taken in pairs, which gives the even-odd rule. The segments may form an
    // open path, so a row can have an odd count; the last crossing then has no partner and is
    // ignored.
    std::sort(xs, xs + k);
    for (int i = 0; i + 1 < k; i += 2) {
      // Finds the first pixel whose centre is at or right of the crossing: 3.75 and 8.25 give a =
      // 4 and b = 8, as centres 4.5 to 7.5 lie between them. The clamp comes before the conversion
      // to int, which is undefined for a double out of range.
      double a = std::clamp(std::ceil(xs[i] - 0.5), -40000.0, 40000.0);
      double b = std::clamp(std::ceil(xs[i + 1] - 0.5), -40000.0, 40000.0);
      mask_toggle_span(&m, y, static_cast<int>(a), static_cast<int>(b));
    }
  }
  uint32_t rgn = rgn_new();
  if (rgn) {
    from_mask(rgn, &m);
    rgn_draw(port, rgn, 1, pat, mode);
    mm_disposhandle(rgn);
  }
  mask_free(&m);
}

void polygon(Player& p, int verb) {
  uint32_t start = p.in.pos;  // the polySize word, one byte after the opcode
  int polySize = p.in.word();
  if (!p.in.ok) return;
  // The full declared size is checked here because the points are then read straight from memory,
  // not through the Reader. The 2 subtracted is the size word already consumed.
  if (polySize < 2 || !p.in.has(static_cast<uint32_t>(polySize) - 2)) {
    p.in.ok = false;
    return;
  }
  // Ten bytes precede the points: the size word and an 8-byte bounding box. A polySize of 22 gives
  // 3 points and two segments; 18 is the smallest size that holds a segment.
  int n = (polySize - 10) / 4;
  if (polySize >= 18) {
    auto point_v = [&](int k) { return static_cast<int16_t>(rw(start + 10 + 4 * k)); };
    auto point_h = [&](int k) { return static_cast<int16_t>(rw(start + 12 + 4 * k)); };
    if (verb == 0) {
      for (int k = 1; k < n; ++k)
        qd_line(p.port, map_h(p, point_h(k - 1)), map_v(p, point_v(k - 1)), map_h(p, point_h(k)), map_v(p, point_v(k)));
    } else {
      struct Seg {
        int h0, v0, h1, v1;
      };
      std::vector<Seg> segs;
      for (int k = 1; k < n; ++k)
        segs.push_back({map_h(p, point_h(k - 1)), map_v(p, point_v(k - 1)), map_h(p, point_h(k)), map_v(p, point_v(k))});
      uint8_t pat[8];
      int mode = 0;
      verb_paint(p.port, verb, pat, &mode);
      fill_polygon(p.port, segs.data(), static_cast<int>(segs.size()), pat, mode);
    }
  }
  // The next opcode is located by the declared size, not by the points used, so leftover bytes and
  // polygons too short to draw are stepped over.
  p.in.pos = start + static_cast<uint32_t>(polySize);
}

// PackBits data of one row into row[0 .. rowBytes - 1]; bytes not written stay as they are (zero).
void unpack_row(uint32_t src, uint32_t count, uint8_t* row, uint32_t rowBytes) {
  // A flag byte n of 0 or more copies the next n + 1 bytes, a negative one repeats the next byte 1
  // - n times, and -128 does nothing. So 02 AA BB CC FE 00 unpacks to AA BB CC 00 00 00. Both
  // count and rowBytes are tested inside the runs, since a run may claim more than either holds.
  uint32_t i = 0, o = 0;
  while (i < count && o < rowBytes) {
    int n = static_cast<int8_t>(rb(src + i++));
    if (n >= 0) {
      for (int k = 0; k <= n && i < count && o < rowBytes; ++k) row[o++] = static_cast<uint8_t>(rb(src + i++));
    } else if (n != -128) {
      if (i >= count) break;
      uint8_t b = static_cast<uint8_t>(rb(src + i++));
      for (int k = 0; k < 1 - n && o < rowBytes; ++k) row[o++] = b;
    }
  }
}

void bit_image(Player& p, int op) {
  // The mask limits a row to 0x3FFF bytes, which is what lets it fit in rowbuf below.
  uint32_t rowBytes = static_cast<uint32_t>(p.in.word()) & 0x3FFF;
  PackedRect bounds = p.in.rect(), srcRect = p.in.rect(), dstRect = p.in.rect();
  int mode = p.in.word();
  // These two opcodes carry a region between the mode and the pixel data; it must be consumed for
  // the rows to be read from the right place.
  if (op == 0x91 || op == 0x99) skip_region(p);
  if (!p.in.ok) return;
  int top = rect_top(bounds);
  int height = rect_bottom(bounds) - top;
  // Rows shorter than 8 bytes are stored unpacked even under the packed opcodes.
  bool packed = !(op == 0x90 || op == 0x91) && rowBytes >= 8;

  // Only the rows the source rectangle can read are kept; the others are passed over. CopyBits never
  // reads a pixel outside srcRect, so the result is the same as with the whole image.
  int keep0 = std::max(top, rect_top(srcRect)), keep1 = std::min(top + height, rect_bottom(srcRect));
  // With no overlap the range becomes empty instead of negative, so the unsigned size below is 1
  // byte, not a huge number.
  if (keep1 < keep0) keep1 = keep0;
  uint64_t bytes = static_cast<uint64_t>(keep1 - keep0) * rowBytes + 1;
  // If either allocation fails, bm is 0 and nothing is stored or drawn, but the loop still walks
  // the rows so that playback can go on with the next opcode.
  uint32_t data = bytes <= ADDR_MASK ? mm_newptr(static_cast<uint32_t>(bytes), 1) : 0;
  uint32_t bm = data ? mm_newptr(14, 1) : 0;
  uint8_t rowbuf[0x4000];
  for (int r = 0; r < height && p.in.ok; ++r) {
    int v = top + r;
    bool kept = bm && v >= keep0 && v < keep1;
    uint32_t dest = data + static_cast<uint32_t>(v - keep0) * rowBytes;
    if (!packed) {
      if (!p.in.has(rowBytes)) break;
      if (kept)
        for (uint32_t k = 0; k < rowBytes; ++k) wb(dest + k, rb(p.in.pos + k));
      p.in.pos += rowBytes;
      continue;
    }
    // The packed length is a word when a row exceeds 250 bytes and a single byte otherwise; taking
    // the wrong width would put all later reads out of step.
    uint32_t count = rowBytes > 250 ? static_cast<uint32_t>(p.in.word()) & 0xFFFF : static_cast<uint32_t>(p.in.byte());
    if (!p.in.has(count)) break;
    if (kept) {
      std::memset(rowbuf, 0, rowBytes);
      unpack_row(p.in.pos, count, rowbuf, rowBytes);
      for (uint32_t k = 0; k < rowBytes; ++k) wb(dest + k, rowbuf[k]);
    }
    p.in.pos += count;
  }
  if (bm && p.in.ok) {
    wl(bm, data);
    ww(bm + 4, rowBytes);
    // The bitmap's top is moved to the first kept row, so srcRect needs no adjustment. For an
    // image of rows 0 to 99 and a source of rows 40 to 59, 20 rows are stored and row 45 lies at
    // data + 5 * rowBytes.
    rect_put(bm + 6, rect_make(keep0, rect_left(bounds), keep1, rect_right(bounds)));
    qd_copybits(bm, p.port + PORT_BITS, srcRect, map_rect(p, dstRect), mode, 0);
  }
  if (bm) mm_disposptr(bm);
  if (data) mm_disposptr(data);
}

void log_unknown(int op) {
  static bool logged[256];
  if (logged[op]) return;  // pictures are redrawn often: each unknown opcode is logged once
  logged[op] = true;
  logf_("[pict] unknown v1 opcode %02X\n", op);
}

// One opcode; false ends playback.
bool play_one(Player& p, int op) {
  Reader& in = p.in;
  // Bit 3 asks for the previous shape again and the low three bits are the verb: 0x3A erases the
  // last rectangle, while 0x32 reads a new one. Verbs 5 to 7 match no case and end playback as
  // unknown.
  int family = op & 0xF8, verb = op & 7;
  if (op >= 0x30 && op < 0x80 && verb <= 4) {
    bool same = op & 8;
    switch (family & 0xF0) {
      case 0x30: {
        if (!same) p.lastRect = map_rect(p, in.rect());
        if (in.ok) draw_rect(p, verb, p.lastRect);
        return in.ok;
      }
      case 0x40: {
        if (!same) p.lastRRect = map_rect(p, in.rect());
        if (in.ok) draw_shape(p, verb, round_spec(p, p.lastRRect));
        return in.ok;
      }
      case 0x50: {
        if (!same) p.lastOval = map_rect(p, in.rect());
        if (in.ok) draw_shape(p, verb, ShapeSpec{p.lastOval, 0, 0, SHAPE_OVAL});
        return in.ok;
      }
      case 0x60: {
        if (!same) p.lastArc = map_rect(p, in.rect());
        // The angles follow in both forms, so a same-arc opcode reuses the rectangle but still
        // reads these two words.
        int start = in.word(), arc = in.word();
        if (in.ok) draw_shape(p, verb, ShapeSpec{p.lastArc, start, arc, SHAPE_ARC});
        return in.ok;
      }
      case 0x70:
        if (same) break;  // the same-polygon opcodes are not served
        polygon(p, verb);
        return in.ok;
    }
  }
  if (op >= 0x80 && op <= 0x84) {
    skip_region(p);
    return in.ok;
  }
  uint8_t pat[8];
  switch (op) {
    case 0x00: return true;
    case 0x01: skip_region(p); return in.ok;
    // As with the other setters, the operand is read completely before the port is touched, so a
    // truncated one changes nothing.
    case 0x02: in.pattern(pat); if (in.ok) for (int k = 0; k < 8; ++k) wb(p.port + PORT_BK_PAT + k, pat[k]); return in.ok;
    case 0x03: { int f = in.word(); if (in.ok) ww(p.port + PORT_TX_FONT, f & 0xFFFF); return in.ok; }
    case 0x04: { int f = in.byte(); if (in.ok) wb(p.port + PORT_TX_FACE, f); return in.ok; }
    case 0x05: { int m = in.word(); if (in.ok) ww(p.port + PORT_TX_MODE, m & 0xFFFF); return in.ok; }
    case 0x06: in.skip(4); return in.ok;
    case 0x07: { int v = in.word(), h = in.word(); if (in.ok) ww(p.port + PORT_PN_SIZE, v & 0xFFFF), ww(p.port + PORT_PN_SIZE + 2, h & 0xFFFF); return in.ok; }
    case 0x08: { int m = in.word(); if (in.ok) ww(p.port + PORT_PN_MODE, m & 0xFFFF); return in.ok; }
    case 0x09: in.pattern(pat); if (in.ok) for (int k = 0; k < 8; ++k) wb(p.port + PORT_PN_PAT + k, pat[k]); return in.ok;
    case 0x0A: in.pattern(pat); if (in.ok) for (int k = 0; k < 8; ++k) wb(p.port + PORT_FILL_PAT + k, pat[k]); return in.ok;
    case 0x0B: { int h = in.word(), w = in.word(); if (in.ok) p.ovalH = h, p.ovalW = w; return in.ok; }
    case 0x0C: in.skip(4); return in.ok;
    case 0x0D: { int s = in.word(); if (in.ok) ww(p.port + PORT_TX_SIZE, s & 0xFFFF); return in.ok; }
    case 0x0E: { uint32_t c = in.lng(); if (in.ok) wl(p.port + PORT_FG_COLOR, c); return in.ok; }
    case 0x0F: { uint32_t c = in.lng(); if (in.ok) wl(p.port + PORT_BK_COLOR, c); return in.ok; }
    case 0x10: in.skip(8); return in.ok;
    case 0x11: in.skip(1); return in.ok;
    case 0x20: { int v0 = in.word(), h0 = in.word(), v1 = in.word(), h1 = in.word(); if (in.ok) line(p, v0, h0, v1, h1); return in.ok; }
    case 0x21: { int v1 = in.word(), h1 = in.word(); if (in.ok) line(p, p.penV, p.penH, v1, h1); return in.ok; }
    case 0x22: {
      // The start point is stored vertical first, but the two signed deltas are horizontal first.
      int v0 = in.word(), h0 = in.word(), dh = in.sbyte(), dv = in.sbyte();
      if (in.ok) line(p, v0, h0, v0 + dv, h0 + dh);
      return in.ok;
    }
    case 0x23: { int dh = in.sbyte(), dv = in.sbyte(); if (in.ok) line(p, p.penV, p.penH, p.penV + dv, p.penH + dh); return in.ok; }
    case 0x28: { int v = in.word(), h = in.word(); if (!in.ok) return false; p.textV = v, p.textH = h; text(p); return in.ok; }
    // Text offsets are unsigned, 0 to 255, unlike the signed deltas of the short lines, so
    // relative text moves only right and down.
    case 0x29: { int dh = in.byte(); if (!in.ok) return false; p.textH += dh; text(p); return in.ok; }
    case 0x2A: { int dv = in.byte(); if (!in.ok) return false; p.textV += dv; text(p); return in.ok; }
    case 0x2B: { int dh = in.byte(), dv = in.byte(); if (!in.ok) return false; p.textH += dh, p.textV += dv; text(p); return in.ok; }
    case 0x90: case 0x91: case 0x98: case 0x99: bit_image(p, op); return in.ok;
    case 0xA0: in.skip(2); return in.ok;
    case 0xA1: {
      in.skip(2);
      int size = in.word();
      if (!in.ok || size < 0) return false;
      in.skip(static_cast<uint32_t>(size));
      return in.ok;
    }
    case 0xFF: return false;
  }
  // The operand length of an unknown opcode is not known, so there is no position from which
  // reading could resume.
  log_unknown(op);
  return false;
}

}  // namespace

void qd_draw_picture(uint32_t port, uint32_t picHandle, PackedRect dstRect) {
  if (!picHandle) return;
  uint32_t start = rl(picHandle) & ADDR_MASK;
  if (!start) return;
  // A handle without an opcode draws nothing; its frame is not read past its end either.
  uint32_t size = mm_handlesize(picHandle);
  // Ten bytes of size word and frame, plus at least one opcode byte.
  if (size < 11) return;
  PackedRect frame = argrect(start + 2);
  // Also keeps the two scale divisions below from dividing by zero.
  if (rect_empty(frame)) return;

  // The opcodes change the port's own fields, so the whole record is saved here and put back after
  // playback. An early return between the two would leave the picture's settings in the port.
  uint8_t saved[PORT_SIZE];
  for (uint32_t k = 0; k < PORT_SIZE; ++k) saved[k] = static_cast<uint8_t>(rb(port + k));
  ww(port + PORT_PN_SIZE, 1);
  ww(port + PORT_PN_SIZE + 2, 1);
  ww(port + PORT_PN_MODE, MODE_PAT_COPY);
  for (int k = 0; k < 8; ++k) wb(port + PORT_PN_PAT + k, 0xFF), wb(port + PORT_FILL_PAT + k, 0xFF);
  ww(port + PORT_TX_FONT, 0);
  wb(port + PORT_TX_FACE, 0);
  ww(port + PORT_TX_MODE, MODE_SRC_OR);
  ww(port + PORT_TX_SIZE, 0);

  {
    Player p;
    p.port = port;
    p.frame = frame;
    p.dst = dstRect;
    p.sx = static_cast<double>(rect_right(dstRect) - rect_left(dstRect)) / (rect_right(frame) - rect_left(frame));
    p.sy = static_cast<double>(rect_bottom(dstRect) - rect_top(dstRect)) / (rect_bottom(frame) - rect_top(frame));
    // The picture's data never reaches past the end of emulated memory.
    uint64_t end = static_cast<uint64_t>(start) + size;
    p.in.pos = start + 10;
    p.in.end = static_cast<uint32_t>(std::min<uint64_t>(end, RAM_SIZE));
    // Playback also ends quietly when the data runs out without an end opcode.
    while (p.in.pos < p.in.end) {
      int op = p.in.byte();
      if (!play_one(p, op)) break;
    }
  }

  // The two region handles are read after playback and written over the restored bytes, so the
  // port keeps the handles it holds now, not the saved ones.
  uint32_t vis = rl(port + PORT_VIS_RGN), clip = rl(port + PORT_CLIP_RGN);
  for (uint32_t k = 0; k < PORT_SIZE; ++k) wb(port + k, saved[k]);
  wl(port + PORT_VIS_RGN, vis);
  wl(port + PORT_CLIP_RGN, clip);
}
