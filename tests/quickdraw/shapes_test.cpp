// Shapes: the pixel fixtures of ovals, arcs, rounded rectangles, lines and frames, and the span and
// per-row fast paths against per-pixel references over seeded random cases.
#include <algorithm>
#include <random>

#include "qd_fixture.h"
#include "quickdraw/shapes.h"

namespace {

// Draws shapes into a 1-bit bitmap at BASE through a port and checks the resulting pixels in two
// ways. Shapes compares small drawings with rows of # and . written out by hand. FastPaths builds
// a random port, runs the routine under test, puts the starting bitmap back, runs a slow reference
// that writes through dc_apply, and compares the bytes. Both runs read pen, clip and colours from
// the same port, so nothing may change the port between them.
constexpr uint32_t BASE = 0x200000;

// The port has 4 bytes per row and 32 rows, so the bitmap is 32 x 32 pixels in 128 bytes; the
// memset calls between drawings clear exactly that much.
class Shapes : public ::testing::Test {
 protected:
  void SetUp() override {
    qd_reset_memory();
    port = make_port(BASE, 4, 32);
  }
  // Width comes first here, but the port stores the height first: pen(2, 1) writes 1 at
  // PORT_PN_SIZE and 2 two bytes later.
  void pen(int w, int h, int mode = MODE_PAT_COPY) {
    ww(port + PORT_PN_SIZE, h);
    ww(port + PORT_PN_SIZE + 2, w);
    ww(port + PORT_PN_MODE, mode);
  }
  Rows rows(int n, int w) { return bitmap_rows(port, 0, 0, n, w); }
  // Fill is 1, so pattern and mode come from the call. For arcs a and b are start and sweep angle;
  // for rounded rectangles they are the corner dimensions.
  void paint(int kind, PackedRect r, int a = 0, int b = 0) {
    ShapeSpec s{r, a, b, kind};
    shape_draw(port, &s, 1, PAT_BLACK, MODE_PAT_COPY);
  }
  // Fill is 0, so pattern, mode and size come from the port's pen and the pattern argument can be
  // null.
  void frame(int kind, PackedRect r, int a = 0, int b = 0) {
    ShapeSpec s{r, a, b, kind};
    shape_draw(port, &s, 0, nullptr, 0);
  }
  uint32_t port = 0;
};

TEST_F(Shapes, OvalsPaintAndFrameAtPixelCentres) {
  // Radius 2 about (2, 2): the centre of the corner pixel gives 1.5² + 1.5² = 4.5, over 4, so it
  // stays clear; its neighbour gives 0.5² + 1.5² = 2.5 and is set.
  paint(SHAPE_OVAL, rect_make(0, 0, 4, 4));
  EXPECT_EQ(rows(4, 4), (Rows{".##.", "####", "####", ".##."}));
  memset(g_ram + BASE, 0, 128);
  frame(SHAPE_OVAL, rect_make(0, 0, 4, 4));
  EXPECT_EQ(rows(4, 4), (Rows{".##.", "#..#", "#..#", ".##."}));
  memset(g_ram + BASE, 0, 128);
  paint(SHAPE_OVAL, rect_make(0, 0, 8, 8));
  EXPECT_EQ(rows(8, 8), (Rows{"..####..", ".######.", "########", "########", "########", "########",
                              ".######.", "..####.."}));
}

TEST_F(Shapes, ArcsCoverTheirAnglesClockwiseFromTwelve) {
  struct Case {
    int start, arc;
    Rows want;
  };
  const Rows empty4(4, "........");
  // A positive sweep from 0 fills the upper right quarter and a negative one the upper left. A
  // sweep of 360 must equal the whole oval, while a sweep of 0 paints nothing.
  const Case cases[] = {
      {0, 90, {"....##..", "....###.", "....####", "....####", "........", "........", "........", "........"}},
      {0, -90, {"..##....", ".###....", "####....", "####....", "........", "........", "........", "........"}},
      {0, 360, {"..####..", ".######.", "########", "########", "########", "########", ".######.", "..####.."}},
      {45, 0, Rows(8, "........")},
  };
  for (const Case& c : cases) {
    memset(g_ram + BASE, 0, 128);
    paint(SHAPE_ARC, rect_make(0, 0, 8, 8), c.start, c.arc);
    EXPECT_EQ(rows(8, 8), c.want) << c.start << " " << c.arc;
  }
}

TEST_F(Shapes, RoundedRectanglesCutTheirCorners) {
  paint(SHAPE_ROUND, rect_make(0, 0, 6, 8), 4, 4);
  EXPECT_EQ(rows(6, 8), (Rows{".######.", "########", "########", "########", "########", ".######."}));
  memset(g_ram + BASE, 0, 128);
  frame(SHAPE_ROUND, rect_make(0, 0, 6, 8), 4, 4);
  EXPECT_EQ(rows(6, 8), (Rows{".######.", "#......#", "#......#", "#......#", "#......#", ".######."}));
  memset(g_ram + BASE, 0, 128);
  // With one corner dimension down to 1, no pixel is cut, even though the other is still 4.
  paint(SHAPE_ROUND, rect_make(0, 0, 6, 8), 1, 4);
  EXPECT_EQ(rows(6, 8), Rows(6, "########"));
}

TEST_F(Shapes, LinesVisitBresenhamPositionsWithThePenHangingRightAndBelow) {
  qd_line(port, 0, 0, 3, 1);
  EXPECT_EQ(rows(2, 5), (Rows{"##...", "..##."}));
  memset(g_ram + BASE, 0, 128);
  pen(2, 2, MODE_PAT_XOR);  // each covered pixel is inverted exactly once
  // The four pen positions cover columns 0-1, 1-2, 2-3 and 3-4. Columns 1 to 3 are covered twice,
  // so writing at every step would invert them back and leave gaps.
  qd_line(port, 0, 0, 3, 0);
  EXPECT_EQ(rows(3, 6), (Rows{"#####.", "#####.", "......"}));
  memset(g_ram + BASE, 0, 128);
  // A pen with one zero dimension draws nothing, whatever the other one is.
  pen(0, 3);
  qd_line(port, 0, 0, 3, 0);
  EXPECT_EQ(rows(1, 4), (Rows{"...."}));
}

TEST_F(Shapes, FramesAreBandsWrittenOnce) {
  std::mt19937 rng(7);
  for (int i = 0; i < 128; i++) g_ram[BASE + i] = static_cast<uint8_t>(rng());
  Rows before = rows(32, 32);
  pen(3, 3, MODE_PAT_XOR);
  qd_frame_rect(port, rect_make(10, 10, 20, 20));
  // Guards the next check: a frame that drew nothing would also leave the bitmap equal to its
  // start.
  EXPECT_NE(rows(32, 32), before);
  qd_frame_rect(port, rect_make(10, 10, 20, 20));
  EXPECT_EQ(rows(32, 32), before);

  memset(g_ram + BASE, 0, 128);
  pen(5, 5);  // 2 x 5 >= 10: the whole rectangle
  qd_frame_rect(port, rect_make(2, 2, 12, 12));
  Rows r = bitmap_rows(port, 2, 2, 12, 12);
  EXPECT_EQ(r, Rows(10, "##########"));
  memset(g_ram + BASE, 0, 128);
  // Unequal pen sides tell the bands apart: the side bands are 2 pixels wide, the top and bottom
  // bands 1 pixel high.
  pen(2, 1);
  qd_frame_rect(port, rect_make(0, 0, 4, 6));
  EXPECT_EQ(rows(4, 7), (Rows{"######.", "##..##.", "##..##.", "######."}));
}

TEST_F(Shapes, HiddenPenFramesNothingButPaintIgnoresIt) {
  ww(port + PORT_PN_VIS, 0xFFFF);
  frame(SHAPE_OVAL, rect_make(0, 0, 4, 4));
  qd_frame_rect(port, rect_make(0, 0, 4, 4));
  qd_line(port, 0, 0, 4, 0);
  EXPECT_EQ(rows(4, 4), Rows(4, "...."));
  paint(SHAPE_OVAL, rect_make(0, 0, 4, 4));
  EXPECT_EQ(rows(4, 4), (Rows{".##.", "####", "####", ".##."}));
}

// ---- Fast paths against per-pixel references ----

void shape_reference(uint32_t port, const ShapeSpec* s, int fill, const uint8_t* pat, int mode) {
  DrawContext dc;
  dc_port(&dc, port);
  uint8_t pp[8];
  int pw = 0, ph = 0;
  if (!fill) {
    // rw gives an unsigned word, so without the cast a hidden pen's 0xFFFF would read as 65535 and
    // never test negative.
    if (static_cast<int16_t>(rw(port + PORT_PN_VIS)) < 0) return;
    pen_pat(port, pp);
    pat = pp;
    mode = static_cast<int16_t>(rw(port + PORT_PN_MODE));
    pw = static_cast<int16_t>(rw(port + PORT_PN_SIZE + 2));
    ph = static_cast<int16_t>(rw(port + PORT_PN_SIZE));
  }
  PackedRect a = rect_sect(s->rect, dc.clip);
  for (int v = rect_top(a); v < rect_bottom(a); v++)
    for (int h = rect_left(a); h < rect_right(a); h++) {
      if (!shape_in(s, h, v)) continue;
      // A pixel is interior, and skipped, when the points one pen width left and right and one pen
      // height above and below are all in the shape. In the 4 x 4 oval with a 1 x 1 pen, (1, 1) is
      // skipped, but (0, 1) is drawn because (-1, 1) is outside. A 0 x 0 pen probes the pixel
      // itself four times, so the frame is empty.
      if (!fill && shape_in(s, h - pw, v) && shape_in(s, h + pw, v) && shape_in(s, h, v - ph) && shape_in(s, h, v + ph))
        continue;
      dc_apply(&dc, h, v, pat_bit(&dc, pat, h, v), mode);
    }
}

// The thick line as a canvas of pen rectangles, each set cell written once.
void line_reference(uint32_t port, int h0, int v0, int h1, int v1) {
  int pw = static_cast<int16_t>(rw(port + PORT_PN_SIZE + 2)), ph = static_cast<int16_t>(rw(port + PORT_PN_SIZE));
  int mode = static_cast<int16_t>(rw(port + PORT_PN_MODE));
  DrawContext dc;
  dc_port(&dc, port);
  uint8_t pat[8];
  pen_pat(port, pat);
  // Equal coordinates give a direction of -1, which is harmless because that axis never steps:
  // with dy 0, err stays at dx and 2 * dx < dx fails.
  int dx = std::abs(h1 - h0), dy = std::abs(v1 - v0), sx = h1 > h0 ? 1 : -1, sy = v1 > v0 ? 1 : -1;
  // The canvas starts at the smaller coordinates and extends by the pen size: (0, 0) to (3, 0)
  // with a 2 x 2 pen needs 5 x 2 cells.
  int W = dx + pw, H = dy + ph, oh = std::min(h0, h1), ov = std::min(v0, v1);
  std::vector<uint8_t> canvas(static_cast<size_t>(W) * H);
  int err = dx - dy, h = h0, v = v0;
  for (;;) {
    for (int y = v; y < v + ph; y++)
      for (int x = h; x < h + pw; x++) canvas[static_cast<size_t>(y - ov) * W + (x - oh)] = 1;
    // Tested after stamping, so the end point is covered and a line of a single point still leaves
    // one pen mark.
    if (h == h1 && v == v1) break;
    // Both tests use the error from before either update, which allows a diagonal step. From (0,
    // 0) to (3, 1), err starts at 2 and the positions are (0, 0), (1, 0), (2, 1), (3, 1).
    int e2 = 2 * err;
    if (e2 > -dy) { err -= dy; h += sx; }
    if (e2 < dx) { err += dx; v += sy; }
  }
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++)
      if (canvas[static_cast<size_t>(y) * W + x]) dc_apply(&dc, oh + x, ov + y, pat_bit(&dc, pat, oh + x, ov + y), mode);
}

