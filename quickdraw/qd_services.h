// Text, CopyBits, icons, pictures and font lookup: the functions behind the QuickDraw trap words for
// text, bits, icons and pictures, which the trap table and the managers call. Defined beside the Font
// Manager, text drawing, CopyBits and the picture player.
#pragma once

#include <cstdint>

#include "quickdraw/rects.h"

// Text in the port's txFont, txSize and txFace. text points at bytes in emulated memory (g_ram + address)
// or in a native buffer.
int qd_text_width(uint32_t port, const uint8_t* text, int length);
void qd_font_info(uint32_t port, int* ascent, int* descent, int* widMax, int* leading);
void qd_draw_text(uint32_t port, const uint8_t* text, int length);  // at pnLoc; advances pnLoc.h

// CopyBits between two BitMaps (emulated addresses), maskRgn 0 for none.
void qd_copybits(uint32_t srcBits, uint32_t dstBits, PackedRect srcRect, PackedRect dstRect, int mode,
                 uint32_t maskRgn);
// The 32 x 32 icon at emulated address data, scaled into r of the port's bitmap.
void qd_plot_icon(uint32_t port, PackedRect r, uint32_t data);
// Plays a version 1 picture into the port, scaled from its frame to dstRect.
void qd_draw_picture(uint32_t port, uint32_t picHandle, PackedRect dstRect);
