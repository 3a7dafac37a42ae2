// Shared set-up of the QuickDraw tests: a fresh memory and heap, ports over small off-screen bitmaps,
// and bitmaps read back as rows of '#' (black) and '.' (white).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/memory_manager.h"
#include "quickdraw/pixel_writer.h"
#include "quickdraw/regions.h"

inline void qd_reset_memory() {
  memset(g_ram, 0, RAM_SIZE);
  wl(0x2AA, 0x100000);
  mm_init();
}

// A port drawing into a zeroed bitmap of rowBytes x rows at base, bounds (top, left) sized by it;
// visRgn = bounds, clipRgn wide open, pen 1 x 1 black patCopy, black on white.
inline uint32_t make_port(uint32_t base, int rowBytes, int rows, int top = 0, int left = 0) {
  uint32_t port = mm_newptr(PORT_SIZE, 1);
  wl(port + PORT_BITS, base);
  ww(port + PORT_BITS + 4, rowBytes);
  PackedRect bounds = rect_make(top, left, top + rows, left + rowBytes * 8);
  rect_put(port + PORT_BITS_BOUNDS, bounds);
  rect_put(port + PORT_RECT, bounds);
  uint32_t vis = rgn_new(), clip = rgn_new();
  rgn_set_rect(vis, bounds);
  rgn_set_rect(clip, rect_make(-32767, -32767, 32767, 32767));
  wl(port + PORT_VIS_RGN, vis);
  wl(port + PORT_CLIP_RGN, clip);
  ww(port + PORT_PN_SIZE, 1);
  ww(port + PORT_PN_SIZE + 2, 1);
  ww(port + PORT_PN_MODE, MODE_PAT_COPY);
  for (int i = 0; i < 8; i++) wb(port + PORT_PN_PAT + i, 0xFF);
  wl(port + PORT_FG_COLOR, 33);
  wl(port + PORT_BK_COLOR, WHITE_COLOR);
  return port;
}

// Rows top .. bottom - 1, columns left .. right - 1 of a port's bitmap.
inline std::vector<std::string> bitmap_rows(uint32_t port, int top, int left, int bottom, int right) {
  uint32_t base = rl(port + PORT_BITS) & ADDR_MASK, rowBytes = rw(port + PORT_BITS + 4) & 0x3FFF;
  PackedRect b = argrect(port + PORT_BITS_BOUNDS);
  std::vector<std::string> out;
  for (int v = top; v < bottom; v++) {
    std::string s;
    for (int h = left; h < right; h++) {
      uint32_t x = h - rect_left(b);
      s += (rb(base + (v - rect_top(b)) * rowBytes + x / 8) >> (7 - (x & 7))) & 1 ? '#' : '.';
    }
    out.push_back(s);
  }
  return out;
}

// A region's pixels as rows over its bounding box.
inline std::vector<std::string> region_rows(uint32_t rgn) {
  PackedRect b = rgn_bbox(rgn);
  std::vector<std::string> out;
  for (int v = rect_top(b); v < rect_bottom(b); v++) {
    std::string s;
    for (int h = rect_left(b); h < rect_right(b); h++) s += rgn_contains(rgn, h, v) ? '#' : '.';
    out.push_back(s);
  }
  return out;
}

inline std::vector<uint8_t> region_bytes(uint32_t rgn) {
  uint32_t p = rl(rgn) & ADDR_MASK, n = mm_handlesize(rgn);
  return std::vector<uint8_t>(g_ram + p, g_ram + p + n);
}

using Rows = std::vector<std::string>;

// ---- A region as a set of pixels, and the bytes the normal form gives it ----

using Pixels = std::set<std::pair<int, int>>;  // (v, h)

inline Pixels pixels_of(uint32_t rgn) {
  Pixels p;
  PackedRect b = rgn_bbox(rgn);
  for (int v = rect_top(b); v < rect_bottom(b); v++)
    for (int h = rect_left(b); h < rect_right(b); h++)
      if (rgn_contains(rgn, h, v)) p.insert({v, h});
  return p;
}

// The normal form from the pixels alone: tight box, rectangle when full, mask otherwise. With a limit,
// a mask longer than it is stored as the tight box.
inline std::vector<uint8_t> normal_form(const Pixels& p, uint64_t limit = RAM_SIZE) {
  if (p.empty()) return {0, 10, 0, 0, 0, 0, 0, 0, 0, 0};
  int t = 1 << 20, l = 1 << 20, b = -(1 << 20), r = -(1 << 20);
  for (auto [v, h] : p) {
    t = std::min(t, v);
    b = std::max(b, v + 1);
    l = std::min(l, h);
    r = std::max(r, h + 1);
  }
  size_t rb = static_cast<size_t>(r - l + 7) / 8;
  bool full = p.size() == static_cast<size_t>(b - t) * static_cast<size_t>(r - l);
  size_t len = full || rb * static_cast<size_t>(b - t) > limit ? 0 : rb * static_cast<size_t>(b - t);
  std::vector<uint8_t> out(10 + len);
  size_t size = std::min<size_t>(10 + len, 0x7FFF);
  out[0] = static_cast<uint8_t>(size >> 8);
  out[1] = static_cast<uint8_t>(size);
  int edges[4] = {t, l, b, r};
  for (int i = 0; i < 4; i++) {
    out[2 + 2 * i] = static_cast<uint8_t>(edges[i] >> 8);
    out[3 + 2 * i] = static_cast<uint8_t>(edges[i]);
  }
  if (len)
    for (auto [v, h] : p) out[10 + (v - t) * rb + (h - l) / 8] |= static_cast<uint8_t>(0x80 >> ((h - l) & 7));
  return out;
}

// A quit probe for the long region operations: it counts the questions and answers 1 from the
// quit_at-th on (never when quit_at is 0), counting the questions asked after that answer.
struct QuitProbe {
  static inline long asked = 0, quit_at = 0, asked_after = 0;
  static int answer() {
    asked++;
    if (quit_at == 0 || asked < quit_at) return 0;
    if (asked > quit_at) asked_after++;
    return 1;
  }
  static void arm(long at) {
    asked = asked_after = 0;
    quit_at = at;
    rgn_set_quit_probe(answer);
  }
  static void disarm() { rgn_set_quit_probe(nullptr); }
};
