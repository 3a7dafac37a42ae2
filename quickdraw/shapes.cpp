#include "quickdraw/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/memory.h"
#include "quickdraw/pixel_writer.h"
#include "quickdraw/region_recording.h"
#include "quickdraw/regions.h"

// Rows top .. bottom - 1 and columns left .. right - 1, in int so that bands computed from 16-bit
// edges and pen sizes cannot wrap.
static void fill_box(const DrawContext* dc, int top, int left, int bottom, int right, const uint8_t* pat, int mode) {
  PackedRect c = dc->clip;
  top = std::max(top, rect_top(c));
  bottom = std::min(bottom, rect_bottom(c));
  left = std::max(left, rect_left(c));
  right = std::min(right, rect_right(c));
  for (int v = top; v < bottom && left < right; v++) dc_span(dc, v, left, right, pat, mode);
}

void qd_fill_rect(uint32_t port, PackedRect r, const uint8_t* pat, int mode) {
  DrawContext dc;
  dc_port(&dc, port);
  dc_fill(&dc, r, pat, mode);
}

static int pen_vis(uint32_t port) { return static_cast<int16_t>(rw(port + PORT_PN_VIS)); }
static int pen_w(uint32_t port) { return static_cast<int16_t>(rw(port + PORT_PN_SIZE + 2)); }
static int pen_h(uint32_t port) { return static_cast<int16_t>(rw(port + PORT_PN_SIZE)); }
static int pen_mode(uint32_t port) { return static_cast<int16_t>(rw(port + PORT_PN_MODE)); }

void qd_frame_rect(uint32_t port, PackedRect r) {
  if (rgn_recording()) {
    rgn_record_rect(r);
    return;
  }
  if (pen_vis(port) < 0 || rect_empty(r)) return;
  int pw = pen_w(port), ph = pen_h(port), mode = pen_mode(port);
  uint8_t pat[8];
  pen_pat(port, pat);
  DrawContext dc;
  dc_port(&dc, port);
  int t = rect_top(r), l = rect_left(r), b = rect_bottom(r), rt = rect_right(r);
  if (2 * pw >= rt - l || 2 * ph >= b - t) {
    fill_box(&dc, t, l, b, rt, pat, mode);
    return;
  }
  // Four bands that do not overlap: a frame drawn twice in patXor leaves the bitmap as it was.
  fill_box(&dc, t, l, t + ph, rt, pat, mode);
  fill_box(&dc, b - ph, l, b, rt, pat, mode);
  fill_box(&dc, t + ph, l, b - ph, l + pw, pat, mode);
  fill_box(&dc, t + ph, rt - pw, b - ph, rt, pat, mode);
}

void qd_line(uint32_t port, int hFrom, int vFrom, int hTo, int vTo) {
  if (rgn_recording()) {
    rgn_record_line(hFrom, vFrom, hTo, vTo);
    return;
  }
  int pw = pen_w(port), ph = pen_h(port), mode = pen_mode(port);
  if (pen_vis(port) < 0 || pw <= 0 || ph <= 0) return;
  uint8_t pat[8];
  pen_pat(port, pat);
  DrawContext dc;
  dc_port(&dc, port);
  int dx = std::abs(hTo - hFrom), dy = std::abs(vTo - vFrom);
  int sx = hTo > hFrom ? 1 : -1, sy = vTo > vFrom ? 1 : -1;
  int err = dx - dy, h = hFrom, v = vFrom;
  if (pw == 1 && ph == 1) {
    for (;;) {
      dc_apply(&dc, h, v, pat_bit(&dc, pat, h, v), mode);
      if (h == hTo && v == vTo) break;
      int e2 = 2 * err;
      if (e2 > -dy) { err -= dy; h += sx; }
      if (e2 < dx) { err += dx; v += sy; }
    }
    return;
  }
  // A thick pen: the pen rectangle hangs right of and below each visited position. The walk is
  // monotone in h and in v, so the positions covering any row are a contiguous run whose pen
  // rectangles join into one interval: per row of positions the least and greatest h suffice, and
  // every covered pixel is written exactly once (patXor inverts it once).
  int vmin = std::min(vFrom, vTo);
  size_t rows = static_cast<size_t>(dy) + 1;
  int* lo = static_cast<int*>(malloc(rows * sizeof(int)));
  int* hi = static_cast<int*>(malloc(rows * sizeof(int)));
  if (!lo || !hi) {  // nothing is drawn without the buffers
    free(lo);
    free(hi);
    return;
  }
  std::fill(lo, lo + rows, 0x7FFFFFFF);
  std::fill(hi, hi + rows, -0x7FFFFFFF);
  for (;;) {
    size_t k = static_cast<size_t>(v - vmin);
    lo[k] = std::min(lo[k], h);
    hi[k] = std::max(hi[k], h);
    if (h == hTo && v == vTo) break;
    int e2 = 2 * err;
    if (e2 > -dy) { err -= dy; h += sx; }
    if (e2 < dx) { err += dx; v += sy; }
  }
  int64_t last = static_cast<int64_t>(vmin) + dy + ph;  // one past the last covered row
  int y0 = std::max(vmin, rect_top(dc.clip));
  int64_t y1 = std::min<int64_t>(last, rect_bottom(dc.clip));
  for (int64_t y = y0; y < y1; y++) {
    int64_t first = std::max<int64_t>(0, y - ph + 1 - vmin), end = std::min<int64_t>(dy, y - vmin);
    int a = std::min(lo[first], lo[end]), b = std::max(hi[first], hi[end]);
    dc_span(&dc, static_cast<int>(y), a, static_cast<int>(std::min<int64_t>(static_cast<int64_t>(b) + pw, 0x7FFFFFFF)),
            pat, mode);
  }
  free(lo);
  free(hi);
}

