// The Font Manager over the built-in fonts: their fixed header values and character sets, the choice
// of font by family and size, the styles, and the refusal of malformed FONT data.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "quickdraw/font_manager.h"

namespace {

int be16(const uint8_t* p) { return static_cast<int16_t>((p[0] << 8) | p[1]); }
unsigned ube16(const uint8_t* p) { return (p[0] << 8) | p[1]; }

struct BuiltinSpec {
  int id;
  int widMax, nDescent, fRectWidth, fRectHeight, owTLoc, ascent, descent, leading, rowWords;
  uint32_t length, locAt, owAt;
  int missingWidth;
};

constexpr BuiltinSpec BUILTINS[] = {
    {12, 14, -3, 14, 15, 998, 12, 3, 1, 49, 2528, 1496, 2012, 8},
    {521, 6, -2, 6, 11, 670, 9, 2, 0, 37, 1872, 840, 1356, 6},
    {524, 7, -3, 7, 15, 908, 12, 3, 1, 43, 2348, 1316, 1832, 7},
};

TEST(BuiltinFonts, HeadersAndTablesHaveTheFixedValues) {
  for (const BuiltinSpec& s : BUILTINS) {
    SCOPED_TRACE(s.id);
    uint32_t len = 0;
    const uint8_t* d = font_builtin(s.id, &len);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(len, s.length);
    EXPECT_EQ(ube16(d + 0), 0x9000u);
    EXPECT_EQ(be16(d + 2), 0);
    EXPECT_EQ(be16(d + 4), 255);
    EXPECT_EQ(be16(d + 6), s.widMax);
    EXPECT_EQ(be16(d + 8), 0);
    EXPECT_EQ(be16(d + 10), s.nDescent);
    EXPECT_EQ(be16(d + 12), s.fRectWidth);
    EXPECT_EQ(be16(d + 14), s.fRectHeight);
    EXPECT_EQ(be16(d + 16), s.owTLoc);
    EXPECT_EQ(be16(d + 18), s.ascent);
    EXPECT_EQ(be16(d + 20), s.descent);
    EXPECT_EQ(be16(d + 22), s.leading);
    EXPECT_EQ(be16(d + 24), s.rowWords);
    EXPECT_EQ(26u + 2u * s.rowWords * s.fRectHeight, s.locAt);
    EXPECT_EQ(16u + 2u * s.owTLoc, s.owAt);
    EXPECT_EQ(s.owAt + 258u * 2, len);  // the record ends with the owTable

    // Column ranges never overlap and stay inside the bit image.
    for (int i = 0; i < 257; ++i) EXPECT_LE(ube16(d + s.locAt + 2 * i), ube16(d + s.locAt + 2 * i + 2));
    EXPECT_LE(ube16(d + s.locAt + 2 * 257), 16u * s.rowWords);

    std::set<int> expected;
    for (int c = 32; c <= 126; ++c) expected.insert(c);
    expected.insert(176);
    expected.insert(198);
    if (s.id == 12)
      for (int c = 17; c <= 20; ++c) expected.insert(c);
    for (int c = 0; c < 256; ++c) {
      unsigned ow = ube16(d + s.owAt + 2 * c);
      if (expected.count(c)) {
        EXPECT_NE(ow, 0xFFFFu) << c;
        EXPECT_EQ(ow >> 8, 0u) << c;  // every offset byte is 0
        EXPECT_LE(static_cast<int>(ow & 0xFF), s.widMax) << c;
      } else {
        EXPECT_EQ(ow, 0xFFFFu) << c;
      }
    }
    EXPECT_EQ(ube16(d + s.owAt + 2 * 256), static_cast<unsigned>(s.missingWidth));
  }
  uint32_t untouched = 77;
  EXPECT_EQ(font_builtin(13, &untouched), nullptr);
  EXPECT_EQ(untouched, 77u);
}

TEST(BuiltinFonts, AdvancesOfTheMonospacedAndTheSystemFont) {
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(font_char_width(4, 9, 0, c), 6) << c;
    EXPECT_EQ(font_char_width(4, 12, 0, c), 7) << c;
  }
  const std::pair<int, int> named[] = {{' ', 4}, {'A', 8}, {'M', 12}, {'i', 4}, {0, 8}, {255, 8}};
  for (auto [ch, adv] : named) EXPECT_EQ(font_char_width(0, 12, 0, ch), adv) << ch;
  int lo = 99, hi = 0;
  for (int c = 0; c < 256; ++c) {
    int w = font_char_width(0, 12, 0, c);
    lo = std::min(lo, w);
    hi = std::max(hi, w);
  }
  EXPECT_EQ(lo, 3);
  EXPECT_EQ(hi, 14);
}

