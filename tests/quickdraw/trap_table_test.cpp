// The QuickDraw trap table: every word's pop and result slot, with nothing else on the stack changed,
// and the values of the small traps that are answered in full.
#include <random>
#include <string>

#include "core/trap_dispatch.h"
#include "qd_fixture.h"
#include "quickdraw/qd_globals.h"

namespace {

constexpr uint32_t STACK = 0x700000;           // A: the last argument
constexpr uint32_t RECT1 = 0x600000, RECT2 = 0x600010, PAT = 0x600020, VAR = 0x600040, STR = 0x600080;
constexpr uint32_t BITS = 0x6000C0, GLOBALS = 0xE7FFFC;

struct World {
  uint32_t port, rgnA, rgnB, rgnC;
};

// Fresh memory, InitGraf, an opened port as thePort, scratch arguments.
World make_world() {
  qd_reset_memory();
  wl(0x904, 0xE80000);
  init_graf(GLOBALS);
  World w{};
  w.port = mm_newptr(PORT_SIZE, 1);
  qd_init_port(w.port);
  rect_put(RECT1, rect_make(10, 10, 20, 20));
  rect_put(RECT2, rect_make(15, 12, 30, 25));
  for (int i = 0; i < 8; i++) wb(PAT + i, 0x55);
  pstr_put(STR, "Geneva");
  for (int i = 0; i < 14; i++) wb(BITS + i, rb(GLOBALS + QDG_SCREEN_BITS + i));
  w.rgnA = rgn_new();
  w.rgnB = rgn_new();
  w.rgnC = rgn_new();
  rgn_set_rect(w.rgnA, rect_make(0, 0, 10, 10));
  rgn_set_rect(w.rgnB, rect_make(5, 5, 15, 15));
  return w;
}

// Pushes arguments in Pascal order (the first one highest) below STACK + size; returns their size.
uint32_t push_args(const World& w, const std::string& letters) {
  uint32_t size = 0;
  for (char c : letters) size += (c == 'W' || c == 'w' || c == 'c') ? 2 : 4;
  uint32_t at = STACK + size;
  for (char c : letters) {
    bool word = c == 'W' || c == 'w' || c == 'c';
    at -= word ? 2 : 4;
    switch (c) {
      case 'W': ww(at, 3); break;
      case 'w': ww(at, 7); break;
      case 'c': ww(at, 'A'); break;
      case 'R': wl(at, RECT1); break;
      case 'r': wl(at, RECT2); break;
      case 'P': wl(at, PAT); break;
      case 'V': wl(at, VAR); break;
      case 'S': wl(at, STR); break;
      case 'B': wl(at, BITS); break;
      case 'O': wl(at, w.port); break;
      case 'X': wl(at, GLOBALS); break;
      case 'G': wl(at, w.rgnA); break;
      case 'g': wl(at, w.rgnB); break;
      case 'D': wl(at, w.rgnC); break;
      case 'T': ww(at, 12); ww(at + 2, 14); break;
      case 'K': wl(at, 30); break;
      case 'N': wl(at, 0); break;
    }
  }
  return size;
}

enum Served { ALWAYS, NEVER };

struct Row {
  uint32_t word;
  const char* name;
  const char* args;  // Pascal order; see push_args
  uint32_t pop;
  uint32_t result;   // bytes of the result slot at A + pop
  Served served = ALWAYS;
};

const Row TABLE[] = {
    // Globals, ports and colours
    {0xA86E, "InitGraf", "X", 4, 0}, {0xA86D, "InitPort", "O", 4, 0}, {0xA86F, "OpenPort", "O", 4, 0},
    {0xAA00, "OpenCPort", "O", 4, 0}, {0xA87D, "ClosePort", "O", 4, 0}, {0xA873, "SetPort", "O", 4, 0},
    {0xA874, "GetPort", "V", 4, 0}, {0xA875, "SetPortBits", "B", 4, 0}, {0xA876, "PortSize", "Ww", 4, 0},
    {0xA877, "MovePortTo", "Ww", 4, 0}, {0xA878, "SetOrigin", "Ww", 4, 0}, {0xA879, "SetClip", "G", 4, 0},
    {0xA87A, "GetClip", "G", 4, 0}, {0xA87B, "ClipRect", "R", 4, 0}, {0xA87C, "BackPat", "P", 4, 0},
    {0xA870, "LocalToGlobal", "V", 4, 0}, {0xA871, "GlobalToLocal", "V", 4, 0}, {0xA862, "ForeColor", "K", 4, 0},
    {0xA863, "BackColor", "K", 4, 0},
    // Pen and lines
    {0xA896, "HidePen", "", 0, 0}, {0xA897, "ShowPen", "", 0, 0}, {0xA898, "GetPenState", "V", 4, 0},
    {0xA899, "SetPenState", "V", 4, 0}, {0xA89A, "GetPen", "V", 4, 0}, {0xA89B, "PenSize", "Ww", 4, 0},
    {0xA89C, "PenMode", "W", 2, 0}, {0xA89D, "PenPat", "P", 4, 0}, {0xA89E, "PenNormal", "", 0, 0},
    {0xA893, "MoveTo", "Ww", 4, 0}, {0xA894, "Move", "Ww", 4, 0}, {0xA891, "LineTo", "Ww", 4, 0},
    {0xA892, "Line", "Ww", 4, 0},
    // Points and rectangles
    {0xA8A7, "SetRect", "VWwWw", 12, 0}, {0xA8A8, "OffsetRect", "VWw", 8, 0}, {0xA8A9, "InsetRect", "VWw", 8, 0},
    {0xA8AA, "SectRect", "RrV", 12, 2}, {0xA8AB, "UnionRect", "RrV", 12, 0}, {0xA8AC, "Pt2Rect", "TTV", 12, 0},
    {0xA8AD, "PtInRect", "TR", 8, 2}, {0xA8A6, "EqualRect", "Rr", 8, 2}, {0xA8AE, "EmptyRect", "R", 4, 2},
    {0xA87E, "AddPt", "TV", 8, 0}, {0xA87F, "SubPt", "TV", 8, 0}, {0xA880, "SetPt", "VWw", 8, 0},
    {0xA881, "EqualPt", "TT", 8, 2}, {0xA8F8, "ScalePt", "VRr", 12, 0}, {0xA8F9, "MapPt", "VRr", 12, 0},
    {0xA8FA, "MapRect", "VRr", 12, 0},
    // Drawing verbs
    {0xA8A1, "FrameRect", "R", 4, 0}, {0xA8A2, "PaintRect", "R", 4, 0}, {0xA8A3, "EraseRect", "R", 4, 0},
    {0xA8A4, "InvertRect", "R", 4, 0}, {0xA8A5, "FillRect", "RP", 8, 0},
    {0xA8B0, "FrameRoundRect", "RWw", 8, 0}, {0xA8B1, "PaintRoundRect", "RWw", 8, 0},
    {0xA8B2, "EraseRoundRect", "RWw", 8, 0}, {0xA8B3, "InvertRoundRect", "RWw", 8, 0},
    {0xA8B4, "FillRoundRect", "RWwP", 12, 0}, {0xA8B7, "FrameOval", "R", 4, 0}, {0xA8B8, "PaintOval", "R", 4, 0},
    {0xA8B9, "EraseOval", "R", 4, 0}, {0xA8BA, "InvertOval", "R", 4, 0}, {0xA8BB, "FillOval", "RP", 8, 0},
    {0xA8BE, "FrameArc", "RWw", 8, 0}, {0xA8BF, "PaintArc", "RWw", 8, 0}, {0xA8C0, "EraseArc", "RWw", 8, 0},
    {0xA8C1, "InvertArc", "RWw", 8, 0}, {0xA8C2, "FillArc", "RWwP", 12, 0}, {0xA8D2, "FrameRgn", "G", 4, 0},
    {0xA8D3, "PaintRgn", "G", 4, 0}, {0xA8D4, "EraseRgn", "G", 4, 0}, {0xA8D5, "InvertRgn", "G", 4, 0},
    {0xA8D6, "FillRgn", "GP", 8, 0},
    // Regions
    {0xA8D8, "NewRgn", "", 0, 4}, {0xA8D9, "DisposeRgn", "G", 4, 0}, {0xA8DA, "OpenRgn", "", 0, 0},
    {0xA8DB, "CloseRgn", "D", 4, 0}, {0xA8DC, "CopyRgn", "GD", 8, 0}, {0xA8DD, "SetEmptyRgn", "G", 4, 0},
    {0xA8DE, "SetRectRgn", "DWwWw", 12, 0}, {0xA8DF, "RectRgn", "DR", 8, 0}, {0xA8E0, "OffsetRgn", "GWw", 8, 0},
    {0xA8E1, "InsetRgn", "GWw", 8, 0}, {0xA8E2, "EmptyRgn", "G", 4, 2}, {0xA8E3, "EqualRgn", "Gg", 8, 2},
    {0xA8E4, "SectRgn", "GgD", 12, 0}, {0xA8E5, "UnionRgn", "GgD", 12, 0}, {0xA8E6, "DiffRgn", "GgD", 12, 0},
    {0xA8E7, "XorRgn", "GgD", 12, 0}, {0xA8E8, "PtInRgn", "TG", 8, 2}, {0xA8E9, "RectInRgn", "RG", 8, 2},
    // Text and fonts
    {0xA883, "DrawChar", "c", 2, 0}, {0xA884, "DrawString", "S", 4, 0},
    {0xA885, "DrawText", "SWw", 8, 0}, {0xA886, "TextWidth", "SWw", 8, 2},
    {0xA88C, "StringWidth", "S", 4, 2}, {0xA88D, "CharWidth", "c", 2, 2},
    {0xA88B, "GetFontInfo", "V", 4, 0}, {0xA887, "TextFont", "W", 2, 0}, {0xA888, "TextFace", "W", 2, 0},
    {0xA889, "TextMode", "W", 2, 0}, {0xA88A, "TextSize", "W", 2, 0}, {0xA88E, "SpaceExtra", "K", 4, 0},
    {0xA8FE, "InitFonts", "", 0, 0}, {0xA8FF, "GetFontName", "WV", 6, 0}, {0xA900, "GetFNum", "SV", 8, 0},
    {0xA901, "FMSwapFont", "V", 4, 4}, {0xA902, "RealFont", "Ww", 4, 2}, {0xA903, "SetFontLock", "W", 2, 0},
    // Bits, pictures, icons, pixels and numbers
    {0xA8EC, "CopyBits", "BBRrWN", 22, 0}, {0xA8EF, "ScrollRect", "RWwD", 12, 0},
    {0xA94B, "PlotIcon", "RN", 8, 0}, {0xA8F6, "DrawPicture", "NR", 8, 0},
    {0xA8F5, "KillPicture", "N", 4, 0}, {0xA865, "GetPixel", "Ww", 4, 2}, {0xA861, "Random", "", 0, 2},
    {0xA866, "StuffHex", "VS", 8, 0},
    // Answered without effect, or with NIL
    {0xA864, "ColorBit", "W", 2, 0}, {0xA872, "GrafDevice", "W", 2, 0}, {0xA8EA, "SetStdProcs", "N", 4, 0},
    {0xAA06, "SetPortPix", "N", 4, 0}, {0xAA0A, "PenPixPat", "N", 4, 0}, {0xAA0B, "BackPixPat", "N", 4, 0},
    {0xAA14, "RGBForeColor", "V", 4, 0}, {0xAA15, "RGBBackColor", "V", 4, 0}, {0xAA0E, "FillCRect", "RN", 8, 0},
    {0xAA0F, "FillCOval", "RN", 8, 0}, {0xAA03, "NewPixMap", "", 0, 4}, {0xAA0C, "GetPixPat", "W", 2, 4},
    // Not QuickDraw's: passed on untouched
    {0xA8C3, "PtToAngle", "RTV", 0, 0, NEVER}, {0xA8C5, "(none)", "", 0, 0, NEVER},
};

bool is_served(Served s) { return s == ALWAYS; }

TEST(TrapTable, EveryWordPopsItsArgumentsAndWritesOnlyItsResult) {
  for (const Row& row : TABLE) {
    World w = make_world();
    uint32_t size = push_args(w, row.args);
    // A canary pattern around the arguments shows any stray write to the stack.
    for (uint32_t i = 1; i <= 64; i++) wb(STACK - i, 0xA5);
    for (uint32_t i = size; i < size + 64; i++) wb(STACK + i, 0x5A);
    std::vector<uint8_t> before(g_ram + STACK - 64, g_ram + STACK + size + 64);
    TrapCall tc{row.word, 0x3000, STACK, 0, 0};
    qd_trap(row.word, &tc);
    bool served = is_served(row.served);
    EXPECT_EQ(tc.handled, served ? 1 : 0) << row.name;
    if (!served) {
      EXPECT_EQ(tc.pop, 0u) << row.name;
      EXPECT_EQ(std::vector<uint8_t>(g_ram + STACK - 64, g_ram + STACK + size + 64), before) << row.name;
      continue;
    }
    EXPECT_EQ(tc.pop, row.pop) << row.name;
    EXPECT_EQ(size, row.pop) << row.name << ": argument letters";
    for (uint32_t i = 0; i < before.size(); i++) {
      uint32_t a = STACK - 64 + i;
      bool result = a >= STACK + row.pop && a < STACK + row.pop + row.result;
      if (!result && g_ram[a] != before[i]) {
        ADD_FAILURE() << row.name << ": stack byte at A" << static_cast<int>(a - STACK) << " changed";
        break;
      }
    }
  }
}

// ---- Values of the small traps ----

class Traps : public ::testing::Test {
 protected:
  void SetUp() override { w = make_world(); }
  // Calls a word with the given arguments already at STACK.
  TrapCall call(uint32_t word) {
    TrapCall tc{word, 0x3000, STACK, 0, 0};
    qd_trap(word, &tc);
    EXPECT_EQ(tc.handled, 1);
    return tc;
  }
  void args_rects(PackedRect a, PackedRect b) {
    rect_put(RECT1, a);
    rect_put(RECT2, b);
    wl(STACK + 8, RECT1);
    wl(STACK + 4, RECT2);
    wl(STACK, VAR);
  }
  World w;
};

TEST_F(Traps, InitGrafLaysOutTheGlobals) {
  EXPECT_EQ(rl(0xE80000), GLOBALS);
  wl(STACK, GLOBALS);
  call(0xA86E);
  EXPECT_EQ(rl(GLOBALS), 0u);
  EXPECT_EQ(rl(GLOBALS - 126), 1u);
  std::vector<uint8_t> screen_bits(g_ram + GLOBALS - 122, g_ram + GLOBALS - 108);
  EXPECT_EQ(screen_bits, (std::vector<uint8_t>{0, 0xF0, 0, 0, 0, 0x40, 0, 0, 0, 0, 1, 0x56, 2, 0}));
  EXPECT_EQ(rl(GLOBALS - 24), 0xAA55AA55u);
  EXPECT_EQ(rl(GLOBALS - 40), 0x77DD77DDu);
  EXPECT_EQ(rw(GLOBALS - 108 + 2), 0x4000u);  // arrow data row 1
  EXPECT_EQ(rl(GLOBALS - 108 + 64), 0x00010001u);  // hotSpot
  EXPECT_EQ(rl(0x824), 0xF00000u);
  EXPECT_EQ(rw(0x106), 64u);
}

TEST_F(Traps, OpenPortOnGarbageAndInitPortOnAPort) {
  uint32_t p = mm_newptr(PORT_SIZE, 0);
  for (uint32_t i = 0; i < PORT_SIZE; i++) wb(p + i, 0xC7);
  wl(STACK, p);
  call(0xA86F);
  EXPECT_EQ(argrect(p + PORT_RECT), rect_make(0, 0, 342, 512));
  uint32_t vis = rl(p + PORT_VIS_RGN), clip = rl(p + PORT_CLIP_RGN);
  EXPECT_TRUE(mm_is_handle(vis) && mm_is_handle(clip) && vis != clip);
  EXPECT_EQ(rgn_bbox(clip), rect_make(-32767, -32767, 32767, 32767));
  EXPECT_EQ(qd_port(), p);
  EXPECT_EQ(rw(p + PORT_TX_MODE), 1u);
  EXPECT_EQ(rl(p + PORT_FG_COLOR), 33u);
  call(0xA86D);
  EXPECT_EQ(rl(p + PORT_VIS_RGN), vis);
  EXPECT_EQ(rl(p + PORT_CLIP_RGN), clip);
}

TEST_F(Traps, RandomFollowsTheParkMillerSequence) {
  int16_t got[3];
  for (int16_t& g : got) {
    call(0xA861);
    g = static_cast<int16_t>(rw(STACK));
  }
  EXPECT_EQ(got[0], 16807);
  EXPECT_EQ(got[1], 15089);
  EXPECT_EQ(got[2], -21287);
  EXPECT_EQ(rl(GLOBALS - 126), 1622650073u);
}

TEST_F(Traps, StuffHexStoresPairsAndIgnoresAnOddLastCharacter) {
  pstr_put(STR, "0FF00");
  wl(VAR + 2, 0xEEEEEEEE);
  wl(STACK + 4, VAR);
  wl(STACK, STR);
  call(0xA866);
  EXPECT_EQ(rl(VAR), 0x0FF0EEEEu);
  pstr_put(STR, "7");
  call(0xA866);
  EXPECT_EQ(rb(VAR), 0x0Fu);
}

TEST_F(Traps, RectangleArithmetic) {
  args_rects(rect_make(0, 0, 10, 10), rect_make(10, 0, 20, 10));
  wl(VAR, 0xFFFFFFFF);
  call(0xA8AA);
  EXPECT_EQ(argrect(VAR), 0u);
  EXPECT_EQ(rw(STACK + 12), 0u);  // FALSE
  args_rects(0, rect_make(5, 5, 10, 10));
  call(0xA8AB);
  EXPECT_EQ(argrect(VAR), rect_make(0, 0, 10, 10));

  struct Inset {
    int d;
    PackedRect want;
  };
  for (Inset c : {Inset{5, 0}, Inset{4, rect_make(4, 4, 6, 6)}}) {
    rect_put(VAR, rect_make(0, 0, 10, 10));
    wl(STACK + 4, VAR);
    ww(STACK + 2, c.d);
    ww(STACK, c.d);
    call(0xA8A9);
    EXPECT_EQ(argrect(VAR), c.want) << c.d;
  }

  rect_put(RECT1, rect_make(0, 0, 10, 10));
  rect_put(RECT2, rect_make(0, 0, 20, 40));
  ww(VAR, 5);
  ww(VAR + 2, 5);
  wl(STACK + 8, VAR);
  wl(STACK + 4, RECT1);
  wl(STACK, RECT2);
  call(0xA8F9);  // MapPt
  EXPECT_EQ(rl(VAR), 0x000A0014u);  // v 10, h 20
  rect_put(RECT1, rect_make(0, 0, 0, 10));
  call(0xA8F9);
  EXPECT_EQ(rl(VAR), 0x000A0014u);  // an empty source leaves the point
}

TEST_F(Traps, ScrollRectShiftsErasesAndReportsTheVacatedPart) {
  uint32_t p = w.port;
  // A port on an off-screen bitmap of 16 x 10 with a diagonal.
  uint32_t bits = 0x400000;
  wl(p + PORT_BITS, bits);
  ww(p + PORT_BITS + 4, 2);
  rect_put(p + PORT_BITS_BOUNDS, rect_make(0, 0, 10, 16));
  for (int i = 0; i < 10; i++) wb(bits + i * 2, 0x80 >> (i & 7));
  Rows before = bitmap_rows(p, 0, 0, 10, 10);
  rect_put(RECT1, rect_make(0, 0, 10, 10));
  wl(STACK + 8, RECT1);
  ww(STACK + 6, 2);
  ww(STACK + 4, 0);
  wl(STACK, w.rgnC);
  call(0xA8EF);
  Rows after = bitmap_rows(p, 0, 0, 10, 10);
  for (int v = 0; v < 10; v++) EXPECT_EQ(after[v], ".." + before[v].substr(0, 8)) << v;
  EXPECT_EQ(region_bytes(w.rgnC), (std::vector<uint8_t>{0, 10, 0, 0, 0, 0, 0, 10, 0, 2}));
}

TEST_F(Traps, LineToWithAHiddenPenMovesThePenOnly) {
  ww(w.port + PORT_PN_VIS, 0xFFFF);
  ww(STACK + 2, 30);
  ww(STACK, 40);
  call(0xA891);
  EXPECT_EQ(rl(w.port + PORT_PN_LOC), 0x0028001Eu);
  for (uint32_t a = 0xF00000; a < 0xF00000 + 64 * 342; a++) ASSERT_EQ(rb(a), 0u);
}

TEST_F(Traps, GetPixelReadsTheBitmapIgnoringRegions) {
  wb(0xF00000 + 64 * 3, 0x20);  // (2, 3)
  rgn_set_rect(rl(w.port + PORT_VIS_RGN), 0);
  auto pixel = [&](int h, int v) {
    ww(STACK + 2, h);
    ww(STACK, v);
    call(0xA865);
    return rb(STACK + 4);
  };
  EXPECT_EQ(pixel(2, 3), 1u);
  EXPECT_EQ(pixel(3, 3), 0u);
  EXPECT_EQ(pixel(-1, 3), 0u);
  EXPECT_EQ(pixel(2, 342), 0u);
}

TEST_F(Traps, FontNamesAndNumbers) {
  auto name_of = [&](int id) {
    ww(STACK + 4, id);
    wl(STACK, VAR);
    call(0xA8FF);
    return std::string(reinterpret_cast<char*>(g_ram + VAR + 1), rb(VAR));
  };
  EXPECT_EQ(name_of(1), "Geneva");
  EXPECT_EQ(name_of(7), "");
  EXPECT_EQ(name_of(22), "Courier");
  pstr_put(STR, "geneva");
  wl(STACK + 4, STR);
  wl(STACK, VAR);
  call(0xA900);
  EXPECT_EQ(rw(VAR), 3u);
  pstr_put(STR, "Zapf");
  call(0xA900);
  EXPECT_EQ(rw(VAR), 0u);
}

TEST_F(Traps, RegionsThroughTheirWords) {
  // OpenRgn, a frame, CloseRgn: nothing drawn, the region recorded, the pen visible again.
  call(0xA8DA);
  EXPECT_EQ(static_cast<int16_t>(rw(w.port + PORT_PN_VIS)), -1);
  rect_put(RECT1, rect_make(2, 2, 6, 6));
  wl(STACK, RECT1);
  call(0xA8A1);
  wl(STACK, w.rgnC);
  call(0xA8DB);
  EXPECT_EQ(rw(w.port + PORT_PN_VIS), 0u);
  EXPECT_EQ(region_bytes(w.rgnC), (std::vector<uint8_t>{0, 10, 0, 2, 0, 2, 0, 6, 0, 6}));
  EXPECT_EQ(rb(0xF00000 + 64 * 2), 0u);
  // EqualRgn compares bytes; RectInRgn is exact on mask regions.
  rgn_op(w.rgnC, w.rgnA, w.rgnB, 3);
  wl(STACK + 4, w.rgnC);
  wl(STACK, w.rgnC);
  call(0xA8E3);
  EXPECT_EQ(rb(STACK + 8), 1u);
  rect_put(RECT1, rect_make(6, 6, 9, 9));  // inside both boxes: the hole of the xor
  wl(STACK + 4, RECT1);
  wl(STACK, w.rgnC);
  call(0xA8E9);
  EXPECT_EQ(rb(STACK + 8), 0u);
  rect_put(RECT1, rect_make(6, 6, 11, 11));
  call(0xA8E9);
  EXPECT_EQ(rb(STACK + 8), 1u);
}

// RectInRgn tests the mask a byte at a time; the answer must be that of the pixels one by one, for
// rectangles whose edges fall anywhere in a byte, inside, across and outside the region's box.
TEST_F(Traps, RectInRgnMatchesThePixelsOneByOne) {
  std::mt19937 rng(11);
  uint32_t rgn = rgn_new();
  for (int iter = 0; iter < 400; iter++) {
    auto coord = [&] { return static_cast<int>(rng() % 40) - 5; };
    rgn_from_oval(rgn, rect_make(coord(), coord(), coord() + 20, coord() + 25));
    uint32_t hole = rgn_new();
    rgn_set_rect(hole, rect_make(coord(), coord(), coord() + 4, coord() + 9));
    rgn_op(rgn, rgn, hole, 2);
    mm_disposhandle(hole);
    PackedRect r = rect_make(coord(), coord(), coord() + static_cast<int>(rng() % 6), coord() + static_cast<int>(rng() % 12));
    bool any = false;
    for (int v = rect_top(r); v < rect_bottom(r); v++)
      for (int h = rect_left(r); h < rect_right(r); h++) any = any || rgn_contains(rgn, h, v);
    rect_put(RECT1, r);
    wl(STACK + 4, RECT1);
    wl(STACK, rgn);
    call(0xA8E9);
    ASSERT_EQ(rb(STACK + 8), any ? 1u : 0u) << "iteration " << iter;
  }
}

// A region whose handle size or box the game overwrote is read no further than its own bytes: rows
// the box claims past the end of the block are not part of it (whatever the next block holds), and
// EqualRgn, CopyRgn and the combining words work on its header and mask alone, however large the
// handle size or the box says it is.
TEST_F(Traps, DamagedRegionsStayWithinTheirOwnBytes) {
  struct Case {
    const char* name;
    uint32_t sizeField;     // written over the handle's logical size; 0 leaves it
    PackedRect box;         // written over rgnBBox; 0 leaves it
    bool keepsItsPixels;    // UnionRgn with the empty region gives the undamaged region back
    bool equalsItsCopy;     // EqualRgn with a copy taken before the damage
  };
  const Case cases[] = {
      {"handle size $FFFFFFF0", 0xFFFFFFF0, 0, true, true},
      {"box 100 rows taller than the mask", 0, rect_make(0, 0, 115, 15), true, false},
      {"box of 65,534 x 65,534 pixels", 0, rect_make(-32767, -32767, 32767, 32767), false, false},
  };
  for (const Case& c : cases) {
    w = make_world();
    uint32_t x = rgn_new(), copy = rgn_new(), d = rgn_new(), empty = rgn_new();
    rgn_op(x, w.rgnA, w.rgnB, 1);  // box (0, 0, 15, 15), 30 mask bytes, handle size 40
    rgn_copy(x, copy);
    std::vector<uint8_t> original = region_bytes(x);
    ASSERT_EQ(original.size(), 40u);
    // The block after the region's is all set bits: a reader that runs past the region sees them.
    uint32_t next = mm_newhandle(0x10000, 0);
    for (uint32_t i = 0; i < 0x10000; i++) wb((rl(next) & ADDR_MASK) + i, 0xFF);
    uint32_t block = rl(x) & ADDR_MASK;
    if (c.sizeField) wl(block - 8, c.sizeField);
    if (c.box) rect_put(block + 2, c.box);
    std::vector<uint8_t> damaged(g_ram + block, g_ram + block + 40);

    wl(STACK + 8, x);  // UnionRgn(x, empty, d)
    wl(STACK + 4, empty);
    wl(STACK, d);
    call(0xA8E5);
    EXPECT_EQ(region_bytes(d), c.keepsItsPixels ? original : region_bytes(empty)) << c.name;

    wl(STACK + 4, x);  // EqualRgn(x, copy)
    wl(STACK, copy);
    call(0xA8E3);
    EXPECT_EQ(rb(STACK + 8), c.equalsItsCopy ? 1u : 0u) << c.name;

    wl(STACK + 4, x);  // CopyRgn(x, d): the 40 bytes of the region, not its handle's claimed size
    wl(STACK, d);
    call(0xA8DC);
    EXPECT_EQ(region_bytes(d), damaged) << c.name;

    wl(STACK, x);  // PtInRgn((7, 50), x): row 50 lies in the next block
    ww(STACK + 6, 7);
    ww(STACK + 4, 50);
    call(0xA8E8);
    EXPECT_EQ(rb(STACK + 8), 0u) << c.name;

    rect_put(RECT1, rect_make(20, 0, 200, 15));  // RectInRgn over the rows past the block
    wl(STACK + 4, RECT1);
    wl(STACK, x);
    call(0xA8E9);
    EXPECT_EQ(rb(STACK + 8), 0u) << c.name;
  }
}

}  // namespace

