// Conversions of the window layer: screen bits to pixels, Cursor records, icons, the clock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/host_sdl.h"
#include "host/host_window.h"

namespace {

constexpr uint32_t BLACK = 0xFF000000u, WHITE = 0xFFFFFFFFu;

// 16 rows of '#'/'.' to the 32 big-endian bytes of a Cursor bitmap.
void put_rows(uint8_t* at, const char* const rows[16]) {
  for (int y = 0; y < 16; y++) {
    int word = 0;
    for (int x = 0; x < 16; x++)
      if (rows[y][x] == '#') word |= 0x8000 >> x;
    at[y * 2] = static_cast<uint8_t>(word >> 8);
    at[y * 2 + 1] = static_cast<uint8_t>(word);
  }
}

bool bit(const uint8_t* bm, int x, int y) { return (bm[y * 4 + x / 8] >> (7 - x % 8)) & 1; }

}  // namespace

TEST(ScreenToPixels, BitsMapToOpaqueBlackAndWhite) {
  std::vector<uint8_t> screen(64 * 342, 0);
  screen[0] = 0x80;              // (0, 0) black, (1, 0) white
  screen[63] = 0x01;             // (511, 0) black
  screen[341 * 64 + 32] = 0x41;  // (257, 341) and (263, 341) black
  // A pitch wider than the row, as a locked texture may give; the padding must stay untouched.
  const int pitch = 512 * 4 + 16;
  std::vector<uint32_t> px(pitch / 4 * 342, 0x12345678u);
  host_bits_to_argb(screen.data(), 64, 512, 342, px.data(), pitch);
  auto at = [&](int x, int y) { return px[y * (pitch / 4) + x]; };
  EXPECT_EQ(at(0, 0), BLACK);
  EXPECT_EQ(at(1, 0), WHITE);
  EXPECT_EQ(at(510, 0), WHITE);
  EXPECT_EQ(at(511, 0), BLACK);
  EXPECT_EQ(at(0, 1), WHITE);
  EXPECT_EQ(at(256, 341), WHITE);
  EXPECT_EQ(at(257, 341), BLACK);
  EXPECT_EQ(at(263, 341), BLACK);
  EXPECT_EQ(px[pitch / 4 - 1], 0x12345678u);
  int black = 0;
  for (int y = 0; y < 342; y++)
    for (int x = 0; x < 512; x++) black += at(x, y) == BLACK;
  EXPECT_EQ(black, 4);
}

TEST(ScreenToPixels, RowBytesWiderThanTheImage) {
  // Two rows of 3 pixels, 2 bytes apart: the second byte of each row is not part of the image.
  const uint8_t bits[] = {0xA0, 0xFF, 0x40, 0xFF};
  uint32_t px[6];
  host_bits_to_argb(bits, 2, 3, 2, px, 12);
  const uint32_t want[] = {BLACK, WHITE, BLACK, WHITE, BLACK, WHITE};
  for (int i = 0; i < 6; i++) EXPECT_EQ(px[i], want[i]) << i;
}

TEST(CursorBitmaps, EachPixelBecomesATwoByTwoBlock) {
  static const char* const data[16] = {
      "#...............", ".#..............", "..#.............", "...............#",
      "................", "................", "................", "................",
      "................", "................", "................", "................",
      "................", "................", "................", "#######.########"};
  static const char* const mask[16] = {
      "##..............", "###.............", "................", "................",
      "................", "................", "................", "................",
      "................", "................", "................", "................",
      "................", "................", "................", "...............#"};
  uint8_t cursor[68];
  put_rows(cursor, data);
  put_rows(cursor + 32, mask);
  cursor[64] = 0x00, cursor[65] = 0x01;  // v = 1
  cursor[66] = 0x00, cursor[67] = 0x03;  // h = 3
  uint8_t d[128], m[128];
  int hx = -1, hy = -1;
  host_cursor_bitmaps(cursor, d, m, &hx, &hy);
  EXPECT_EQ(hx, 6);
  EXPECT_EQ(hy, 2);
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) {
      EXPECT_EQ(bit(d, x, y), data[y / 2][x / 2] == '#') << "data " << x << "," << y;
      EXPECT_EQ(bit(m, x, y), mask[y / 2][x / 2] == '#') << "mask " << x << "," << y;
    }
}

TEST(CursorBitmaps, HotSpotIsSignedAndDoubled) {
  uint8_t cursor[68] = {};
  cursor[64] = 0xFF, cursor[65] = 0xFF;  // v = -1
  cursor[66] = 0x00, cursor[67] = 0x10;  // h = 16: outside the image, which SDL then refuses
  uint8_t d[128], m[128];
  int hx = 0, hy = 0;
  host_cursor_bitmaps(cursor, d, m, &hx, &hy);
  EXPECT_EQ(hx, 32);
  EXPECT_EQ(hy, -2);
}

