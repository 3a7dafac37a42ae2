// Text drawing's own pieces beyond qd_services.h: the glyph context handed to the Font Manager with
// text_plot, and the switch that turns the fast paths off for differential tests.
#pragma once

#include "quickdraw/pixel_writer.h"

struct GlyphContext {
  const DrawContext* dc;
  int mode;
};

// Hands one glyph pixel to the pixel writer as source bit 1 in the context's mode.
void text_plot(int h, int v, void* context);

// When set, text and CopyBits write every pixel through dc_apply (the reference the fast paths are
// tested against).
extern bool g_draw_reference_only;
