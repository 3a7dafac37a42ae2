// The QuickDraw and Font Manager trap words: each reads its Pascal arguments from the 68k stack
// (A = the TrapCall's args, the last argument at A+0), works on thePort as read on entry, writes its
// result above the arguments and sets the bytes to pop. Unserved words go down the chain.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/memory.h"
#include "core/memory_manager.h"
#include "core/trap_dispatch.h"
#include "quickdraw/font_manager.h"
#include "quickdraw/pixel_writer.h"
#include "quickdraw/qd_globals.h"
#include "quickdraw/qd_services.h"
#include "quickdraw/region_recording.h"
#include "quickdraw/regions.h"
#include "quickdraw/shapes.h"

namespace {

// Sign-extends, since coordinates, counts and angles on the stack are signed words: 0xFFFF comes
// back as -1, where rw alone would give 65535.
int sw(uint32_t a) { return static_cast<int16_t>(rw(a)); }
// A Pascal Boolean sits in the high byte of its result word, at the lower address; the low byte is
// cleared so that no old stack contents stay in the word.
void put_bool(uint32_t a, bool b) {
  wb(a, b ? 1 : 0);
  wb(a + 1, 0);
}
// The stack holds a pointer to the Rect, not its eight bytes, so this loads the pointer first and
// then the edges.
PackedRect rect_arg(uint32_t a) { return argrect(rl(a)); }

// ---- Ports ----

void port_move_bounds(uint32_t port, int dh, int dv) {
  PackedRect b = argrect(port + PORT_BITS_BOUNDS);
  rect_put(port + PORT_BITS_BOUNDS,
           rect_make(rect_top(b) + dv, rect_left(b) + dh, rect_bottom(b) + dv, rect_right(b) + dh));
}

// Renumbers the port's coordinates without moving it on screen: portRect, the bitmap's bounds and
// visRgn shift together, so a pixel keeps its place in memory. With portRect's top left at (0, 0),
// h = 10 and v = 20 make the old corner h 10, v 20. clipRgn is not shifted.
void set_origin(uint32_t port, int h, int v) {
  PackedRect pr = argrect(port + PORT_RECT);
  int dh = h - rect_left(pr), dv = v - rect_top(pr);
  rect_put(port + PORT_RECT, rect_make(rect_top(pr) + dv, rect_left(pr) + dh, rect_bottom(pr) + dv, rect_right(pr) + dh));
  port_move_bounds(port, dh, dv);
  rgn_offset(rl(port + PORT_VIS_RGN), dh, dv);
}

// Only the bitmap's bounds change; portRect, and so the local coordinates, stay. For a portRect
// starting at 0, 0, a move to left 40, top 60 puts the bounds' corner at left -40, top -60, and
// LocalToGlobal, which subtracts the bounds, then turns local 0, 0 into 40, 60. The bounds keep
// their width and height.
void move_port_to(uint32_t port, int leftGlobal, int topGlobal) {
  PackedRect pr = argrect(port + PORT_RECT), b = argrect(port + PORT_BITS_BOUNDS);
  int top = rect_top(pr) - topGlobal, left = rect_left(pr) - leftGlobal;
  rect_put(port + PORT_BITS_BOUNDS, rect_make(top, left, top + rect_bottom(b) - rect_top(b), left + rect_right(b) - rect_left(b)));
}

// Goes upward a byte at a time, so odd addresses work; ranges that overlap with dst above src
// would repeat the first bytes.
void copy_bytes(uint32_t dst, uint32_t src, uint32_t n) {
  for (uint32_t i = 0; i < n; i++) wb(dst + i, rb(src + i));
}

// ---- Rectangles and points ----

void scale_map(uint32_t trap, uint32_t A) {
  PackedRect src = rect_arg(A + 4), dst = rect_arg(A);
  int srcW = rect_right(src) - rect_left(src), srcH = rect_bottom(src) - rect_top(src);
  int dstW = rect_right(dst) - rect_left(dst), dstH = rect_bottom(dst) - rect_top(dst);
  // An empty source rectangle leaves the point or rectangle as it was, and keeps the divisions
  // below from dividing by zero.
  if (srcW <= 0 || srcH <= 0) return;
  uint32_t p = rl(A + 8);
  // Products wrap to 32 bits before the division, as a 32-bit multiply would leave them.
  auto scale = [](int x, int num, int den) { return static_cast<int32_t>(static_cast<int64_t>(x) * num) / den; };
  // The distance from the source's edge is scaled, then added to the destination's edge. With a
  // source of 0 to 100 and a destination of 50 to 250, h = 30 gives 30 * 200 / 100 + 50 = 110.
  auto map_h = [&](int h) { return scale(h - rect_left(src), dstW, srcW) + rect_left(dst); };
  auto map_v = [&](int v) { return scale(v - rect_top(src), dstH, srcH) + rect_top(dst); };
  // Scales the point as a size, using the widths and heights alone and not the rectangles'
  // positions. A Point holds v first, so h is at p + 2.
  if (trap == 0xA8F8) {  // ScalePt
    ww(p + 2, static_cast<uint32_t>(scale(sw(p + 2), dstW, srcW)));
    ww(p, static_cast<uint32_t>(scale(sw(p), dstH, srcH)));
  } else if (trap == 0xA8F9) {  // MapPt
    ww(p + 2, static_cast<uint32_t>(map_h(sw(p + 2))));
    ww(p, static_cast<uint32_t>(map_v(sw(p))));
  } else {  // MapRect
    PackedRect r = argrect(p);
    rect_put(p, rect_make(map_v(rect_top(r)), map_h(rect_left(r)), map_v(rect_bottom(r)), map_h(rect_right(r))));
  }
}

// The mask bytes under the rectangle are tested eight pixels at a time: a region's box can cover
// millions of pixels, and a damaged one as many as its block holds.
bool rect_in_rgn(PackedRect r, uint32_t rgn) {
  RegionView rv;
  rgn_view(&rv, rgn);
  // Pixels outside the region's box cannot belong to it, so only the overlap is searched; for a
  // rectangular region an overlap that is not empty already settles the answer.
  PackedRect s = rect_sect(r, rv.bbox);
  if (rect_empty(s)) return false;
  if (rv.isRect) return true;
  // Columns count from the box's left edge, where the mask rows begin, and c1 is one past the
  // last. The end bytes are trimmed to the columns wanted: c0 = 3 and c1 = 12 test byte 0 with
  // 0x1F and byte 1 with 0xF0. When both ends fall in one byte, both trims apply to it.
  int c0 = rect_left(s) - rect_left(rv.bbox), c1 = rect_right(s) - rect_left(rv.bbox);
  int k0 = c0 >> 3, k1 = (c1 - 1) >> 3;
  for (int v = rect_top(s); v < rect_bottom(s); v++) {
    uint32_t row = rv.maskAddr + static_cast<uint32_t>(v - rect_top(rv.bbox)) * rv.maskRowBytes;
    for (int k = k0; k <= k1; k++) {
      uint32_t bits = 0xFF;
      if (k == k0) bits &= 0xFFu >> (c0 & 7);
      if (k == k1) bits &= (0xFFu << (7 - ((c1 - 1) & 7))) & 0xFF;
      if (rb(row + static_cast<uint32_t>(k)) & bits) return true;
    }
  }
  return false;
}

// ---- Pixels, scrolling, numbers ----

bool get_pixel(uint32_t port, int h, int v) {
  // A point outside the bitmap's bounds answers false before any address is worked out, so the
  // offsets below cannot be negative.
  PackedRect b = argrect(port + PORT_BITS_BOUNDS);
  if (h < rect_left(b) || h >= rect_right(b) || v < rect_top(b) || v >= rect_bottom(b)) return false;
  // The top two bits of the rowBytes word are not part of the row's length and are masked off.
  uint32_t base = rl(port + PORT_BITS) & ADDR_MASK, rowBytes = rw(port + PORT_BITS + 4) & 0x3FFF;
  uint32_t x = static_cast<uint32_t>(h - rect_left(b));
  // The leftmost pixel of a byte is its highest bit: x = 10 is in byte 1, shifted down by 5.
  return (rb(base + static_cast<uint32_t>(v - rect_top(b)) * rowBytes + x / 8) >> (7 - (x & 7))) & 1;
}

// Works in three steps: the visible part of r is copied to a native buffer, that part is filled
// with the background pattern, and the rows are drawn back shifted by dh, dv. The buffer makes the
// direction of the scroll irrelevant, as no source row can be overwritten before it is read.
void scroll_rect(uint32_t port, PackedRect r, int dh, int dv, uint32_t updateRgn) {
  DrawContext dc;
  dc_port(&dc, port);
  // The clip limits both what moves and what is erased; with nothing visible, s is the zero
  // rectangle and the update region becomes empty.
  PackedRect s = rect_sect(r, dc.clip);
  if (!rect_empty(s)) {
    int W = rect_right(s) - rect_left(s), H = rect_bottom(s) - rect_top(s);
    // The pixels of s as rows of bits; s lies within the bitmap's 16-bit bounds, so the size is at
    // most 65,535 rows of 8,192 bytes and cannot overflow. More bytes than the whole memory can only
    // come from a port whose bounds and regions were overwritten to wrap around memory: that is
    // treated as a failed allocation rather than copied, erased and written back over all of memory.
    size_t rowBytes = (static_cast<size_t>(W) + 7) / 8;
    size_t bytes = rowBytes * static_cast<size_t>(H);
    uint8_t* buf = bytes <= RAM_SIZE ? static_cast<uint8_t*>(malloc(bytes)) : nullptr;
    if (buf) {  // without the buffer nothing scrolls; the update region below still asks for a repaint
      uint32_t x0 = static_cast<uint32_t>(rect_left(s) - rect_left(dc.bounds));
      for (int i = 0; i < H; i++) {
        uint32_t row = dc.base + static_cast<uint32_t>(rect_top(s) + i - rect_top(dc.bounds)) * dc.rowBytes;
        for (size_t k = 0; k < rowBytes; k++) {
          // s may start in the middle of a byte, so eight pixels are cut from a pair of
          // neighbouring bytes. With x & 7 = 3 the pair is shifted left by 3 and its upper byte
          // kept, giving pixels 3 to 10 of the pair; the buffer's rows thus start at bit 0.
          uint32_t x = x0 + static_cast<uint32_t>(k * 8);
          uint32_t two = (rb(row + x / 8) << 8) | rb(row + x / 8 + 1);
          buf[i * rowBytes + k] = static_cast<uint8_t>((two << (x & 7)) >> 8);
        }
      }
      // The fill must come after the copy and before the rows go back: it leaves the pattern in
      // the strips that the shifted rows do not cover.
      uint8_t bk[8];
      pat_of(port + PORT_BK_PAT, bk);
      dc_fill(&dc, s, bk, MODE_PAT_COPY);
      // Each row moves whole: the columns that stay inside s, in srcCopy (black takes fgColor,
      // white bkColor); pixels moved out of s are dropped.
      int h0 = std::max(rect_left(s), rect_left(s) + dh), h1 = std::min(rect_right(s), rect_right(s) + dh);
      // A horizontal shift of at least the width of s leaves h0 >= h1, and no row is drawn.
      for (int i = 0; i < H && h0 < h1; i++) {
        int v = rect_top(s) + i + dv;
        if (v < rect_top(s) || v >= rect_bottom(s)) continue;
        // The last offset is the buffer column that lands on h0. For s from 10 to 30, dh = 5 draws
        // 15 to 30 from column 0, and dh = -5 draws 10 to 25 from column 5.
        dc_span_bits(&dc, v, h0, h1, buf + i * rowBytes, rowBytes, h0 - rect_left(s) - dh, MODE_SRC_COPY);
      }
      free(buf);
    }
  }
  // The update region is s less the part of s that the moved pixels landed on: scrolling down by
  // 16 leaves the top 16 rows. Operation 2 is the difference, the number DiffRgn's word passes to
  // rgn_op. The temporary region is disposed of here.
  if (updateRgn) {
    rgn_set_rect(updateRgn, s);
    uint32_t moved = rgn_new();
    rgn_set_rect(moved, rect_sect(rect_make(rect_top(s) + dv, rect_left(s) + dh, rect_bottom(s) + dv, rect_right(s) + dh), s));
    rgn_op(updateRgn, updateRgn, moved, 2);
    mm_disposhandle(moved);
  }
}

// A multiplicative generator modulo 2^31 - 1. The product is taken in 64 bits because it outgrows
// 32. A seed of 0 would stay 0 for good, so it counts as 1, and the next seed is then 16807. The
// result is the seed's low word as a signed number, with -32768 turned into 0, so it lies in
// -32767 to 32767.
int random_next() {
  uint64_t seed = rl(g_qdg + QDG_RAND_SEED);
  if (seed == 0) seed = 1;
  seed = seed * 16807 % 2147483647;
  wl(g_qdg + QDG_RAND_SEED, static_cast<uint32_t>(seed));
  uint32_t low = seed & 0xFFFF;
  return low == 0x8000 ? 0 : static_cast<int16_t>(low);
}

// s is a Pascal string, its digits starting after the length byte, and two digits make one byte at
// thing. An odd last digit is left out: a length of 5 writes two bytes. strtoul stops at a
// character that is not a hex digit, so "1G" writes 1.
void stuff_hex(uint32_t thing, uint32_t s) {
  uint32_t n = rb(s);
  for (uint32_t k = 0; 2 * k + 1 < n; k++) {
    char pair[3] = {static_cast<char>(rb(s + 2 * k + 1)), static_cast<char>(rb(s + 2 * k + 2)), 0};
    wb(thing + k, strtoul(pair, nullptr, 16) & 0xFF);
  }
}

// ---- Fonts ----

const char* const FONT_NAMES[6] = {"Chicago", "Geneva", "New York", "Geneva", "Monaco", "Venice"};

// Names to numbers are a separate table because the names by number are not unique: both 1 and 3
// are Geneva, and looking that name up gives 3.
struct FontNumber {
  const char* name;
  int number;
};
constexpr FontNumber FONT_NUMBERS[] = {{"Chicago", 0}, {"Geneva", 3},  {"New York", 2},  {"Monaco", 4},
                                       {"Venice", 5},  {"Times", 20}, {"Helvetica", 21}, {"Courier", 22}};

// Numbers without an entry get an empty name, never a null pointer, so the result can go straight
// to pstr_put.
const char* font_name(int id) {
  if (id >= 0 && id <= 5) return FONT_NAMES[id];
  if (id == 20) return "Times";
  if (id == 21) return "Helvetica";
  if (id == 22) return "Courier";
  return "";
}

// Case does not matter in the comparison. An unknown name gives 0, which is also Chicago's number,
// so the caller cannot tell the two apart.
int font_number(uint32_t name) {
  char s[64];
  pstr_get(name, s);
  for (const FontNumber& f : FONT_NUMBERS)
    if (strcasecmp(s, f.name) == 0) return f.number;
  return 0;
}

// Returns a pointer into emulated memory itself, not a copy; address bits outside ADDR_MASK are
// dropped before indexing.
const uint8_t* host_bytes(uint32_t addr) { return g_ram + (addr & ADDR_MASK); }

// ---- The drawing verbs: Frame, Paint, Erase, Invert, Fill of each shape ----

struct Verb {
  int fill;  // 0 frames with the pen
  const uint8_t* pat;
  int mode;
};

// The verb of a word by its offset in its group of five, the Fill pattern at fillPat.
Verb verb_of(uint32_t port, int k, uint32_t fillPat, uint8_t pnpat[8], uint8_t bk[8], uint8_t fp[8]) {
  // k runs from 0 to 4: Frame, Paint, Erase, Invert, Fill. The returned Verb only points at the
  // pattern, so the caller's three buffers must live until the shape is drawn. fillPat is read for
  // Fill alone.
  switch (k) {
    case 0: return {0, nullptr, 0};
    // Paint is the one filling verb that takes its mode from the port; the others have a fixed
    // one.
    case 1: pen_pat(port, pnpat); return {1, pnpat, sw(port + PORT_PN_MODE)};
    case 2: pat_of(port + PORT_BK_PAT, bk); return {1, bk, MODE_PAT_COPY};
    // Exclusive or with solid black flips the pixels covered, so inverting the same shape twice
    // restores them.
    case 3: return {1, PAT_BLACK, MODE_PAT_XOR};
    default: pat_of(fillPat, fp); return {1, fp, MODE_PAT_COPY};
  }
}

}  // namespace