TEST(SystemPalette, CubeRampsAndEnds) {
  struct Case { int index; uint32_t rgb; };
  const Case cases[] = {
      {0, 0xFFFFFF}, {1, 0xFFFFCC}, {5, 0xFFFF00}, {6, 0xFFCCFF}, {35, 0xFF0000}, {36, 0xCCFFFF},
      {100, 0x993333}, {214, 0x000033}, {215, 0xEE0000}, {224, 0x110000}, {225, 0x00EE00},
      {234, 0x001100}, {235, 0x0000EE}, {244, 0x000011}, {245, 0xEEEEEE}, {250, 0x777777},
      {254, 0x111111}, {255, 0x000000},
  };
  for (const Case& c : cases) EXPECT_EQ(sys_palette(c.index), c.rgb) << "index " << c.index;
  // No two entries of the table are equal.
  for (int i = 0; i < 256; i++)
    for (int j = i + 1; j < 256; j++) ASSERT_NE(sys_palette(i), sys_palette(j)) << i << " " << j;
}

TEST(IconPixels, MaskCutsImageOrColours) {
  uint8_t icn[256] = {};
  icn[0] = 0xC0;        // image: (0, 0) and (1, 0) black
  icn[128] = 0xA0;      // mask: (0, 0) and (2, 0) set
  icn[128 + 31 * 4 + 3] = 0x01;  // mask: (31, 31)
  uint32_t px[1024];
  host_icon_pixels(nullptr, icn, px);
  EXPECT_EQ(px[0], BLACK);        // image bit under the mask
  EXPECT_EQ(px[1], 0u);           // image bit outside the mask: transparent
  EXPECT_EQ(px[2], WHITE);        // clear image bit under the mask
  EXPECT_EQ(px[1023], WHITE);
  EXPECT_EQ(px[3], 0u);

  uint8_t icl8[1024];
  memset(icl8, 35, sizeof icl8);  // red
  icl8[0] = 0;                    // white
  icl8[2] = 255;                  // black
  icl8[1023] = 216;               // a red-ramp entry
  host_icon_pixels(icl8, icn, px);
  EXPECT_EQ(px[0], WHITE);
  EXPECT_EQ(px[1], 0u);
  EXPECT_EQ(px[2], BLACK);
  EXPECT_EQ(px[1023], 0xFFDD0000u);

  uint8_t no_mask[256] = {};
  memset(no_mask, 0xFF, 128);
  host_icon_pixels(icl8, no_mask, px);
  for (uint32_t p : px) ASSERT_EQ(p, 0u);
}

namespace {
uint32_t g_fake_ms = 0;
uint32_t fake_clock() { return g_fake_ms; }
}  // namespace

TEST(HostClock, ReplaceableAndRestored) {
  host_set_clock(fake_clock);
  g_fake_ms = 0xFFFFFFF0u;
  EXPECT_EQ(host_ms(), 0xFFFFFFF0u);
  g_fake_ms = 5;
  EXPECT_EQ(host_ms(), 5u);
  host_set_clock(nullptr);
  ASSERT_EQ(SDL_Init(0), 0);
  uint32_t a = host_ms();
  host_sleep_ms(20);
  uint32_t b = host_ms();
  EXPECT_GE(b - a, 20u);
  EXPECT_LT(b - a, 5000u);
}

// host_init on SDL's dummy video driver (a 1024 x 768 display): the window size follows the scale,
// cut to what the display holds, it cannot be made smaller than one screen, and VDR_HIDDEN, even empty,
// hides it; presenting and setting an icon work without a display.
TEST(HostWindow, HiddenWindowAtScale) {
  setenv("VDR_HIDDEN", "", 1);
  host_init(512, 342, 3, "Veldramo test");
  SDL_Window* w = host_sdl_window();
  ASSERT_NE(w, nullptr);
  int ww = 0, wh = 0;
  SDL_GetWindowSize(w, &ww, &wh);
  EXPECT_EQ(ww, 1024);  // 3 x 342 rows do not fit 768
  EXPECT_EQ(wh, 684);
  EXPECT_EQ(host_fit_scale(512, 342, 2), 2);
  EXPECT_EQ(host_fit_scale(512, 342, 2147483647), 2);
  EXPECT_EQ(host_fit_scale(300, 100, 64), 3);
  EXPECT_EQ(host_fit_scale(2000, 342, 4), 1);
  EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_HIDDEN);
  EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_RESIZABLE);
  // Never smaller than one emulated screen: a smaller window would cut the picture and the menu bar.
  SDL_GetWindowMinimumSize(w, &ww, &wh);
  EXPECT_EQ(ww, 512);
  EXPECT_EQ(wh, 342);
  SDL_SetWindowSize(w, 300, 200);
  SDL_GetWindowSize(w, &ww, &wh);
  EXPECT_EQ(ww, 512);
  EXPECT_EQ(wh, 342);
  EXPECT_TRUE(SDL_IsTextInputActive());
  std::vector<uint8_t> screen(64 * 342, 0x55);
  host_present(screen.data(), 64);
  uint8_t icn[256] = {};
  memset(icn + 128, 0xFF, 128);
  host_set_icon(nullptr, icn);
  unsetenv("VDR_HIDDEN");
}
