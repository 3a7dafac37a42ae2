// PICT version 1 playback from hand-assembled pictures: scaling and rounding, the verbs and the
// remembered shapes, text, polygons, bit images (packed and unpacked), the port left as it was, the
// opcodes that end playback, and malformed pictures that must stop without reading past their end.
#include <functional>
#include <random>

#include "qd_fixture.h"
#include "quickdraw/qd_services.h"
#include "quickdraw/region_recording.h"
#include "quickdraw/shapes.h"

extern uint32_t g_qdg;

namespace {

constexpr uint32_t BASE = 0x200000, BASE2 = 0x208000, GLOBALS = 0x300000;

// Builds a picture: picSize, picFrame, then the opcodes appended with the helpers.
struct Pict {
  std::vector<uint8_t> b;
  explicit Pict(int top, int left, int bottom, int right) {
    w(0);
    w(top), w(left), w(bottom), w(right);
  }
  Pict& op(int o) { b.push_back(static_cast<uint8_t>(o)); return *this; }
  Pict& w(int v) { b.push_back(static_cast<uint8_t>(v >> 8)), b.push_back(static_cast<uint8_t>(v)); return *this; }
  Pict& l(uint32_t v) { return w(static_cast<int>(v >> 16)).w(static_cast<int>(v & 0xFFFF)); }
  Pict& rect(int t, int l_, int bo, int r) { return w(t).w(l_).w(bo).w(r); }
  Pict& bytes(std::initializer_list<int> v) { for (int x : v) op(x); return *this; }
  uint32_t handle() const { return mm_newhandle_from(b.data(), static_cast<uint32_t>(b.size())); }
};

class Picture : public ::testing::Test {
 protected:
  uint32_t port = 0, ref = 0;  // ref: a second port for drawing the expected image directly
  void SetUp() override {
    qd_reset_memory();
    port = make_port(BASE, 8, 48);
    ref = make_port(BASE2, 8, 48);
    g_qdg = GLOBALS;
    wl(GLOBALS, port);
  }
  void TearDown() override { g_qdg = 0; }
  void play(const Pict& p, PackedRect dst) { qd_draw_picture(port, p.handle(), dst); }
  Rows got() { return bitmap_rows(port, 0, 0, 48, 64); }
  Rows want() { return bitmap_rows(ref, 0, 0, 48, 64); }
  Rows blank() { return Rows(48, std::string(64, '.')); }
};

TEST_F(Picture, ScalesCoordinatesAndOvalSizesButNotThePen) {
  Pict p(0, 0, 20, 30);
  p.op(0x07).w(2).w(3);                       // pnSize 3 wide, 2 high
  p.op(0x20).w(1).w(1).w(5).w(9);             // line (1,1) -> (9,5)
  p.op(0x0B).w(5).w(5);                       // oval size 5 x 5
  p.op(0x41).rect(10, 2, 19, 20);             // paintRRect
  p.op(0xFF);
  play(p, rect_make(0, 0, 40, 60));           // twice the frame
  ww(ref + PORT_PN_SIZE, 2), ww(ref + PORT_PN_SIZE + 2, 3);
  qd_line(ref, 2, 2, 18, 10);
  ShapeSpec rr{rect_make(20, 4, 38, 40), 10, 10, SHAPE_ROUND};
  shape_draw(ref, &rr, 1, PAT_BLACK, MODE_PAT_COPY);
  EXPECT_EQ(got(), want());

  memset(g_ram + BASE, 0, 8 * 48);
  memset(g_ram + BASE2, 0, 8 * 48);
  play(p, rect_make(0, 0, 10, 15));           // half the frame: oval size 5 -> 2
  ww(ref + PORT_PN_SIZE, 2), ww(ref + PORT_PN_SIZE + 2, 3);
  qd_line(ref, 1, 1, 5, 3);                   // 0.5 -> 1, 4.5 -> 5, 2.5 -> 3
  ShapeSpec half{rect_make(5, 1, 10, 10), 2, 2, SHAPE_ROUND};
  shape_draw(ref, &half, 1, PAT_BLACK, MODE_PAT_COPY);
  EXPECT_EQ(got(), want());
}

TEST_F(Picture, HalfwayOffsetsRoundUpAlsoWhenNegative) {
  Pict p(0, 0, 4, 4);
  p.op(0x31).rect(-2, -2, 2, 2).op(0xFF);     // at scale 1.25: -2.5 -> -2 and 2.5 -> 3
  play(p, rect_make(0, 0, 5, 5));
  qd_fill_rect(ref, rect_make(-2, -2, 3, 3), PAT_BLACK, MODE_PAT_COPY);
  EXPECT_EQ(got(), want());
  EXPECT_EQ(got()[2].substr(0, 4), "###.");
}

TEST_F(Picture, VerbsPatternsAndRememberedShapes) {
  const uint8_t stripes[8] = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};
  Pict p(0, 0, 48, 64);
  p.op(0x38);                                 // frameSameRect before any rectangle: (0,0,0,0)
  p.op(0x34).rect(0, 0, 4, 8);                // fillRect: fillPat is black until set
  p.op(0x0A).bytes({0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0});
  p.op(0x34).rect(8, 0, 16, 16);              // fillRect with the stripes
  p.op(0x33).rect(10, 2, 12, 4);              // invertRect
  p.op(0x3B);                                 // invertSameRect: inverts it back
  p.op(0x30).rect(20, 20, 30, 40);            // frameRect with the pen
  p.op(0x54).rect(32, 0, 40, 8);              // fillOval with the stripes
  p.op(0x5C);                                 // fillSameOval again: the same pixels
  p.op(0x61).rect(40, 40, 48, 48).w(0).w(90); // paintArc
  p.op(0x68).w(180).w(90);                    // frameSameArc with other angles
  p.op(0xFF);
  play(p, rect_make(0, 0, 48, 64));
  qd_fill_rect(ref, rect_make(0, 0, 4, 8), PAT_BLACK, MODE_PAT_COPY);
  qd_fill_rect(ref, rect_make(8, 0, 16, 16), stripes, MODE_PAT_COPY);
  qd_frame_rect(ref, rect_make(20, 20, 30, 40));
  ShapeSpec oval{rect_make(32, 0, 40, 8), 0, 0, SHAPE_OVAL};
  shape_draw(ref, &oval, 1, stripes, MODE_PAT_COPY);
  ShapeSpec arc{rect_make(40, 40, 48, 48), 0, 90, SHAPE_ARC};
  shape_draw(ref, &arc, 1, PAT_BLACK, MODE_PAT_COPY);
  ShapeSpec arc2{rect_make(40, 40, 48, 48), 180, 90, SHAPE_ARC};
  shape_draw(ref, &arc2, 0, nullptr, 0);
  EXPECT_EQ(got(), want());
}