namespace {

TEST_F(Traps, SetOriginMovesPortRectBoundsAndVisRgnButNotClipRgn) {
  uint32_t p = w.port, clip = rl(p + PORT_CLIP_RGN);
  rgn_set_rect(clip, rect_make(0, 0, 50, 50));
  ww(STACK + 2, 10);  // h
  ww(STACK, 20);      // v
  call(0xA878);
  EXPECT_EQ(argrect(p + PORT_RECT), rect_make(20, 10, 362, 522));
  EXPECT_EQ(argrect(p + PORT_BITS_BOUNDS), rect_make(20, 10, 362, 522));
  EXPECT_EQ(rgn_bbox(rl(p + PORT_VIS_RGN)), rect_make(20, 10, 362, 522));
  EXPECT_EQ(rgn_bbox(clip), rect_make(0, 0, 50, 50));
  // Local (30, 40) is global (10, 30): the top-left pixel of the screen in the new local coordinates.
  ww(VAR, 30);
  ww(VAR + 2, 40);
  wl(STACK, VAR);
  call(0xA870);
  EXPECT_EQ(rl(VAR), 0x000A001Eu);
  // A paint at local (20, 10) lands at the screen's top-left corner.
  rgn_set_rect(clip, rect_make(-32767, -32767, 32767, 32767));
  rect_put(RECT1, rect_make(20, 10, 21, 11));
  wl(STACK, RECT1);
  call(0xA8A2);
  EXPECT_EQ(rb(0xF00000), 0x80u);
}

}  // namespace

