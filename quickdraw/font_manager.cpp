// The Font Manager: font choice by family and nearest size, the parse cache, glyph measuring and
// plotting with the QuickDraw styles.
#include "quickdraw/font_manager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/resource_files.h"

// The built-in fonts, generated at build time by tools/mkfont from data/fonts/*.txt.
extern const uint8_t font_tower12[];
extern const uint32_t font_tower12_len;
extern const uint8_t font_radar9[];
extern const uint32_t font_radar9_len;
extern const uint8_t font_radar12[];
extern const uint32_t font_radar12_len;

namespace {

constexpr uint32_t TYPE_FONT = 0x464F4E54;  // 'FONT'
constexpr int CACHE_SIZE = 64;
constexpr int NO_FONT = -1;

// The parse cache: each entry owns a copy of its resource bytes.
FontRecord g_cache[CACHE_SIZE];
int32_t g_cache_id[CACHE_SIZE];
std::vector<uint8_t> g_cache_bytes[CACHE_SIZE];
int g_ncache = 0;
int g_last_hit = -1;
int builtin_only = -1;

// The choice of resource ID per (family, size), remembered until the resources change. Direct-mapped:
// a collision just recomputes the choice.
struct ChoiceSlot {
  uint32_t key;  // (family << 16 | size) + 1, 0 = empty
  int32_t id;    // NO_FONT when nothing is found
};
constexpr int CHOICE_SLOTS = 256;
ChoiceSlot g_choice[CHOICE_SLOTS];

int be16(const uint8_t* p) { return static_cast<int16_t>((p[0] << 8) | p[1]); }
uint32_t ube16(const uint8_t* p) { return static_cast<uint32_t>((p[0] << 8) | p[1]); }

bool use_builtin_only() {
  if (builtin_only < 0) builtin_only = std::getenv("VDR_BUILTIN_FONTS") ? 1 : 0;
  return builtin_only == 1;
}

bool font_exists(int id) {
  uint32_t len = 0;
  return font_data(id, &len) != nullptr;
}

int size_cost(int candidate, int wanted) {
  return candidate >= wanted ? candidate - wanted : 2 * (wanted - candidate) + 1;
}

// Best ID of one family for the size: the exact size, else the cheapest standard size; a larger size
// beats a smaller one at the same distance, and ties keep the earlier candidate.
int choose_in_family(int family, int size) {
  static constexpr int STANDARD_SIZES[] = {9, 10, 12, 14, 18, 20, 24};
  int best = NO_FONT, best_cost = 999;
  if (font_exists(family * 128 + size)) best = family * 128 + size, best_cost = 0;
  for (int c : STANDARD_SIZES) {
    int cost = size_cost(c, size);
    if (cost < best_cost && font_exists(family * 128 + c)) best = family * 128 + c, best_cost = cost;
  }
  return best;
}

int choose_font_id(int family, int size) {
  if (size < 1) size = 12;
  if (family == 1) family = 3;  // the application font
  uint32_t key = ((static_cast<uint32_t>(family) & 0xFFFF) << 16 | (static_cast<uint32_t>(size) & 0xFFFF)) + 1;
  ChoiceSlot& slot = g_choice[(key * 2654435761u) >> 24];
  if (slot.key == key) return slot.id;
  int id = choose_in_family(family, size);
  if (id == NO_FONT) id = choose_in_family(3, size);
  if (id == NO_FONT) id = choose_in_family(0, size);
  slot.key = key;
  slot.id = id;
  return id;
}

int glyph_index(const FontRecord* f, int ch) {
  int missing = f->lastChar - f->firstChar + 1;
  int i = (ch >= f->firstChar && ch <= f->lastChar) ? ch - f->firstChar : missing;
  if (ube16(f->owTable + 2 * i) == 0xFFFF) i = missing;
  return i;
}

int style_extra(int face) {
  return ((face & FACE_BOLD) ? 1 : 0) - ((face & FACE_CONDENSE) ? 1 : 0) + ((face & FACE_EXTEND) ? 1 : 0) +
         ((face & FACE_OUTLINE) ? 1 : 0) + ((face & FACE_SHADOW) ? 2 : 0);
}

}  // namespace