// The bitmap is 64 x 48 pixels. Reseeding before each test makes an iteration number repeatable,
// but adding or removing an rng() call changes the cases after it.
class FastPaths : public ::testing::Test {
 protected:
  static constexpr int RB = 8, ROWS = 48;
  void SetUp() override {
    qd_reset_memory();
    rng.seed(99);
  }
  // A port with a random bitmap, a random (sometimes region-shaped) clip, random pen and colours.
  uint32_t random_port() {
    uint32_t port = make_port(BASE, RB, ROWS, static_cast<int>(rng() % 9) - 4, static_cast<int>(rng() % 9) - 4);
    if (rng() % 3 == 0) {
      uint32_t clip = rl(port + PORT_CLIP_RGN), hole = rgn_new();
      rgn_set_rect(clip, rect_make(0, 0, 40, 56));
      // The hole starts at 29, 39 at the latest and ends at 30, 50, so it is never empty and stays
      // inside the 40 x 56 clip.
      rgn_set_rect(hole, rect_make(static_cast<int>(rng() % 30), static_cast<int>(rng() % 40), 30, 50));
      rgn_op(clip, clip, hole, 2 + static_cast<int>(rng() % 2));
      rgn_dispose.push_back(hole);
    }
    // Sizes run from 0 to 4, so pens without width or height are among the cases.
    ww(port + PORT_PN_SIZE, static_cast<int>(rng() % 5));
    ww(port + PORT_PN_SIZE + 2, static_cast<int>(rng() % 5));
    ww(port + PORT_PN_MODE, static_cast<int>(rng() % 16));
    for (int i = 0; i < 8; i++) wb(port + PORT_PN_PAT + i, rng());
    wl(port + PORT_FG_COLOR, rng() % 4 ? 33 : WHITE_COLOR);
    for (int i = 0; i < RB * ROWS; i++) g_ram[BASE + i] = static_cast<uint8_t>(rng());
    return port;
  }
  // Runs draw, then reference from the same starting bitmap, and compares the two bitmaps.
  template <typename F, typename G>
  void compare(F draw, G reference, int iter) {
    std::vector<uint8_t> before(g_ram + BASE, g_ram + BASE + RB * ROWS);
    draw();
    std::vector<uint8_t> fast(g_ram + BASE, g_ram + BASE + RB * ROWS);
    // Modes such as XOR depend on the pixels already there, so the reference must start from the
    // same bytes as the fast path.
    memcpy(g_ram + BASE, before.data(), before.size());
    reference();
    std::vector<uint8_t> slow(g_ram + BASE, g_ram + BASE + RB * ROWS);
    // A mismatch returns from this helper only; the calling loop goes on to its next iteration.
    ASSERT_EQ(fast, slow) << "iteration " << iter;
  }
  std::mt19937 rng;
  std::vector<uint32_t> rgn_dispose;
};

