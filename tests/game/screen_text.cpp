/*
 * Finds a line of text in a screen dump by drawing it again and comparing pixels. The font art is
 * read once, on first use, and the text is laid out from it as a box of rows. That box is then
 * tried at each position where it fits in the area, until one agrees in full. Ink outside the box
 * is not looked at, so the match may be part of a longer line.
 */
#include "tests/game/screen_text.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <vector>

#include "tests/core/run_program.h"

namespace {

struct Glyph {
  int advance = 0;
  std::vector<std::string> rows;  // '#' set, '.' clear; "-" for a glyph without columns
};

struct ArtFont {
  int height = 0;
  Glyph missing;
  std::map<int, Glyph> glyphs;
};

// A "char" or "missing" heading selects the glyph that the following art rows are added to;
// current stays valid because std::map does not move its entries on insertion. If the file cannot
// be opened the height stays 0, and shows_line then returns false.
const ArtFont& system_font() {
  static ArtFont font = [] {
    ArtFont f;
    std::ifstream in(VDR_SYSTEM_FONT_ART);
    std::string line;
    Glyph* current = nullptr;
    while (std::getline(in, line)) {
      int code, advance;
      if (sscanf(line.c_str(), "fRectHeight %d", &f.height) == 1) continue;
      if (sscanf(line.c_str(), "char %d advance %d", &code, &advance) == 2) {
        current = &f.glyphs[code];
        current->advance = advance;
      } else if (sscanf(line.c_str(), "missing advance %d", &advance) == 1) {
        current = &f.missing;
        current->advance = advance;
      } else if (current && !line.empty() && line.find_first_not_of("#.-") == std::string::npos) {
        current->rows.push_back(line);
      }
    }
    return f;
  }();
  return font;
}

// The line's glyph box as rows of '#' and '.', glyphs or'ed in as the text drawing does in srcOr.
std::vector<std::string> layout(const std::string& text) {
  const ArtFont& f = system_font();
  int width = 0;
  for (unsigned char c : text) width += (f.glyphs.count(c) ? f.glyphs.at(c) : f.missing).advance;
  std::vector<std::string> rows(size_t(f.height), std::string(size_t(width), '.'));
  int pen = 0;
  for (unsigned char c : text) {
    const Glyph& g = f.glyphs.count(c) ? f.glyphs.at(c) : f.missing;
    // Rows below the box and columns past its right edge are cut off, but a glyph wider than its
    // advance may reach into the next one.
    for (size_t y = 0; y < g.rows.size() && y < rows.size(); y++)
      for (size_t x = 0; x < g.rows[y].size(); x++)
        if (g.rows[y][x] == '#' && pen + x < rows[y].size()) rows[y][pen + x] = '#';
    pen += g.advance;
  }
  return rows;
}

// The glyph box's pixels, set and clear, against the dump's with its top left corner at (left, top).
bool matches_at(const std::string& pbm, const std::vector<std::string>& rows, int left, int top) {
  for (size_t y = 0; y < rows.size(); y++)
    for (size_t x = 0; x < rows[y].size(); x++) {
      int px = left + int(x), py = top + int(y);
      if ((black_pixels(pbm, px, py, px + 1, py + 1) == 1) != (rows[y][x] == '#')) return false;
    }
  return true;
}

}  // namespace

bool shows_line(const std::string& pbm, ScreenArea area, const std::string& text) {
  std::vector<std::string> rows = layout(text);
  // An empty box would match anywhere, so text without width or a font without height counts as
  // not shown.
  if (black_pixels(pbm, 0, 0, 1, 1) < 0 || rows.empty() || rows[0].empty()) return false;
  int w = int(rows[0].size()), h = int(rows.size());
  // The box must lie wholly inside: 16 rows in an area from 100 to 200 are tried from top 100 to
  // 184.
  for (int top = std::max(area.top, 0); top + h <= std::min(area.bottom, 342); top++)
    for (int left = std::max(area.left, 0); left + w <= std::min(area.right, 512); left++)
      if (matches_at(pbm, rows, left, top)) return true;
  return false;
}