// Every table the glyph code reads must lie inside the resource: the header, the bit image, the
// location table and the offset/width table up to the missing-symbol entry and the one after it.
int font_parse(FontRecord* f, const uint8_t* d, uint32_t len) {
  *f = FontRecord{};
  if (len < 26) return 0;
  f->firstChar = be16(d + 2);
  f->lastChar = be16(d + 4);
  f->widMax = be16(d + 6);
  f->kernMax = be16(d + 8);
  f->fRectWidth = be16(d + 12);
  f->fRectHeight = be16(d + 14);
  int64_t owTLoc = be16(d + 16);
  f->ascent = be16(d + 18);
  f->descent = be16(d + 20);
  f->leading = be16(d + 22);
  f->rowWords = be16(d + 24);
  auto refuse = [f] {
    *f = FontRecord{};
    return 0;
  };
  if (f->firstChar > f->lastChar || f->rowWords < 0 || f->fRectHeight < 0) return refuse();
  int64_t entries = static_cast<int64_t>(f->lastChar) - f->firstChar + 3;
  int64_t image_end = 26 + 2 * static_cast<int64_t>(f->rowWords) * f->fRectHeight;
  int64_t loc_end = image_end + 2 * entries;
  int64_t ow_at = 16 + 2 * owTLoc;
  int64_t ow_end = ow_at + 2 * entries;
  if (ow_at < 26 || loc_end > len || ow_end > len) return refuse();
  f->bitImage = d + 26;
  f->locTable = d + image_end;
  f->owTable = d + ow_at;
  f->valid = 1;
  return 1;
}

const uint8_t* font_builtin(int id, uint32_t* len) {
  switch (id) {
    case 12: *len = font_tower12_len; return font_tower12;
    case 521: *len = font_radar9_len; return font_radar9;
    case 524: *len = font_radar12_len; return font_radar12;
    default: return nullptr;
  }
}

const uint8_t* font_data(int id, uint32_t* len) {
  if (!use_builtin_only() && id >= -32768 && id <= 32767) {
    const uint8_t* d = rs_sysdata(TYPE_FONT, static_cast<int16_t>(id), len);
    if (d) return d;
  }
  return font_builtin(id, len);
}

void font_cache_flush() {
  g_ncache = 0;
  g_last_hit = -1;
  std::memset(g_choice, 0, sizeof g_choice);
  for (auto& bytes : g_cache_bytes) std::vector<uint8_t>().swap(bytes);
}

const FontRecord* get_font(int family, int size) {
  static uint32_t seen_generation = 0;
  if (seen_generation != g_rs_generation) {
    seen_generation = g_rs_generation;
    font_cache_flush();
  }
  int id = choose_font_id(family, size);
  if (id == NO_FONT) return nullptr;
  if (g_last_hit >= 0 && g_last_hit < g_ncache && g_cache_id[g_last_hit] == id) return &g_cache[g_last_hit];
  for (int k = 0; k < g_ncache; ++k)
    if (g_cache_id[k] == id) return &g_cache[g_last_hit = k];
  if (g_ncache == CACHE_SIZE) g_ncache = 0;  // full: empty it and refill from entry 0
  FontRecord& f = g_cache[g_ncache];
  f = FontRecord{};
  uint32_t len = 0;
  const uint8_t* d = font_data(id, &len);
  if (!d) return nullptr;
  std::vector<uint8_t>& bytes = g_cache_bytes[g_ncache];
  bytes.assign(d, d + len);
  if (!font_parse(&f, bytes.data(), len)) return nullptr;
  g_cache_id[g_ncache] = id;
  g_last_hit = g_ncache;
  return &g_cache[g_ncache++];
}

int font_metrics(int family, int size, int face, FontMetrics* out) {
  const FontRecord* f = get_font(family, size);
  if (!f) {
    *out = FontMetrics{9, 2, 8, 1, 12};
    return 0;
  }
  out->ascent = f->ascent;
  out->descent = f->descent;
  out->widMax = f->widMax + (face & FACE_BOLD);
  out->leading = f->leading;
  out->lineHeight = f->ascent + f->descent + f->leading;
  return 1;
}