TEST_F(FastPaths, ShapesMatchThePerPixelRule) {
  for (int iter = 0; iter < 600; iter++) {
    uint32_t port = random_port();
    int t = static_cast<int>(rng() % 40) - 6, l = static_cast<int>(rng() % 50) - 6;
    // Heights of 0 to 29 and widths of 0 to 39 from a corner as low as -6 give empty shapes and
    // shapes that cross the bitmap's edges.
    ShapeSpec s{rect_make(t, l, t + static_cast<int>(rng() % 30), l + static_cast<int>(rng() % 40)),
                static_cast<int>(rng() % 24), static_cast<int>(rng() % 24), static_cast<int>(rng() % 3)};
    if (s.kind == SHAPE_ARC) {
      // Starts run from -360 to 359 and sweeps from -400 to 399, which includes negative starts
      // and sweeps of more than a full turn in both directions.
      s.a = static_cast<int>(rng() % 720) - 360;
      s.b = static_cast<int>(rng() % 800) - 400;
    }
    int fill = static_cast<int>(rng() % 2), mode = static_cast<int>(rng() % 16);
    uint8_t pat[8];
    for (uint8_t& p : pat) p = static_cast<uint8_t>(rng());
    compare([&] { shape_draw(port, &s, fill, pat, mode); }, [&] { shape_reference(port, &s, fill, pat, mode); }, iter);
  }
}

