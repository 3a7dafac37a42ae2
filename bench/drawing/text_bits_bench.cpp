// Prints how fast text and CopyBits draw on the 512 x 342 screen: lines of text per second in the
// common modes and fonts, and CopyBits of screen-sized and sprite-sized images, each beside the
// per-pixel reference (every pixel through dc_apply) that the fast paths are tested against.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "core/host_tick.h"
#include "core/memory.h"
#include "core/memory_manager.h"
#include "quickdraw/pixel_writer.h"
#include "quickdraw/qd_globals.h"
#include "quickdraw/qd_services.h"
#include "quickdraw/text_drawing.h"

namespace {

// Times op twice, first with the fast paths and then with g_draw_reference_only set, so both rates
// come from the same work. Each pass runs op at least once and goes on until 0.33 s of wall time
// has passed.
void measure(const char* name, const std::function<void()>& op) {
  using clock = std::chrono::steady_clock;
  double rates[2];
  for (int ref = 0; ref < 2; ++ref) {
    g_draw_reference_only = ref == 1;
    auto start = clock::now();
    long n = 0;
    double elapsed = 0;
    do {
      op();
      n++;
      elapsed = std::chrono::duration<double>(clock::now() - start).count();
    } while (elapsed < 0.33);
    rates[ref] = n / elapsed;
  }
  // Cleared again so that drawing between measurements does not stay on the reference path.
  g_draw_reference_only = false;
  printf("%-48s %10.0f /s   reference %10.0f /s   x%.1f\n", name, rates[0], rates[1], rates[0] / rates[1]);
}

}  // namespace

int main() {
  memset(g_ram, 0, RAM_SIZE);
  wl(0x2AA, 0x100000);
  mm_init();
  wl(0x904, 0xE80000);
  init_graf(0xE7FFFC);
  uint32_t port = mm_newptr(PORT_SIZE, 1);
  qd_init_port(port);
  const std::string line = "The quick brown fox jumps over the lazy dog 0123456789";
  auto text = reinterpret_cast<const uint8_t*>(line.data());
  // Drawing text moves the pen, so each call puts it back at row 100, column 4; otherwise later
  // runs would start further right and drift off the screen.
  auto draw_line = [&](int font, int size, int face, int mode) {
    ww(port + PORT_TX_FONT, font);
    ww(port + PORT_TX_SIZE, size);
    wb(port + PORT_TX_FACE, face);
    ww(port + PORT_TX_MODE, mode);
    ww(port + PORT_PN_LOC, 100);
    ww(port + PORT_PN_LOC + 2, 4);
    qd_draw_text(port, text, static_cast<int>(line.size()));
  };

  printf("Text: one line of %zu characters\n", line.size());
  measure("system font 12, srcOr", [&] { draw_line(0, 12, 0, MODE_SRC_OR); });
  measure("system font 12, srcCopy (box erased)", [&] { draw_line(0, 12, 0, MODE_SRC_COPY); });
  measure("system font 12 bold, srcXor", [&] { draw_line(0, 12, 1, MODE_SRC_XOR); });
  measure("monospaced 9, srcOr", [&] { draw_line(4, 9, 0, MODE_SRC_OR); });
  // Uses the text fields the last draw_line left in the port: font 4, size 9, plain.
  measure("TextWidth of the line", [&] { qd_text_width(port, text, static_cast<int>(line.size())); });

  printf("CopyBits\n");
  // An off-screen copy of the screen as the source.
  uint32_t off = mm_newptr(64 * 342, 1), bm = mm_newptr(14, 1);
  // k >> 6 is the row, as a row has 64 bytes. Without it the pattern would repeat every four rows,
  // since 64 * 37 * 4 is a multiple of 256.
  for (uint32_t k = 0; k < 64 * 342; ++k) wb(off + k, k * 37 + (k >> 6));
  wl(bm, off);
  ww(bm + 4, 64);
  rect_put(bm + 6, rect_make(0, 0, 342, 512));
  const PackedRect screen = rect_make(0, 0, 342, 512);
  measure("full screen from off-screen, srcCopy", [&] { qd_copybits(bm, port + PORT_BITS, screen, screen, 0, 0); });
  // Source and destination are the same size, so nothing is scaled; the last three columns fall
  // beyond the right edge at 512.
  measure("full screen, shifted 3 pixels, srcOr", [&] {
    qd_copybits(bm, port + PORT_BITS, screen, rect_make(0, 3, 342, 515), MODE_SRC_OR, 0);
  });
  // The rectangles overlap: row 0 lands on row 5, itself still to be copied to row 10.
  measure("full screen scrolled within the screen by 5 pixels", [&] {
    qd_copybits(port + PORT_BITS, port + PORT_BITS, rect_make(0, 0, 337, 512), rect_make(5, 0, 342, 512), 0, 0);
  });
  // The printed rate counts batches of 1000. The moduli keep sprites on the screen: bottom at most
  // 331, right at most 501.
  measure("32 x 32 sprite, srcXor, 1000 times", [&] {
    for (int k = 0; k < 1000; ++k)
      qd_copybits(bm, port + PORT_BITS, rect_make(0, 0, 32, 32), rect_make(k % 300, k % 470, k % 300 + 32, k % 470 + 32), 2, 0);
  });
  measure("half screen scaled up twice", [&] {
    qd_copybits(bm, port + PORT_BITS, rect_make(0, 0, 171, 256), screen, 0, 0);
  });
  measure("PlotIcon 32 x 32, 1000 times", [&] {
    for (int k = 0; k < 1000; ++k) qd_plot_icon(port, rect_make(100, (k * 7) % 480, 132, (k * 7) % 480 + 32), off);
  });
  return 0;
}