int font_glyph_width(const FontRecord* f, int face, int ch) {
  return (ube16(f->owTable + 2 * glyph_index(f, ch & 0xFF)) & 0xFF) + style_extra(face);
}

int font_char_width(int family, int size, int face, int ch) {
  const FontRecord* f = get_font(family, size);
  return f ? font_glyph_width(f, face, ch) : 7;
}

int font_draw_char(int family, int size, int face, int ch, int h, int v, GlyphPlot plot, void* context) {
  const FontRecord* f = get_font(family, size);
  return f ? font_draw_glyph(f, face, ch, h, v, plot, context) : 7;
}

int font_draw_glyph_rows(const FontRecord* f, int face, int ch, int h, int v, GlyphRow emit, void* context) {
  int i = glyph_index(f, ch & 0xFF);
  uint32_t ow = ube16(f->owTable + 2 * i);
  int width = static_cast<int>(ow & 0xFF);
  int x0 = h + f->kernMax + static_cast<int>(ow >> 8);
  uint32_t c0 = ube16(f->locTable + 2 * i), c1 = ube16(f->locTable + 2 * i + 2);
  // Columns past the bit image's rows are never read, whatever the location table says.
  uint32_t row_bits = static_cast<uint32_t>(f->rowWords) * 16;
  if (c1 > row_bits) c1 = row_bits;
  bool bold = face & FACE_BOLD;
  int underline_len = (face & FACE_UNDERLINE) ? width + (face & FACE_BOLD) : 0;
  int underline_row = v + 1;
  bool underline_done = underline_len == 0;

  // Each row is gathered first, so a pixel that bold doubling or the underline reaches twice is
  // set once: in srcXor a doubled pixel would otherwise cancel itself.
  static std::vector<uint8_t> row;
  if (f->fRectHeight > 0 && c0 < c1) {
    int glyph_w = static_cast<int>(c1 - c0);
    for (int r = 0; r < f->fRectHeight; ++r) {
      int y = v - f->ascent + r;
      int shift = (face & FACE_ITALIC) ? (f->ascent - r) / 2 : 0;
      int left = x0 + shift;
      const uint8_t* bits = f->bitImage + static_cast<size_t>(r) * f->rowWords * 2;
      bool with_underline = !underline_done && y == underline_row;
      int lo = left, hi = left + glyph_w + (bold ? 1 : 0);
      if (with_underline) lo = std::min(lo, h), hi = std::max(hi, h + underline_len);
      row.assign(static_cast<size_t>(hi - lo), 0);
      bool any = with_underline;
      for (uint32_t j = c0; j < c1; ++j)
        if (bits[j >> 3] & (0x80 >> (j & 7))) {
          int x = left + static_cast<int>(j - c0) - lo;
          row[x] = 1;
          if (bold) row[x + 1] = 1;
          any = true;
        }
      if (with_underline) {
        for (int k = 0; k < underline_len; ++k) row[h + k - lo] = 1;
        underline_done = true;
      }
      if (any) emit(y, lo, row.data(), hi - lo, context);
    }
  }
  if (!underline_done) {
    row.assign(static_cast<size_t>(underline_len), 1);
    emit(underline_row, h, row.data(), underline_len, context);
  }
  return width + style_extra(face);
}

namespace {

struct PlotRows {
  GlyphPlot plot;
  void* context;
};

void plot_row(int y, int x0, const uint8_t* set, int n, void* ctx) {
  auto* p = static_cast<PlotRows*>(ctx);
  for (int x = 0; x < n; ++x)
    if (set[x]) p->plot(x0 + x, y, p->context);
}

}  // namespace

int font_draw_glyph(const FontRecord* f, int face, int ch, int h, int v, GlyphPlot plot, void* context) {
  PlotRows p{plot, context};
  return font_draw_glyph_rows(f, face, ch, h, v, plot_row, &p);
}