TEST_F(FastPaths, ThickLinesMatchTheCanvas) {
  for (int iter = 0; iter < 600; iter++) {
    uint32_t port = random_port();
    // Replaces the 0 to 4 of random_port with 1 to 6, so every case has a pen that can mark
    // pixels.
    ww(port + PORT_PN_SIZE, 1 + static_cast<int>(rng() % 6));
    ww(port + PORT_PN_SIZE + 2, 1 + static_cast<int>(rng() % 6));
    int h0 = static_cast<int>(rng() % 80) - 10, v0 = static_cast<int>(rng() % 60) - 6;
    int h1 = static_cast<int>(rng() % 80) - 10, v1 = static_cast<int>(rng() % 60) - 6;
    compare([&] { qd_line(port, h0, v0, h1, v1); }, [&] { line_reference(port, h0, v0, h1, v1); }, iter);
  }
}

TEST_F(FastPaths, RegionPaintAndFrameMatchThePerPixelRule) {
  for (int iter = 0; iter < 300; iter++) {
    uint32_t port = random_port();
    uint32_t rgn = rgn_new();
    RegionMask m;
    mask_init(&m, rect_make(-4, -4, 44, 60));
    for (int k = 0; k < 5; k++) {
      int t = static_cast<int>(rng() % 44) - 4, l = static_cast<int>(rng() % 60) - 4;
      // Combining by XOR turns overlaps into holes. An oval can reach row 58 and column 84, beyond
      // the mask's 44 and 60.
      xor_oval(&m, rect_make(t, l, t + static_cast<int>(rng() % 20), l + static_cast<int>(rng() % 30)));
    }
    from_mask(rgn, &m);
    mask_free(&m);
    int fill = static_cast<int>(rng() % 2), mode = static_cast<int>(rng() % 16);
    uint8_t pat[8];
    for (uint8_t& p : pat) p = static_cast<uint8_t>(rng());
    auto reference = [&] {
      DrawContext dc;
      dc_port(&dc, port);
      uint8_t pp[8];
      const uint8_t* use = pat;
      int md = mode, pw = 0, ph = 0;
      if (!fill) {
        pen_pat(port, pp);
        use = pp;
        md = static_cast<int16_t>(rw(port + PORT_PN_MODE));
        pw = static_cast<int16_t>(rw(port + PORT_PN_SIZE + 2));
        ph = static_cast<int16_t>(rw(port + PORT_PN_SIZE));
      }
      // The scan goes past the mask's box of -4 to 44 by -4 to 60 on every side, so no pixel of
      // the region is missed.
      for (int v = -6; v < 50; v++)
        for (int h = -6; h < 64; h++) {
          if (!rgn_contains(rgn, h, v)) continue;
          if (!fill && rgn_contains(rgn, h - pw, v) && rgn_contains(rgn, h + pw, v) && rgn_contains(rgn, h, v - ph) &&
              rgn_contains(rgn, h, v + ph))
            continue;
          dc_apply(&dc, h, v, pat_bit(&dc, use, h, v), md);
        }
    };
    compare([&] { rgn_draw(port, rgn, fill, pat, mode); }, reference, iter);
  }
}

}  // namespace