// With no System file or game fonts only the built-in IDs 12, 521 and 524 exist.
TEST(FontChoice, NearestSizeThenApplicationFontThenSystemFont) {
  struct Case {
    int family, size, face;
    int ascent, widMax;  // identifies the font: 12 -> 12/14, 521 -> 9/6, 524 -> 12/7; 9/8 none
  };
  const Case cases[] = {
      {0, 12, 0, 12, 14},   // ID 12
      {0, 0, 0, 12, 14},    // size 0 is size 12
      {0, -5, 0, 12, 14},   // so is a negative size
      {4, 9, 0, 9, 6},      // ID 521
      {4, 10, 0, 12, 7},    // 524 costs 2, 521 costs 3
      {4, 13, 0, 12, 7},    // 524
      {4, 500, 0, 12, 7},   // far above: 524 still costs less than 999
      {4, 600, 0, 9, 8},    // every candidate costs 999 or more: no font at all
      {0, 521, 0, 9, 6},    // a size past 127 reaches another family's ID, used as it is
      {3, 9, 0, 12, 14},    // nothing in family 3: ID 12 of family 0
      {1, 9, 0, 12, 14},    // family 1 is family 3
      {77, 12, 0, 12, 14},  // an unknown family falls back too
      {4, 9, 1, 9, 7},      // bold widens widMax by one
  };
  for (const Case& c : cases) {
    FontMetrics m{};
    SCOPED_TRACE(testing::Message() << c.family << "/" << c.size);
    bool none = c.widMax == 8;
    EXPECT_EQ(font_metrics(c.family, c.size, c.face, &m), none ? 0 : 1);
    EXPECT_EQ(m.ascent, c.ascent);
    EXPECT_EQ(m.widMax, c.widMax);
    EXPECT_EQ(m.lineHeight, m.ascent + m.descent + m.leading);
    if (none) {
      EXPECT_EQ(m.descent, 2);
      EXPECT_EQ(m.leading, 1);
      EXPECT_EQ(font_char_width(c.family, c.size, 0, 'A'), 7);
      EXPECT_EQ(font_draw_char(c.family, c.size, 0, 'A', 0, 0, [](int, int, void*) { ADD_FAILURE(); }, nullptr), 7);
    }
  }
}

// Renders one character through font_draw_char into rows of '#' and '.'.
struct Canvas {
  int left, top, width, height;
  std::vector<std::string> rows;
  std::vector<int> hits;  // how often each pixel was plotted
  Canvas(int l, int t, int w, int h) : left(l), top(t), width(w), height(h), rows(h, std::string(w, '.')), hits(w * h) {}
  static void plot(int h, int v, void* ctx) {
    auto* c = static_cast<Canvas*>(ctx);
    int x = h - c->left, y = v - c->top;
    ASSERT_TRUE(x >= 0 && x < c->width && y >= 0 && y < c->height) << h << "," << v;
    c->rows[y][x] = '#';
    c->hits[y * c->width + x]++;
  }
};

Canvas draw(int family, int size, int face, int ch, int* advance = nullptr) {
  Canvas c(-10, -20, 40, 30);
  int adv = font_draw_char(family, size, face, ch, 0, 0, Canvas::plot, &c);
  if (advance) *advance = adv;
  return c;
}

TEST(FontStyles, AdvancesOfEveryStyle) {
  auto width = [](int face) {
    int sum = 0;
    for (char ch : std::string("Hello")) sum += font_char_width(0, 12, face, static_cast<unsigned char>(ch));
    return sum;
  };
  EXPECT_EQ(width(0), 32);
  EXPECT_EQ(width(FACE_BOLD), 37);
  EXPECT_EQ(width(FACE_BOLD | FACE_CONDENSE), 32);
  EXPECT_EQ(width(FACE_EXTEND), 37);
  EXPECT_EQ(width(FACE_OUTLINE), 37);
  EXPECT_EQ(width(FACE_SHADOW), 42);
  EXPECT_EQ(width(FACE_ITALIC | FACE_UNDERLINE), 32);
}

TEST(FontStyles, BoldDoublesEachPixelToItsRightOnce) {
  Canvas plain = draw(0, 12, 0, 'H');
  Canvas bold = draw(0, 12, FACE_BOLD, 'H');
  for (int y = 0; y < plain.height; ++y)
    for (int x = 0; x + 1 < plain.width; ++x) {
      bool expect = plain.rows[y][x] == '#' || (x > 0 && plain.rows[y][x - 1] == '#');
      EXPECT_EQ(bold.rows[y][x] == '#', expect) << x << "," << y;
    }
  for (int n : bold.hits) EXPECT_LE(n, 1);  // an overlapped pixel is not plotted twice (srcXor safe)
}

