// Text drawing through a port: the srcCopy/notSrcCopy box, the glyph modes, the hidden pen, the pen
// advance, measuring, and the direct glyph writer against the pixel-writer reference.
#include <initializer_list>
#include <random>

#include "qd_fixture.h"
#include "quickdraw/font_manager.h"
#include "quickdraw/qd_services.h"
#include "quickdraw/text_drawing.h"

namespace {

// Checks text drawing by setting a port's text fields in emulated memory, calling the QuickDraw
// routines and reading back both the pixels and the pen. The fixture sets up a 64 x 24 port, its
// helpers write font, mode and pen words into it, and the results are compared with literal glyph
// pictures, with images computed from them, or with a second drawing. The bitmap and pen carry
// over from one draw to the next within a test, so a test either resets them or relies on what the
// previous draw left.
constexpr uint32_t BASE = 0x200000;
constexpr uint32_t TEXT = 0x300000;

class TextDrawing : public ::testing::Test {
 protected:
  uint32_t port = 0;
  void SetUp() override {
    // SetUp picks font, size, face and pen but no transfer mode, so a test that draws must call
    // mode() first.
    qd_reset_memory();
    port = make_port(BASE, 8, 24);  // 64 x 24 pixels
    font(0, 12, 0);
    pen(4, 16);
  }
  void font(int f, int size, int face) {
    ww(port + PORT_TX_FONT, f);
    ww(port + PORT_TX_SIZE, size);
    wb(port + PORT_TX_FACE, face);
  }
  void mode(int m) { ww(port + PORT_TX_MODE, m); }
  void pen(int h, int v) {
    // The pen location is a point with the vertical word first and the horizontal word two bytes
    // on, while pen() takes h first.
    ww(port + PORT_PN_LOC, v);
    ww(port + PORT_PN_LOC + 2, h);
  }
  // The sign extension keeps a pen left of the port readable: a stored 0xFFF6 comes back as -10.
  int pen_h() { return static_cast<int16_t>(rw(port + PORT_PN_LOC + 2)); }
  void fill_black() { memset(g_ram + BASE, 0xFF, 8 * 24); }
  void draw(const std::string& s) { qd_draw_text(port, reinterpret_cast<const uint8_t*>(s.data()), static_cast<int>(s.size())); }
  Rows all() { return bitmap_rows(port, 0, 0, 24, 64); }
};

// Glyph images as literal pixels, font 0 (the system font) at size 12 with the pen at (4, 16): rows 5 to 17
// of the 64 x 24 field, its first 24 columns; everything else is white.
Rows field(std::initializer_list<const char*> rows) {
  // The picture is laid over a white field from row 5 down. Each string must be exactly 24
  // characters, because replace() would otherwise change the row's length and the comparison with
  // all() would fail. The sixth string, for example, lands on row 10.
  Rows r(24, std::string(64, '.'));
  int v = 5;
  for (const char* row : rows) r[v++].replace(0, 24, row);
  return r;
}

// "Hi": H is 8 pixels wide with its bar on row 10; i has its dot on row 6.
const Rows HI = field({
    "........................",
    "....##..##..##..........",
    "....##..##..##..........",
    "....##..##..............",
    "....##..##..##..........",
    "....######..##..........",
    "....##..##..##..........",
    "....##..##..##..........",
    "....##..##..##..........",
    "....##..##..##..........",
    "....##..##..##..........",
    "........................",
    "........................",
});

// "AM".
const Rows AM = field({
    "........................",
    ".....####...##......##..",
    "....######..###....###..",
    "....##..##..####..####..",
    "....##..##..##.####.##..",
    "....##..##..##..##..##..",
    "....##..##..##..##..##..",
    "....######..##......##..",
    "....##..##..##......##..",
    "....##..##..##......##..",
    "....##..##..##......##..",
    "........................",
    "........................",
});

// "H" alone.
const Rows PLAIN_H = field({
    "........................",
    "....##..##..............",
    "....##..##..............",
    "....##..##..............",
    "....##..##..............",
    "....######..............",
    "....##..##..............",
    "....##..##..............",
    "....##..##..............",
    "....##..##..............",
    "....##..##..............",
    "........................",
    "........................",
});

// Bold "H": every pixel doubled to its right.
const Rows BOLD_H = field({
    "........................",
    "....###.###.............",
    "....###.###.............",
    "....###.###.............",
    "....###.###.............",
    "....#######.............",
    "....###.###.............",
    "....###.###.............",
    "....###.###.............",
    "....###.###.............",
    "....###.###.............",
    "........................",
    "........................",
});

TEST_F(TextDrawing, SrcCopyErasesTheTextBoxThenOrsTheGlyphs) {
  fill_black();
  mode(MODE_SRC_COPY);
  draw("Hi");
  int width = 8 + 4;  // H and i
  EXPECT_EQ(pen_h(), 4 + width);
  Rows want = HI;
  for (int v = 0; v < 24; ++v)
    for (int h = 0; h < 64; ++h) {
      // The box runs from 12 rows above the baseline to 3 rows from it downward, so rows 4 to 18,
      // and across the 12 pixel advance, columns 4 to 15. Inside it HI stands as drawn, which
      // proves that the black background was erased between the glyph pixels too.
      bool in_box = v >= 16 - 12 && v < 16 + 3 && h >= 4 && h < 4 + width;
      if (!in_box) want[v][h] = '#';  // outside the box the black field stays
    }
  EXPECT_EQ(all(), want);
}

TEST_F(TextDrawing, NotSrcCopyGivesABlackBoxWithWhiteGlyphs) {
  mode(MODE_NOT_SRC_COPY);
  draw("Hi");
  Rows want = HI;
  for (int v = 0; v < 24; ++v)
    for (int h = 0; h < 64; ++h) {
      bool in_box = v >= 4 && v < 19 && h >= 4 && h < 16;
      // Inside the same box the glyph picture is inverted. Outside it the field must still be
      // white, as SetUp left it.
      want[v][h] = in_box ? (want[v][h] == '#' ? '.' : '#') : '.';
    }
  EXPECT_EQ(all(), want);
}

TEST_F(TextDrawing, GlyphModesOrXorBicAndTheNotModesOnlyMoveThePen) {
  mode(MODE_SRC_OR);
  draw("AM");
  Rows ored = all();
  EXPECT_EQ(ored, AM);
  EXPECT_EQ(pen_h(), 4 + 8 + 12);

  // The field is not cleared here: the first "AM" must survive all three modes unchanged, while
  // the pen, put back to 4 each time, still advances to 24.
  for (int m : {MODE_NOT_SRC_OR, MODE_NOT_SRC_XOR, MODE_NOT_SRC_BIC}) {
    pen(4, 16);
    mode(m);
    draw("AM");
    EXPECT_EQ(all(), ored) << m;
    EXPECT_EQ(pen_h(), 24) << m;
  }
  pen(4, 16);
  mode(MODE_SRC_XOR);
  draw("AM");
  EXPECT_EQ(all(), Rows(24, std::string(64, '.')));  // xor twice restores
  fill_black();
  pen(4, 16);
  // Bic over solid black clears just the glyph pixels, so the expected image is AM with black and
  // white swapped.
  mode(MODE_SRC_BIC);
  draw("AM");
  Rows want = AM;
  for (auto& row : want)
    for (char& c : row) c = c == '#' ? '.' : '#';
  EXPECT_EQ(all(), want);
  pen(4, 16);
  // This draws onto the white-on-black text left by the bic step. Acting as plain xor, it flips
  // those glyph pixels back and leaves the field solid black.
  mode(MODE_SRC_XOR + 8);  // values of 8 and above act as their low three bits
  draw("AM");
  EXPECT_EQ(all(), Rows(24, std::string(64, '#')));
}

// A stem of H covers columns 4 and 5 and its bold copy columns 5 and 6. Xoring the two copies one
// after the other would cancel column 5, so the copies have to be merged before they reach the
// port.
TEST_F(TextDrawing, BoldTextInXorInvertsEachGlyphPixelOnce) {
  font(0, 12, FACE_BOLD);
  mode(MODE_SRC_XOR);
  draw("H");
  EXPECT_EQ(all(), BOLD_H);
}

// A few glyphs in every style, drawn through the port, against their literal pixels and pen advance.
TEST_F(TextDrawing, EachStyleDrawsItsKnownPixels) {
  struct Case {
    int face;
    const char* text;
    // Pen position after drawing, not the advance: it starts at 4, so bold "H" ends at 4 + 8 + 1 =
    // 13.
    int pen;
    Rows rows;
  };
  // Worked examples: in italic, row v moves right by (16 - v) / 2 rounded down, so row 6 moves by
  // 5 and row 15 not at all. Condense and extend change the advance of each glyph, so the i of
  // "Hi" starts at column 11 or 13 instead of 12, and the pen ends two pixels off the plain 16.
  const Case cases[] = {
      {0, "Hi", 16, HI},  // plain
      {FACE_BOLD, "H", 13, BOLD_H},  // doubled to the right
      // italic: rows above the baseline shifted right by half their height
      {FACE_ITALIC, "H", 12, field({
                   "........................",
                   ".........##..##.........",
                   "........##..##..........",
                   "........##..##..........",
                   ".......##..##...........",
                   ".......######...........",
                   "......##..##............",
                   "......##..##............",
                   ".....##..##.............",
                   ".....##..##.............",
                   "....##..##..............",
                   "........................",
                   "........................",
                       })},
      // underline: row v + 1 under both glyphs
      {FACE_UNDERLINE, "Hg", 20, field({
                   "........................",
                   "....##..##..............",
                   "....##..##..............",
                   "....##..##..............",
                   "....##..##...###.#......",
                   "....######..##.###......",
                   "....##..##..##.##.......",
                   "....##..##..##.##.......",
                   "....##..##...###........",
                   "....##..##...#..........",
                   "....##..##..#####.......",
                   "............##..##......",
                   "....################....",
                       })},
      {FACE_OUTLINE, "H", 13, PLAIN_H},  // drawn plain, one pixel more advance
      {FACE_SHADOW, "H", 14, PLAIN_H},  // drawn plain, two pixels more advance
      // condense: one pixel less advance
      {FACE_CONDENSE, "Hi", 14, field({
                   "........................",
                   "....##..##.##...........",
                   "....##..##.##...........",
                   "....##..##..............",
                   "....##..##.##...........",
                   "....######.##...........",
                   "....##..##.##...........",
                   "....##..##.##...........",
                   "....##..##.##...........",
                   "....##..##.##...........",
                   "....##..##.##...........",
                   "........................",
                   "........................",
                       })},
      // extend: one pixel more advance
      {FACE_EXTEND, "Hi", 18, field({
                   "........................",
                   "....##..##...##.........",
                   "....##..##...##.........",
                   "....##..##..............",
                   "....##..##...##.........",
                   "....######...##.........",
                   "....##..##...##.........",
                   "....##..##...##.........",
                   "....##..##...##.........",
                   "....##..##...##.........",
                   "....##..##...##.........",
                   "........................",
                   "........................",
                       })},
  };
  mode(MODE_SRC_OR);
  for (const Case& c : cases) {
    // srcOr only adds black pixels, so the previous style's glyphs have to be wiped first.
    memset(g_ram + BASE, 0, 8 * 24);
    font(0, 12, c.face);
    pen(4, 16);
    draw(c.text);
    EXPECT_EQ(all(), c.rows) << "face " << c.face;
    EXPECT_EQ(pen_h(), c.pen) << "face " << c.face;
  }
}

TEST_F(TextDrawing, HiddenPenAndEmptyText) {
  fill_black();
  mode(MODE_SRC_COPY);
  draw("");
  EXPECT_EQ(all(), Rows(24, std::string(64, '#')));  // nothing erased
  EXPECT_EQ(pen_h(), 4);

  // As a signed word this is -1, a negative visibility level.
  ww(port + PORT_PN_VIS, 0xFFFF);  // HidePen
  draw("Hi");
  Rows want(24, std::string(64, '#'));
  for (int v = 4; v < 19; ++v)
    for (int h = 4; h < 16; ++h) want[v][h] = '.';
  EXPECT_EQ(all(), want);  // the box is erased, no glyph drawn
  EXPECT_EQ(pen_h(), 4);   // and the pen stays
  mode(MODE_SRC_OR);
  fill_black();
  memset(g_ram + BASE, 0, 8 * 24);
  // The pen is still hidden, and srcOr has no box to erase, so the field stays white.
  draw("Hi");
  EXPECT_EQ(all(), Rows(24, std::string(64, '.')));
}

TEST_F(TextDrawing, MeasuringAndFontInfo) {
  const uint8_t hello[] = {'H', 'e', 'l', 'l', 'o'};
  EXPECT_EQ(qd_text_width(port, hello, 5), 32);
  EXPECT_EQ(qd_text_width(port, hello, 0), 0);
  // A negative count measures as empty text.
  EXPECT_EQ(qd_text_width(port, hello, -3), 0);
  const uint8_t missing[] = {1};
  EXPECT_EQ(qd_text_width(port, missing, 1), 8);  // the missing-symbol glyph's width
  font(0, 12, FACE_BOLD);
  int a, d, w, l;
  // The 12 and 3 expected below match the rows above and below the baseline that the srcCopy test
  // finds erased.
  qd_font_info(port, &a, &d, &w, &l);
  EXPECT_EQ(a, 12);
  EXPECT_EQ(d, 3);
  EXPECT_EQ(w, 15);
  EXPECT_EQ(l, 1);
  // Face goes back to 0 as well, so the bold set above does not affect these fallback figures.
  font(4, 600, 0);  // no font at all
  qd_font_info(port, &a, &d, &w, &l);
  EXPECT_EQ((std::vector<int>{a, d, w, l}), (std::vector<int>{9, 2, 8, 1}));
  EXPECT_EQ(qd_text_width(port, hello, 5), 35);
}

TEST_F(TextDrawing, TextAtTheEndOfMemoryWrapsToAddressZero) {
  // The string straddles the top of the 16 MB address space: two bytes at the end, two at
  // addresses 0 and 1.
  wb(0xFFFFFE, 'H'), wb(0xFFFFFF, 'i'), wb(0, 'x'), wb(1, 'y');
  mode(MODE_SRC_OR);
  qd_draw_text(port, g_ram + 0xFFFFFE, 4);
  Rows wrapped = all();
  // The first draw left both pixels and an advanced pen, so both are reset before drawing the same
  // four characters from an ordinary string.
  memset(g_ram + BASE, 0, 8 * 24);
  pen(4, 16);
  draw("Hixy");
  EXPECT_EQ(wrapped, all());
  // Guards against the comparison passing merely because both draws came out blank.
  EXPECT_NE(wrapped, Rows(24, std::string(64, '.')));
  EXPECT_EQ(qd_text_width(port, g_ram + 0xFFFFFE, 4), qd_text_width(port, reinterpret_cast<const uint8_t*>("Hixy"), 4));
}

TEST_F(TextDrawing, FastGlyphWriterMatchesThePixelWriter) {
  // The fixed seed makes the rounds repeatable, so a reported round number leads back to the same
  // case.
  std::mt19937 rng(7);
  uint32_t lshape = rgn_new(), part = rgn_new();
  // One rectangle covers columns 0 to 19 at full height, the other the full width from row 10
  // down.
  rgn_set_rect(lshape, rect_make(0, 0, 24, 20));
  rgn_set_rect(part, rect_make(10, 0, 24, 64));
  rgn_op(lshape, lshape, part, 1);
  for (int round = 0; round < 300; ++round) {
    int m = static_cast<int>(rng() % 8), face = static_cast<int>(rng() % 128), f = rng() % 2 ? 0 : 4;
    int size = f ? (rng() % 2 ? 9 : 12) : 12;
    // h runs from -10 to 69 and v from -5 to 34, so text also falls partly or wholly outside the
    // 64 x 24 field.
    int h = static_cast<int>(rng() % 80) - 10, v = static_cast<int>(rng() % 40) - 5;
    std::string s;
    for (int n = static_cast<int>(rng() % 6); n > 0; --n) s += static_cast<char>(rng() % 256);
    uint32_t clip = rl(port + PORT_CLIP_RGN);
    if (rng() % 3 == 0) rgn_copy(lshape, clip);
    else rgn_set_rect(clip, rect_make(-32767, -32767, 32767, 32767));
    // Both passes start from the same random pixels, so modes that depend on what is underneath
    // are compared fairly.
    std::vector<uint8_t> seed(8 * 24);
    for (auto& b : seed) b = static_cast<uint8_t>(rng());
    Rows results[2];
    int pens[2];
    for (int ref = 0; ref < 2; ++ref) {
      memcpy(g_ram + BASE, seed.data(), seed.size());
      font(f, size, face);
      mode(m);
      // The pen is set in both passes, since the first draw moves it.
      pen(h, v);
      g_draw_reference_only = ref == 1;
      draw(s);
      results[ref] = all();
      pens[ref] = pen_h();
    }
    // The flag is a global that SetUp does not reset. It is cleared before the assertions because
    // a failing ASSERT returns at once and would leave it set for later tests.
    g_draw_reference_only = false;
    ASSERT_EQ(results[0], results[1]) << "round " << round;
    ASSERT_EQ(pens[0], pens[1]);
  }
}

}  // namespace