// ---- Ovals, rounded rectangles and arcs ----

static bool ellipse_in(int l, int t, int r, int b, int h, int v) {
  double hw = (r - l) * 0.5, hh = (b - t) * 0.5;
  if (hw <= 0 || hh <= 0) return false;
  double x = (h + 0.5 - (l + r) * 0.5) / hw, y = (v + 0.5 - (t + b) * 0.5) / hh;
  return x * x + y * y < 1;
}

bool shape_in(const ShapeSpec* spec, int h, int v) {
  PackedRect rc = spec->rect;
  int l = rect_left(rc), t = rect_top(rc), r = rect_right(rc), b = rect_bottom(rc);
  switch (spec->kind) {
    case SHAPE_OVAL:
      return ellipse_in(l, t, r, b, h, v);
    case SHAPE_ROUND: {
      if (h < l || h >= r || v < t || v >= b) return false;
      int ow = std::min(r - l, static_cast<int>(spec->a)), oh = std::min(b - t, static_cast<int>(spec->b));
      if (ow < 2 || oh < 2) return true;
      if ((l + ow / 2 <= h && h < r - ow / 2) || (t + oh / 2 <= v && v < b - oh / 2)) return true;
      int cl = h < l + ow / 2 ? l : r - ow, ct = v < t + oh / 2 ? t : b - oh;
      return ellipse_in(cl, ct, cl + ow, ct + oh, h, v);
    }
    case SHAPE_ARC: {
      if (!ellipse_in(l, t, r, b, h, v)) return false;
      int arc = spec->b;
      if (std::abs(arc) >= 360) return true;
      double xp = (h + 0.5 - (l + r) * 0.5) / (r - l), yp = -(v + 0.5 - (t + b) * 0.5) / (b - t);
      double theta = std::atan2(xp, yp) * 180 / M_PI;
      double start = spec->a + (arc < 0 ? arc : 0);
      double d = theta - start;
      while (d < 0) d += 360;
      while (d >= 360) d -= 360;
      return d < std::abs(arc);
    }
  }
  return false;
}

// Ovals and rounded rectangles are convex and symmetric about their centre column, so each row's
// inside pixels are one interval [a, b), found by bisection on shape_in itself: the fast path gives
// exactly the pixels of the per-pixel rule.
static void row_interval(const ShapeSpec* spec, int v, int* a, int* b) {
  int l = rect_left(spec->rect), r = rect_right(spec->rect);
  *a = *b = l;
  if (r <= l) return;
  int mid = std::clamp(static_cast<int>(std::floor((l + r) * 0.5 - 0.5)), l, r - 1);
  int lo = l, hi = mid;
  while (lo <= hi) {
    int m = lo + (hi - lo) / 2;
    if (shape_in(spec, m, v)) hi = m - 1;
    else lo = m + 1;
  }
  int start = lo;
  if (start > mid) {
    if (mid + 1 < r && shape_in(spec, mid + 1, v)) start = mid + 1;
    else return;
  }
  lo = std::max(start, mid);
  hi = r - 1;
  while (lo <= hi) {
    int m = lo + (hi - lo) / 2;
    if (!shape_in(spec, m, v)) hi = m - 1;
    else lo = m + 1;
  }
  *a = start;
  *b = lo;
}

