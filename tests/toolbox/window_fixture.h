// Window Manager tests: InitWindows on a fresh screen, windows made through wm_new_window, and the
// screen read back pixel by pixel.
#pragma once

#include "core/resource_files.h"
#include "core/screen_dump.h"
#include "quickdraw/pixel_writer.h"
#include "quickdraw/regions.h"
#include "toolbox/window_manager.h"
#include "toolbox_fixture.h"

using Rows = std::vector<std::string>;

class WindowTest : public ToolboxTest {
 protected:
  void SetUp() override {
    ToolboxTest::SetUp();
    rs_reset();
    wm_reset();
    wm_init();
  }

  uint32_t new_window(PackedRect bounds, const char* title = "", int visible = 1, int procID = 0,
                      uint32_t behind = 0xFFFFFFFF, int goAway = 1) {
    uint8_t t[256];
    size_t n = strlen(title);
    t[0] = static_cast<uint8_t>(n);
    memcpy(t + 1, title, n);
    return wm_new_window(0, bounds, t, visible, procID, behind, goAway, 0, 0);
  }

  // 1 when the screen pixel is black.
  int pixel(int h, int v) { return (rb(0xF00000 + v * 64 + h / 8) >> (7 - (h & 7))) & 1; }
  // The screen's pixels in a rectangle as rows of '#' and '.'.
  Rows screen_rows(int top, int left, int bottom, int right) {
    Rows out;
    for (int v = top; v < bottom; v++) {
      std::string s;
      for (int h = left; h < right; h++) s += pixel(h, v) ? '#' : '.';
      out.push_back(s);
    }
    return out;
  }
  // The desktop pattern's pixel at (h, v): PAT_GRAY aligned to the screen.
  int gray_at(int h, int v) { return (PAT_GRAY[v & 7] >> (7 - (h & 7))) & 1; }
  PackedRect bbox_of(uint32_t w, uint32_t field) { return rgn_bbox(rl(w + field)); }
  // The events queued, as (what, window, activeFlag), oldest first; the queues are emptied.
  std::vector<std::string> events() {
    std::vector<std::string> out;
    while (evt_get(0xFFFF & ~0x40, REC, 1)) {
      char buf[48];
      snprintf(buf, sizeof buf, "%d %06X %u", static_cast<int16_t>(rw(REC)), rl(REC + 2), rw(REC + 14) & 1);
      out.push_back(buf);
    }
    return out;
  }
};