TEST_F(Picture, TextAtItsOwnLocationInThePortsFont) {
  Pict p(0, 0, 48, 64);
  p.op(0x03).w(4).op(0x0D).w(9);              // txFont 4, txSize 9
  p.op(0x28).w(12).w(2).op(2).bytes({'H', 'i'});
  p.op(0x2B).op(20).op(10).op(1).bytes({'!'});  // DHDVText: h + 20, v + 10
  p.op(0xFF);
  play(p, rect_make(0, 0, 48, 64));
  ww(ref + PORT_TX_FONT, 4), ww(ref + PORT_TX_SIZE, 9), ww(ref + PORT_TX_MODE, MODE_SRC_OR);
  const uint8_t hi[] = {'H', 'i'}, bang[] = {'!'};
  ww(ref + PORT_PN_LOC, 12), ww(ref + PORT_PN_LOC + 2, 2);
  qd_draw_text(ref, hi, 2);
  ww(ref + PORT_PN_LOC, 22), ww(ref + PORT_PN_LOC + 2, 22);
  qd_draw_text(ref, bang, 1);
  EXPECT_EQ(got(), want());
  EXPECT_NE(got(), blank());
}

TEST_F(Picture, PolygonsFrameOpenAndFillEvenOdd) {
  auto poly = [](Pict& p, int op, std::vector<std::pair<int, int>> pts) {
    p.op(op).w(10 + 4 * static_cast<int>(pts.size())).rect(0, 0, 0, 0);
    for (auto [v, h] : pts) p.w(v).w(h);
  };
  Pict p(0, 0, 48, 64);
  poly(p, 0x71, {{0, 0}, {0, 8}, {8, 8}, {8, 0}, {0, 0}});  // closed square: filled
  poly(p, 0x70, {{20, 0}, {20, 8}, {28, 8}});               // open: two edges only
  p.op(0xFF);
  play(p, rect_make(0, 0, 48, 64));
  qd_fill_rect(ref, rect_make(0, 0, 8, 8), PAT_BLACK, MODE_PAT_COPY);
  qd_line(ref, 0, 20, 8, 20);
  qd_line(ref, 8, 20, 8, 28);
  EXPECT_EQ(got(), want());
}