void shape_draw(uint32_t port, const ShapeSpec* spec, int fill, const uint8_t* pat, int mode) {
  DrawContext dc;
  dc_port(&dc, port);
  uint8_t penpat[8];
  int pw = 0, ph = 0;
  if (!fill) {
    if (pen_vis(port) < 0) return;
    pen_pat(port, penpat);
    pat = penpat;
    mode = pen_mode(port);
    pw = std::abs(pen_w(port));  // the four neighbours at -p and +p are the same for -p
    ph = std::abs(pen_h(port));
  }
  PackedRect area = rect_sect(spec->rect, dc.clip);
  if (rect_empty(area)) return;
  int t = rect_top(area), l = rect_left(area), b = rect_bottom(area), r = rect_right(area);
  if (spec->kind == SHAPE_ARC) {
    for (int v = t; v < b; v++)
      for (int h = l; h < r; h++) {
        if (!shape_in(spec, h, v)) continue;
        if (!fill && shape_in(spec, h - pw, v) && shape_in(spec, h + pw, v) && shape_in(spec, h, v - ph) &&
            shape_in(spec, h, v + ph))
          continue;
        dc_apply(&dc, h, v, pat_bit(&dc, pat, h, v), mode);
      }
    return;
  }
  for (int v = t; v < b; v++) {
    int a0, a1;
    row_interval(spec, v, &a0, &a1);
    if (a0 >= a1) continue;
    if (fill) {
      dc_span(&dc, v, a0, a1, pat, mode);
      continue;
    }
    // Frame: inside pixels with an outside neighbour at pen distance. The interior (all four
    // neighbours inside) is an interval too: [a0 + pw, a1 - pw) within the rows v - ph and v + ph.
    int u0, u1, d0, d1;
    row_interval(spec, v - ph, &u0, &u1);
    row_interval(spec, v + ph, &d0, &d1);
    int i0 = std::max({a0 + pw, u0, d0}), i1 = std::min({a1 - pw, u1, d1});
    if (u0 >= u1 || d0 >= d1 || i0 >= i1) {
      dc_span(&dc, v, a0, a1, pat, mode);
    } else {
      dc_span(&dc, v, a0, i0, pat, mode);
      dc_span(&dc, v, i1, a1, pat, mode);
    }
  }
}

void qd_oval(uint32_t port, PackedRect r, int fill, const uint8_t* pat, int mode) {
  if (!fill && rgn_recording()) {
    rgn_record_oval(r);
    return;
  }
  ShapeSpec s{r, 0, 0, SHAPE_OVAL};
  shape_draw(port, &s, fill, pat, mode);
}

void qd_frame_round(uint32_t port, PackedRect r, int ovalWidth, int ovalHeight, int fill, const uint8_t* pat,
                    int mode) {
  if (!fill && rgn_recording()) {
    rgn_record_round(r, ovalWidth, ovalHeight);
    return;
  }
  ShapeSpec s{r, ovalWidth, ovalHeight, SHAPE_ROUND};
  shape_draw(port, &s, fill, pat, mode);
}

// ---- Regions ----

static bool view_in(const RegionView* rv, int h, int v) {
  int top = rect_top(rv->bbox), left = rect_left(rv->bbox);
  if (v < top || v >= rect_bottom(rv->bbox) || h < left || h >= rect_right(rv->bbox)) return false;
  if (rv->isRect) return true;
  uint32_t a = rv->maskAddr + static_cast<uint32_t>(v - top) * rv->maskRowBytes + ((h - left) >> 3);
  return (rb(a) >> (7 - ((h - left) & 7))) & 1;
}

void rgn_draw(uint32_t port, uint32_t rgn, int fill, const uint8_t* pat, int mode) {
  RegionView rv;
  rgn_view(&rv, rgn);
  DrawContext dc;
  dc_port(&dc, port);
  uint8_t penpat[8];
  int pw = 0, ph = 0;
  if (!fill) {
    if (pen_vis(port) < 0) return;
    pen_pat(port, penpat);
    pat = penpat;
    mode = pen_mode(port);
    pw = pen_w(port);
    ph = pen_h(port);
  }
  PackedRect area = rect_sect(rv.bbox, dc.clip);
  if (rect_empty(area)) return;
  int t = rect_top(area), l = rect_left(area), b = rect_bottom(area), r = rect_right(area);
  if (fill && rv.isRect) {
    dc_fill(&dc, area, pat, mode);
    return;
  }
  if (fill) {  // one span per run of region pixels, whole empty or full mask bytes skipped at once
    int bl = rect_left(rv.bbox);
    for (int v = t; v < b; v++) {
      uint32_t row = rv.maskAddr + static_cast<uint32_t>(v - rect_top(rv.bbox)) * rv.maskRowBytes;
      auto bit = [&](int h) { return (rb(row + ((h - bl) >> 3)) >> (7 - ((h - bl) & 7))) & 1; };
      int h = l;
      while (h < r) {
        if (!((h - bl) & 7) && rb(row + ((h - bl) >> 3)) == 0) { h += 8; continue; }
        if (!bit(h)) { h++; continue; }
        int start = h;
        while (h < r && !((h - bl) & 7) && rb(row + ((h - bl) >> 3)) == 0xFF) h += 8;
        while (h < r && bit(h)) {
          h++;
          while (h < r && !((h - bl) & 7) && rb(row + ((h - bl) >> 3)) == 0xFF) h += 8;
        }
        dc_span(&dc, v, start, std::min(h, r), pat, mode);
      }
    }
    return;
  }
  for (int v = t; v < b; v++) {
    int h = l;
    while (h < r) {
      if (!view_in(&rv, h, v)) { h++; continue; }
      if (!(view_in(&rv, h - pw, v) && view_in(&rv, h + pw, v) && view_in(&rv, h, v - ph) && view_in(&rv, h, v + ph)))
        dc_apply(&dc, h, v, pat_bit(&dc, pat, h, v), mode);
      h++;
    }
  }
}
