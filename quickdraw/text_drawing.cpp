// Text in the port's font: measuring, GetFontInfo and drawing at the pen, with the transfer modes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/host_tick.h"
#include "core/log.h"
#include "core/memory.h"
#include "quickdraw/font_manager.h"
#include "quickdraw/pixel_writer.h"
#include "quickdraw/qd_services.h"
#include "quickdraw/text_drawing.h"

namespace {

struct PortText {
  int h, v, font, face, mode, size;
};

PortText port_text(uint32_t port) {
  PortText t;
  t.v = static_cast<int16_t>(rw(port + PORT_PN_LOC));
  t.h = static_cast<int16_t>(rw(port + PORT_PN_LOC + 2));
  t.font = static_cast<int16_t>(rw(port + PORT_TX_FONT));
  t.face = static_cast<int>(rb(port + PORT_TX_FACE));
  t.mode = static_cast<int16_t>(rw(port + PORT_TX_MODE));
  t.size = static_cast<int16_t>(rw(port + PORT_TX_SIZE));
  return t;
}

int clamp16(int v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

// Glyph rows when the port's regions are rectangles and the mode is or, xor or bic: the writer's
// result for source bit 1, stored straight into the bitmap. The same pixels as text_plot.
struct FastGlyphs {
  const DrawContext* dc;
  int mode;  // 1 or, 2 xor, 3 bic
  bool changed;
};

// One glyph row gathered into whole destination bytes, each read and written once.
void fast_row(int y, int x0, const uint8_t* set, int n, void* ctx) {
  auto* f = static_cast<FastGlyphs*>(ctx);
  const DrawContext* dc = f->dc;
  PackedRect c = dc->clip;
  if (y < rect_top(c) || y >= rect_bottom(c)) return;
  int lo = std::max(x0, rect_left(c)), hi = std::min(x0 + n, rect_right(c));
  int bl = rect_left(dc->bounds);
  uint32_t row = dc->base + static_cast<uint32_t>(y - rect_top(dc->bounds)) * dc->rowBytes;
  int cur = -1;
  uint32_t bits = 0;
  auto flush = [&] {
    if (cur < 0 || !bits) return;
    uint32_t addr = (row + static_cast<uint32_t>(cur)) & ADDR_MASK;
    uint8_t old = g_ram[addr];
    uint8_t now = f->mode == 1 ? (old | bits) : f->mode == 2 ? (old ^ bits) : (old & ~bits);
    if (now != old) g_ram[addr] = now, f->changed = true;
  };
  for (int x = lo; x < hi; ++x) {
    if (!set[x - x0]) continue;
    int k = (x - bl) >> 3;
    if (k != cur) {
      flush();
      cur = k, bits = 0;
    }
    bits |= 0x80u >> ((x - bl) & 7);
  }
  flush();
}

int count_black(const DrawContext* dc) {
  PackedRect c = dc->clip;
  int n = 0;
  for (int v = rect_top(c); v < rect_bottom(c); ++v)
    for (int h = rect_left(c); h < rect_right(c); ++h) {
      int x = h - rect_left(dc->bounds);
      uint32_t a = dc->base + static_cast<uint32_t>(v - rect_top(dc->bounds)) * dc->rowBytes + (x >> 3);
      n += (rb(a) >> (7 - (x & 7))) & 1;
    }
  return n;
}

// The bytes of the text. Text in emulated memory that runs past its last byte wraps to address 0, as
// every emulated access does, instead of reading past the host's copy of the memory.
std::string text_bytes(const uint8_t* text, int length) {
  if (length <= 0) return {};
  if (text >= g_ram && text < g_ram + RAM_SIZE) {
    uint32_t at = static_cast<uint32_t>(text - g_ram);
    std::string s(static_cast<size_t>(length), '\0');
    for (int k = 0; k < length; ++k) s[k] = static_cast<char>(g_ram[(at + static_cast<uint32_t>(k)) & ADDR_MASK]);
    return s;
  }
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
}

}  // namespace

bool g_draw_reference_only = false;

void text_plot(int h, int v, void* context) {
  const GlyphContext* g = static_cast<const GlyphContext*>(context);
  dc_apply(g->dc, h, v, 1, g->mode);
}

int qd_text_width(uint32_t port, const uint8_t* text, int length) {
  if (length <= 0) return 0;
  PortText t = port_text(port);
  std::string bytes = text_bytes(text, length);
  int sum = 0;
  for (char c : bytes) sum += font_char_width(t.font, t.size, t.face, static_cast<uint8_t>(c));
  return sum;
}

void qd_font_info(uint32_t port, int* ascent, int* descent, int* widMax, int* leading) {
  PortText t = port_text(port);
  FontMetrics m{};
  font_metrics(t.font, t.size, t.face, &m);
  *ascent = m.ascent;
  *descent = m.descent;
  *widMax = m.widMax;
  *leading = m.leading;
}

void qd_draw_text(uint32_t port, const uint8_t* raw_text, int length) {
  std::string bytes = text_bytes(raw_text, length);
  const uint8_t* text = reinterpret_cast<const uint8_t*>(bytes.data());
  PortText t = port_text(port);
  DrawContext dc;
  dc_port(&dc, port);
  int mode = t.mode & 7;
  bool log = std::getenv("VDR_TEXTLOG") != nullptr;
  if (log) {
    char shown[80];
    int n = std::clamp(length, 0, 79);
    std::memcpy(shown, text, static_cast<size_t>(n));
    shown[n] = 0;
    PackedRect c = dc.clip, vb = dc.vis.bbox, b = dc.bounds;
    logf_("[text] port=%06X base=%06X bounds=(%d,%d,%d,%d) clip=(%d,%d,%d,%d) vis=(%d,%d,%d,%d)%s at %d,%d "
          "font=%d/%d mode=%d '%s'\n",
          port & ADDR_MASK, dc.base, rect_top(b), rect_left(b), rect_bottom(b), rect_right(b), rect_top(c),
          rect_left(c), rect_bottom(c), rect_right(c), rect_top(vb), rect_left(vb), rect_bottom(vb),
          rect_right(vb), dc.regionsAreRects ? "" : " complex", t.h, t.v, t.font, t.size, t.mode, shown);
  }

  // srcCopy and notSrcCopy erase the text's box first and then or (or bic) the glyphs into it.
  if (mode == MODE_SRC_COPY || mode == MODE_NOT_SRC_COPY) {
    int width = qd_text_width(port, text, length);
    FontMetrics m{};
    font_metrics(t.font, t.size, t.face, &m);
    PackedRect c = dc.clip;
    int top = std::max(rect_top(c), clamp16(t.v - m.ascent)), bottom = std::min(rect_bottom(c), clamp16(t.v + m.descent));
    int left = std::max(rect_left(c), t.h), right = std::min(rect_right(c), clamp16(t.h + width));
    const uint8_t* pat = mode == MODE_SRC_COPY ? PAT_WHITE : PAT_BLACK;
    if (top < bottom && left < right) {
      if (g_draw_reference_only) {
        for (int v = top; v < bottom; ++v)
          for (int h = left; h < right; ++h) dc_apply(&dc, h, v, pat_bit(&dc, pat, h, v), MODE_PAT_COPY);
      } else {
        for (int v = top; v < bottom; ++v) dc_span(&dc, v, left, right, pat, MODE_PAT_COPY);
      }
    }
    mode = mode == MODE_SRC_COPY ? MODE_SRC_OR : MODE_SRC_BIC;
  }

  int16_t pnVis = static_cast<int16_t>(rw(port + PORT_PN_VIS));
  int pen = t.h;
  if (pnVis >= 0 && length > 0) {
    GlyphContext g{&dc, mode};
    // The not-source modes invert the glyph's source bit 1 to 0, which changes nothing: only the
    // pen moves.
    bool draws = mode < 4;
    bool fast = draws && !g_draw_reference_only && dc.regionsAreRects && !dc.hasMask && mode != MODE_SRC_COPY;
    FastGlyphs fg{&dc, mode, false};
    for (int k = 0; k < length; ++k) {
      if (!draws)
        pen += font_char_width(t.font, t.size, t.face, text[k]);
      else if (fast) {
        const FontRecord* f = get_font(t.font, t.size);
        pen += f ? font_draw_glyph_rows(f, t.face, text[k], pen, t.v, fast_row, &fg) : 7;
      }
      else
        pen += font_draw_char(t.font, t.size, t.face, text[k], pen, t.v, text_plot, &g);
    }
    if (fg.changed && dc.isScreen) hle_dirty();
  }
  if (log) logf_("[text]   -> %d black pixels in clip, pnVis=%d rb=%d\n", count_black(&dc), pnVis, dc.rowBytes);
  ww(port + PORT_PN_LOC + 2, static_cast<uint32_t>(pen) & 0xFFFF);
}