TEST(FontStyles, ItalicShiftsRowsByHalfTheirHeightAboveTheBaseline) {
  Canvas plain = draw(0, 12, 0, 'l');
  Canvas italic = draw(0, 12, FACE_ITALIC, 'l');
  // Row r of the glyph is drawn at v - ascent + r and moves right by (ascent - r) / 2, truncated.
  for (int r = 0; r < 15; ++r) {
    int y = r - 12 + 20;
    int shift = (12 - r) / 2;
    std::string expect(40, '.');
    for (int x = 0; x < 40; ++x)
      if (plain.rows[y][x] == '#' && x + shift >= 0 && x + shift < 40) expect[x + shift] = '#';
    EXPECT_EQ(italic.rows[y], expect) << "row " << r;
  }
}

TEST(FontStyles, UnderlineSpansTheOwWidthPlusBoldOnTheRowBelowThePen) {
  for (int face : std::vector<int>{FACE_UNDERLINE, FACE_UNDERLINE | FACE_BOLD, FACE_UNDERLINE | FACE_SHADOW}) {
    for (int ch : std::vector<int>{' ', 'A', 0}) {
      int adv = 0;
      Canvas c = draw(0, 12, face, ch, &adv);
      int owWidth = font_char_width(0, 12, 0, ch);
      int len = owWidth + (face & FACE_BOLD);
      std::string row = c.rows[21];  // v + 1
      for (int x = 0; x < 40; ++x) EXPECT_EQ(row[x] == '#', x - 10 >= 0 && x - 10 < len) << ch << " x " << x;
    }
  }
  Canvas space = draw(0, 12, 0, ' ');
  for (auto& r : space.rows) EXPECT_EQ(r, std::string(40, '.'));  // the space has no image
}

TEST(FontStyles, GlyphSitsOnTheBaselineAtThePen) {
  // The underscore lies in the descent, on the rows v and v + 1, starting at or right of the pen.
  Canvas c = draw(4, 9, 0, '_');
  int lowest = -1, leftmost = 99;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if (c.rows[y][x] == '#') lowest = std::max(lowest, y - 20), leftmost = std::min(leftmost, x - 10);
  EXPECT_GE(lowest, 0);
  EXPECT_LT(lowest, 2);
  EXPECT_GE(leftmost, 0);
}

// A minimal well-formed font: characters 'A'..'B', 2 rows, one column each, and its variations.
std::vector<uint8_t> tiny_font() {
  // header (26) + image 2 rows x 1 word (4) + loc 4 entries (8) + ow 4 entries (8) = 46 bytes
  std::vector<uint8_t> d(46, 0);
  auto put = [&](size_t at, int v) { d[at] = static_cast<uint8_t>(v >> 8), d[at + 1] = static_cast<uint8_t>(v); };
  put(2, 'A'); put(4, 'B'); put(6, 3); put(14, 2); put(16, (38 - 16) / 2); put(18, 2); put(24, 1);
  d[26] = 0xE0; d[28] = 0xA0;                       // A = column 0, B = column 1, missing = column 2
  put(30, 0); put(32, 1); put(34, 2); put(36, 3);   // locTable
  put(38, 2); put(40, 3); put(42, 3); put(44, 0xFFFF);  // owTable
  return d;
}

TEST(FontParse, AcceptsAWellFormedRecordAndRefusesDamagedOnes) {
  FontRecord f{};
  std::vector<uint8_t> ok = tiny_font();
  ASSERT_EQ(font_parse(&f, ok.data(), static_cast<uint32_t>(ok.size())), 1);
  EXPECT_EQ(f.valid, 1);
  EXPECT_EQ(f.lastChar, 'B');

  struct Damage {
    const char* what;
    size_t at;
    int value;
    size_t cut;  // bytes removed from the end
  };
  const Damage cases[] = {
      {"shorter than the header", 0, -1, 30},
      {"owTable runs past the end", 0, -1, 1},
      {"negative owTLoc", 16, -20, 0},
      {"owTLoc inside the header", 16, 0, 0},
      {"firstChar above lastChar", 2, 'C', 0},
      {"location table past the end", 24, 9, 0},
      {"negative rowWords", 24, -1, 0},
      {"negative height", 14, -2, 0},
      {"lastChar far beyond the tables", 4, 0x7FFF, 0},
      {"firstChar far below", 2, -32768, 0},
  };
  for (const Damage& c : cases) {
    std::vector<uint8_t> d = tiny_font();
    if (c.value != -1 || c.at != 0) d[c.at] = static_cast<uint8_t>(c.value >> 8), d[c.at + 1] = static_cast<uint8_t>(c.value);
    d.resize(d.size() - c.cut);
    FontRecord g{};
    g.valid = 7;
    EXPECT_EQ(font_parse(&g, d.data(), static_cast<uint32_t>(d.size())), 0) << c.what;
    EXPECT_EQ(g.valid, 0) << c.what;
    EXPECT_EQ(g.owTable, nullptr) << c.what;
  }
}

}  // namespace
