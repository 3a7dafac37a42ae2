// Region recording: frames and lines recorded between begin and end, rasterised by exclusive or and
// an even-odd scan-line fill.
#include <algorithm>
#include <cmath>
#include <random>

#include "qd_fixture.h"
#include "quickdraw/region_recording.h"
#include "quickdraw/shapes.h"

namespace {

class Recording : public ::testing::Test {
 protected:
  void TearDown() override {
    rgn_set_mask_limit(RAM_SIZE);
    QuitProbe::disarm();
  }
  void SetUp() override {
    qd_reset_memory();
    port = make_port(0x200000, 4, 16);
    rgn = rgn_new();
  }
  void lines(std::initializer_list<std::pair<int, int>> pts) {
    auto it = pts.begin();
    auto prev = *it;
    for (++it; it != pts.end(); ++it) {
      qd_line(port, prev.first, prev.second, it->first, it->second);
      prev = *it;
    }
  }
  uint32_t port = 0, rgn = 0;
};

std::vector<uint8_t> bytes(std::initializer_list<int> b) { return std::vector<uint8_t>(b.begin(), b.end()); }

TEST_F(Recording, NothingRecordedIsTheEmptyRegion) {
  rgn_set_rect(rgn, rect_make(1, 1, 5, 5));
  rgn_record_begin();
  rgn_record_end(rgn);
  EXPECT_EQ(region_bytes(rgn), bytes({0, 10, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Recording, ClosedOutlinesOfLinesFillTheirInside) {
  rgn_record_begin();
  lines({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});
  rgn_record_end(rgn);
  EXPECT_EQ(region_bytes(rgn), bytes({0, 10, 0, 0, 0, 0, 0, 4, 0, 4}));

  rgn_record_begin();
  lines({{0, 0}, {8, 0}, {0, 8}, {0, 0}});
  rgn_record_end(rgn);
  EXPECT_EQ(region_bytes(rgn), bytes({0, 17, 0, 0, 0, 0, 0, 7, 0, 7, 0xFE, 0xFC, 0xF8, 0xF0, 0xE0, 0xC0, 0x80}));

  rgn_record_begin();
  lines({{0, 0}, {5, 9}});  // an open outline: one crossing per row
  rgn_record_end(rgn);
  EXPECT_TRUE(rgn_empty(rgn));
}

TEST_F(Recording, FramedShapesCombineByExclusiveOr) {
  rgn_record_begin();
  qd_frame_rect(port, rect_make(0, 0, 8, 8));
  qd_frame_rect(port, rect_make(2, 2, 6, 6));
  rgn_record_end(rgn);
  EXPECT_EQ(region_bytes(rgn), bytes({0, 18, 0, 0, 0, 0, 0, 8, 0, 8, 0xFF, 0xFF, 0xC3, 0xC3, 0xC3, 0xC3, 0xFF, 0xFF}));

  rgn_record_begin();
  qd_frame_rect(port, rect_make(0, 0, 10, 10));
  qd_frame_rect(port, rect_make(5, 5, 15, 15));
  rgn_record_end(rgn);
  EXPECT_EQ(rw(rl(rgn) & ADDR_MASK), 40u);
  EXPECT_EQ(rgn_bbox(rgn), rect_make(0, 0, 15, 15));
  EXPECT_FALSE(rgn_contains(rgn, 7, 7));
  EXPECT_TRUE(rgn_contains(rgn, 12, 12));

  rgn_record_begin();
  qd_oval(port, rect_make(0, 0, 4, 4), 0, nullptr, 0);
  rgn_record_end(rgn);
  EXPECT_EQ(region_bytes(rgn), bytes({0, 14, 0, 0, 0, 0, 0, 4, 0, 4, 0x60, 0xF0, 0xF0, 0x60}));
  // Nothing was drawn meanwhile.
  EXPECT_EQ(bitmap_rows(port, 0, 0, 16, 32), Rows(16, std::string(32, '.')));
}

TEST_F(Recording, ManyItemsGrowTheArrayAndCrossingsStopAt510) {
  // 300 equal rectangles cancel out in pairs; the 301st, one column wider, is all that stays.
  rgn_record_begin();
  for (int i = 0; i < 301; i++) qd_frame_rect(port, rect_make(0, 0, 3, 3 + (i == 300)));
  rgn_record_end(rgn);
  EXPECT_EQ(region_bytes(rgn), bytes({0, 10, 0, 0, 0, 0, 0, 3, 0, 4}));
  // 600 vertical lines at h = 0 .. 599 cross row 0; only the first 510 count: pairs fill 255 runs.
  rgn_record_begin();
  for (int h = 0; h < 600; h++) qd_line(port, h, 0, h, 1);
  rgn_record_end(rgn);
  EXPECT_EQ(rgn_bbox(rgn), rect_make(0, 0, 1, 509));
  EXPECT_TRUE(rgn_contains(rgn, 508, 0));
  EXPECT_FALSE(rgn_contains(rgn, 509, 0));
}

// A recording that is never closed stops growing when full: later shapes are dropped, which the log
// says once, and CloseRgn makes the region of the shapes kept.
TEST_F(Recording, AFullRecordingDropsLaterShapesAndSaysSoOnce) {
  rgn_record_begin();
  lines({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});
  testing::internal::CaptureStderr();
  for (int i = 4; i < RGN_RECORD_MAX; i++) qd_line(port, 1, 1, 1, 1);  // no length: adds nothing
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  testing::internal::CaptureStderr();
  qd_line(port, 2, 0, 2, 4);  // through the middle: kept, it would leave only (0, 0, 4, 2)
  qd_frame_rect(port, rect_make(0, 0, 9, 9));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[rgn] region recording full (16384 shapes): later ones are dropped until CloseRgn\n");
  rgn_record_end(rgn);
  EXPECT_EQ(region_bytes(rgn), bytes({0, 10, 0, 0, 0, 0, 0, 4, 0, 4}));

  // The next recording starts empty again.
  rgn_record_begin();
  qd_line(port, 2, 0, 2, 4);
  qd_line(port, 0, 0, 0, 4);
  rgn_record_end(rgn);
  EXPECT_EQ(region_bytes(rgn), bytes({0, 10, 0, 0, 0, 0, 0, 4, 0, 2}));
}

// A recorded frame wider than a mask can be (its box's mask would be longer than the whole memory)
// gives its box, without a mask being built.
TEST_F(Recording, AShapeTooWideForAMaskGivesItsBox) {
  rgn_record_begin();
  qd_frame_rect(port, rect_make(-32000, -32000, 32000, 32000));
  rgn_record_end(rgn);
  EXPECT_TRUE(rgn_is_rect(rgn));
  EXPECT_EQ(rgn_bbox(rgn), rect_make(-32000, -32000, 32000, 32000));
}

// Lines reaching the edges of the 16-bit plane. A line's pixels lie left of its rightmost point and
// above its lowest one, and the last column and row of the plane (32767) hold no pixel, so a line there
// still bounds the region: two vertical lines at h = 0 and 10 fill the 10 columns between them, and
// lines at h = 0, 100, 200 and 32767 fill columns 0-99 and 200-32766.
TEST_F(Recording, LinesAtTheEdgesOfThePlaneKeepTheirPixels) {
  const int W = 32767, M = -32768;
  struct Line {
    int h0, v0, h1, v1;
  };
  struct Case {
    const char* what;
    std::vector<Line> lines;
    std::vector<PackedRect> want;  // the region as a union of rectangles
  };
  std::vector<PackedRect> triangle;  // row v holds columns v .. 32766
  for (int v = W - 20; v < W; v++) triangle.push_back(rect_make(v, v, v + 1, W));
  const Case cases[] = {
      {"two vertical lines down to 32767", {{0, 0, 0, W}, {10, 0, 10, W}}, {rect_make(0, 0, W, 10)}},
      {"vertical lines at 0, 100, 200, 32767", {{0, 0, 0, 10}, {100, 0, 100, 10}, {200, 0, 200, 10}, {W, 0, W, 10}},
       {rect_make(0, 0, 10, 100), rect_make(0, 200, 10, W)}},
      {"a line at 32767 alone with one at 32766", {{W, 0, W, 5}, {W - 1, 0, W - 1, 5}}, {rect_make(0, W - 1, 5, W)}},
      {"lines from the top edge to the bottom edge", {{M, M, M, W}, {-32700, M, -32700, W}}, {rect_make(M, M, W, -32700)}},
      {"a diagonal to the corner closed by the last column", {{W - 20, W - 20, W, W}, {W, W - 20, W, W}}, triangle},
  };
  for (const Case& c : cases) {
    rgn_record_begin();
    for (const Line& l : c.lines) qd_line(port, l.h0, l.v0, l.h1, l.v1);
    rgn_record_end(rgn);
    uint32_t want = rgn_new(), part = rgn_new();
    for (PackedRect r : c.want) {
      rgn_set_rect(part, r);
      rgn_op(want, want, part, 1);
    }
    EXPECT_EQ(region_bytes(rgn), region_bytes(want)) << c.what;
  }
}

// CloseRgn looks for a quit every few rows it goes through, over a mask of the shapes' boxes or, for a
// box too large for a mask, while it finds the region's tight box. A quit stops it at once (nothing is
// asked after it) and leaves the empty region, with the recording closed.
TEST_F(Recording, AQuitStopsCloseRgnAtOnceWithTheEmptyRegion) {
  std::mt19937 rng(3);
  auto record = [&] {
    rng.seed(3);
    rgn_record_begin();
    for (int i = 0; i < 200; i++) {
      int t = static_cast<int>(rng() % 300), l = static_cast<int>(rng() % 150);
      qd_oval(port, rect_make(t, l, t + 100 + static_cast<int>(rng() % 200), l + 50 + static_cast<int>(rng() % 100)), 0, nullptr, 0);
    }
    for (int i = 0; i < 2; i++) {  // an oval and a rounded rectangle of its pixels, which cancel out
      qd_oval(port, rect_make(i, 0, i + 300, 200), 0, nullptr, 0);
      qd_frame_round(port, rect_make(i, 0, i + 300, 200), 400, 400, 0, nullptr, 0);
    }
    qd_line(port, 0, 0, 10, 600);
    qd_line(port, 5, 0, 5, 600);
  };
  const std::vector<uint8_t> empty = bytes({0, 10, 0, 0, 0, 0, 0, 0, 0, 0});
  for (uint64_t limit : {uint64_t{RAM_SIZE}, uint64_t{64}}) {
    rgn_set_mask_limit(limit);
    QuitProbe::arm(0);
    record();
    rgn_record_end(rgn);
    const long asked = QuitProbe::asked;
    EXPECT_GE(asked, 600 / 64) << "limit " << limit;  // at least every 64 of the rows 0 .. 599
    EXPECT_NE(region_bytes(rgn), empty);
    for (long at : {1L, asked / 2, asked}) {
      rgn_set_rect(rgn, rect_make(1, 2, 3, 4));
      QuitProbe::arm(at);
      record();
      rgn_record_end(rgn);
      EXPECT_EQ(region_bytes(rgn), empty) << "limit " << limit << ", quit at question " << at;
      EXPECT_EQ(QuitProbe::asked_after, 0) << "limit " << limit << ", quit at question " << at;
      EXPECT_FALSE(rgn_recording());
    }
  }
}

// The scan-line fill against the rule it implements, over seeded random polygons: a pixel is inside
// when an odd number of the crossings of its row's centre lies at or left of the pixel's centre, the
// crossings counted over every sloped line in recording order (here far fewer than 510 per row).
TEST_F(Recording, RandomPolygonsFillAsTheEvenOddRuleSays) {
  std::mt19937 rng(11);
  for (int round = 0; round < 40; round++) {
    std::vector<std::pair<int, int>> pts;
    for (int n = 3 + static_cast<int>(rng() % 12); n > 0; n--)
      pts.push_back({static_cast<int>(rng() % 120) - 20, static_cast<int>(rng() % 90) - 10});
    rgn_record_begin();
    for (size_t i = 0; i < pts.size(); i++) {
      auto [h0, v0] = pts[i];
      auto [h1, v1] = pts[(i + 1) % pts.size()];
      qd_line(port, h0, v0, h1, v1);
    }
    rgn_record_end(rgn);
    for (int v = -12; v < 82; v++)
      for (int h = -22; h < 102; h++) {
        double yc = v + 0.5;
        int left = 0;
        for (size_t i = 0; i < pts.size(); i++) {
          auto [h0, v0] = pts[i];
          auto [h1, v1] = pts[(i + 1) % pts.size()];
          if (v0 == v1 || yc < std::min(v0, v1) || yc >= std::max(v0, v1)) continue;
          double x = static_cast<double>(h1 - h0) * (yc - v0) / (v1 - v0) + h0;
          left += std::ceil(x - 0.5) <= h;
        }
        ASSERT_EQ(rgn_contains(rgn, h, v), left % 2 == 1) << "round " << round << " at " << h << "," << v;
      }
  }
}

// CloseRgn as its definition reads, over a mask holding every shape: each shape toggles its pixels,
// then each row toggles the pixels between pairs of its sorted crossings, the crossings of the first 510
// lines crossing the row in recording order.
struct Item {
  int kind;  // 0 line, 1 rectangle, 2 oval, 3 rounded rectangle
  PackedRect r;
  int ow, oh;
  int h0, v0, h1, v1;
};

Pixels reference(const std::vector<Item>& items, PackedRect box) {
  RegionMask m;
  mask_init(&m, box);
  for (const Item& it : items) {
    if (it.kind == 1)
      for (int v = rect_top(it.r); v < rect_bottom(it.r); v++) mask_toggle_span(&m, v, rect_left(it.r), rect_right(it.r));
    if (it.kind == 2) xor_oval(&m, it.r);
    if (it.kind == 3) xor_round(&m, it.r, it.ow, it.oh);
  }
  for (int y = rect_top(box); y < rect_bottom(box); y++) {
    double yc = y + 0.5;
    std::vector<double> xs;
    for (const Item& it : items) {
      if (it.kind != 0 || it.v0 == it.v1) continue;
      if ((it.v0 <= yc && yc < it.v1) || (it.v1 <= yc && yc < it.v0))
        xs.push_back(static_cast<double>(it.h1 - it.h0) * (yc - it.v0) / (it.v1 - it.v0) + it.h0);
      if (xs.size() == 510) break;
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2)
      mask_toggle_span(&m, y, static_cast<int>(std::ceil(xs[i] - 0.5)), static_cast<int>(std::ceil(xs[i + 1] - 0.5)));
  }
  Pixels p;
  for (int v = 0; v < m.height; v++)
    for (int h = 0; h < m.width; h++)
      if ((m.data[v * m.rowBytes + h / 8] >> (7 - (h & 7))) & 1) p.insert({m.top + v, m.left + h});
  mask_free(&m);
  return p;
}

// Records the items and closes the recording into rgn, with the longest mask lowered to limit.
void record_items(const std::vector<Item>& items, uint64_t limit, uint32_t rgn) {
  rgn_set_mask_limit(limit);
  rgn_record_begin();
  for (const Item& it : items) {
    if (it.kind == 0) rgn_record_line(it.h0, it.v0, it.h1, it.v1);
    if (it.kind == 1) rgn_record_rect(it.r);
    if (it.kind == 2) rgn_record_oval(it.r);
    if (it.kind == 3) rgn_record_round(it.r, it.ow, it.oh);
  }
  rgn_record_end(rgn);
  rgn_set_mask_limit(RAM_SIZE);
}

// Seeded recordings of every kind of shape, some recorded twice, and of lines, some with more than 510
// crossing each row so that the lines kept change from row to row, rasterised with masks limited to a
// few hundred bytes (the path of a union of boxes too large for a mask) and without a limit.
TEST_F(Recording, RecordingsMatchTheReference) {
  std::mt19937 rng(99);
  auto coord = [&](int lo, int span) { return lo + static_cast<int>(rng() % span); };
  for (int round = 0; round < 150; round++) {
    std::vector<Item> items;
    int n = round % 10 == 9 ? 520 + static_cast<int>(rng() % 200) : 1 + static_cast<int>(rng() % 14);
    for (int i = 0; i < n; i++) {
      int kind = round % 10 == 9 ? 0 : static_cast<int>(rng() % 4);
      if (!items.empty() && kind != 0 && rng() % 5 == 0) {
        items.push_back(items[rng() % items.size()]);
        continue;
      }
      Item it{kind, 0, 0, 0, 0, 0, 0, 0};
      if (kind == 0) {
        bool tall = round % 10 == 9 && rng() % 4;  // crossing every row
        it.h0 = coord(-10, 80), it.h1 = coord(-10, 80);
        it.v0 = tall ? coord(-10, 4) : coord(-10, 60), it.v1 = tall ? coord(40, 4) : coord(-10, 60);
      } else {
        int t = coord(-10, 50), l = coord(-10, 70);
        it.r = rect_make(t, l, t + coord(-2, 25), l + coord(-2, 35));
        it.ow = coord(0, 30), it.oh = coord(0, 30);
      }
      items.push_back(it);
    }
    Pixels want = reference(items, rect_make(-20, -20, 80, 110));
    for (uint64_t limit : {uint64_t{RAM_SIZE}, uint64_t{rng() % 600}}) {
      record_items(items, limit, rgn);
      ASSERT_EQ(region_bytes(rgn), normal_form(want, limit)) << "round " << round << " limit " << limit;
    }
  }
}

// An oval and a rounded rectangle of one rectangle with corners as large as it cancel out but for the
// pixels that their floating-point rules decide apart, within a hair of the ellipse: four pixels of
// shapes some 30,000 pixels across (the region, or its box when they lie too far apart for a mask), and
// none of most pairs.
TEST_F(Recording, AnOvalAndARoundedRectangleOfItsPixelsCancelOut) {
  struct Case {
    PackedRect r;
    Pixels want;
  };
  const Case cases[] = {
      {rect_make(-8748, -21836, 20776, 7687), {{5892, -21836}, {5892, 7686}, {6135, -21836}, {6135, 7686}}},
      {rect_make(-2281, -12332, 22556, 12532), {{-1524, -4176}, {-1524, 4375}, {21798, -4176}, {21798, 4375}}},
      {rect_make(-16000, -16000, 16767, 16500), {}},
  };
  for (const Case& c : cases) {
    for (bool oval_first : {true, false}) {
      std::vector<Item> items{{2, c.r, 0, 0, 0, 0, 0, 0}, {3, c.r, 32767, 32767, 0, 0, 0, 0}};
      if (!oval_first) std::swap(items[0], items[1]);
      record_items(items, RAM_SIZE, rgn);
      EXPECT_EQ(region_bytes(rgn), normal_form(c.want)) << rect_top(c.r) << "," << rect_left(c.r);
    }
  }
}

// Recordings of shapes alone, whose tight box is found by going down, up, right and left until a line
// holds a pixel: some shapes are recorded with their halves (which cancel them out), with another
// kind of shape over the same rectangle (which leaves slivers), or again in a way that often has the
// same pixels, so that the first lines with a pixel lie deep inside the box. Rasterised with masks
// limited to a few hundred bytes and without a limit.
TEST_F(Recording, ShapeRecordingsMatchTheReference) {
  std::mt19937 rng(5150);
  auto coord = [&](int lo, int span) { return lo + static_cast<int>(rng() % span); };
  for (int round = 0; round < 200; round++) {
    std::vector<Item> items;
    for (int n = 1 + static_cast<int>(rng() % 8); n > 0; n--) {
      int t = coord(-10, 50), l = coord(-10, 70);
      PackedRect r = rect_make(t, l, t + coord(1, 40), l + coord(1, 50));
      int kind = 1 + static_cast<int>(rng() % 3);
      items.push_back({kind, r, coord(0, 30), coord(0, 30), 0, 0, 0, 0});
      switch (rng() % 5) {
        case 0: {  // the two halves: together they cancel a rectangle
          bool across = rng() % 2;
          int lo = across ? rect_left(r) : rect_top(r), hi = across ? rect_right(r) : rect_bottom(r);
          int cut = lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo));
          PackedRect first = across ? rect_make(rect_top(r), lo, rect_bottom(r), cut) : rect_make(lo, rect_left(r), cut, rect_right(r));
          PackedRect second = across ? rect_make(rect_top(r), cut, rect_bottom(r), hi) : rect_make(cut, rect_left(r), hi, rect_right(r));
          items.back().kind = 1;
          items.push_back({1, first, 0, 0, 0, 0, 0, 0});
          items.push_back({1, second, 0, 0, 0, 0, 0, 0});
          break;
        }
        case 1:  // another kind over the same rectangle, a rounded one with corners as large as it
          items.push_back({kind == 3 ? 2 : 3, r, 200, 200, 0, 0, 0, 0});
          break;
        case 2: {  // the same rectangle again, as any kind, with corners as large as it, under two pixels or one less
          Item again = items.back();
          auto other = [&](int c, int size) { return c >= size ? size + coord(0, 3) : c < 2 ? coord(-1, 3) : c - 1; };
          again.kind = 1 + static_cast<int>(rng() % 3);
          again.ow = other(again.ow, rect_right(r) - rect_left(r));
          again.oh = other(again.oh, rect_bottom(r) - rect_top(r));
          items.push_back(again);
          break;
        }
        case 3: {  // an oval one or two pixels across, and another kind over its rectangle
          bool tall = rng() % 2;
          PackedRect thin = tall ? rect_make(t, l, t + coord(1, 40), l + coord(1, 2)) : rect_make(t, l, t + coord(1, 2), l + coord(1, 50));
          items.push_back({2, thin, 0, 0, 0, 0, 0, 0});
          items.push_back({rng() % 2 ? 1 : 3, thin, coord(0, 3), coord(0, 3), 0, 0, 0, 0});
          break;
        }
        default:
          break;
      }
    }
    items.push_back({0, 0, 0, 0, 3, 7, 40, 7});  // a horizontal line: no crossing, nothing to fill
    Pixels want = reference(items, rect_make(-20, -20, 80, 110));
    for (uint64_t limit : {uint64_t{RAM_SIZE}, uint64_t{rng() % 600}}) {
      record_items(items, limit, rgn);
      ASSERT_EQ(region_bytes(rgn), normal_form(want, limit)) << "round " << round << " limit " << limit;
    }
  }
}

}  // namespace