namespace {

// ScrollRect as the per-pixel rule: a byte per pixel of s read from the bitmap, s erased through the
// writer, each pixel that stays in s written back moved.
void scroll_reference(uint32_t port, PackedRect r, int dh, int dv) {
  DrawContext dc;
  dc_port(&dc, port);
  PackedRect s = rect_sect(r, dc.clip);
  if (rect_empty(s)) return;
  int W = rect_right(s) - rect_left(s), H = rect_bottom(s) - rect_top(s);
  std::vector<uint8_t> buf(static_cast<size_t>(W) * H);
  for (int i = 0; i < H; i++)
    for (int j = 0; j < W; j++) {
      uint32_t x = rect_left(s) + j - rect_left(dc.bounds);
      uint32_t a = dc.base + (rect_top(s) + i - rect_top(dc.bounds)) * dc.rowBytes + x / 8;
      buf[i * W + j] = (rb(a) >> (7 - (x & 7))) & 1;
    }
  uint8_t bk[8];
  pat_of(port + PORT_BK_PAT, bk);
  for (int v = rect_top(s); v < rect_bottom(s); v++)
    for (int h = rect_left(s); h < rect_right(s); h++) dc_apply(&dc, h, v, pat_bit(&dc, bk, h, v), MODE_PAT_COPY);
  for (int i = 0; i < H; i++)
    for (int j = 0; j < W; j++) {
      int h = rect_left(s) + j + dh, v = rect_top(s) + i + dv;
      if (h >= rect_left(s) && h < rect_right(s) && v >= rect_top(s) && v < rect_bottom(s))
        dc_apply(&dc, h, v, buf[i * W + j], MODE_SRC_COPY);
    }
}

// A port whose bounds, visRgn and clipRgn were overwritten to cover 60,000 x 60,000 pixels over a
// bitmap of 8,192-byte rows: the rectangle to scroll holds 450 MB of bits, far more than the memory
// the bitmap can lie in. Nothing is copied, erased or written back around memory.
TEST_F(Traps, ScrollRectOverBoundsThatWrapAroundMemoryWritesNothing) {
  uint32_t p = w.port;
  PackedRect huge = rect_make(-30000, -30000, 30000, 30000);
  wl(p + PORT_BITS, 0);
  ww(p + PORT_BITS + 4, 8192);
  rect_put(p + PORT_BITS_BOUNDS, huge);
  rgn_set_rect(rl(p + PORT_VIS_RGN), huge);
  rgn_set_rect(rl(p + PORT_CLIP_RGN), huge);
  for (int i = 0; i < 8; i++) wb(p + PORT_BK_PAT + i, 0xFF);
  for (uint32_t a = 0x500000; a < 0x500100; a++) wb(a, a & 0xFF);
  std::vector<uint8_t> before(g_ram + 0x500000, g_ram + 0x500100);
  rect_put(RECT1, huge);
  wl(STACK + 8, RECT1);
  ww(STACK + 6, 1);
  ww(STACK + 4, 0);
  wl(STACK, 0);
  call(0xA8EF);
  EXPECT_EQ(std::vector<uint8_t>(g_ram + 0x500000, g_ram + 0x500100), before);
}

TEST_F(Traps, ScrollRectMatchesThePerPixelRule) {
  std::mt19937 rng(5);
  uint32_t p = w.port, bits = 0x400000;
  constexpr int RB = 8, ROWS = 40;
  for (int iter = 0; iter < 300; iter++) {
    int top = static_cast<int>(rng() % 11) - 5, left = static_cast<int>(rng() % 11) - 5;
    wl(p + PORT_BITS, bits);
    ww(p + PORT_BITS + 4, RB);
    rect_put(p + PORT_BITS_BOUNDS, rect_make(top, left, top + ROWS, left + RB * 8));
    rgn_set_rect(rl(p + PORT_VIS_RGN), rect_make(top, left, top + ROWS, left + RB * 8));
    uint32_t clip = rl(p + PORT_CLIP_RGN);
    rgn_set_rect(clip, rect_make(-100, -100, 100, 100));
    if (rng() % 2) {  // an oval clip: the writer's region tests decide
      rgn_from_oval(clip, rect_make(top + static_cast<int>(rng() % 10), left + static_cast<int>(rng() % 20), top + 40, left + 64));
    }
    wl(p + PORT_FG_COLOR, rng() % 4 ? 33 : WHITE_COLOR);
    wl(p + PORT_BK_COLOR, rng() % 4 ? WHITE_COLOR : 33);
    for (int i = 0; i < 8; i++) wb(p + PORT_BK_PAT + i, rng());
    for (int i = 0; i < RB * ROWS; i++) wb(bits + i, rng());
    int t = top + static_cast<int>(rng() % 30) - 3, l = left + static_cast<int>(rng() % 60) - 3;
    PackedRect r = rect_make(t, l, t + static_cast<int>(rng() % 30), l + static_cast<int>(rng() % 50));
    int dh = static_cast<int>(rng() % 41) - 20, dv = static_cast<int>(rng() % 21) - 10;
    std::vector<uint8_t> before(g_ram + bits, g_ram + bits + RB * ROWS);
    rect_put(RECT1, r);
    wl(STACK + 8, RECT1);
    ww(STACK + 6, dh);
    ww(STACK + 4, dv);
    wl(STACK, 0);
    call(0xA8EF);
    std::vector<uint8_t> fast(g_ram + bits, g_ram + bits + RB * ROWS);
    memcpy(g_ram + bits, before.data(), before.size());
    scroll_reference(p, r, dh, dv);
    std::vector<uint8_t> slow(g_ram + bits, g_ram + bits + RB * ROWS);
    ASSERT_EQ(fast, slow) << "iteration " << iter << " by " << dh << "," << dv;
  }
}

}  // namespace
