// Fuzz target: any bytes as a picture handle, played into a small port at three scales, with a
// region recording open for a third of the inputs. AddressSanitizer and UndefinedBehaviorSanitizer
// watch the native side; playback must end on every input.
#include <cstdint>
#include <cstring>

#include "core/memory.h"
#include "core/memory_manager.h"
#include "quickdraw/pixel_writer.h"
#include "quickdraw/qd_services.h"
#include "quickdraw/region_recording.h"
#include "quickdraw/regions.h"

extern uint32_t g_qdg;

namespace {

constexpr uint32_t BASE = 0xC00000, GLOBALS = 0xC10000;

uint32_t make_port() {
  uint32_t port = mm_newptr(PORT_SIZE, 1);
  wl(port + PORT_BITS, BASE);
  ww(port + PORT_BITS + 4, 8);
  PackedRect bounds = rect_make(0, 0, 48, 64);
  rect_put(port + PORT_BITS_BOUNDS, bounds);
  rect_put(port + PORT_RECT, bounds);
  uint32_t vis = rgn_new(), clip = rgn_new();
  rgn_set_rect(vis, bounds);
  rgn_set_rect(clip, rect_make(-32767, -32767, 32767, 32767));
  wl(port + PORT_VIS_RGN, vis);
  wl(port + PORT_CLIP_RGN, clip);
  ww(port + PORT_PN_SIZE, 1);
  ww(port + PORT_PN_SIZE + 2, 1);
  wl(port + PORT_FG_COLOR, 33);
  wl(port + PORT_BK_COLOR, 30);
  return port;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  static bool ready = false;
  if (!ready) {
    std::memset(g_ram, 0, RAM_SIZE);
    ready = true;
  }
  wl(0x2AA, 0x100000);
  mm_init();
  uint32_t port = make_port();
  g_qdg = GLOBALS;
  wl(GLOBALS, port);
  uint32_t pic = mm_newhandle_from(data, static_cast<uint32_t>(size));
  if (!pic) return 0;
  static const PackedRect DESTS[] = {rect_make(0, 0, 48, 64), rect_make(-10, -10, 100, 130), rect_make(5, 5, 20, 20)};
  bool record = size && data[0] % 3 == 0;
  for (PackedRect d : DESTS) {
    if (record) rgn_record_begin();
    qd_draw_picture(port, pic, d);
    // Recording is switched off again without rasterising: a region of the recorded frames may
    // span the whole plane, and CloseRgn's cost is not the player's.
    rgn_record_begin();
    rgn_record_end(0);
  }
  return 0;
}
