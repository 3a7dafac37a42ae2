// The pixel writer: the transfer-mode table, clipping by the port's regions, and the whole-byte span
// path against the per-pixel writer.
#include <random>

#include "qd_fixture.h"
#include "quickdraw/shapes.h"

namespace {

// Tests that pixels drawn through a port come out right in emulated memory. SetUp clears memory
// and the heap, so a test starts without another's ports or regions. Most tests build a port over
// a small bitmap, set its colours or regions, draw, then read the bytes back. The transfer table
// supplies expected pixels for the per-pixel writer, and that writer in turn supplies the expected
// bytes for the span functions under random input. The last test watches the screen's change
// counter instead of only the pixels.
class PixelWriter : public ::testing::Test {
 protected:
  void SetUp() override { qd_reset_memory(); }
};

// What each mode does to a pixel, for source bit 1 and source bit 0: B black, W white, = unchanged,
// ~ inverted, F black when fgColor is black, K black when bkColor is black.
struct ModeRow {
  int mode;
  char src1, src0;
};
// Rows 4 to 7 are rows 0 to 3 with the two source columns swapped: mode 1 blackens where the
// source is 1, mode 5 where it is 0.
constexpr ModeRow MODE_TABLE[] = {
    {0, 'F', 'K'}, {1, 'B', '='}, {2, '~', '='}, {3, 'W', '='},
    {4, 'K', 'F'}, {5, '=', 'B'}, {6, '=', '~'}, {7, '=', 'W'},
};

// Pixels are 1 for black and 0 for white; '=' has no case of its own and falls to the default,
// which keeps old.
int expect_pixel(char rule, int old, int fgBlack, int bkBlack) {
  switch (rule) {
    case 'F': return fgBlack;
    case 'K': return bkBlack;
    case 'B': return 1;
    case 'W': return 0;
    case '~': return !old;
    default: return old;
  }
}

TEST_F(PixelWriter, EveryModeFollowsTheTransferTable) {
  uint32_t port = make_port(0x200000, 2, 2);
  for (const ModeRow& row : MODE_TABLE)
    for (int pattern_mode : {0, 8})  // the pattern modes act as their low three bits
      for (int colours = 0; colours < 2; colours++)
        for (int src = 0; src < 2; src++)
          for (int old = 0; old < 2; old++) {
            wl(port + PORT_FG_COLOR, colours ? WHITE_COLOR : 33);
            wl(port + PORT_BK_COLOR, colours ? 33 : WHITE_COLOR);
            // The context is set up after the colours are written, so each combination gets one
            // built from its own port state.
            DrawContext dc;
            dc_port(&dc, port);
            wb(0x200000, old ? 0x40 : 0);
            dc_apply(&dc, 1, 0, src, row.mode + pattern_mode);
            int want = expect_pixel(src ? row.src1 : row.src0, old, !colours, colours);
            // Column 1 is bit 0x40 of the first byte. Comparing the whole byte also catches a
            // write that spills into the seven neighbouring pixels.
            EXPECT_EQ(rb(0x200000), want ? 0x40u : 0u)
                << "mode " << row.mode + pattern_mode << " src " << src << " old " << old << " colours " << colours;
          }
}

TEST_F(PixelWriter, PaintRectWithWhiteForegroundOrBlackBackground) {
  uint32_t port = make_port(0x200000, 1, 2);
  const uint8_t stripes[8] = {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0};
  // Starting from black makes the all-white result prove that white was written, not merely that
  // nothing was drawn.
  for (int i = 0; i < 2; i++) wb(0x200000 + i, 0xFF);
  wl(port + PORT_FG_COLOR, WHITE_COLOR);  // the pattern's 1 bits turn white
  qd_fill_rect(port, rect_make(0, 0, 2, 8), stripes, MODE_PAT_COPY);
  EXPECT_EQ(bitmap_rows(port, 0, 0, 2, 8), (Rows{"........", "........"}));
  wl(port + PORT_FG_COLOR, 33);
  wl(port + PORT_BK_COLOR, 33);  // the pattern's 0 bits turn black
  qd_fill_rect(port, rect_make(0, 0, 2, 8), stripes, MODE_PAT_COPY);
  EXPECT_EQ(bitmap_rows(port, 0, 0, 2, 8), (Rows{"########", "########"}));
}

TEST_F(PixelWriter, PatternsAlignToTheBitmapBounds) {
  // Two ports on one bitmap, one with bounds shifted by 3 columns: the gray grid stays the bitmap's.
  uint32_t a = make_port(0x200000, 2, 2);
  qd_fill_rect(a, rect_make(0, 0, 2, 16), PAT_GRAY, MODE_PAT_COPY);
  Rows want = bitmap_rows(a, 0, 0, 2, 16);
  EXPECT_EQ(want, (Rows{"#.#.#.#.#.#.#.#.", ".#.#.#.#.#.#.#.#"}));
  // Two rows of two bytes: clearing them means the second comparison sees only what port b draws.
  memset(g_ram + 0x200000, 0, 4);
  uint32_t b = make_port(0x200000, 2, 2, -5, -3);
  // In b's coordinates this covers the same 16 columns and 2 rows, since (-5, -3) is the bitmap's
  // first pixel.
  qd_fill_rect(b, rect_make(-5, -3, -3, 13), PAT_GRAY, MODE_PAT_COPY);
  EXPECT_EQ(bitmap_rows(a, 0, 0, 2, 16), want);
}

TEST_F(PixelWriter, EmptyVisRgnDrawsNothingAndAnLShapedClipOnlyInsideTheL) {
  uint32_t port = make_port(0x200000, 1, 4);
  // A packed rectangle of 0 has all four edges at 0, so the region is empty although clipRgn stays
  // wide open.
  rgn_set_rect(rl(port + PORT_VIS_RGN), 0);
  qd_fill_rect(port, rect_make(0, 0, 4, 8), PAT_BLACK, MODE_PAT_COPY);
  EXPECT_EQ(bitmap_rows(port, 0, 0, 4, 8), (Rows{"........", "........", "........", "........"}));

  port = make_port(0x200000, 1, 4);
  uint32_t clip = rl(port + PORT_CLIP_RGN), leg = rgn_new();
  rgn_set_rect(clip, rect_make(0, 0, 4, 2));
  rgn_set_rect(leg, rect_make(2, 0, 4, 6));
  // Operation 1 is union, with clip as both source and destination: columns 0-1 of rows 0-3 joined
  // with columns 0-5 of rows 2-3.
  rgn_op(clip, clip, leg, 1);
  qd_fill_rect(port, rect_make(0, 0, 4, 8), PAT_BLACK, MODE_PAT_COPY);
  EXPECT_EQ(bitmap_rows(port, 0, 0, 4, 8), (Rows{"##......", "##......", "######..", "######.."}));
}

// A region of random blobs inside box, or a rectangle.
uint32_t random_region(std::mt19937& rng, PackedRect box) {
  uint32_t rgn = rgn_new();
  if (rng() % 3 == 0) {
    rgn_set_rect(rgn, box);
    return rgn;
  }
  RegionMask m;
  mask_init(&m, box);
  for (int i = 0; i < 6; i++) {
    // A blob may start on the box's bottom or right edge and run up to 11 rows and 29 columns
    // further, so spans outside the mask are passed on purpose. Overlapping blobs cancel, which
    // leaves holes.
    int t = rect_top(box) + static_cast<int>(rng() % (m.height + 1)), l = rect_left(box) + static_cast<int>(rng() % (m.width + 1));
    int b = t + static_cast<int>(rng() % 12), r = l + static_cast<int>(rng() % 30);
    for (int v = t; v < b; v++) mask_toggle_span(&m, v, l, r);
  }
  from_mask(rgn, &m);
  mask_free(&m);
  return rgn;
}

// The seed is fixed, so a reported iteration can be reproduced; adding or reordering rng() calls
// changes every later case.
TEST_F(PixelWriter, SpansGiveThePixelsOfThePerPixelWriter) {
  std::mt19937 rng(1234);
  constexpr uint32_t BASE = 0x300000;
  constexpr int RB = 8, ROWS = 24;
  for (int iter = 0; iter < 800; iter++) {
    int top = static_cast<int>(rng() % 20) - 10, left = static_cast<int>(rng() % 40) - 20;
    uint32_t port = make_port(BASE, RB, ROWS, top, left);
    PackedRect bounds = rect_make(top, left, top + ROWS, left + RB * 8);
    if (rng() % 2) {
      uint32_t vis = random_region(rng, bounds);
      wl(port + PORT_VIS_RGN, vis);
    }
    // This box starts inside the bitmap's top left and stops short of its 24 rows and 64 columns,
    // so clip edges cut through the drawn area.
    if (rng() % 2) wl(port + PORT_CLIP_RGN, random_region(rng, rect_make(top + 2, left + 3, top + 20, left + 50)));
    wl(port + PORT_FG_COLOR, rng() % 3 ? 33 : WHITE_COLOR);
    wl(port + PORT_BK_COLOR, rng() % 3 ? WHITE_COLOR : 205);
    DrawContext dc;
    dc_port(&dc, port);
    if (rng() % 3 == 0) {
      dc.hasMask = 1;
      rgn_view(&dc.mask, random_region(rng, rect_make(top, left + 5, top + 18, left + 60)));
    }
    uint8_t pat[8];
    for (uint8_t& p : pat) p = static_cast<uint8_t>(rng());
    for (int i = 0; i < RB * ROWS; i++) g_ram[BASE + i] = static_cast<uint8_t>(rng());
    std::vector<uint8_t> before(g_ram + BASE, g_ram + BASE + RB * ROWS);
    int mode = static_cast<int>(rng() % 16);
    // Rows run from two above the bitmap to two below it, and spans may be empty or overhang
    // either side, so clipping to the bitmap is exercised too.
    int v = top + static_cast<int>(rng() % (ROWS + 4)) - 2;
    int h0 = left + static_cast<int>(rng() % 80) - 8, h1 = h0 + static_cast<int>(rng() % 70);
    // Half the cases take their source from a row of bits at any bit offset, reaching past its ends.
    bool bits = rng() % 2;
    uint8_t src[6];
    for (uint8_t& b : src) b = static_cast<uint8_t>(rng());
    int64_t srcBit = static_cast<int64_t>(rng() % 40) - 12;
    auto src_bit = [&](int h) {
      int64_t p = srcBit + (h - h0);
      // Bits outside the 48 of src count as 0. With srcBit -12, the first 12 pixels read 0 and h0
      // + 15 reads p = 3, which is bit 4 of src[0].
      return p < 0 || p >= 48 ? 0 : (src[p >> 3] >> (7 - (p & 7))) & 1;
    };
    if (bits) dc_span_bits(&dc, v, h0, h1, src, sizeof src, srcBit, mode);
    else dc_span(&dc, v, h0, h1, pat, mode);
    std::vector<uint8_t> fast(g_ram + BASE, g_ram + BASE + RB * ROWS);
    // Both writers must start from the same bytes, because many modes depend on the old pixel.
    memcpy(g_ram + BASE, before.data(), before.size());
    for (int h = h0; h < h1; h++) dc_apply(&dc, h, v, bits ? src_bit(h) : pat_bit(&dc, pat, h, v), mode);
    std::vector<uint8_t> slow(g_ram + BASE, g_ram + BASE + RB * ROWS);
    // The whole bitmap is compared, so a span that touches pixels beyond its ends or on another
    // row fails as well.
    ASSERT_EQ(fast, slow) << "iteration " << iter << " mode " << mode << " row " << v << " " << h0 << ".." << h1;
  }
}

}  // namespace

