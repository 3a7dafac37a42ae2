// PlotIcon: a 32 x 32 one-bit image copied into a rectangle of the port's bitmap, scaled.
#include <cstdint>

#include "core/memory.h"
#include "core/memory_manager.h"
#include "quickdraw/pixel_writer.h"
#include "quickdraw/qd_services.h"

void qd_plot_icon(uint32_t port, PackedRect r, uint32_t data) {
  // The icon's BitMap lives in emulated memory for the call, like any BitMap CopyBits reads.
  uint32_t bm = mm_newptr(14, 1);
  if (!bm) return;  // no memory for the record: nothing is drawn
  wl(bm, data & ADDR_MASK);
  ww(bm + 4, 4);
  rect_put(bm + 6, rect_make(0, 0, 32, 32));
  qd_copybits(bm, port + PORT_BITS, rect_make(0, 0, 32, 32), r, MODE_SRC_COPY, 0);
  mm_disposptr(bm);
}