TEST_F(Picture, BitImagesPackedAndUnpacked) {
  Pict p(0, 0, 48, 64);
  // $98 with rowBytes 8: a row of count 2 and data FD AA is AA AA AA AA 00 00 00 00.
  p.op(0x98).w(8).rect(0, 0, 2, 64).rect(0, 0, 2, 64).rect(0, 0, 2, 64).w(0);
  p.op(2).bytes({0xFD, 0xAA});
  p.op(3).bytes({0x01, 0xF0, 0x0F});            // copies two bytes: F0 0F
  // $98 with rowBytes 4 reads its rows unpacked.
  p.op(0x98).w(4).rect(0, 0, 1, 32).rect(0, 0, 1, 32).rect(4, 0, 5, 32).w(0);
  p.bytes({0x12, 0x34, 0x56, 0x78});
  // $91 skips its mask region and reads unpacked rows.
  p.op(0x91).w(2).rect(0, 0, 1, 16).rect(0, 0, 1, 16).rect(6, 0, 7, 16).w(0);
  p.w(10).rect(0, 0, 1, 1);
  p.bytes({0xC3, 0x3C});
  p.op(0xFF);
  play(p, rect_make(0, 0, 48, 64));
  EXPECT_EQ(got()[0], "#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.................................");
  EXPECT_EQ(got()[1], "####........####................................................");
  EXPECT_EQ(got()[4].substr(0, 32), "...#..#...##.#...#.#.##..####...");
  EXPECT_EQ(got()[6].substr(0, 16), "##....##..####..");
}

TEST_F(Picture, PortIsLeftAsItWas) {
  ww(port + PORT_PN_LOC, 7), ww(port + PORT_PN_LOC + 2, 9);
  ww(port + PORT_TX_FONT, 4), ww(port + PORT_TX_SIZE, 12), ww(port + PORT_TX_MODE, 2);
  std::vector<uint8_t> before(g_ram + port, g_ram + port + PORT_SIZE);
  Pict p(0, 0, 48, 64);
  p.op(0x07).w(3).w(3).op(0x08).w(10).op(0x09).bytes({1, 2, 3, 4, 5, 6, 7, 8});
  p.op(0x0A).bytes({1, 2, 3, 4, 5, 6, 7, 8}).op(0x02).bytes({8, 7, 6, 5, 4, 3, 2, 1});
  p.op(0x03).w(2).op(0x04).op(1).op(0x05).w(0).op(0x0D).w(24).op(0x0E).l(30).op(0x0F).l(33);
  p.op(0x28).w(20).w(20).op(1).bytes({'x'});
  p.op(0xFF);
  play(p, rect_make(0, 0, 48, 64));
  EXPECT_EQ(std::vector<uint8_t>(g_ram + port, g_ram + port + PORT_SIZE), before);
}

TEST_F(Picture, WhatEndsPlayback) {
  auto stops_before_paint = [&](const char* what, std::function<void(Pict&)> body, bool logs = false) {
    memset(g_ram + BASE, 0, 8 * 48);
    Pict p(0, 0, 48, 64);
    p.op(0x31).rect(0, 0, 1, 1);  // drawn before the stop
    body(p);
    p.op(0x31).rect(2, 2, 3, 3);  // never reached
    testing::internal::CaptureStderr();
    play(p, rect_make(0, 0, 48, 64));
    std::string log = testing::internal::GetCapturedStderr();
    Rows r = got();
    EXPECT_EQ(r[0][0], '#') << what;
    EXPECT_EQ(r[2][2], '.') << what;
    if (!logs) {
      EXPECT_EQ(log, "") << what;
    }
    return log;
  };
  stops_before_paint("end of picture", [](Pict& p) { p.op(0xFF); });
  EXPECT_EQ(stops_before_paint("unknown opcode", [](Pict& p) { p.op(0x24); }, true), "[pict] unknown v1 opcode 24\n");
  EXPECT_EQ(stops_before_paint("the same opcode again", [](Pict& p) { p.op(0x24); }, true), "");  // logged once
  EXPECT_EQ(stops_before_paint("same polygon", [](Pict& p) { p.op(0x78); }, true), "[pict] unknown v1 opcode 78\n");
  stops_before_paint("region size below 2", [](Pict& p) { p.op(0x01).w(0); });
  stops_before_paint("negative long comment", [](Pict& p) { p.op(0xA1).w(100).w(-4); });
  stops_before_paint("negative polygon size", [](Pict& p) { p.op(0x70).w(-30); });
  stops_before_paint("region past the end", [](Pict& p) { p.op(0x80).w(0x7000); });

  // The handle's end: a picture whose last opcode's operands are cut draws what came before.
  Pict cut(0, 0, 48, 64);
  cut.op(0x31).rect(0, 0, 1, 1).op(0x31).w(2).w(2);
  memset(g_ram + BASE, 0, 8 * 48);
  play(cut, rect_make(0, 0, 48, 64));
  EXPECT_EQ(got()[0][0], '#');
  // A version 2 header reads as NOP, version, end: nothing drawn, nothing logged.
  Pict v2(0, 0, 48, 64);
  v2.bytes({0x00, 0x11, 0x02, 0xFF, 0x31}).rect(0, 0, 8, 8);
  memset(g_ram + BASE, 0, 8 * 48);
  testing::internal::CaptureStderr();
  play(v2, rect_make(0, 0, 48, 64));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(got(), blank());
}

