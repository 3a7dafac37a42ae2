// Opens the real window on a private X server (Xvfb), presents a known image and checks a screenshot
// of the window (xwd): scaling by whole factors, centring on black, every pixel of the image.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/host/child_process.h"
#include "tests/host/temp_dir.h"
#include "tests/host/test_pattern.h"

namespace {

struct Shot {
  int w = 0, h = 0;
  int x = 0, y = 0;  // the window's place on the X screen
  std::vector<uint32_t> rgb;  // 0xRRGGBB
  uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * w + x]; }
};

uint32_t be32(const std::vector<uint8_t>& b, size_t off) {
  return (uint32_t{b[off]} << 24) | (b[off + 1] << 16) | (b[off + 2] << 8) | b[off + 3];
}

int mask_shift(uint32_t m) { return m ? __builtin_ctz(m) : 0; }

// Reads an XWD file of a TrueColor window (header in big-endian order, pixels in the stated order).
bool read_xwd(const std::string& path, Shot* shot, std::string* why) {
  std::ifstream f(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (b.size() < 100) return *why = "no XWD header", false;
  uint32_t header_size = be32(b, 0), format = be32(b, 8), width = be32(b, 16), height = be32(b, 20),
           byte_order = be32(b, 28), bpp = be32(b, 44), bpl = be32(b, 48), rmask = be32(b, 56),
           gmask = be32(b, 60), bmask = be32(b, 64), ncolors = be32(b, 76);
  if (format != 2 || (bpp != 32 && bpp != 24)) return *why = "not a 24/32-bit ZPixmap", false;
  size_t data = header_size + 12ull * ncolors;
  if (b.size() < data + static_cast<size_t>(bpl) * height) return *why = "XWD image truncated", false;
  shot->x = static_cast<int32_t>(be32(b, 88));
  shot->y = static_cast<int32_t>(be32(b, 92));
  shot->w = static_cast<int>(width);
  shot->h = static_cast<int>(height);
  shot->rgb.resize(static_cast<size_t>(width) * height);
  int bytes = static_cast<int>(bpp / 8);
  for (uint32_t y = 0; y < height; y++)
    for (uint32_t x = 0; x < width; x++) {
      const uint8_t* p = &b[data + static_cast<size_t>(y) * bpl + x * bytes];
      uint32_t v = 0;
      for (int i = 0; i < bytes; i++) v |= uint32_t{p[i]} << (byte_order == 0 ? 8 * i : 8 * (bytes - 1 - i));
      uint32_t r = (v & rmask) >> mask_shift(rmask), g = (v & gmask) >> mask_shift(gmask),
               bl = (v & bmask) >> mask_shift(bmask);
      shot->rgb[static_cast<size_t>(y) * width + x] = (r << 16) | (g << 8) | bl;
    }
  return true;
}

void write_ppm(const Shot& s, const std::string& path) {
  std::ofstream f(path, std::ios::binary);
  f << "P6\n" << s.w << " " << s.h << "\n255\n";
  for (uint32_t v : s.rgb) f.put(static_cast<char>(v >> 16)).put(static_cast<char>(v >> 8)).put(static_cast<char>(v));
}

// Mismatches between the shot and the test image drawn at factor f from (ox, oy) on black.
long mismatches(const Shot& s, const uint8_t* screen, int f, int ox, int oy) {
  long bad = 0;
  for (int y = 0; y < s.h; y++)
    for (int x = 0; x < s.w; x++) {
      int ex = x - ox, ey = y - oy;
      uint32_t want = 0x000000;
      if (ex >= 0 && ey >= 0 && ex < 512 * f && ey < 342 * f)
        want = pattern_black(screen, ex / f, ey / f) ? 0x000000 : 0xFFFFFF;
      bad += s.at(x, y) != want;
    }
  return bad;
}

class WindowScreenshot : public ::testing::Test {
 protected:
  Child xvfb, app, game;
  std::string dir;

  void TearDown() override {
    if (game.pid > 0) {
      kill(game.pid, SIGTERM);
      finish(game.pid, 5000);
    }
    if (app.pid > 0) {
      if (write(app.in, "quit\n", 5) < 0) {}
      close(app.in);
      finish(app.pid, 3000);
    }
    if (xvfb.pid > 0) {
      kill(xvfb.pid, SIGTERM);
      finish(xvfb.pid, 3000);
    }
    if (!dir.empty()) remove_tree(dir);
  }

  std::string start_xvfb() { return start_xvfb_server(&xvfb, "3000x2000x24"); }

  Shot screenshot(const std::string& display, const std::string& name,
                  const std::string& window = "VDR present test") {
    std::string path = dir + "/" + name + ".xwd";
    Child x = spawn({"xwd", "-silent", "-name", window, "-out", path},
                    {"DISPLAY=" + display}, false);
    EXPECT_EQ(finish(x.pid, 10000), 0) << "xwd failed (x11-apps installed?)";
    Shot s;
    std::string why;
    EXPECT_TRUE(read_xwd(path, &s, &why)) << why;
    // Kept beside the test binary for a look by eye.
    if (s.w) write_ppm(s, name + ".ppm");
    return s;
  }
};

}  // namespace

