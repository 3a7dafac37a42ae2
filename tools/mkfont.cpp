// mkfont: builds FONT resources from glyph art and writes them as C++ byte arrays.
//
//   mkfont OUT.cpp ART.txt [ART.txt ...]
//
// An art file starts with "font NAME" and the header fields (id, fontType, widMax, kernMax, nDescent,
// fRectWidth, fRectHeight, ascent, descent, leading, rowWords), one "key value" per line. Then come
// glyph blocks: "missing advance N" or "char CODE advance N", followed by fRectHeight rows of '#'
// (set) and '.' (clear), all rows of a block the same width; a row of a glyph without columns is "-".
// Lines starting with '#' before the first block, and blank lines, are comments and separators.
//
// The record is laid out as the Font Manager reads it: 26-byte header, the bit image (rowWords words
// per row), the location table and the offset/width table, 258 entries each for characters 0-255, the
// missing symbol and the terminator. Characters without a block get owTable $FFFF and no columns.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Glyph {
  int advance = 0;
  int width = 0;
  std::vector<std::string> rows;
};

struct ArtFont {
  std::string name;
  std::map<std::string, int> field;
  bool has_missing = false;
  Glyph missing;
  std::map<int, Glyph> glyphs;
};

[[noreturn]] void die(const std::string& file, int line, const std::string& msg) {
  std::fprintf(stderr, "mkfont: %s:%d: %s\n", file.c_str(), line, msg.c_str());
  std::exit(1);
}

ArtFont read_art(const std::string& path) {
  std::ifstream in(path);
  if (!in) die(path, 0, "cannot open");
  ArtFont f;
  std::string line;
  int lineno = 0;
  Glyph* cur = nullptr;
  int want_rows = 0;
  while (std::getline(in, line)) {
    ++lineno;
    if (cur && want_rows > 0) {
      std::string row = line == "-" ? "" : line;
      for (char c : row)
        if (c != '#' && c != '.') die(path, lineno, "glyph rows hold only '#' and '.'");
      if (cur->rows.empty()) cur->width = static_cast<int>(row.size());
      else if (static_cast<int>(row.size()) != cur->width) die(path, lineno, "rows of one glyph differ in width");
      cur->rows.push_back(row);
      --want_rows;
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ws(line);
    std::string key;
    ws >> key;
    if (key == "font") {
      ws >> f.name;
    } else if (key == "char" || key == "missing") {
      if (!f.field.count("fRectHeight")) die(path, lineno, "glyph before the header");
      int code = -1;
      std::string adv_word;
      int advance = -1;
      if (key == "char") ws >> code;
      ws >> adv_word >> advance;
      if (adv_word != "advance" || advance < 0 || advance > 255) die(path, lineno, "expected 'advance N' (0-255)");
      if (key == "char" && (code < 0 || code > 255)) die(path, lineno, "character code out of 0-255");
      if (key == "char" && f.glyphs.count(code)) die(path, lineno, "character defined twice");
      cur = key == "char" ? &f.glyphs[code] : &f.missing;
      if (key == "missing") f.has_missing = true;
      cur->advance = advance;
      want_rows = f.field["fRectHeight"];
    } else {
      int v = 0;
      if (!(ws >> v)) die(path, lineno, "expected 'key value'");
      f.field[key] = v;
    }
  }
  if (want_rows > 0) die(path, lineno, "last glyph is missing rows");
  if (f.name.empty() || !f.has_missing) die(path, lineno, "a font needs a name and a missing-symbol glyph");
  for (const char* k : {"id", "fontType", "widMax", "kernMax", "nDescent", "fRectWidth", "fRectHeight", "ascent",
                        "descent", "leading", "rowWords"})
    if (!f.field.count(k)) die(path, lineno, std::string("header field missing: ") + k);
  return f;
}

void put16(std::vector<uint8_t>& b, size_t at, int v) {
  b[at] = static_cast<uint8_t>((v >> 8) & 0xFF);
  b[at + 1] = static_cast<uint8_t>(v & 0xFF);
}

std::vector<uint8_t> build(const ArtFont& f, const std::string& path) {
  const int height = f.field.at("fRectHeight");
  const int row_words = f.field.at("rowWords");
  const int row_bytes = row_words * 2;
  const size_t image_at = 26;
  const size_t loc_at = image_at + static_cast<size_t>(row_bytes) * height;
  const size_t ow_at = loc_at + 258 * 2;
  std::vector<uint8_t> b(ow_at + 258 * 2, 0);

  auto hdr = [&](size_t at, const char* k) { put16(b, at, f.field.at(k)); };
  hdr(0, "fontType");
  put16(b, 2, 0);    // firstChar
  put16(b, 4, 255);  // lastChar
  hdr(6, "widMax");
  hdr(8, "kernMax");
  hdr(10, "nDescent");
  hdr(12, "fRectWidth");
  hdr(14, "fRectHeight");
  put16(b, 16, static_cast<int>((ow_at - 16) / 2));  // owTLoc
  hdr(18, "ascent");
  hdr(20, "descent");
  hdr(22, "leading");
  hdr(24, "rowWords");

  int column = 0;
  auto place = [&](int index, const Glyph* g) {
    put16(b, loc_at + 2 * index, column);
    if (!g) {
      put16(b, ow_at + 2 * index, 0xFFFF);
      return;
    }
    if (g->advance > f.field.at("widMax")) die(path, 0, "an advance exceeds widMax");
    put16(b, ow_at + 2 * index, g->advance);  // offset byte 0, width byte = advance
    if (column + g->width > row_words * 16) die(path, 0, "glyphs do not fit in rowWords");
    for (int r = 0; r < height; ++r)
      for (int c = 0; c < g->width; ++c)
        if (g->rows[r][c] == '#') {
          int bit = column + c;
          b[image_at + static_cast<size_t>(r) * row_bytes + bit / 8] |= static_cast<uint8_t>(0x80 >> (bit & 7));
        }
    column += g->width;
  };
  for (int c = 0; c < 256; ++c) {
    auto it = f.glyphs.find(c);
    place(c, it == f.glyphs.end() ? nullptr : &it->second);
  }
  place(256, &f.missing);
  put16(b, loc_at + 2 * 257, column);
  put16(b, ow_at + 2 * 257, 0xFFFF);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: mkfont OUT.cpp ART.txt [ART.txt ...]\n");
    return 2;
  }
  std::ostringstream out;
  out << "// Generated by tools/mkfont from data/fonts/*.txt. Do not edit.\n#include <cstdint>\n\n";
  for (int i = 2; i < argc; ++i) {
    ArtFont f = read_art(argv[i]);
    std::vector<uint8_t> b = build(f, argv[i]);
    out << "extern const uint8_t " << f.name << "[" << b.size() << "];\n";
    out << "extern const uint32_t " << f.name << "_len;\n";
    out << "const uint32_t " << f.name << "_len = " << b.size() << ";\n";
    out << "const uint8_t " << f.name << "[" << b.size() << "] = {";
    for (size_t k = 0; k < b.size(); ++k) out << (k % 16 ? " " : "\n    ") << static_cast<int>(b[k]) << ",";
    out << "\n};\n\n";
  }
  std::ofstream o(argv[1]);
  o << out.str();
  return o ? 0 : 1;
}
