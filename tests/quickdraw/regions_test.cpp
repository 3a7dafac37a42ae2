// Regions: the byte fixtures of the format, and every operation against a naive pixel-set model over
// seeded random regions, checking the normal form as well as the pixels.
#include <cmath>
#include <functional>
#include <random>
#include <set>

#include "qd_fixture.h"
#include "quickdraw/region_recording.h"

namespace {

class Regions : public ::testing::Test {
 protected:
  void SetUp() override { qd_reset_memory(); }
  void TearDown() override {
    rgn_set_mask_limit(RAM_SIZE);
    QuitProbe::disarm();
  }
  uint32_t rect_rgn(int t, int l, int b, int r) {
    uint32_t h = rgn_new();
    rgn_set_rect(h, rect_make(t, l, b, r));
    return h;
  }
};

std::vector<uint8_t> bytes(std::initializer_list<int> b) { return std::vector<uint8_t>(b.begin(), b.end()); }

TEST_F(Regions, NewAndRectangularRegions) {
  uint32_t r = rgn_new();
  EXPECT_EQ(region_bytes(r), bytes({0, 10, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(rgn_empty(r));
  rgn_set_rect(r, rect_make(5, 5, 5, 20));
  EXPECT_EQ(region_bytes(r), bytes({0, 10, 0, 0, 0, 0, 0, 0, 0, 0}));
  rgn_set_rect(r, rect_make(1, 2, 3, 4));
  EXPECT_EQ(region_bytes(r), bytes({0, 10, 0, 1, 0, 2, 0, 3, 0, 4}));
  EXPECT_TRUE(rgn_contains(r, 2, 1));
  EXPECT_FALSE(rgn_contains(r, 4, 1));  // the box is half-open
  EXPECT_FALSE(rgn_contains(r, 2, 3));
  // Nil handles read as empty and are never written.
  EXPECT_TRUE(rgn_empty(0));
  EXPECT_TRUE(rgn_is_rect(0));
  rgn_set_rect(0, rect_make(0, 0, 5, 5));
  rgn_op(0, r, r, 1);
}

TEST_F(Regions, OvalsAndRoundedRectanglesInMaskForm) {
  uint32_t r = rgn_new();
  rgn_from_oval(r, rect_make(0, 0, 4, 4));
  EXPECT_EQ(region_bytes(r), bytes({0, 14, 0, 0, 0, 0, 0, 4, 0, 4, 0x60, 0xF0, 0xF0, 0x60}));
  rgn_from_oval(r, rect_make(0, 0, 1, 10));
  EXPECT_EQ(region_bytes(r), bytes({0, 10, 0, 0, 0, 0, 0, 1, 0, 10}));
  rgn_from_round(r, rect_make(0, 0, 6, 8), 4, 4);
  EXPECT_EQ(region_bytes(r), bytes({0, 16, 0, 0, 0, 0, 0, 6, 0, 8, 0x7E, 0xFF, 0xFF, 0xFF, 0xFF, 0x7E}));
  rgn_from_round(r, rect_make(0, 0, 6, 8), 1, 4);
  EXPECT_EQ(region_bytes(r), bytes({0, 10, 0, 0, 0, 0, 0, 6, 0, 8}));
}

TEST_F(Regions, CombiningRectangles) {
  uint32_t a = rect_rgn(0, 0, 10, 10), d = rgn_new();
  rgn_op(d, a, rect_rgn(0, 10, 10, 20), 1);
  EXPECT_EQ(region_bytes(d), bytes({0, 10, 0, 0, 0, 0, 0, 10, 0, 20}));
  rgn_op(d, a, rect_rgn(5, 5, 15, 15), 1);
  EXPECT_EQ(rw(rl(d) & ADDR_MASK), 40u);
  EXPECT_EQ(rgn_bbox(d), rect_make(0, 0, 15, 15));
  rgn_op(d, a, rect_rgn(0, 0, 10, 5), 2);
  EXPECT_EQ(region_bytes(d), bytes({0, 10, 0, 0, 0, 5, 0, 10, 0, 10}));
  rgn_op(d, a, rect_rgn(20, 20, 30, 30), 2);
  EXPECT_EQ(rgn_bbox(d), rect_make(0, 0, 10, 10));
  rgn_op(d, d, d, 3);
  EXPECT_EQ(region_bytes(d), bytes({0, 10, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Regions, LargeMasksAndTheirSizes) {
  uint32_t d = rgn_new(), a = rgn_new();
  RegionMask m;
  ASSERT_TRUE(mask_init(&m, rect_make(0, 0, 600, 600)));
  xor_oval(&m, rect_make(0, 0, 600, 600));
  from_mask(a, &m);
  mask_free(&m);
  EXPECT_EQ(rw(rl(a) & ADDR_MASK), 0x7FFFu);
  EXPECT_EQ(mm_handlesize(a), 45010u);
  // The mask length comes from the box, not from rgnSize: copying and combining keep every row.
  rgn_copy(a, d);
  EXPECT_EQ(region_bytes(d), region_bytes(a));
  rgn_op(d, d, rect_rgn(-32767, -32767, 32767, 32767), 0);
  EXPECT_EQ(region_bytes(d), region_bytes(a));

  // A mask bigger than the heap cannot be stored: the result degrades to its bounding rectangle.
  rgn_op(d, rect_rgn(0, 0, 10000, 10000), rect_rgn(5000, 5000, 15000, 15000), 3);
  EXPECT_EQ(region_bytes(d), bytes({0, 10, 0, 0, 0, 0, 0x3A, 0x98, 0x3A, 0x98}));
}

// A mask longer than the whole emulated memory is never built (65,534 x 65,534 pixels would take 512 MB
// of host memory per mask, and as long to fill), and a region whose mask would be that long is its tight
// box, the same rectangle it would degrade to when the heap has no room for its mask.
TEST_F(Regions, MasksLongerThanTheMemoryAreNeverBuilt) {
  RegionMask m;
  EXPECT_FALSE(mask_init(&m, rect_make(-32767, -32767, 32767, 32767)));
  EXPECT_EQ(m.data, nullptr);
  mask_free(&m);
  ASSERT_TRUE(mask_init(&m, rect_make(0, 0, 4096, 32768 - 1)));  // 4,096 rows of 4,096 bytes: just fits
  mask_free(&m);

  uint32_t small = rgn_new(), d = rgn_new();
  rgn_from_oval(small, rect_make(0, 0, 20, 20));
  struct Case {
    const char* what;
    std::function<void()> make;
    PackedRect box;
  };
  const Case cases[] = {
      {"union of far rectangles", [&] { rgn_op(d, rect_rgn(-32000, -32000, -31990, -31990), rect_rgn(32000, 32000, 32010, 32010), 1); },
       rect_make(-32000, -32000, 32010, 32010)},
      {"xor of wide rectangles", [&] { rgn_op(d, rect_rgn(-32000, -32000, 32000, 32000), rect_rgn(-31000, -31000, 31000, 31000), 3); },
       rect_make(-32000, -32000, 32000, 32000)},
      {"wide rectangle minus an oval", [&] { rgn_op(d, rect_rgn(-32000, -32000, 32000, 32000), small, 2); },
       rect_make(-32000, -32000, 32000, 32000)},
      {"oval grown by 30,000", [&] { rgn_copy(small, d); rgn_inset(d, -30000, -30000); },
       rect_make(-30000, -30000, 30020, 30020)},
      {"wide oval", [&] { rgn_from_oval(d, rect_make(-32000, -32000, 32000, 32000)); },
       rect_make(-32000, -32000, 32000, 32000)},
  };
  for (const Case& c : cases) {
    rgn_set_rect(d, 0);
    c.make();
    EXPECT_TRUE(rgn_is_rect(d)) << c.what;
    EXPECT_EQ(rgn_bbox(d), c.box) << c.what;
  }
}

std::vector<uint8_t> rect_bytes(int t, int l, int b, int r) {
  return bytes({0, 10, (t >> 8) & 0xFF, t & 0xFF, (l >> 8) & 0xFF, l & 0xFF, (b >> 8) & 0xFF, b & 0xFF, (r >> 8) & 0xFF, r & 0xFF});
}

// The exact region whatever the size of the working box (the first region's box for a difference, the
// union of both boxes for a union or an exclusive or, the box grown for InsetRgn, the union of the
// recorded shapes' boxes for CloseRgn): a rectangle and the empty region are always stored as they are, a
// mask whenever it fits, and only a region whose mask is longer than the whole memory is its tight box.
TEST_F(Regions, ExactResultsWhateverTheWorkingBox) {
  const int W = 32767;
  const std::vector<uint8_t> empty = rect_bytes(0, 0, 0, 0);
  uint32_t d = rgn_new();
  uint32_t squares = rect_rgn(0, -32000, 10, -31990);  // two 10 x 10 squares 64,000 pixels apart
  rgn_op(squares, squares, rect_rgn(0, 32000, 10, 32010), 1);
  uint32_t band = rect_rgn(-W, -W, -32667, W);  // the top 100 rows of the wide-open box, with a hole
  rgn_op(band, band, rect_rgn(-32700, 0, -32690, 10), 2);
  uint32_t rows2 = rect_rgn(0, -W, 2, W);  // two rows across the plane, the first with a hole
  rgn_op(rows2, rows2, rect_rgn(0, 0, 1, 1), 2);
  uint32_t column = rgn_new();  // 20,000 rows of 8 pixels, alternately the left and the right half set
  RegionMask m;
  ASSERT_TRUE(mask_init(&m, rect_make(0, 0, 20000, 8)));
  for (int v = 0; v < 20000; v++) mask_toggle_span(&m, v, (v & 1) * 4, (v & 1) * 4 + 4);
  from_mask(column, &m);
  mask_free(&m);
  // Frames, then closed outlines of lines through points (h, v).
  using Outline = std::vector<std::pair<int, int>>;
  auto record = [&](std::initializer_list<PackedRect> frames, std::initializer_list<Outline> outlines) {
    rgn_record_begin();
    for (PackedRect r : frames) rgn_record_rect(r);
    for (const Outline& o : outlines)
      for (size_t i = 0; i < o.size(); i++)
        rgn_record_line(o[i].first, o[i].second, o[(i + 1) % o.size()].first, o[(i + 1) % o.size()].second);
    rgn_record_end(d);
  };
  auto inset = [&](uint32_t r, int dh, int dv) {
    rgn_copy(r, d);
    rgn_inset(d, dh, dv);
  };
  struct Case {
    const char* what;
    std::function<void()> make;
    std::vector<uint8_t> want;
  };
  const Case cases[] = {
      {"DiffRgn (0,0,20000,20000) minus (0,0,19990,20000)",
       [&] { rgn_op(d, rect_rgn(0, 0, 20000, 20000), rect_rgn(0, 0, 19990, 20000), 2); }, rect_bytes(19990, 0, 20000, 20000)},
      {"XorRgn (0,0,20000,20000) with itself", [&] { uint32_t a = rect_rgn(0, 0, 20000, 20000); rgn_op(d, a, a, 3); }, empty},
      {"XorRgn wide-open with itself", [&] { uint32_t a = rect_rgn(-W, -W, W, W); rgn_op(d, a, a, 3); }, empty},
      {"DiffRgn (0,0,20000,20000) minus (0,10,20000,20000)",
       [&] { rgn_op(d, rect_rgn(0, 0, 20000, 20000), rect_rgn(0, 10, 20000, 20000), 2); }, rect_bytes(0, 0, 20000, 10)},
      {"CloseRgn of FrameRect (0,0,20000,20000) and (0,0,19990,20000)",
       [&] { record({rect_make(0, 0, 20000, 20000), rect_make(0, 0, 19990, 20000)}, {}); }, rect_bytes(19990, 0, 20000, 20000)},
      {"XorRgn wide-open with its top rows",
       [&] { rgn_op(d, rect_rgn(-W, -W, W, W), rect_rgn(-W, -W, -30000, W), 3); }, rect_bytes(-30000, -W, W, W)},
      // The mask cannot be stored: the tight box, from the hole's first row.
      {"XorRgn wide-open with its top rows holding a hole",
       [&] { rgn_op(d, rect_rgn(-W, -W, W, W), band, 3); }, rect_bytes(-32700, -W, W, W)},
      {"CloseRgn of the wide-open box, its top rows and a square among them",
       [&] { record({rect_make(-W, -W, W, W), rect_make(-W, -W, -30000, W), rect_make(-31000, 0, -30990, 10)}, {}); },
       rect_bytes(-31000, -W, W, W)},
      // The mask can be stored: 10 rows of 8,002 bytes.
      {"CloseRgn of the wide-open box framed twice and two squares",
       [&] { record({rect_make(-W, -W, W, W), rect_make(0, -32000, 10, -31990), rect_make(-W, -W, W, W), rect_make(0, 32000, 10, 32010)}, {}); },
       region_bytes(squares)},
      // A square outlined with lines and framed cancels out, leaving the triangle.
      {"CloseRgn of a wide square outlined and framed, and a triangle",
       [&] {
         record({rect_make(-32000, -32000, 32000, 32000)},
                {{{-32000, -32000}, {32000, -32000}, {32000, 32000}, {-32000, 32000}}, {{0, 0}, {8, 0}, {0, 8}}});
       },
       bytes({0, 17, 0, 0, 0, 0, 0, 7, 0, 7, 0xFE, 0xFC, 0xF8, 0xF0, 0xE0, 0xC0, 0x80})},
      // Shrinking one axis and growing the other: the working box is 65,534 pixels wide.
      {"InsetRgn of two wide rows by (32000, -3000)", [&] { inset(rows2, 32000, -3000); }, rect_bytes(-2999, -767, 3002, 767)},
      {"InsetRgn of a tall column by (-32000, 1)", [&] { inset(column, -32000, 1); }, rect_bytes(1, -31996, 19999, 32004)},
  };
  for (const Case& c : cases) {
    rgn_set_rect(d, rect_make(1, 2, 3, 4));
    c.make();
    EXPECT_EQ(region_bytes(d), c.want) << c.what;
  }
}

// A game can overwrite a region's box. A mask region has only the rows its block holds: rows the box
// names beyond them are clear, instead of being read from the blocks that follow (and, for a box of
// 65,534 x 65,534, making every operation scan half a gigabyte).
TEST_F(Regions, AMaskRegionHasOnlyTheRowsItsBlockHolds) {
  struct Case {
    const char* what;
    bool oval;           // a 4 x 4 oval (4 mask rows held), else a rectangle made rgnSize $7FFF (none held)
    PackedRect damaged;  // the box written over the region's own
  };
  const Case cases[] = {
      {"oval box made taller", true, rect_make(0, 0, 30000, 4)},
      {"rectangle turned mask, box wide open", false, rect_make(-32767, -32767, 32767, 32767)},
      {"rectangle turned mask, box 2000 square", false, rect_make(0, 0, 2000, 2000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qd_reset_memory();
    uint32_t a = rgn_new(), held = rgn_new();  // held's block header follows a's block: not all 0
    if (c.oval) rgn_from_oval(a, rect_make(0, 0, 4, 4));
    rgn_copy(a, held);
    uint32_t b = rl(a) & ADDR_MASK;
    ww(b, 0x7FFF);
    rect_put(b + 2, c.damaged);
    EXPECT_EQ(rgn_contains(a, 3, 7), 0);
    uint32_t d = rgn_new();
    rgn_op(d, a, a, 1);
    EXPECT_EQ(region_bytes(d), region_bytes(held));
    rgn_op(d, a, rect_rgn(-32767, -32767, 32767, 2), 0);
    EXPECT_EQ(rgn_bbox(d), c.oval ? rect_make(0, 0, 4, 2) : 0);
  }
}

TEST_F(Regions, FromMaskTightensTheBox) {
  uint32_t r = rgn_new();
  RegionMask m;
  ASSERT_TRUE(mask_init(&m, rect_make(100, 200, 110, 210)));
  mask_set(&m, 203, 104);
  from_mask(r, &m);
  mask_free(&m);
  EXPECT_EQ(region_bytes(r), bytes({0, 10, 0, 104, 0, 203, 0, 105, 0, 204}));
}

TEST_F(Regions, OffsetAndInsetOfEmptyAndRectangularRegions) {
  uint32_t r = rgn_new();
  rgn_offset(r, 5, 5);
  EXPECT_EQ(rgn_bbox(r), 0u);
  rgn_inset(r, -2, -2);
  EXPECT_EQ(rgn_bbox(r), rect_make(-2, -2, 2, 2));
  rgn_inset(r, 2, 0);
  EXPECT_EQ(region_bytes(r), bytes({0, 10, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Regions, InsetWithMixedSignsShrinksOneAxisAndGrowsTheOther) {
  // A plus sign 5 x 5 with arms one pixel thick. By (1, -1) the horizontal pass leaves the middle of
  // the crossbar (columns 1-3) and the vertical pass grows it by a row above and below; by (-1, 1)
  // the arms widen to three columns and the vertical pass keeps rows 1-3. Either way a 3 x 3 square,
  // where growing both axes would give a box of 7 rows or 7 columns.
  uint32_t plus = rect_rgn(0, 2, 5, 3), d = rgn_new();
  rgn_op(plus, plus, rect_rgn(2, 0, 3, 5), 1);
  for (auto [dh, dv] : {std::pair{1, -1}, std::pair{-1, 1}}) {
    rgn_copy(plus, d);
    rgn_inset(d, dh, dv);
    EXPECT_EQ(region_bytes(d), bytes({0, 10, 0, 1, 0, 1, 0, 4, 0, 4})) << dh << "," << dv;
  }
  // A notched bar by (1, -1): rows lose a column at each end, then every row spreads to its neighbours.
  uint32_t bar = rect_rgn(0, 0, 2, 8);
  rgn_op(bar, bar, rect_rgn(2, 0, 3, 3), 1);
  rgn_inset(bar, 1, -1);
  EXPECT_EQ(rgn_bbox(bar), rect_make(-1, 1, 4, 7));
  EXPECT_EQ(region_rows(bar), (Rows{"######", "######", "######", "######", "#....."}));
}

// ---- Against a naive pixel-set model ----

// Writes a mask region of the pixels p with the box b, which may be larger than they need.
void write_mask_region(uint32_t h, const Pixels& p, PackedRect b) {
  uint32_t rowBytes = static_cast<uint32_t>(rect_right(b) - rect_left(b) + 7) / 8;
  uint32_t len = rowBytes * static_cast<uint32_t>(rect_bottom(b) - rect_top(b));
  mm_sethandlesize(h, 10 + len);
  uint32_t at = rl(h) & ADDR_MASK;
  ww(at, 10 + len);
  rect_put(at + 2, b);
  for (uint32_t k = 0; k < len; k++) wb(at + 10 + k, 0);
  for (auto [v, x] : p) {
    uint32_t c = static_cast<uint32_t>(x - rect_left(b));
    uint32_t byte = at + 10 + static_cast<uint32_t>(v - rect_top(b)) * rowBytes + c / 8;
    wb(byte, rb(byte) | (0x80u >> (c & 7)));
  }
}

struct Model {
  std::mt19937 rng{2024};
  bool loose = false;  // some mask regions get a box larger than their pixels, as a game may write one
  // A random region and its pixels: empty, a rectangle, or toggled rectangles and ovals.
  std::pair<uint32_t, Pixels> make() {
    uint32_t h = rgn_new();
    int kind = static_cast<int>(rng() % 5);
    if (kind == 0) return {h, {}};
    RegionMask m;
    mask_init(&m, rect_make(-20, -20, 40, 60));
    int n = kind == 1 ? 1 : 1 + static_cast<int>(rng() % 5);
    for (int i = 0; i < n; i++) {
      int t = static_cast<int>(rng() % 50) - 20, l = static_cast<int>(rng() % 70) - 20;
      PackedRect r = rect_make(t, l, t + 1 + static_cast<int>(rng() % 20), l + 1 + static_cast<int>(rng() % 30));
      if (kind > 1 && rng() % 2) xor_oval(&m, r);
      else
        for (int v = rect_top(r); v < rect_bottom(r); v++) mask_toggle_span(&m, v, rect_left(r), rect_right(r));
    }
    from_mask(h, &m);
    mask_free(&m);
    Pixels p = pixels_of(h);
    if (loose && !rgn_is_rect(h) && rng() % 3 == 0) {
      PackedRect b = rgn_bbox(h);
      auto more = [&] { return static_cast<int>(rng() % 4); };
      write_mask_region(h, p, rect_make(rect_top(b) - more(), rect_left(b) - more(), rect_bottom(b) + more(), rect_right(b) + more()));
    }
    return {h, p};
  }
};

// One axis of InsetRgn on a pixel set, over the pixels of area: a pixel is kept when every pixel
// within |d| of it along the axis is set (d >= 0), or when any is (d < 0), so a run shrinks (or grows)
// by |d| at both ends.
Pixels inset_axis(const Pixels& in, int d, bool horizontal, PackedRect area) {
  const int top = rect_top(area), left = rect_left(area);
  const int rows = rect_bottom(area) - top, cols = rect_right(area) - left, k = std::abs(d);
  std::vector<uint8_t> grid(static_cast<size_t>(rows) * cols);
  for (auto [v, h] : in)
    if (v >= top && v < top + rows && h >= left && h < left + cols) grid[(v - top) * cols + (h - left)] = 1;
  // Along each line of the axis, the count of set pixels in a window from prefix sums; positions
  // outside the area count as clear.
  const int lines = horizontal ? rows : cols, n = horizontal ? cols : rows;
  std::vector<int> pre(n + 1);
  Pixels out;
  for (int line = 0; line < lines; line++) {
    for (int i = 0; i < n; i++) pre[i + 1] = pre[i] + grid[horizontal ? line * cols + i : i * cols + line];
    for (int i = 0; i < n; i++) {
      int lo = i - k, hi = i + k + 1;
      int count = pre[std::clamp(hi, 0, n)] - pre[std::clamp(lo, 0, n)];
      if (d >= 0 ? (lo >= 0 && hi <= n && count == 2 * k + 1) : count > 0)
        out.insert(horizontal ? std::pair{top + line, left + i} : std::pair{top + i, left + line});
    }
  }
  return out;
}

TEST_F(Regions, OperationsMatchThePixelSetModel) {
  Model model;
  for (int iter = 0; iter < 500; iter++) {
    auto [a, pa] = model.make();
    auto [b, pb] = model.make();
    int op = static_cast<int>(model.rng() % 4);
    Pixels want;
    for (int v = -25; v < 45; v++)
      for (int h = -25; h < 65; h++) {
        bool x = pa.count({v, h}), y = pb.count({v, h});
        bool in = op == 0 ? (x && y) : op == 1 ? (x || y) : op == 2 ? (x && !y) : (x != y);
        if (in) want.insert({v, h});
      }
    // The destination separate, equal to the first source, and equal to the second.
    uint32_t d = rgn_new();
    rgn_op(d, a, b, op);
    ASSERT_EQ(region_bytes(d), normal_form(want)) << "iteration " << iter << " op " << op;
    uint32_t a2 = rgn_new(), b2 = rgn_new();
    rgn_copy(a, a2);
    rgn_copy(b, b2);
    rgn_op(a2, a2, b, op);
    rgn_op(b2, a, b2, op);
    ASSERT_EQ(region_bytes(a2), region_bytes(d));
    ASSERT_EQ(region_bytes(b2), region_bytes(d));
    for (uint32_t h : {a, b, d, a2, b2}) mm_disposhandle(h);
  }
}

TEST_F(Regions, InsetAndOffsetMatchThePixelSetModel) {
  Model model;
  for (int iter = 0; iter < 400; iter++) {
    auto [r, p] = model.make();
    int dh = static_cast<int>(model.rng() % 7) - 3, dv = static_cast<int>(model.rng() % 7) - 3;
    bool rect = rgn_is_rect(r);
    PackedRect box = rgn_bbox(r);
    Pixels want;
    if (rect) {
      for (int v = rect_top(box) + dv; v < rect_bottom(box) - dv; v++)
        for (int h = rect_left(box) + dh; h < rect_right(box) - dh; h++) want.insert({v, h});
    } else {
      // Each axis by its own amount, horizontally first.
      PackedRect area = rect_make(-40, -40, 60, 80);
      want = inset_axis(inset_axis(p, dh, true, area), dv, false, area);
    }
    rgn_inset(r, dh, dv);
    ASSERT_EQ(region_bytes(r), normal_form(want)) << "iteration " << iter << " inset " << dh << "," << dv;
    Pixels moved;
    for (auto [v, h] : want) moved.insert({v + 7, h - 3});
    rgn_offset(r, -3, 7);
    ASSERT_EQ(region_bytes(r), normal_form(moved));
    mm_disposhandle(r);
  }
}

// A region a game wrote itself need not be in normal form. An intersection with a rectangle covering
// its box has its pixels, and is stored in normal form whichever operand the rectangle is and whatever
// the destination, so that EqualRgn finds it equal to the same pixels made any other way.
TEST_F(Regions, IntersectionWithACoveringRectangleIsInNormalForm) {
  Pixels oval = pixels_of([] {
    uint32_t r = rgn_new();
    rgn_from_oval(r, rect_make(0, 0, 4, 4));
    return r;
  }());
  Pixels full;
  for (int v = 2; v < 5; v++)
    for (int h = 1; h < 7; h++) full.insert({v, h});
  struct Case {
    const char* what;
    Pixels pixels;
    PackedRect box;       // the box written, larger than the pixels or just theirs
    bool spare_bits;      // the bits past the width at the end of each row set
    int size = 0;         // rgnSize written instead of the right one, when not 0
  };
  const Case cases[] = {
      {"oval with a larger box", oval, rect_make(-2, -3, 7, 9), false},
      {"oval with spare bits set", oval, rect_make(0, 0, 4, 4), true},
      {"oval with a wrong rgnSize", oval, rect_make(0, 0, 4, 4), false, 0x7FFF},
      {"full box stored as a mask", full, rect_make(2, 1, 5, 7), false},
  };
  uint32_t wide = rect_rgn(-32767, -32767, 32767, 32767), d = rgn_new();
  for (const Case& c : cases) {
    uint32_t game = rgn_new();
    write_mask_region(game, c.pixels, c.box);
    uint32_t at = rl(game) & ADDR_MASK;
    int rowBytes = (rect_right(c.box) - rect_left(c.box) + 7) / 8;
    if (c.spare_bits)
      for (int r = 0; r < rect_bottom(c.box) - rect_top(c.box); r++) wb(at + 10 + r * rowBytes + rowBytes - 1, rb(at + 10 + r * rowBytes + rowBytes - 1) | 0x0F);
    if (c.size) ww(at, c.size);
    const std::vector<uint8_t> want = normal_form(c.pixels);
    rgn_op(d, wide, game, 0);
    EXPECT_EQ(region_bytes(d), want) << c.what << ", wide-open rectangle first";
    rgn_op(d, game, wide, 0);
    EXPECT_EQ(region_bytes(d), want) << c.what << ", wide-open rectangle second";
    uint32_t same = rgn_new();
    rgn_copy(game, same);
    rgn_op(same, wide, same, 0);
    EXPECT_EQ(region_bytes(same), want) << c.what << ", into the region itself";
    uint32_t other = rgn_new();  // the same pixels, made by a union
    rgn_op(other, same, rgn_new(), 1);
    EXPECT_TRUE(rgn_equal(d, other)) << c.what;
  }
}

// A nil handle, and a handle whose master pointer is nil, read as the empty region everywhere,
// EqualRgn included.
TEST_F(Regions, NilRegionsEqualTheEmptyRegion) {
  uint32_t nil_master = mm_newptr(4, 1);  // a "handle" whose master pointer is 0
  uint32_t empty = rgn_new(), square = rect_rgn(0, 0, 2, 2);
  for (uint32_t nil : {0u, nil_master}) {
    EXPECT_TRUE(rgn_equal(nil, empty)) << nil;
    EXPECT_TRUE(rgn_equal(empty, nil)) << nil;
    EXPECT_TRUE(rgn_equal(nil, 0)) << nil;
    EXPECT_FALSE(rgn_equal(nil, square)) << nil;
    EXPECT_FALSE(rgn_equal(square, nil)) << nil;
  }
}

// With masks limited to a few hundred or thousand bytes, small regions take the paths of large working boxes: the
// result's tight box is found from the operands, without a mask of the working box, and the result is
// exact when its mask is within the limit and its tight box otherwise. InsetRgn goes through each of
// them: both axes growing (whose tight box is less than the working box only for a region whose box is
// larger than its pixels) or the vertical one growing after a horizontal shrink, and a horizontal growth
// before a vertical shrink, far enough to join each row into one run or not.
TEST_F(Regions, LargeWorkingBoxPathsMatchThePixelSetModel) {
  Model model;
  model.loose = true;
  // (dh, dv): both growing; a vertical growth after a shrink; a horizontal growth before a shrink, by
  // more and by less than half the width; both shrinking; one axis alone.
  const std::pair<int, int> insets[] = {{-40, -3}, {-1, -1}, {-13, -40}, {2, -3}, {5, -12}, {1, -1}, {-40, 1},
                                        {-40, 3}, {-13, 2}, {-6, 1}, {-3, 5}, {3, 3}, {0, -6}, {-6, 0}, {12, 0}};
  for (int iter = 0; iter < 300; iter++) {
    uint64_t limit = model.rng() % (model.rng() % 2 ? 400 : 3000);
    auto [a, pa] = model.make();
    auto [b, pb] = model.make();
    int op = iter % 4;
    Pixels want;
    for (int v = -25; v < 45; v++)
      for (int h = -25; h < 65; h++) {
        bool x = pa.count({v, h}), y = pb.count({v, h});
        if (op == 0 ? (x && y) : op == 1 ? (x || y) : op == 2 ? (x && !y) : (x != y)) want.insert({v, h});
      }
    uint32_t d = rgn_new(), a2 = rgn_new();
    rgn_copy(a, a2);
    rgn_set_mask_limit(limit);
    rgn_op(d, a, b, op);
    rgn_op(a2, a2, b, op);
    rgn_set_mask_limit(RAM_SIZE);
    ASSERT_EQ(region_bytes(d), normal_form(want, limit)) << "iteration " << iter << " op " << op << " limit " << limit;
    ASSERT_EQ(region_bytes(a2), region_bytes(d)) << "iteration " << iter;

    if (!rgn_is_rect(a)) {
      auto [dh, dv] = insets[model.rng() % std::size(insets)];
      Pixels inset = inset_axis(inset_axis(pa, dh, true, rect_make(-65, -65, 85, 105)), dv, false, rect_make(-65, -65, 85, 105));
      rgn_set_mask_limit(limit);
      rgn_inset(a, dh, dv);
      rgn_set_mask_limit(RAM_SIZE);
      ASSERT_EQ(region_bytes(a), normal_form(inset, limit))
          << "iteration " << iter << " inset " << dh << "," << dv << " limit " << limit;
    }
    for (uint32_t h : {a, b, d, a2}) mm_disposhandle(h);
  }
  // Three pixels in a box of 22 x 22 grown by 2: the working box needs 104 bytes, the result's tight box 6.
  uint32_t r = rgn_new();
  Pixels corner{{0, 0}, {0, 1}, {1, 0}};
  write_mask_region(r, corner, rect_make(-10, -10, 12, 12));
  rgn_set_mask_limit(50);
  rgn_inset(r, -2, -2);
  rgn_set_mask_limit(RAM_SIZE);
  const PackedRect area = rect_make(-5, -5, 5, 5);
  EXPECT_EQ(region_bytes(r), normal_form(inset_axis(inset_axis(corner, -2, true, area), -2, false, area)));
}

// Rows several words long, some of random pixels and some of long runs, so that each row is done
// either 64 pixels at a time or run by run; insets from one pixel to past the width, across the words.
TEST_F(Regions, InsetsOfWideRowsMatchThePixelSetModel) {
  std::mt19937 rng(404);
  for (int iter = 0; iter < 200; iter++) {
    const int width = 1 + static_cast<int>(rng() % 330), rows = 1 + static_cast<int>(rng() % 6);
    uint32_t r = rgn_new();
    RegionMask m;
    mask_init(&m, rect_make(0, 0, rows, width));
    for (int v = 0; v < rows; v++) {
      if (rng() % 2) {  // random pixels, more or less dense
        unsigned density = 1 + rng() % 7;
        for (int h = 0; h < width; h++)
          if (rng() % 8 < density) mask_set(&m, h, v);
      } else {  // a few long runs
        for (int k = static_cast<int>(rng() % 4); k > 0; k--) {
          int a = static_cast<int>(rng() % static_cast<unsigned>(width));
          mask_toggle_span(&m, v, a, a + static_cast<int>(rng() % 200));
        }
      }
    }
    from_mask(r, &m);
    mask_free(&m);
    if (rgn_is_rect(r)) continue;
    const int far = static_cast<int>(rng() % 2 ? rng() % 4 : rng() % 180);
    const int dh = rng() % 2 ? far : -far, dv = static_cast<int>(rng() % 5) - 2;
    const PackedRect area = rect_make(-5, -185, rows + 5, width + 185);
    Pixels want = inset_axis(inset_axis(pixels_of(r), dh, true, area), dv, false, area);
    rgn_inset(r, dh, dv);
    ASSERT_EQ(region_bytes(r), normal_form(want)) << "iteration " << iter << " width " << width << " inset " << dh << "," << dv;
    mm_disposhandle(r);
  }
}

// InsetRgn looks for a quit at every row of its passes, over the grown box or, when that box is too
// large for a mask, over the region's own box and the result's. A quit stops it at once (nothing is
// asked after it) and leaves the empty region.
TEST_F(Regions, AQuitStopsInsetRgnAtOnceWithTheEmptyRegion) {
  std::mt19937 rng(8);
  RegionMask m;
  mask_init(&m, rect_make(0, 0, 40, 300));
  for (int v = 0; v < 40; v++)
    for (int h = 0; h < 300; h++)
      if (rng() % 4) mask_set(&m, h, v);
  uint32_t noisy = rgn_new(), r = rgn_new();
  from_mask(noisy, &m);
  mask_free(&m);
  const std::vector<uint8_t> empty = bytes({0, 10, 0, 0, 0, 0, 0, 0, 0, 0});
  struct Case {
    int dh, dv;
    uint64_t limit;  // a limit below the grown box's mask takes the paths of large boxes
  };
  const Case cases[] = {{1, 1, RAM_SIZE}, {-2, -2, RAM_SIZE}, {-300, 0, RAM_SIZE}, {1, -12, 1500}, {-13, 2, 1600}};
  for (const Case& c : cases) {
    rgn_set_mask_limit(c.limit);
    QuitProbe::arm(0);
    rgn_copy(noisy, r);
    rgn_inset(r, c.dh, c.dv);
    const long asked = QuitProbe::asked;
    EXPECT_GE(asked, 40) << c.dh << "," << c.dv;  // at least once a row
    EXPECT_NE(region_bytes(r), empty) << c.dh << "," << c.dv;
    for (long at : {1L, asked}) {
      rgn_copy(noisy, r);
      QuitProbe::arm(at);
      rgn_inset(r, c.dh, c.dv);
      EXPECT_EQ(region_bytes(r), empty) << c.dh << "," << c.dv << ", quit at question " << at;
      EXPECT_EQ(QuitProbe::asked_after, 0) << c.dh << "," << c.dv << ", quit at question " << at;
    }
  }
}

// Insets far larger than the region, each axis alone: a shrink by half the height or more leaves
// nothing, a growth by more than the height reaches every row from every other, and a window of any
// size costs the same (a game may pass 30,000).
TEST_F(Regions, InsetsOfAnySizeMatchThePixelSetModel) {
  std::mt19937 rng(77);
  for (int iter = 0; iter < 300; iter++) {
    uint32_t r = rgn_new();
    RegionMask m;
    mask_init(&m, rect_make(0, 0, 10, 12));
    for (int v = 0; v < 10; v++)
      for (int h = 0; h < 12; h++)
        if (rng() % 3) mask_set(&m, h, v);
    from_mask(r, &m);
    mask_free(&m);
    bool horizontal = iter % 2;
    int d = static_cast<int>(rng() % 29) - 14;
    if (rgn_is_rect(r)) continue;  // the rectangular path is checked above
    Pixels want = inset_axis(pixels_of(r), d, horizontal, rect_make(-16, -16, 26, 28));
    rgn_inset(r, horizontal ? d : 0, horizontal ? 0 : d);
    ASSERT_EQ(region_bytes(r), normal_form(want)) << "iteration " << iter << (horizontal ? " dh " : " dv ") << d;
    mm_disposhandle(r);
  }
  // A checkerboard grown by 100 columns and 30,000 rows (60,064 rows of 33 bytes: the mask fits),
  // without going through the 60,001 rows of each window: its even rows span columns -100 to 162, its
  // odd ones -99 to 163, and every row but the first and the last sees both.
  uint32_t r = rgn_new();
  RegionMask m;
  mask_init(&m, rect_make(0, 0, 64, 64));
  for (int v = 0; v < 64; v++)
    for (int h = (v & 1); h < 64; h += 2) mask_set(&m, h, v);
  from_mask(r, &m);
  mask_free(&m);
  rgn_inset(r, -100, -30000);
  EXPECT_EQ(rgn_bbox(r), rect_make(-30000, -100, 30064, 164));
  EXPECT_EQ(rgn_contains(r, 163, -30000), 0);
  EXPECT_EQ(rgn_contains(r, -100, -30000), 1);
  EXPECT_EQ(rgn_contains(r, 163, -29999), 1);
  EXPECT_EQ(rgn_contains(r, -100, 30062), 1);
  EXPECT_EQ(rgn_contains(r, -100, 30063), 0);
  EXPECT_EQ(rgn_contains(r, 163, 30063), 1);
}

}  // namespace

namespace {

// The per-pixel rules of ovals and rounded rectangles, against the per-row spans of xor_oval and
// xor_round.
bool oval_pixel(PackedRect r, int h, int v) {
  double rx = (rect_right(r) - rect_left(r)) / 2.0, ry = (rect_bottom(r) - rect_top(r)) / 2.0;
  if (rect_bottom(r) - rect_top(r) <= 0 || rx <= 0 || ry <= 0) return false;
  double cx = (rect_left(r) + rect_right(r)) / 2.0, cy = (rect_top(r) + rect_bottom(r)) / 2.0;
  double e = (v + 0.5 - cy) / ry;
  if (e * e >= 1) return false;
  double w = rx * std::sqrt(1 - e * e);
  return h >= rect_left(r) && h < rect_right(r) && w > std::fabs(h + 0.5 - cx);
}

bool round_pixel(PackedRect r, int ow, int oh, int h, int v) {
  int t = rect_top(r), l = rect_left(r), b = rect_bottom(r), rt = rect_right(r);
  if (h < l || h >= rt || v < t || v >= b) return false;
  int a = std::min(rt - l, ow), bb = std::min(b - t, oh);
  if (a < 2 || bb < 2) return true;
  double rx = a / 2.0, ry = bb / 2.0, x = h + 0.5, y = v + 0.5;
  double cx = h < l + (a >> 1) ? l + rx : h >= rt - (a >> 1) ? rt - rx : x;
  double cy = v < t + (bb >> 1) ? t + ry : v >= b - (bb >> 1) ? b - ry : y;
  double dx = (x - cx) / rx, dy = (y - cy) / ry;
  return dx * dx + dy * dy < 1;
}

// Each shape's pixels, and the tight box that CloseRgn bounds its raster with.
TEST_F(Regions, OvalAndRoundedRowSpansAndBoxesMatchThePerPixelRule) {
  std::mt19937 rng(31);
  for (int iter = 0; iter < 600; iter++) {
    int t = static_cast<int>(rng() % 20) - 10, l = static_cast<int>(rng() % 20) - 10;
    PackedRect r = rect_make(t, l, t + static_cast<int>(rng() % 45), l + static_cast<int>(rng() % 45));
    int ow = static_cast<int>(rng() % 50), oh = static_cast<int>(rng() % 50);
    bool oval = rng() % 2;
    PackedRect box = rect_make(-15, -15, 40, 40);  // the shape may reach past the mask's box
    RegionMask m;
    ASSERT_TRUE(mask_init(&m, box));
    if (oval) xor_oval(&m, r);
    else xor_round(&m, r, ow, oh);
    for (int v = -15; v < 40; v++)
      for (int h = -15; h < 40; h++) {
        bool got = (m.data[(v + 15) * m.rowBytes + (h + 15) / 8] >> (7 - ((h + 15) & 7))) & 1;
        bool want = oval ? oval_pixel(r, h, v) : round_pixel(r, ow, oh, h, v);
        ASSERT_EQ(got, want) << "iteration " << iter << (oval ? " oval" : " round") << " at " << h << "," << v;
      }
    mask_free(&m);
    PackedRect want = 0;
    for (int v = rect_top(r); v < rect_bottom(r); v++)
      for (int h = rect_left(r); h < rect_right(r); h++)
        if (oval ? oval_pixel(r, h, v) : round_pixel(r, ow, oh, h, v)) want = rgn_box_union(want, rect_make(v, h, v + 1, h + 1));
    RoundShape o = oval ? rgn_oval_rows(r) : rgn_round_rows(r, ow, oh);
    ASSERT_EQ(rgn_shape_box(&o), want) << "iteration " << iter << (oval ? " oval" : " round");
  }
}

// A rounded rectangle with corners as wide and as high as it has the pixels of its oval but where the
// two floating-point rules part, within a hair of the ellipse: against the rules row by row, on shapes
// of every size, one of them parting at four pixels.
TEST_F(Regions, ARoundedRectangleWithCornersAsLargeAsItIsItsOvalWhereTheRulesAgree) {
  const PackedRect parting = rect_make(-8748, -21836, 20776, 7687);  // 29,523 x 29,524
  for (auto [h, v] : {std::pair{-21836, 5892}, {7686, 5892}, {-21836, 6135}, {7686, 6135}}) {
    EXPECT_FALSE(oval_pixel(parting, h, v));
    EXPECT_TRUE(round_pixel(parting, 29523, 29524, h, v));
  }
  std::vector<PackedRect> rects{parting, rect_make(0, 0, 0, 0), rect_make(5, 5, 6, 900), rect_make(0, 0, 3000, 1),
                                rect_make(-10, -10, 1014, 1014), rect_make(-32768, -32768, 32767, 32767)};
  std::mt19937 rng(4242);
  for (int k = 0; k < 12; k++) {
    int h = 1 + static_cast<int>(rng() % 65535), w = 1 + static_cast<int>(rng() % 65535);
    if (k % 2) h = 1 + h % 4000, w = 1 + w % 4000;
    int t = -32768 + static_cast<int>(rng() % static_cast<unsigned>(65536 - h));
    int l = -32768 + static_cast<int>(rng() % static_cast<unsigned>(65536 - w));
    rects.push_back(rect_make(t, l, t + h, l + w));
  }
  for (PackedRect r : rects) {
    const int t = rect_top(r), l = rect_left(r), w = rect_right(r) - l, h = rect_bottom(r) - t;
    // Both runs of a row are symmetric about the middle: they are the same when they start alike.
    auto start = [&](auto pixel) {
      int lo = l, hi = l + (w + 1) / 2;
      while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (pixel(mid)) hi = mid;
        else lo = mid + 1;
      }
      return lo;
    };
    bool same = true;
    for (int v = t; v < t + h && same; v++)
      same = start([&](int x) { return oval_pixel(r, x, v); }) == start([&](int x) { return round_pixel(r, w, h, x, v); });
    EXPECT_EQ(rgn_round_is_oval(r), same) << t << "," << l << "," << t + h << "," << l + w;
    if (r == parting) {
      EXPECT_FALSE(same);
    }
  }
}

// Shapes of any size up to the whole plane: each row's and each column's run starts and ends where the
// per-pixel rule says (the pixels just inside its ends are in, those just outside are out), and a
// shape's changes of run, taken all at once, give the run of every row.
TEST_F(Regions, RunsOfShapesOfAnySizeMatchThePerPixelRule) {
  std::mt19937 rng(1848);
  auto edge = [&] { return static_cast<int>(rng() % 65535) - 32768; };
  std::vector<RunChange> changes;
  for (int iter = 0; iter < 240; iter++) {
    int t = edge(), b = edge(), l = edge(), r = edge();
    if (iter % 3 == 0) b = t + static_cast<int>(rng() % 20000), r = l + static_cast<int>(rng() % 3000);  // tall
    if (iter % 3 == 1) b = t + static_cast<int>(rng() % 3000), r = l + static_cast<int>(rng() % 20000);  // wide
    PackedRect rc = rect_make(std::min(t, b), std::min(l, r), std::clamp(std::max(t, b), -32768, 32767),
                              std::clamp(std::max(l, r), -32768, 32767));
    if (rect_empty(rc)) continue;
    const bool oval = iter % 2;
    const int ow = static_cast<int>(rng() % 70000), oh = static_cast<int>(rng() % 70000);
    RoundShape o = oval ? rgn_oval_rows(rc) : rgn_round_rows(rc, ow, oh);
    auto in = [&](int h, int v) { return oval ? oval_pixel(rc, h, v) : round_pixel(rc, ow, oh, h, v); };
    SCOPED_TRACE(testing::Message() << (oval ? "oval " : "rounded ") << rect_top(rc) << "," << rect_left(rc) << ","
                                    << rect_bottom(rc) << "," << rect_right(rc) << " corners " << ow << "," << oh);
    // A run [a, b) of a line, or none, against the rule at its ends and, for none, at the middle.
    auto check = [&](bool any, int a, int b, int first, int end, auto pixel) {
      if (!any) {
        int mid = (first + end) / 2;
        for (int k : {mid - 1, mid, mid + 1}) ASSERT_FALSE(pixel(k));
        return;
      }
      ASSERT_TRUE(pixel(a) && pixel(b - 1));
      ASSERT_TRUE(a == first || !pixel(a - 1));
      ASSERT_TRUE(b == end || !pixel(b));
    };
    // Random lines, the first and last, and those on each side of a rounded rectangle's whole middle.
    std::vector<int> rows{rect_top(rc), rect_bottom(rc) - 1}, columns{rect_left(rc), rect_right(rc) - 1};
    if (!oval)
      for (int d : {-1, 0}) {
        rows.insert(rows.end(), {o.ct + d, o.cb + d});
        columns.insert(columns.end(), {o.cl + d, o.cr + d});
      }
    for (int k = 0; k < 200; k++) {
      rows.push_back(rect_top(rc) + static_cast<int>(rng() % static_cast<unsigned>(rect_bottom(rc) - rect_top(rc))));
      columns.push_back(rect_left(rc) + static_cast<int>(rng() % static_cast<unsigned>(rect_right(rc) - rect_left(rc))));
    }
    for (int v : rows) {
      if (v < rect_top(rc) || v >= rect_bottom(rc)) continue;
      int a, b;
      bool any = rgn_shape_span(&o, v, INT_MIN, &a, &b);
      check(any, a, b, rect_left(rc), rect_right(rc), [&](int x) { return in(x, v); });
    }
    for (int h : columns) {
      if (h < rect_left(rc) || h >= rect_right(rc)) continue;
      int a, b;
      bool any = rgn_shape_column(&o, h, INT_MIN, &a, &b);
      check(any, a, b, rect_top(rc), rect_bottom(rc), [&](int y) { return in(h, y); });
    }
    if (rect_bottom(rc) - rect_top(rc) > 20000) continue;
    rgn_shape_changes(&o, &changes);
    ASSERT_FALSE(changes.empty());
    ASSERT_EQ(changes.back().row, rect_bottom(rc));
    size_t next = 0;
    int32_t run = RGN_NO_RUN;
    for (int v = rect_top(rc), a, b; v < rect_bottom(rc); v++) {
      for (; next < changes.size() && changes[next].row <= v; next++) run = changes[next].a;
      bool any = rgn_shape_span(&o, v, INT_MIN, &a, &b);
      ASSERT_EQ(run, any ? a : RGN_NO_RUN) << "row " << v;
    }
  }
}

}  // namespace
