// Region recording between OpenRgn and CloseRgn: frames and lines drawn meanwhile (into any port) are
// recorded instead of drawn, and CloseRgn rasterises them into a region.
#pragma once

#include <cstdint>

#include "quickdraw/rects.h"

// The most shapes one recording keeps; the first one dropped after them is logged.
constexpr int32_t RGN_RECORD_MAX = 16384;

void rgn_record_begin();
int rgn_recording();
void rgn_record_line(int hFrom, int vFrom, int hTo, int vTo);
void rgn_record_rect(PackedRect r);
void rgn_record_oval(PackedRect r);
void rgn_record_round(PackedRect r, int ovalWidth, int ovalHeight);
void rgn_record_end(uint32_t rgn);