TEST_F(Picture, ClipRegionOfThePictureDoesNotClip) {
  Pict p(0, 0, 48, 64);
  p.op(0x11).op(0x01).op(0x01).w(10).rect(0, 0, 2, 2);  // version 1, a tiny clip region
  p.op(0x31).rect(0, 0, 10, 10);
  p.op(0x32).rect(2, 2, 4, 4);
  p.op(0xFF);
  play(p, rect_make(0, 0, 48, 64));
  qd_fill_rect(ref, rect_make(0, 0, 10, 10), PAT_BLACK, MODE_PAT_COPY);
  qd_fill_rect(ref, rect_make(2, 2, 4, 4), PAT_WHITE, MODE_PAT_COPY);
  EXPECT_EQ(got(), want());
}

TEST_F(Picture, FilledPolygonsMatchARecordedRegionAndNeedNoMaskBeyondTheClip) {
  std::mt19937 rng(17);
  for (int round = 0; round < 60; ++round) {
    int n = 3 + static_cast<int>(rng() % 6);
    std::vector<std::pair<int, int>> pts;
    for (int k = 0; k < n; ++k) pts.push_back({static_cast<int>(rng() % 70) - 10, static_cast<int>(rng() % 90) - 10});
    if (rng() % 2) pts.push_back(pts[0]);
    Pict p(0, 0, 48, 64);
    p.op(0x71).w(10 + 4 * static_cast<int>(pts.size())).rect(0, 0, 0, 0);
    for (auto [v, h] : pts) p.w(v).w(h);
    p.op(0xFF);
    memset(g_ram + BASE, 0, 8 * 48);
    memset(g_ram + BASE2, 0, 8 * 48);
    play(p, rect_make(0, 0, 48, 64));
    uint32_t rgn = rgn_new();
    rgn_record_begin();
    for (size_t k = 1; k < pts.size(); ++k) rgn_record_line(pts[k - 1].second, pts[k - 1].first, pts[k].second, pts[k].first);
    rgn_record_end(rgn);
    rgn_draw(ref, rgn, 1, PAT_BLACK, MODE_PAT_COPY);
    ASSERT_EQ(got(), want()) << round;
  }
  // A square spanning nearly the whole plane fills the port without a plane-sized mask.
  Pict big(-30000, -30000, 30000, 30000);
  big.op(0x71).w(10 + 20).rect(0, 0, 0, 0).w(-30000).w(-30000).w(-30000).w(30000).w(30000).w(30000).w(30000).w(-30000).w(-30000).w(-30000);
  big.op(0xFF);
  memset(g_ram + BASE, 0, 8 * 48);
  qd_draw_picture(port, big.handle(), rect_make(-30000, -30000, 30000, 30000));
  EXPECT_EQ(got(), Rows(48, std::string(64, '#')));
}

TEST_F(Picture, FilledPolygonWhileARegionIsOpenEndsTheRecording) {
  rgn_record_begin();
  Pict p(0, 0, 48, 64);
  p.op(0x71).w(10 + 16).rect(0, 0, 0, 0).w(0).w(0).w(0).w(4).w(4).w(4).w(0).w(0);
  p.op(0xFF);
  play(p, rect_make(0, 0, 48, 64));
  EXPECT_EQ(rgn_recording(), 0);
}

}  // namespace