TEST_F(WindowScreenshot, PresentsTheScreenScaledAndCentredOnBlack) {
  char tmpl[] = "/tmp/vdr-shot-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  dir = tmpl;
  std::string display = start_xvfb();
  if (display.empty()) GTEST_SKIP() << "Xvfb could not start; the window test needs an X server";

  unsetenv("VDR_HIDDEN");
  app = spawn({PRESENT_WINDOW_PATH},
              {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"}, true);
  std::string ready = read_line(app.out, 15000);
  ASSERT_EQ(ready, "ready 1024 684") << "the window should open at twice 512 x 342";

  uint8_t screen[64 * 342];
  make_test_pattern(screen);
  Shot s = screenshot(display, "window_scale2");
  ASSERT_EQ(s.w, 1024);
  ASSERT_EQ(s.h, 684);
  EXPECT_EQ(s.x, (3000 - 1024) / 2) << "the window opens centred";
  EXPECT_EQ(s.y, (2000 - 684) / 2);
  EXPECT_EQ(mismatches(s, screen, 2, 0, 0), 0);

  // A window with room for factor 3 but not 4 shows the image at 3, centred, the rest black.
  ASSERT_EQ(write(app.in, "resize 1600 1100\n", 17), 17);
  ASSERT_EQ(read_line(app.out, 15000), "resized 1600 1100");
  s = screenshot(display, "window_scale3");
  ASSERT_EQ(s.w, 1600);
  ASSERT_EQ(s.h, 1100);
  long best = -1;
  for (int ox = 31; ox <= 33 && best != 0; ox++)
    for (int oy = 36; oy <= 38 && best != 0; oy++) {
      long bad = mismatches(s, screen, 3, ox, oy);
      if (best < 0 || bad < best) best = bad;
    }
  EXPECT_EQ(best, 0) << "no placement at factor 3 near the centre (32, 37) matches";

  // The window manager is told the smallest size the window may take: one emulated screen.
  Child hints = spawn({"xprop", "-name", "VDR present test", "WM_NORMAL_HINTS"}, {"DISPLAY=" + display}, true);
  std::string hint_lines;
  for (std::string line = read_line(hints.out, 5000); !line.empty(); line = read_line(hints.out, 5000))
    hint_lines += line + "\n";
  close(hints.in);
  close(hints.out);
  EXPECT_EQ(finish(hints.pid, 5000), 0) << "xprop failed (x11-utils installed?)";
  EXPECT_NE(hint_lines.find("program specified minimum size: 512 by 342"), std::string::npos) << hint_lines;

  // A Cursor the window system accepts replaces the host cursor; one whose hot spot lies outside the
  // 32 x 32 image is refused and the previous cursor stays.
  const char* const cursor_steps[][2] = {
      {"cursor 1 1\n", "cursor changed"}, {"cursor 16 0\n", "cursor kept"},
      {"cursor -1 0\n", "cursor kept"}, {"cursor 15 15\n", "cursor changed"}};
  for (const auto& step : cursor_steps) {
    ssize_t len = static_cast<ssize_t>(strlen(step[0]));
    ASSERT_EQ(write(app.in, step[0], len), len);
    EXPECT_EQ(read_line(app.out, 5000), step[1]) << step[0];
  }

  // Headless by request (dummy video driver) the fatal message box must not wait for a click on the
  // X display that happens to be there.
  Child box = spawn({PRESENT_WINDOW_PATH, "message"},
                    {"DISPLAY=" + display, "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, true);
  EXPECT_EQ(read_line(box.out, 5000), "message returned");
  close(box.in);
  close(box.out);
  EXPECT_EQ(finish(box.pid, 3000), 0);
}

// Dark pixels of the shot in rows [top, bottom) of the emulated screen shown at factor 2.
long dark_pixels(const Shot& s, int top, int bottom) {
  long n = 0;
  for (int y = top * 2; y < bottom * 2 && y < s.h; y++)
    for (int x = 0; x < s.w; x++) n += (s.at(x, y) & 0xFF) < 0x80;
  return n;
}

// The program itself, with no game folder: the built-in game's menu bar and board must reach the real
// window, not only emulated screen memory (the window shows only what was marked as changed).
TEST_F(WindowScreenshot, TheProgramShowsTheBuiltInGameInItsWindow) {
  char tmpl[] = "/tmp/vdr-shot-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  dir = tmpl;
  std::string display = start_xvfb();
  if (display.empty()) GTEST_SKIP() << "Xvfb could not start; the window test needs an X server";

  unsetenv("VDR_HIDDEN");
  game = spawn({VELDRAMO_PATH},
               {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "VDR_NOSOUND=1",
                "VDR_SAVE=" + dir + "/save", "VDR_SCRIPT=30000:quit"},
               false);
  Shot s;
  for (int attempt = 0; attempt < 40; attempt++) {
    usleep(250000);
    Child x = spawn({"xwd", "-silent", "-name", "Veldramo 0.1", "-out", dir + "/game.xwd"},
                    {"DISPLAY=" + display}, false);
    if (finish(x.pid, 10000) != 0) continue;  // the window is not there yet
    std::string why;
    // Until its first present the window may show anything (black, or an early frame).
    if (read_xwd(dir + "/game.xwd", &s, &why) && s.w == 1024 && dark_pixels(s, 48, 305) > 40000 &&
        dark_pixels(s, 19, 20) > 1800 && dark_pixels(s, 2, 17) < 4000)
      break;
  }
  ASSERT_EQ(s.w, 1024);
  ASSERT_EQ(s.h, 684);
  write_ppm(s, "builtin_game.ppm");
  EXPECT_GT(dark_pixels(s, 19, 20), 1800) << "the menu bar's bottom line should show";
  EXPECT_GT(dark_pixels(s, 48, 305), 40000) << "the board, the windows and the desktop should show";
  EXPECT_LT(dark_pixels(s, 2, 17), 4000) << "the menu bar is white behind its titles";
}
