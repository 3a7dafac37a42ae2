// CopyBits: scaling by nearest-lower sampling, white outside the source, overlapping rectangles, the
// destination rule (the port's regions only for the port's own bitmap), modes, the mask region, a
// huge source that must not be sampled whole, PlotIcon, and the byte writer against the reference.
#include <random>

#include "qd_fixture.h"
#include "quickdraw/qd_services.h"
#include "quickdraw/text_drawing.h"

extern uint32_t g_qdg;

namespace {

constexpr uint32_t SRC = 0x200000, DST = 0x210000, GLOBALS = 0x300000;

class CopyBits : public ::testing::Test {
 protected:
  uint32_t port = 0;
  void SetUp() override {
    qd_reset_memory();
    port = make_port(DST, 8, 64);  // 64 x 64 destination
    g_qdg = GLOBALS;
    wl(GLOBALS, port);  // thePort
  }
  void TearDown() override { g_qdg = 0; }
  // A BitMap record in emulated memory.
  uint32_t bitmap(uint32_t base, int rowBytes, PackedRect bounds) {
    uint32_t bm = mm_newptr(14, 1);
    wl(bm, base);
    ww(bm + 4, rowBytes);
    rect_put(bm + 6, bounds);
    return bm;
  }
  uint32_t src_32() { return bitmap(SRC, 4, rect_make(0, 0, 32, 32)); }
  void fill_src_random(uint32_t seed) {
    std::mt19937 rng(seed);
    for (int k = 0; k < 4 * 32; ++k) wb(SRC + k, rng());
  }
  int src_px(int h, int v) { return (rb(SRC + v * 4 + h / 8) >> (7 - h % 8)) & 1; }
  int dst_px(int h, int v) { return (rb(DST + v * 8 + h / 8) >> (7 - h % 8)) & 1; }
};

TEST_F(CopyBits, ScalesByRepeatingOrDroppingPixels) {
  fill_src_random(1);
  uint32_t s = src_32();
  qd_copybits(s, port + PORT_BITS, rect_make(0, 0, 32, 32), rect_make(0, 0, 64, 64), MODE_SRC_COPY, 0);
  for (int v = 0; v < 64; ++v)
    for (int h = 0; h < 64; ++h) ASSERT_EQ(dst_px(h, v), src_px(h / 2, v / 2)) << h << "," << v;
  memset(g_ram + DST, 0, 8 * 64);
  qd_copybits(s, port + PORT_BITS, rect_make(0, 0, 32, 32), rect_make(8, 8, 24, 24), MODE_SRC_COPY, 0);
  for (int v = 0; v < 64; ++v)
    for (int h = 0; h < 64; ++h) {
      bool in = v >= 8 && v < 24 && h >= 8 && h < 24;
      ASSERT_EQ(dst_px(h, v), in ? src_px((h - 8) * 2, (v - 8) * 2) : 0) << h << "," << v;
    }
}

TEST_F(CopyBits, SourceOutsideItsBoundsReadsWhite) {
  memset(g_ram + SRC, 0xFF, 4 * 32);
  memset(g_ram + DST, 0xFF, 8 * 64);
  qd_copybits(src_32(), port + PORT_BITS, rect_make(-4, 24, 12, 40), rect_make(0, 0, 16, 16), MODE_SRC_COPY, 0);
  Rows r = bitmap_rows(port, 0, 0, 16, 16);
  for (int v = 0; v < 16; ++v)
    for (int h = 0; h < 16; ++h) EXPECT_EQ(r[v][h], (v >= 4 && h < 8) ? '#' : '.') << h << "," << v;
}

TEST_F(CopyBits, OverlappingRectanglesCopyAsThroughASeparateBuffer) {
  std::mt19937 rng(3);
  uint32_t dst_bm = bitmap(DST, 8, rect_make(0, 0, 64, 64));
  for (int round = 0; round < 40; ++round) {
    for (int k = 0; k < 8 * 64; ++k) wb(DST + k, rng());
    std::vector<uint8_t> before(g_ram + DST, g_ram + DST + 8 * 64);
    int w = 8 + rng() % 40, h = 8 + rng() % 40;
    int sl = rng() % (64 - w), st = rng() % (64 - h);
    int dl = std::clamp(sl + static_cast<int>(rng() % 9) - 4, 0, 64 - w), dt = std::clamp(st + static_cast<int>(rng() % 9) - 4, 0, 64 - h);
    // The expected image: the same copy from an untouched copy of the bitmap.
    memcpy(g_ram + SRC, before.data(), before.size());
    uint32_t copy_bm = bitmap(SRC, 8, rect_make(0, 0, 64, 64));
    qd_copybits(copy_bm, dst_bm, rect_make(st, sl, st + h, sl + w), rect_make(dt, dl, dt + h, dl + w), 0, 0);
    std::vector<uint8_t> want(g_ram + DST, g_ram + DST + 8 * 64);
    memcpy(g_ram + DST, before.data(), before.size());
    qd_copybits(dst_bm, dst_bm, rect_make(st, sl, st + h, sl + w), rect_make(dt, dl, dt + h, dl + w), 0, 0);
    ASSERT_EQ(std::vector<uint8_t>(g_ram + DST, g_ram + DST + 8 * 64), want) << round;
  }
}

TEST_F(CopyBits, ThePortsRegionsClipOnlyACopyIntoThePortsOwnBitmap) {
  memset(g_ram + SRC, 0xFF, 4 * 32);
  rgn_set_rect(rl(port + PORT_CLIP_RGN), rect_make(0, 0, 8, 8));
  // A separate BitMap record describing the port's bitmap (same base, same top-left): clipped.
  uint32_t same = bitmap(DST, 8, rect_make(0, 0, 64, 64));
  qd_copybits(src_32(), same, rect_make(0, 0, 16, 16), rect_make(0, 0, 16, 16), MODE_SRC_COPY, 0);
  EXPECT_EQ(bitmap_rows(port, 0, 0, 16, 16)[7], "########........");
  EXPECT_EQ(bitmap_rows(port, 0, 0, 16, 16)[8], "................");
  // The same memory described with other bounds is an off-screen bitmap: bounds alone clip.
  memset(g_ram + DST, 0, 8 * 64);
  uint32_t other = bitmap(DST, 8, rect_make(100, 100, 164, 164));
  qd_copybits(src_32(), other, rect_make(0, 0, 16, 16), rect_make(100, 100, 116, 116), MODE_SRC_COPY, 0);
  EXPECT_EQ(bitmap_rows(port, 0, 0, 16, 16), Rows(16, std::string(16, '#')));
}

TEST_F(CopyBits, ModesColoursAndTheMaskRegion) {
  fill_src_random(5);
  uint32_t s = src_32();
  std::vector<uint8_t> field(8 * 64);
  std::mt19937 rng(9);
  for (auto& b : field) b = static_cast<uint8_t>(rng());
  auto run = [&](int mode) {
    memcpy(g_ram + DST, field.data(), field.size());
    qd_copybits(s, port + PORT_BITS, rect_make(0, 0, 32, 32), rect_make(0, 0, 32, 32), mode, 0);
  };
  auto old_px = [&](int h, int v) { return (field[v * 8 + h / 8] >> (7 - h % 8)) & 1; };
  struct Case {
    int mode;
    int (*result)(int src, int old);
  };
  const Case cases[] = {
      {0, [](int s, int) { return s; }},        {1, [](int s, int o) { return s | o; }},
      {2, [](int s, int o) { return s ^ o; }},  {3, [](int s, int o) { return o & !s; }},
      {4, [](int s, int) { return !s ? 1 : 0; }}, {5, [](int s, int o) { return (!s) | o; }},
      {6, [](int s, int o) { return (!s) ^ o; }}, {7, [](int s, int o) { return o & s; }},
      {8, [](int s, int) { return s; }},        {32, [](int s, int) { return s; }},
      {36, [](int s, int o) { return s | o; }}, {50, [](int s, int o) { return s ^ o; }},
      {64, [](int s, int) { return s; }},
  };
  for (const Case& c : cases) {
    run(c.mode);
    for (int v = 0; v < 32; ++v)
      for (int h = 0; h < 32; ++h) ASSERT_EQ(dst_px(h, v), c.result(src_px(h, v), old_px(h, v))) << c.mode << " " << h << "," << v;
  }
  // srcCopy with fgColor white and bkColor black swaps the colours.
  wl(port + PORT_FG_COLOR, WHITE_COLOR);
  wl(port + PORT_BK_COLOR, 33);
  run(0);
  for (int v = 0; v < 32; ++v)
    for (int h = 0; h < 32; ++h) ASSERT_EQ(dst_px(h, v), !src_px(h, v));
  wl(port + PORT_FG_COLOR, 33);
  wl(port + PORT_BK_COLOR, WHITE_COLOR);
  // A mask covering the left half leaves the right half alone.
  uint32_t mask = rgn_new();
  rgn_set_rect(mask, rect_make(0, 0, 32, 16));
  memcpy(g_ram + DST, field.data(), field.size());
  qd_copybits(s, port + PORT_BITS, rect_make(0, 0, 32, 32), rect_make(0, 0, 32, 32), 0, mask);
  for (int v = 0; v < 32; ++v)
    for (int h = 0; h < 32; ++h) ASSERT_EQ(dst_px(h, v), h < 16 ? src_px(h, v) : old_px(h, v));
}

TEST_F(CopyBits, HugeSourceIsSampledOnlyWhereTheDestinationIsVisible) {
  // 30000 x 30000 source pixels into a destination whose visible part is 64 x 64: sampling the
  // whole source would take 900 MB; only the visible destination's samples are taken.
  memset(g_ram + SRC, 0xFF, 4 * 32);
  uint32_t s = src_32();
  qd_copybits(s, port + PORT_BITS, rect_make(0, 0, 30000, 30000), rect_make(0, 0, 30000, 30000), 0, 0);
  Rows r = bitmap_rows(port, 0, 0, 64, 64);
  for (int v = 0; v < 64; ++v)
    for (int h = 0; h < 64; ++h) ASSERT_EQ(r[v][h], (v < 32 && h < 32) ? '#' : '.');
}

TEST_F(CopyBits, DestinationWrappingAroundMemoryIsRefusedNotAllocated) {
  // Bounds of 32000 x 32000 pixels over rows of 0 bytes: every row is the same 4 bytes, and a sample
  // of every visible pixel would take 122 MB. Nothing is drawn.
  memset(g_ram + SRC, 0xFF, 4 * 32);
  uint32_t wrap = bitmap(DST, 0, rect_make(1, 1, 32001, 32001));  // not the port's: its own bounds clip
  qd_copybits(src_32(), wrap, rect_make(0, 0, 32, 32), rect_make(1, 1, 32001, 32001), 0, 0);
  EXPECT_EQ(bitmap_rows(port, 0, 0, 1, 64)[0], std::string(64, '.'));
}

TEST_F(CopyBits, EmptyRectanglesDrawNothing) {
  memset(g_ram + SRC, 0xFF, 4 * 32);
  qd_copybits(src_32(), port + PORT_BITS, rect_make(0, 0, 0, 32), rect_make(0, 0, 32, 32), 0, 0);
  qd_copybits(src_32(), port + PORT_BITS, rect_make(0, 0, 32, 32), rect_make(0, 10, 32, 5), 0, 0);
  EXPECT_EQ(bitmap_rows(port, 0, 0, 64, 64), Rows(64, std::string(64, '.')));
}

TEST_F(CopyBits, ByteWriterMatchesThePixelWriter) {
  std::mt19937 rng(11);
  uint32_t lshape = rgn_new(), part = rgn_new();
  rgn_set_rect(lshape, rect_make(0, 0, 64, 20));
  rgn_set_rect(part, rect_make(30, 0, 64, 64));
  rgn_op(lshape, lshape, part, 1);
  for (int round = 0; round < 400; ++round) {
    fill_src_random(round);
    uint32_t s = bitmap(SRC, 4, rect_make(static_cast<int>(rng() % 5) - 2, static_cast<int>(rng() % 9) - 4, 30, 30));
    auto rnd_rect = [&](int span) {
      int t = static_cast<int>(rng() % span) - 8, l = static_cast<int>(rng() % span) - 8;
      return rect_make(t, l, t + 1 + static_cast<int>(rng() % 50), l + 1 + static_cast<int>(rng() % 50));
    };
    PackedRect sr = rnd_rect(40), dr = rng() % 2 ? rnd_rect(64) : rect_make(3, 5, 3 + rect_bottom(sr) - rect_top(sr), 5 + rect_right(sr) - rect_left(sr));
    int mode = static_cast<int>(rng() % 16);
    uint32_t mask = 0;
    if (rng() % 4 == 0) mask = lshape;
    rgn_set_rect(rl(port + PORT_CLIP_RGN), rect_make(-32767, -32767, 32767, 32767));
    if (rng() % 4 == 0) rgn_copy(lshape, rl(port + PORT_CLIP_RGN));
    std::vector<uint8_t> seed(8 * 64);
    for (auto& b : seed) b = static_cast<uint8_t>(rng());
    std::vector<uint8_t> out[2];
    for (int ref = 0; ref < 2; ++ref) {
      memcpy(g_ram + DST, seed.data(), seed.size());
      g_draw_reference_only = ref == 1;
      qd_copybits(s, port + PORT_BITS, sr, dr, mode, mask);
      out[ref].assign(g_ram + DST, g_ram + DST + seed.size());
    }
    g_draw_reference_only = false;
    ASSERT_EQ(out[0], out[1]) << "round " << round;
  }
}

TEST_F(CopyBits, PlotIconScalesTheIconIntoTheRectangle) {
  fill_src_random(21);
  qd_plot_icon(port, rect_make(0, 0, 64, 64), SRC);
  for (int v = 0; v < 64; ++v)
    for (int h = 0; h < 64; ++h) ASSERT_EQ(dst_px(h, v), src_px(h / 2, v / 2));
  // With the heap exhausted there is no BitMap record: nothing is drawn. (The heap's block headers
  // land in the test's bitmaps too, so the bitmap is compared with itself before the call.)
  for (uint32_t size : {0x10000u, 256u, 16u, 1u})
    while (mm_newptr(size, 0)) {
    }
  memset(g_ram + SRC, 0xFF, 4 * 32);
  Rows before = bitmap_rows(port, 0, 0, 64, 64);
  qd_plot_icon(port, rect_make(0, 0, 32, 32), SRC);
  EXPECT_EQ(bitmap_rows(port, 0, 0, 64, 64), before);
}

}  // namespace
