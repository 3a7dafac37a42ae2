#include "tests/game/screen_text.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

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
    for (size_t y = 0; y < g.rows.size() && y < rows.size(); y++)
      for (size_t x = 0; x < g.rows[y].size(); x++)
        if (g.rows[y][x] == '#' && pen + x < rows[y].size()) rows[y][pen + x] = '#';
    pen += g.advance;
  }
  return rows;
}

struct Screen {
  int width = 0, height = 0, row_bytes = 0;
  std::string bits;
  bool black(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    return (uint8_t(bits[size_t(y * row_bytes + x / 8)]) >> (7 - x % 8)) & 1;
  }
};

Screen read_pbm(const std::string& pbm) {
  Screen s;
  std::istringstream in(pbm);
  std::string magic;
  in >> magic >> s.width >> s.height;
  in.get();
  s.row_bytes = (s.width + 7) / 8;
  if (magic != "P4" || !in) return Screen{};
  s.bits = pbm.substr(size_t(in.tellg()));
  if (s.bits.size() < size_t(s.row_bytes * s.height)) return Screen{};
  return s;
}

bool matches_at(const Screen& s, const std::vector<std::string>& rows, int left, int top) {
  for (size_t y = 0; y < rows.size(); y++)
    for (size_t x = 0; x < rows[y].size(); x++)
      if (s.black(left + int(x), top + int(y)) != (rows[y][x] == '#')) return false;
  return true;
}

}  // namespace

bool shows_line(const std::string& pbm, ScreenArea area, const std::string& text) {
  Screen s = read_pbm(pbm);
  std::vector<std::string> rows = layout(text);
  if (s.width == 0 || rows.empty() || rows[0].empty()) return false;
  int w = int(rows[0].size()), h = int(rows.size());
  for (int top = area.top; top + h <= area.bottom; top++)
    for (int left = area.left; left + w <= area.right; left++)
      if (matches_at(s, rows, left, top)) return true;
  return false;
}