namespace {

TEST_F(PixelWriter, TheScreenIsMarkedDirtyExactlyWhenAScreenByteChanges) {
  struct Case {
    uint32_t base;
    int old;
    bool dirty;
  };
  const Case cases[] = {
      {0xF00000, 0, true},            // a change on the screen
      {0xF00000, 1, false},           // the pixel already black
      {0xF40000 - 64, 0, true},       // the last row of the 256 KB from $F00000
      {0xF40000, 0, false},           // just past them
      {0x200000, 0, false},           // off screen
  };
  for (const Case& c : cases) {
    uint32_t port = make_port(c.base, 8, 1);
    wb(c.base, c.old ? 0x80 : 0);
    // Sampled after the set-up write, so that only marks made by the fill count.
    uint32_t marks = g_screen_marks;
    qd_fill_rect(port, rect_make(0, 0, 1, 1), PAT_BLACK, MODE_PAT_COPY);
    EXPECT_EQ(rb(c.base), 0x80u);
    EXPECT_EQ(g_screen_marks != marks, c.dirty) << std::hex << c.base << " old " << c.old;
    marks = g_screen_marks;
    DrawContext dc;
    dc_port(&dc, port);
    // Exclusive or with source 1 inverts the pixel whatever it held, so here the mark depends on
    // the address alone, even where the fill changed nothing.
    dc_apply(&dc, 0, 0, 1, MODE_SRC_XOR);
    // Shifting by 18 compares 256 KB blocks: $F3FFC0 gives $3C like $F00000, while $F40000 gives
    // $3D.
    EXPECT_EQ(g_screen_marks != marks, c.base >> 18 == 0xF00000 >> 18) << std::hex << c.base;
  }
}

}  // namespace
