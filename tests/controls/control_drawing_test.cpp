// Control records, drawing with fixed geometry, and hit testing.
#include "controls/control_fixture.h"

#include "quickdraw/shapes.h"

namespace {

using ControlDrawing = ControlTest;

// The control is 16 pixels high with its top left at (10, 20), and the box is the 12 by 12 square
// starting 2 below and 2 to the right of it. The sampled area is exactly that square, so the
// border and both diagonals have to fill it to the last pixel. Nothing calls ctl_draw here:
// creating a visible control already draws it.
TEST_F(ControlDrawing, CheckBoxWithValueShowsAnXCornerToCorner) {
  control(10, 20, 26, 120, 1, 1);
  EXPECT_EQ(screen(12, 22, 24, 34), (Rows{
                                        "############",
                                        "##........##",
                                        "#.#......#.#",
                                        "#..#....#..#",
                                        "#...#..#...#",
                                        "#....##....#",
                                        "#....##....#",
                                        "#...#..#...#",
                                        "#..#....#..#",
                                        "#.#......#.#",
                                        "##........##",
                                        "############",
                                    }));
}

TEST_F(ControlDrawing, PressedCheckBoxHasADoubleBorderAndTheTitleStartsAtLeftPlus19) {
  uint32_t h = control(10, 20, 26, 120, 1, 0, 0, 1, "Hi");
  // Poking the byte in the record changes no pixels, so ctl_draw has to follow before the screen
  // is read.
  wb(rec(h) + CTL_HILITE, PART_CHECKBOX);
  ctl_draw(h);
  Rows box = screen(12, 22, 16, 34);
  EXPECT_EQ(box, (Rows{"############", "############", "##........##", "##........##"}));
  // The box ends at column 33 and the title starts at 20 + 19 = 39, so columns 34 to 38 have to
  // stay white. For the title any black pixel will do, which keeps the test independent of the
  // font's glyph shapes.
  Rows gap = screen(10, 34, 26, 39), title = screen(10, 39, 26, 60);
  for (const std::string& row : gap) EXPECT_EQ(row, ".....");
  bool inked = false;
  for (const std::string& row : title) inked |= row.find('#') != std::string::npos;
  EXPECT_TRUE(inked);
}

TEST_F(ControlDrawing, RadioButtonPaintsItsDotWhenOn) {
  // Procs 2 and 3 are both radio buttons. The second one lies 30 rows lower, so its dot covers
  // rows 45 to 50 and columns 25 to 30, and row 48 is sampled inside it.
  uint32_t off = control(10, 20, 26, 120, 2, 0), on = control(40, 20, 56, 120, 3, 1);
  EXPECT_EQ(screen(18, 27, 19, 29), (Rows{".."}));  // mid 18: the dot spans h 25-30, v 15-20
  EXPECT_EQ(screen(48, 26, 49, 30), (Rows{"####"}));
  EXPECT_EQ(ctl_kind(rec(off)), ControlKind::Radio);
  EXPECT_EQ(ctl_kind(rec(on)), ControlKind::Radio);
}

TEST_F(ControlDrawing, PushButtonCornersFollowItsHeight) {
  // Corners as high as the button below a height of 20, 16 from 20 on: compared with rounded frames.
  struct Case { int bottom, corner; };
  // The top is 10, so the bottoms 22, 29, 30 and 50 give heights 12, 19, 20 and 40, with 19 and 20
  // on either side of the change.
  for (Case c : {Case{22, 12}, Case{29, 19}, Case{30, 16}, Case{50, 16}}) {
    // Fresh memory for each case; otherwise the previous, differently sized button would still be
    // on the screen and in the window's list.
    SetUp();
    control(10, 10, c.bottom, 80, 0);
    Rows drawn = screen(10, 10, c.bottom, 80);
    // The button is wiped once its rows are saved, so the reference frame is compared alone and
    // not on top of it. The window's origin is the screen's, so the same numbers serve as local
    // and as screen coordinates.
    memset(g_ram + SCREEN_BASE, 0, 64 * 342);
    qd_frame_round(window, rect_make(10, 10, c.bottom, 80), c.corner, c.corner, 0, PAT_BLACK, MODE_PAT_COPY);
    EXPECT_EQ(drawn, screen(10, 10, c.bottom, 80)) << c.bottom;
  }
}

TEST_F(ControlDrawing, PressedButtonIsInvertedInsideAndInactiveOneIsDimmed) {
  uint32_t h = control(10, 10, 30, 80, 0);
  EXPECT_EQ(screen(20, 10, 21, 14), (Rows{"#..."}));
  wb(rec(h) + CTL_HILITE, PART_BUTTON);
  ctl_draw(h);
  // The border at column 10 was black already; the three interior pixels turn from white to black.
  EXPECT_EQ(screen(20, 10, 21, 14), (Rows{"####"}));
  EXPECT_EQ(screen(11, 11, 12, 13), (Rows{".."}));  // the corner stays outside the inset fill
  wb(rec(h) + CTL_HILITE, HILITE_INACTIVE);
  ctl_draw(h);
  // The inactive state has to remove the inversion left by the press: the border stays and the
  // interior is white again.
  EXPECT_EQ(screen(20, 10, 21, 14), (Rows{"#..."}));
}

// The thumb is 17 long and starts 15 past the bar's near end, plus an offset of travel * (value -
// min) / (max - min), where travel is the length less 48. For the first case that is 52 * 5 / 10 =
// 26, so the top is 15 + 26 = 41 and the bottom 58. In the last, 52 * 3 / 20 gives 7, and -3 + 15
// + 7 = 19.
TEST_F(ControlDrawing, ThumbPositions) {
  struct Case { int t, l, b, r, value, min, max; PackedRect thumb; };
  const Case cases[] = {
      {0, 0, 100, 16, 5, 0, 10, rect_make(41, 0, 58, 16)},    // travel 52, offset 26
      {0, 0, 100, 16, 0, 0, 10, rect_make(15, 0, 32, 16)},    // on the first arrow box's last line
      {0, 0, 100, 16, 10, 0, 10, rect_make(67, 0, 84, 16)},   // far edge on the second box's first line
      {0, 0, 16, 100, 5, 0, 10, rect_make(0, 41, 16, 58)},    // horizontal
      {0, 0, 40, 16, 10, 0, 10, rect_make(15, 0, 32, 16)},    // shorter than 48: no travel
      {0, 0, 100, 16, 3, 4, 4, rect_make(15, 0, 32, 16)},     // min == max
      {0, 0, 50, 50, 10, 0, 10, rect_make(0, 17, 50, 34)},    // square: horizontal, travel 2
      {-3, 0, 97, 16, -7, -10, 10, rect_make(19, 0, 36, 16)}, // negative range: offset 7 (7.8 truncated)
  };
  for (const Case& c : cases) {
    // Created hidden, since the geometry is read from the record and needs nothing on the screen.
    uint32_t h = control(c.t, c.l, c.b, c.r, 16, c.value, c.min, c.max, "", false);
    EXPECT_EQ(sb_thumb(rec(h), -1), c.thumb) << c.t << " " << c.b << " " << c.r << " " << c.value;
  }
}

TEST_F(ControlDrawing, ScrollBarWithoutRangeOrInactiveShowsAWhiteTrackAndNoThumb) {
  // The first bar has min equal to max. The second has a proper range and is drawn with a thumb at
  // first, so the redraw after it turns inactive has to remove that thumb as well.
  uint32_t bars[] = {control(0, 0, 100, 16, 16, 0, 5, 5), control(0, 100, 100, 116, 16, 5, 0, 10)};
  wb(rec(bars[1]) + CTL_HILITE, HILITE_INACTIVE);
  ctl_draw(bars[1]);
  for (int left : {0, 100})
    for (const std::string& row : screen(17, left + 1, 83, left + 15)) EXPECT_EQ(row, std::string(14, '.'));
  uint32_t active = control(0, 200, 100, 216, 16, 5, 0, 10);
  EXPECT_EQ(screen(20, 201, 22, 205), (Rows{".#.#", "#.#."}));  // gray track, aligned to the screen
  EXPECT_EQ(screen(41, 200, 43, 216), (Rows{"################", "#..............#"}));  // thumb
  (void)active;
}

TEST_F(ControlDrawing, ArrowsPointTheirWayAndFillWhenHilited) {
  // Starting from black shows that draw_arrow whitens the inside of the box itself: each '.'
  // expected below is a pixel it had to clear.
  qd_fill_rect(window, rect_make(0, 0, 16, 16), PAT_BLACK, MODE_PAT_COPY);
  draw_arrow(window, rect_make(0, 0, 16, 16), 0, 0);  // centre (8, 8): the tip at row 3
  EXPECT_EQ(screen(0, 0, 16, 16), (Rows{
                                      "################",
                                      "#..............#",
                                      "#..............#",
                                      "#.......#......#",
                                      "#......#.#.....#",
                                      "#.....#...#....#",
                                      "#....#.....#...#",
                                      "#...#.......#..#",
                                      "#..#####.#####.#",
                                      "#......#.#.....#",
                                      "#......#.#.....#",
                                      "#......#.#.....#",
                                      "#......###.....#",
                                      "#..............#",
                                      "#..............#",
                                      "################",
                                  }));
  // Drawn straight over the up arrow without clearing, so no part of the old outline may remain.
  draw_arrow(window, rect_make(0, 0, 16, 16), 3, 1);  // right, filled: the tip at column 12
  EXPECT_EQ(screen(2, 0, 15, 16), (Rows{
                                      "#..............#",
                                      "#......#.......#",
                                      "#......##......#",
                                      "#......###.....#",
                                      "#......####....#",
                                      "#..#########...#",
                                      "#..##########..#",
                                      "#..#########...#",
                                      "#......####....#",
                                      "#......###.....#",
                                      "#......##......#",
                                      "#......#.......#",
                                      "#..............#",
                                  }));
}

TEST_F(ControlDrawing, HitTesting) {
  uint32_t bar = control(0, 0, 100, 16, 16, 5, 0, 10), shortBar = control(0, 50, 40, 66, 16, 5, 0, 10);
  uint32_t button = control(120, 0, 140, 60, 0), box = control(150, 0, 166, 60, 1),
           radio = control(170, 0, 186, 60, 3), wfont = control(190, 0, 210, 60, 8);
  struct Case { uint32_t control; int h, v, part; };
  // Edges are half open: the 100 by 16 bar ends before v 100 and h 16. Its thumb covers 41 to 57,
  // as in ThumbPositions. The 40 pixel bar has no page regions, and its thumb rectangle of 15 to
  // 31 overlaps both arrow boxes; the arrows win there, so only 16 to 23 count as thumb.
  const Case cases[] = {
      {bar, 8, 0, PART_UP},         {bar, 8, 15, PART_UP},         {bar, 8, 16, PART_PAGE_UP},
      {bar, 8, 40, PART_PAGE_UP},   {bar, 8, 41, PART_THUMB},      {bar, 8, 57, PART_THUMB},
      {bar, 8, 58, PART_PAGE_DOWN}, {bar, 8, 83, PART_PAGE_DOWN},  {bar, 8, 84, PART_DOWN},
      {bar, 8, 99, PART_DOWN},      {bar, 8, 100, PART_NONE},      {bar, 16, 50, PART_NONE},
      {bar, -1, 50, PART_NONE},     {shortBar, 58, 15, PART_UP},   {shortBar, 58, 16, PART_THUMB},
      {shortBar, 58, 23, PART_THUMB}, {shortBar, 58, 24, PART_DOWN}, {button, 0, 120, PART_BUTTON},
      {button, 59, 139, PART_BUTTON}, {button, 60, 130, PART_NONE}, {box, 30, 160, PART_CHECKBOX},
      {radio, 30, 180, PART_CHECKBOX}, {wfont, 30, 200, PART_BUTTON},
  };
  for (const Case& c : cases) EXPECT_EQ(test_part(c.control, c.h, c.v), c.part) << c.h << "," << c.v;

  // Three ways for a control to stop responding: inactive, invisible, and a scroll bar whose max
  // equals its min. The points tried below all lie within their controls, the two on the bars in
  // the up arrow.
  wb(rec(bar) + CTL_HILITE, HILITE_INACTIVE);
  wb(rec(button) + CTL_VIS, 0);
  ww(rec(shortBar) + CTL_MAX, 0);
  EXPECT_EQ(test_part(bar, 8, 5), PART_NONE);
  EXPECT_EQ(test_part(button, 10, 130), PART_NONE);
  EXPECT_EQ(test_part(shortBar, 58, 5), PART_NONE);
}

// Adding 8 to proc 0 or 1 leaves the kind as it was, 2 and 7 are both radio buttons, and 200 is as
// much a scroll bar as 16.
TEST_F(ControlDrawing, KindComesFromTheProcIdsLowByte) {
  struct Case { int proc; ControlKind kind; };
  for (Case c : {Case{0, ControlKind::Button}, Case{8, ControlKind::Button}, Case{1, ControlKind::CheckBox},
                 Case{9, ControlKind::CheckBox}, Case{2, ControlKind::Radio}, Case{7, ControlKind::Radio},
                 Case{16, ControlKind::ScrollBar}, Case{200, ControlKind::ScrollBar}}) {
    EXPECT_EQ(ctl_kind(rec(control(0, 0, 20, 20, c.proc, 0, 0, 1, "", false))), c.kind) << c.proc;
  }
}

TEST_F(ControlDrawing, FindReturnsTheNewestOfOverlappingControlsAndDisposeRelinks) {
  // All three share one rectangle, so only their order in the window's list can decide the hit.
  // The part alone would rule out just the check box in the middle, hence the check of the handle
  // too.
  uint32_t oldest = control(0, 0, 20, 60, 0), middle = control(0, 0, 20, 60, 1), newest = control(0, 0, 20, 60, 0);
  uint32_t found = 1;
  EXPECT_EQ(ctl_find(window, 10, 10, &found), PART_BUTTON);
  EXPECT_EQ(found, newest);
  ctl_dispose(middle);
  EXPECT_EQ(rl(window + WIN_CONTROL_LIST), newest);
  EXPECT_EQ(rl(rec(newest) + CTL_NEXT), oldest);
  EXPECT_FALSE(mm_is_handle(middle));
  ctl_kill_all(window);
  EXPECT_EQ(rl(window + WIN_CONTROL_LIST), 0u);
  // found still holds the newest control's handle from the first search, so reading 0 afterwards
  // proves that a miss writes the result as well.
  EXPECT_EQ(ctl_find(window, 10, 10, &found), PART_NONE);
  EXPECT_EQ(found, 0u);
}

TEST_F(ControlDrawing, SetValueClampsAndRedrawsOnlyOnAChange) {
  uint32_t bar = control(0, 0, 100, 16, 16, 50, 0, 100);
  set_value(bar, 500);
  EXPECT_EQ(static_cast<int16_t>(rw(rec(bar) + CTL_VALUE)), 100);
  ram_fill(SCREEN_BASE, 0xFF, 64 * 100);  // anything drawn now would show
  // The value is 100 already, so nothing is drawn and row 50 keeps the black fill.
  set_value(bar, 100);
  EXPECT_EQ(screen(50, 0, 51, 16), (Rows{std::string(16, '#')}));
  // Clamped to 0, which puts the thumb at rows 15 to 31 and leaves row 50 in the track.
  set_value(bar, -5);
  EXPECT_EQ(rw(rec(bar) + CTL_VALUE), 0u);
  EXPECT_EQ(screen(50, 0, 51, 16)[0].substr(0, 2), "#.");  // redrawn: the gray track
  ww(rec(bar) + CTL_MIN, 10);
  ww(rec(bar) + CTL_MAX, 5);  // min above max: the max wins
  // The limits were written straight into the record, so no clamping has happened yet. The upper
  // limit has the last word: 7 is below the min of 10, yet the result is 5 and not 10.
  set_value(bar, 7);
  EXPECT_EQ(rw(rec(bar) + CTL_VALUE), 5u);
}

// An invisible window's controls stay off the screen until the window is shown and they are drawn.
TEST_F(ControlDrawing, ControlsOfAnInvisibleWindowAreNotDrawn) {
  // Cleared before the control is created, so that both the drawing done on creation and the
  // explicit ctl_draw are covered.
  wb(window + WIN_VISIBLE, 0);
  uint32_t h = control(10, 10, 30, 80, 0, 0, 0, 1, "OK");
  ctl_draw(h);
  EXPECT_TRUE(screen_blank());
  wb(window + WIN_VISIBLE, 1);
  ctl_draw_all(window);
  EXPECT_FALSE(screen_blank());
}

TEST_F(ControlDrawing, DrawingSetsThePenAndKeepsThePortsTextAndThePort) {
  uint32_t other = make_window(0, 0);
  // The current port is a different one from the control's window: drawing has to switch to the
  // owner's port and put this one back.
  qd_setport(other);
  ww(window + PORT_TX_FONT, 3);
  ww(window + PORT_TX_SIZE, 9);
  // Unlike the text settings, the pen is not restored: drawing leaves the owner's port in copy
  // mode with a pen size of 1, so code that draws there afterwards has to set its own pen again.
  ww(window + PORT_PN_MODE, MODE_PAT_XOR);
  ww(window + PORT_PN_SIZE, 4);
  control(10, 10, 30, 80, 0, 0, 0, 1, "OK");
  EXPECT_EQ(qd_port(), other);
  EXPECT_EQ(rw(window + PORT_TX_FONT), 3u);
  EXPECT_EQ(rw(window + PORT_TX_SIZE), 9u);
  EXPECT_EQ(rw(window + PORT_PN_MODE), static_cast<uint32_t>(MODE_PAT_COPY));
  EXPECT_EQ(rw(window + PORT_PN_SIZE), 1u);
}

// A record the game has moved to the top of memory by overwriting its master pointer: the title runs
// past $FFFFFF and is read on from address 0, as every access to emulated memory wraps there, and the
// control looks as it did in its own block.
TEST_F(ControlDrawing, ARecordRunningPastTheTopOfMemoryIsReadAsItWraps) {
  uint32_t h = control(10, 20, 26, 120, 1, 1, 0, 1, "Sound");
  Rows drawn = screen(10, 20, 26, 120);
  uint8_t record[CTL_RECORD_SIZE];
  // The copy has to be taken before the master pointer changes, because rec(h) follows that
  // pointer.
  ram_read(record, rec(h), CTL_RECORD_SIZE);
  constexpr uint32_t TOP = 0xFFFFE8;  // the title's length byte lands on address $10
  ram_write(TOP, record, CTL_RECORD_SIZE);
  // The handle stays the same; only the address it leads to is new, so ctl_draw must look the
  // record up through the handle.
  wl(h, TOP);
  // Without this the first image would still be there and the comparison would pass even if
  // nothing were drawn.
  ram_fill(SCREEN_BASE, 0, static_cast<uint32_t>(g_scr_rb * g_scr_h));
  ctl_draw(h);
  EXPECT_EQ(screen(10, 20, 26, 120), drawn);
}

}  // namespace