// Marks the word as served at the start; served cases return from inside the switch, and only the
// default case reaches the last line, which takes the mark back. Words without arguments leave
// tc->pop as the caller set it. A function's result goes at A plus the bytes popped, where the
// stack pointer will then point.
void qd_trap(uint32_t trap, TrapCall* tc) {
  tc->handled = 1;
  const uint32_t A = tc->args;
  const uint32_t port = qd_port();
  uint8_t p1[8], p2[8], p3[8];
  switch (trap) {
    // Globals, ports and colours
    case 0xA86E: init_graf(rl(A)); tc->pop = 4; return;
    case 0xA86D: qd_init_port(rl(A)); tc->pop = 4; return;
    // Unlike InitPort above, opening a port clears both region handles first, so bytes left in the
    // new record's memory are not taken for existing regions by qd_init_port.
    case 0xA86F:  // OpenPort
    case 0xAA00:  // OpenCPort
      wl(rl(A) + PORT_VIS_RGN, 0);
      wl(rl(A) + PORT_CLIP_RGN, 0);
      qd_init_port(rl(A));
      tc->pop = 4;
      return;
    // Gives back the two regions only; the memory of the port record stays with the program.
    case 0xA87D:  // ClosePort
      mm_disposhandle(rl(rl(A) + PORT_VIS_RGN));
      mm_disposhandle(rl(rl(A) + PORT_CLIP_RGN));
      tc->pop = 4;
      return;
    case 0xA873: qd_setport(rl(A)); tc->pop = 4; return;
    case 0xA874: wl(rl(A), port); tc->pop = 4; return;
    // The 14 bytes are a whole BitMap: the base address (4), rowBytes (2) and bounds (8).
    case 0xA875: copy_bytes(port + PORT_BITS, rl(A), 14); tc->pop = 4; return;
    case 0xA876: {  // PortSize
      PackedRect pr = argrect(port + PORT_RECT);
      // The top left corner stays and only the right and bottom edges move; the bitmap and the
      // regions are untouched.
      rect_put(port + PORT_RECT, rect_make(rect_top(pr), rect_left(pr), rect_top(pr) + sw(A), rect_left(pr) + sw(A + 2)));
      tc->pop = 4;
      return;
    }
    case 0xA877: move_port_to(port, sw(A + 2), sw(A)); tc->pop = 4; return;
    case 0xA878: set_origin(port, sw(A + 2), sw(A)); tc->pop = 4; return;
    // Copies the region's contents into the port's own clip region, so the port keeps its handle
    // and the caller's region stays independent. GetClip, next, does the same the other way.
    case 0xA879: rgn_copy(rl(A), rl(port + PORT_CLIP_RGN)); tc->pop = 4; return;
    case 0xA87A: rgn_copy(rl(port + PORT_CLIP_RGN), rl(A)); tc->pop = 4; return;
    case 0xA87B: rgn_set_rect(rl(port + PORT_CLIP_RGN), rect_arg(A)); tc->pop = 4; return;
    case 0xA87C: copy_bytes(port + PORT_BK_PAT, rl(A), 8); tc->pop = 4; return;
    case 0xA870:  // LocalToGlobal
    case 0xA871: {  // GlobalToLocal
      uint32_t pt = rl(A);
      // Global coordinates count from the bitmap's corner, so going global subtracts the bounds'
      // top left: with a bounds top of -60, local v = 5 becomes 65. GlobalToLocal adds it back.
      int sign = trap == 0xA870 ? -1 : 1;
      PackedRect b = argrect(port + PORT_BITS_BOUNDS);
      ww(pt, static_cast<uint32_t>(sw(pt) + sign * rect_top(b)));
      ww(pt + 2, static_cast<uint32_t>(sw(pt + 2) + sign * rect_left(b)));
      tc->pop = 4;
      return;
    }
    case 0xA862: wl(port + PORT_FG_COLOR, rl(A)); tc->pop = 4; return;
    case 0xA863: wl(port + PORT_BK_COLOR, rl(A)); tc->pop = 4; return;

    // Pen and lines
    case 0xA896: ww(port + PORT_PN_VIS, rw(port + PORT_PN_VIS) - 1); return;
    case 0xA897: ww(port + PORT_PN_VIS, rw(port + PORT_PN_VIS) + 1); return;
    // The 18 bytes from pnLoc on are the pen's state: location (4), size (4), mode (2) and pattern
    // (8). SetPenState copies the same span back.
    case 0xA898: copy_bytes(rl(A), port + PORT_PN_LOC, 18); tc->pop = 4; return;
    case 0xA899: copy_bytes(port + PORT_PN_LOC, rl(A), 18); tc->pop = 4; return;
    case 0xA89A: wl(rl(A), rl(port + PORT_PN_LOC)); tc->pop = 4; return;
    case 0xA89B: ww(port + PORT_PN_SIZE + 2, rw(A + 2)); ww(port + PORT_PN_SIZE, rw(A)); tc->pop = 4; return;
    case 0xA89C: ww(port + PORT_PN_MODE, rw(A)); tc->pop = 2; return;
    case 0xA89D: copy_bytes(port + PORT_PN_PAT, rl(A), 8); tc->pop = 4; return;
    case 0xA89E:  // PenNormal
      // Resets size, mode and pattern, but leaves the pen's location and its hide count alone.
      ww(port + PORT_PN_SIZE, 1);
      ww(port + PORT_PN_SIZE + 2, 1);
      ww(port + PORT_PN_MODE, MODE_PAT_COPY);
      for (uint32_t i = 0; i < 8; i++) wb(port + PORT_PN_PAT + i, 0xFF);
      return;
    case 0xA893: ww(port + PORT_PN_LOC + 2, rw(A + 2)); ww(port + PORT_PN_LOC, rw(A)); tc->pop = 4; return;
    case 0xA894:
      ww(port + PORT_PN_LOC + 2, rw(port + PORT_PN_LOC + 2) + rw(A + 2));
      ww(port + PORT_PN_LOC, rw(port + PORT_PN_LOC) + rw(A));
      tc->pop = 4;
      return;
    case 0xA891:  // LineTo
    case 0xA892: {  // Line
      int h0 = sw(port + PORT_PN_LOC + 2), v0 = sw(port + PORT_PN_LOC);
      int h = sw(A + 2), v = sw(A);
      // Line's distances are made absolute and wrapped to 16 bits before drawing, so the line ends
      // exactly where the pen is then put: 32767 + 1 becomes -32768.
      if (trap == 0xA892) {
        h = static_cast<int16_t>(h0 + h);
        v = static_cast<int16_t>(v0 + v);
      }
      qd_line(port, h0, v0, h, v);
      ww(port + PORT_PN_LOC + 2, static_cast<uint32_t>(h));
      ww(port + PORT_PN_LOC, static_cast<uint32_t>(v));
      tc->pop = 4;
      return;
    }

    // Points and rectangles
    case 0xA8A7: rect_put(rl(A + 8), rect_make(sw(A + 4), sw(A + 6), sw(A), sw(A + 2))); tc->pop = 12; return;
    case 0xA8A8: {  // OffsetRect
      uint32_t p = rl(A + 4);
      PackedRect r = argrect(p);
      int dh = sw(A + 2), dv = sw(A);
      rect_put(p, rect_make(rect_top(r) + dv, rect_left(r) + dh, rect_bottom(r) + dv, rect_right(r) + dh));
      tc->pop = 8;
      return;
    }
    case 0xA8A9: {  // InsetRect
      uint32_t p = rl(A + 4);
      PackedRect r = argrect(p);
      int dh = sw(A + 2), dv = sw(A);
      PackedRect n = rect_make(rect_top(r) + dv, rect_left(r) + dh, rect_bottom(r) - dv, rect_right(r) - dh);
      // An inset that uses up the width or height gives the zero rectangle instead of crossed
      // edges: a width of 10 inset by 5 on both sides is already empty.
      rect_put(p, rect_empty(n) ? 0 : n);
      tc->pop = 8;
      return;
    }
    case 0xA8AA: {  // SectRect
      // Both sources are read before the result is stored, so the destination may be one of them.
      PackedRect s = rect_sect(rect_arg(A + 8), rect_arg(A + 4));
      rect_put(rl(A), s);
      put_bool(A + 12, !rect_empty(s));
      tc->pop = 12;
      return;
    }
    case 0xA8AB: {  // UnionRect
      PackedRect a = rect_arg(A + 8), b = rect_arg(A + 4);
      rect_put(rl(A), rect_make(std::min(rect_top(a), rect_top(b)), std::min(rect_left(a), rect_left(b)),
                                std::max(rect_bottom(a), rect_bottom(b)), std::max(rect_right(a), rect_right(b))));
      tc->pop = 12;
      return;
    }
    case 0xA8AC: {  // Pt2Rect
      int v1 = sw(A + 8), h1 = sw(A + 10), v2 = sw(A + 4), h2 = sw(A + 6);
      rect_put(rl(A), rect_make(std::min(v1, v2), std::min(h1, h2), std::max(v1, v2), std::max(h1, h2)));
      tc->pop = 12;
      return;
    }
    case 0xA8AD: {  // PtInRect
      PackedRect r = rect_arg(A);
      int v = sw(A + 4), h = sw(A + 6);
      // The right and bottom edges are outside: for left 0 and right 10, h = 9 is in and h = 10 is
      // not.
      put_bool(A + 8, rect_left(r) <= h && h < rect_right(r) && rect_top(r) <= v && v < rect_bottom(r));
      tc->pop = 8;
      return;
    }
    case 0xA8A6: put_bool(A + 8, rect_arg(A + 4) == rect_arg(A)); tc->pop = 8; return;
    case 0xA8AE: put_bool(A + 4, rect_empty(rect_arg(A))); tc->pop = 4; return;
    case 0xA87E:  // AddPt
    case 0xA87F: {  // SubPt
      uint32_t d = rl(A);
      int sign = trap == 0xA87E ? 1 : -1;
      ww(d, static_cast<uint32_t>(sw(d) + sign * sw(A + 4)));
      ww(d + 2, static_cast<uint32_t>(sw(d + 2) + sign * sw(A + 6)));
      tc->pop = 8;
      return;
    }
    case 0xA880: ww(rl(A + 4), rw(A)); ww(rl(A + 4) + 2, rw(A + 2)); tc->pop = 8; return;
    case 0xA881: put_bool(A + 8, rl(A + 4) == rl(A)); tc->pop = 8; return;
    case 0xA8F8:
    case 0xA8F9:
    case 0xA8FA: scale_map(trap, A); tc->pop = 12; return;

    // Drawing verbs: five words per shape, Frame, Paint, Erase, Invert, Fill
    case 0xA8A1: qd_frame_rect(port, rect_arg(A)); tc->pop = 4; return;
    case 0xA8A2:
    case 0xA8A3:
    case 0xA8A4:
    case 0xA8A5: {
      // FrameRect has its own case above, so k is 1 to 4 here. Only Fill has a pattern argument;
      // pushed last, it lies at A and moves the rectangle up to A + 4, hence 8 bytes to pop
      // instead of 4.
      int k = static_cast<int>(trap - 0xA8A1);
      Verb vb = verb_of(port, k, k == 4 ? rl(A) : 0, p1, p2, p3);
      qd_fill_rect(port, rect_arg(k == 4 ? A + 4 : A), vb.pat, vb.mode);
      tc->pop = k == 4 ? 8 : 4;
      return;
    }
    case 0xA8B0:
    case 0xA8B1:
    case 0xA8B2:
    case 0xA8B3:
    case 0xA8B4: {  // rounded rectangles: r, ovalWidth, ovalHeight [, pat]
      int k = static_cast<int>(trap - 0xA8B0);
      // B is where the arguments shared by the five verbs start, past Fill's pattern pointer:
      // ovalHeight at B, ovalWidth at B + 2, the rectangle's pointer at B + 4. The arcs use the
      // same layout for their angles.
      uint32_t B = k == 4 ? A + 4 : A;
      Verb vb = verb_of(port, k, k == 4 ? rl(A) : 0, p1, p2, p3);
      qd_frame_round(port, rect_arg(B + 4), sw(B + 2), sw(B), vb.fill, vb.pat, vb.mode);
      tc->pop = k == 4 ? 12 : 8;
      return;
    }
    case 0xA8B7:
    case 0xA8B8:
    case 0xA8B9:
    case 0xA8BA:
    case 0xA8BB: {  // ovals: r [, pat]
      int k = static_cast<int>(trap - 0xA8B7);
      Verb vb = verb_of(port, k, k == 4 ? rl(A) : 0, p1, p2, p3);
      qd_oval(port, rect_arg(k == 4 ? A + 4 : A), vb.fill, vb.pat, vb.mode);
      tc->pop = k == 4 ? 8 : 4;
      return;
    }
    case 0xA8BE:
    case 0xA8BF:
    case 0xA8C0:
    case 0xA8C1:
    case 0xA8C2: {  // arcs: r, startAngle, arcAngle [, pat]; never recorded
      int k = static_cast<int>(trap - 0xA8BE);
      uint32_t B = k == 4 ? A + 4 : A;
      Verb vb = verb_of(port, k, k == 4 ? rl(A) : 0, p1, p2, p3);
      ShapeSpec s{rect_arg(B + 4), sw(B + 2), sw(B), SHAPE_ARC};
      shape_draw(port, &s, vb.fill, vb.pat, vb.mode);
      tc->pop = k == 4 ? 12 : 8;
      return;
    }
    case 0xA8D2:
    case 0xA8D3:
    case 0xA8D4:
    case 0xA8D5:
    case 0xA8D6: {  // regions: rgn [, pat]
      int k = static_cast<int>(trap - 0xA8D2);
      Verb vb = verb_of(port, k, k == 4 ? rl(A) : 0, p1, p2, p3);
      rgn_draw(port, rl(k == 4 ? A + 4 : A), vb.fill, vb.pat, vb.mode);
      tc->pop = k == 4 ? 8 : 4;
      return;
    }

    // Regions
    case 0xA8D8: wl(A, rgn_new()); return;
    case 0xA8D9: mm_disposhandle(rl(A)); tc->pop = 4; return;
    case 0xA8DA:  // OpenRgn: recording starts and the pen hides
      rgn_record_begin();
      ww(port + PORT_PN_VIS, rw(port + PORT_PN_VIS) - 1);
      return;
    case 0xA8DB:  // CloseRgn
      ww(port + PORT_PN_VIS, rw(port + PORT_PN_VIS) + 1);
      rgn_record_end(rl(A));
      tc->pop = 4;
      return;
    case 0xA8DC: rgn_copy(rl(A + 4), rl(A)); tc->pop = 8; return;
    case 0xA8DD: rgn_set_rect(rl(A), 0); tc->pop = 4; return;
    case 0xA8DE: rgn_set_rect(rl(A + 8), rect_make(sw(A + 4), sw(A + 6), sw(A), sw(A + 2))); tc->pop = 12; return;
    case 0xA8DF: rgn_set_rect(rl(A + 4), rect_arg(A)); tc->pop = 8; return;
    case 0xA8E0: rgn_offset(rl(A + 4), sw(A + 2), sw(A)); tc->pop = 8; return;
    case 0xA8E1: rgn_inset(rl(A + 4), sw(A + 2), sw(A)); tc->pop = 8; return;
    case 0xA8E2: put_bool(A + 4, rgn_empty(rl(A))); tc->pop = 4; return;
    case 0xA8E3: put_bool(A + 8, rgn_equal(rl(A + 4), rl(A))); tc->pop = 8; return;
    case 0xA8E4:
    case 0xA8E5:
    case 0xA8E6:
    // The four words are consecutive, Sect, Union, Diff and Xor, so the distance from the first is
    // rgn_op's operation number. The destination is the last argument and comes first in the call.
    case 0xA8E7: rgn_op(rl(A), rl(A + 8), rl(A + 4), static_cast<int>(trap - 0xA8E4)); tc->pop = 12; return;
    case 0xA8E8: put_bool(A + 8, rgn_contains(rl(A), sw(A + 6), sw(A + 4))); tc->pop = 8; return;
    case 0xA8E9: put_bool(A + 8, rect_in_rgn(rect_arg(A + 4), rl(A))); tc->pop = 8; return;

    // Text fields and fonts
    case 0xA887: ww(port + PORT_TX_FONT, rw(A)); tc->pop = 2; return;
    // The style is a one-byte argument, which takes up a whole stack word with its value in the
    // high byte; hence rb here but a pop of 2.
    case 0xA888: wb(port + PORT_TX_FACE, rb(A)); tc->pop = 2; return;
    case 0xA889: ww(port + PORT_TX_MODE, rw(A)); tc->pop = 2; return;
    case 0xA88A: ww(port + PORT_TX_SIZE, rw(A)); tc->pop = 2; return;
    case 0xA88E: wl(port + PORT_SP_EXTRA, rl(A)); tc->pop = 4; return;
    case 0xA8FE: return;  // InitFonts
    case 0xA8FF: pstr_put(rl(A), font_name(sw(A + 4))); tc->pop = 6; return;
    case 0xA900: ww(rl(A), static_cast<uint32_t>(font_number(rl(A + 4)))); tc->pop = 8; return;
    case 0xA901: wl(A + 4, 0); tc->pop = 4; return;  // FMSwapFont: NIL
    case 0xA902: {  // RealFont
      uint32_t len = 0;
      // A font's resource number is 128 times the family number plus the size: Geneva (3) at 12
      // points is 396. The answer says whether font_data finds that strike, and the length goes
      // unused.
      put_bool(A + 4, font_data(sw(A + 2) * 128 + sw(A), &len) != nullptr);
      tc->pop = 4;
      return;
    }
    case 0xA903: tc->pop = 2; return;  // SetFontLock

    // Pixels, scrolling, numbers
    case 0xA8EF: scroll_rect(port, rect_arg(A + 8), sw(A + 6), sw(A + 4), rl(A)); tc->pop = 12; return;
    case 0xA8F5: mm_disposhandle(rl(A)); tc->pop = 4; return;  // KillPicture
    case 0xA865: put_bool(A + 4, get_pixel(port, sw(A + 2), sw(A))); tc->pop = 4; return;
    case 0xA861: ww(A, static_cast<uint32_t>(random_next())); return;
    case 0xA866: stuff_hex(rl(A + 4), rl(A)); tc->pop = 8; return;

    // Colour QuickDraw and other words answered without effect
    case 0xA864:
    // These words only take their arguments off the stack; the NIL results further down tell the
    // program that no object was made.
    case 0xA872: tc->pop = 2; return;
    case 0xA8EA:
    case 0xAA06:
    case 0xAA0A:
    case 0xAA0B:
    case 0xAA14:
    case 0xAA15: tc->pop = 4; return;
    case 0xAA0E:
    case 0xAA0F: tc->pop = 8; return;
    case 0xAA03: wl(A, 0); return;               // NewPixMap: NIL
    case 0xAA0C: wl(A + 2, 0); tc->pop = 2; return;  // GetPixPat: NIL
    // Text, CopyBits, icons and pictures
    case 0xA883: {  // DrawChar
      // A character argument is in the low byte of its stack word, unlike the style byte above.
      // The native local serves as a text of length 1.
      uint8_t ch = static_cast<uint8_t>(rw(A));
      qd_draw_text(port, &ch, 1);
      tc->pop = 2;
      return;
    }
    // A Pascal string starts with its length byte, so the text begins one byte later.
    case 0xA884: qd_draw_text(port, host_bytes(rl(A) + 1), static_cast<int>(rb(rl(A)))); tc->pop = 4; return;
    // The arguments are the buffer, the first byte's offset and the count; the offset is added
    // before the address is masked.
    case 0xA885: qd_draw_text(port, host_bytes(rl(A + 4) + sw(A + 2)), sw(A)); tc->pop = 8; return;
    case 0xA886:
      ww(A + 8, static_cast<uint32_t>(qd_text_width(port, host_bytes(rl(A + 4) + sw(A + 2)), sw(A))));
      tc->pop = 8;
      return;
    case 0xA88C:
      ww(A + 4, static_cast<uint32_t>(qd_text_width(port, host_bytes(rl(A) + 1), static_cast<int>(rb(rl(A))))));
      tc->pop = 4;
      return;
    case 0xA88D: {
      uint8_t ch = static_cast<uint8_t>(rw(A));
      ww(A + 2, static_cast<uint32_t>(qd_text_width(port, &ch, 1)));
      tc->pop = 2;
      return;
    }
    case 0xA88B: {  // GetFontInfo
      int asc = 0, desc = 0, wid = 0, lead = 0;
      qd_font_info(port, &asc, &desc, &wid, &lead);
      uint32_t info = rl(A);
      ww(info, static_cast<uint32_t>(asc));
      ww(info + 2, static_cast<uint32_t>(desc));
      ww(info + 4, static_cast<uint32_t>(wid));
      ww(info + 6, static_cast<uint32_t>(lead));
      tc->pop = 4;
      return;
    }
    case 0xA8EC:
      // From the top of the stack: maskRgn (4), mode (2), then the pointers to dstRect, srcRect,
      // dstBits and srcBits (4 apiece), 22 bytes together.
      qd_copybits(rl(A + 18), rl(A + 14), rect_arg(A + 10), rect_arg(A + 6), sw(A + 4), rl(A));
      tc->pop = 22;
      return;
    case 0xA94B: {  // PlotIcon
      uint32_t h = rl(A);
      // The icon comes as a handle: a nil handle, or one whose master pointer is nil as after a
      // purge, draws nothing, yet the arguments are still popped. The mask removes the master
      // pointer's flag bits.
      if (h && (rl(h) & ADDR_MASK)) qd_plot_icon(port, rect_arg(A + 4), rl(h) & ADDR_MASK);
      tc->pop = 8;
      return;
    }
    case 0xA8F6: qd_draw_picture(port, rl(A + 4), rect_arg(A)); tc->pop = 8; return;
    default: break;
  }
  tc->handled = 0;
}
