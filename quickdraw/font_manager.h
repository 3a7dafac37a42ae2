// The Font Manager: chooses a bitmap font ('FONT' resource, ID = family * 128 + size) from the System
// file, the game and the three built-in fonts, parses it into a cache and measures and plots glyphs.
#pragma once

#include <cstdint>

// Style bits of the Macintosh Style byte.
enum : int {
  FACE_BOLD = 1, FACE_ITALIC = 2, FACE_UNDERLINE = 4, FACE_OUTLINE = 8,
  FACE_SHADOW = 16, FACE_CONDENSE = 32, FACE_EXTEND = 64,
};

// One parsed font. The tables point into the cache's own copy of the resource bytes, so a resource
// the Resource Manager replaces or frees never leaves a dangling pointer here.
struct FontRecord {
  int32_t valid;
  int32_t firstChar, lastChar, widMax, kernMax, fRectWidth, fRectHeight;
  int32_t ascent, descent, leading, rowWords;
  const uint8_t* bitImage;  // fRectHeight rows of rowWords * 2 bytes
  const uint8_t* locTable;  // lastChar - firstChar + 3 big-endian words: glyph column ranges
  const uint8_t* owTable;   // as many words: offset (high byte) and advance (low byte); $FFFF = none
};

struct FontMetrics {
  int32_t ascent, descent, widMax, leading, lineHeight;
};

// Receives each pixel of a glyph to set.
using GlyphPlot = void (*)(int h, int v, void* context);

// The FONT data of one resource ID: System file, then the game, then the built-in fonts (only the
// built-in ones when VDR_BUILTIN_FONTS is set). Null when there is none.
const uint8_t* font_data(int id, uint32_t* len);
// Fills f from a FONT resource's bytes: 1, or 0 (and f all zero) when the record is malformed: shorter
// than its header, firstChar above lastChar, or a table that runs outside the bytes.
int font_parse(FontRecord* f, const uint8_t* data, uint32_t len);
// The built-in FONT records 12, 521 and 524; null for any other ID (len untouched).
const uint8_t* font_builtin(int id, uint32_t* len);
// The font chosen for family and size (nearest size, then family 3, then family 0), parsed and
// cached; null when none is found or the chosen one is malformed.
const FontRecord* get_font(int family, int size);

int font_metrics(int family, int size, int face, FontMetrics* out);  // 1, or 0 with the defaults
int font_char_width(int family, int size, int face, int ch);
// Plots the glyph of ch with the pen at (h, v) on the baseline; returns the advance.
int font_draw_char(int family, int size, int face, int ch, int h, int v, GlyphPlot plot, void* context);

// Receives one row of a glyph: set[k] is 1 for each pixel (x0 + k, y) to set, k < n. Every pixel of
// the glyph appears once, in the same rows and pixels as the per-pixel plot gives them.
using GlyphRow = void (*)(int y, int x0, const uint8_t* set, int n, void* context);

// The same on a parsed font, by pixel or by row.
int font_glyph_width(const FontRecord* f, int face, int ch);
int font_draw_glyph(const FontRecord* f, int face, int ch, int h, int v, GlyphPlot plot, void* context);
int font_draw_glyph_rows(const FontRecord* f, int face, int ch, int h, int v, GlyphRow emit, void* context);

// Forgets every parsed font and every remembered choice. The Resource Manager calls it whenever a
// resource's bytes are replaced, freed, added or removed, so the next lookup sees the new data.
void font_cache_flush();
