// The menu bar drawn into the screen, HiliteMenu and FlashMenuBar, and MenuKey's command-key search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/menus/menu_fixture.h"

namespace {

using MenuBar = MenuTest;


TEST_F(MenuBar, EmptyBarIsWhiteOverABlackLineWithRoundedCorners) {
  for (uint32_t i = 0; i < 64 * 21; i++) wb(SCREEN_BASE + i, 0x55);
  call_trap(menu_trap, 0xA937, {});  // DrawMenuBar
  Rows left = bitmap_rows(port, 0, 0, 21, 8), right = bitmap_rows(port, 0, 504, 21, 512);
  Rows expect_left = {"#####...", "###.....", "#.......", "#.......", "#......."};
  Rows expect_right = {"...#####", ".....###", ".......#", ".......#", ".......#"};
  for (int v = 5; v < 19; v++) expect_left.push_back("........"), expect_right.push_back("........");
  expect_left.push_back("########");
  expect_right.push_back("########");
  expect_left.push_back(".#.#.#.#");  // row 20 is not the bar's
  expect_right.push_back(".#.#.#.#");
  EXPECT_EQ(left, expect_left);
  EXPECT_EQ(right, expect_right);
  EXPECT_EQ(bitmap_rows(port, 19, 0, 20, 512)[0], std::string(512, '#'));
  // The port is left as it was found, with a wide-open clip region.
  EXPECT_EQ(rw(port + PORT_TX_SIZE), 0u);
  EXPECT_EQ(rgn_bbox(rl(port + PORT_CLIP_RGN)), rect_make(-32767, -32767, 32767, 32767));
}

TEST_F(MenuBar, TitlesSitInSlotsOfTheirWidthPlus16) {
  insert(new_menu(1, "File"), 0);
  insert(new_menu(2, "Edit"), 0);
  call_trap(menu_trap, 0xA937, {});
  int file = text_width("File"), edit = text_width("Edit");
  EXPECT_EQ(g_tl[0], 10);
  EXPECT_EQ(g_tr[0], 10 + file + 16);
  EXPECT_EQ(g_tl[1], g_tr[0]);
  EXPECT_EQ(g_tr[1], g_tr[0] + edit + 16);
  // The text starts 8 pixels into its slot: nothing black before it, something on baseline 14's rows.
  Rows slot = bitmap_rows(port, 0, g_tl[0], 19, g_tr[0]);
  for (const std::string& row : slot) EXPECT_EQ(row.substr(0, 8), "........");
  EXPECT_NE(slot[14 - 1].find('#'), std::string::npos);
  EXPECT_EQ(slot[17], std::string(slot[17].size(), '.'));  // below the descenders
}

TEST_F(MenuBar, HiliteInvertsATitleAndADisabledTitleIsDimmed) {
  uint32_t file = new_menu(1, "File"), edit = new_menu(2, "Edit");
  insert(file, 0);
  insert(edit, 0);
  call_trap(menu_trap, 0xA937, {});
  Rows normal = bitmap_rows(port, 0, g_tl[0], 19, g_tr[0]);
  Rows other = bitmap_rows(port, 0, g_tl[1], 19, g_tr[1]);
  call_trap(menu_trap, 0xA938, {W(1)});  // HiliteMenu
  Rows inverted = bitmap_rows(port, 0, g_tl[0], 19, g_tr[0]);
  for (size_t r = 0; r < normal.size(); r++)
    for (size_t c = 0; c < normal[r].size(); c++) {
      EXPECT_NE(normal[r][c], inverted[r][c]);
    }
  EXPECT_EQ(g_hilite_id, 1);
  call_trap(menu_trap, 0xA938, {W(2)});  // the old title back to normal, the new one inverted
  EXPECT_EQ(bitmap_rows(port, 0, g_tl[0], 19, g_tr[0]), normal);
  EXPECT_NE(bitmap_rows(port, 0, g_tl[1], 19, g_tr[1]), other);
  call_trap(menu_trap, 0xA938, {W(0)});
  EXPECT_EQ(bitmap_rows(port, 0, g_tl[1], 19, g_tr[1]), other);
  // Dimmed: the title's pixels are cleared on every other pixel of the gray pattern.
  call_trap(menu_trap, 0xA93A, {L(file), W(0)});  // DisableItem(file, 0)
  call_trap(menu_trap, 0xA937, {});
  Rows dimmed = bitmap_rows(port, 0, g_tl[0], 19, g_tr[0]);
  int black_normal = 0, black_dimmed = 0;
  for (size_t r = 0; r < normal.size(); r++)
    for (size_t c = 0; c < normal[r].size(); c++) {
      black_normal += normal[r][c] == '#';
      black_dimmed += dimmed[r][c] == '#';
      EXPECT_TRUE(dimmed[r][c] == '.' || normal[r][c] == '#');
    }
  EXPECT_GT(black_dimmed, 0);
  EXPECT_LT(black_dimmed, black_normal);
}

TEST_F(MenuBar, FlashMenuBarInvertsTheBarAboveItsLine) {
  call_trap(menu_trap, 0xA937, {});
  call_trap(menu_trap, 0xA94C, {W(5)});
  EXPECT_EQ(bitmap_rows(port, 10, 0, 11, 512)[0], std::string(512, '#'));
  EXPECT_EQ(bitmap_rows(port, 19, 100, 20, 101)[0], "#");
  EXPECT_EQ(bitmap_rows(port, 0, 0, 1, 6)[0], ".....#");
}

TEST_F(MenuBar, MenuKeyFindsTheRightmostEnabledItem) {
  uint32_t file = new_menu(1, "File"), edit = new_menu(2, "Edit"), off = new_menu(3, "Off");
  append(file, "New/N;Open/o;Quit/Q;Keep/K");
  append(edit, "Undo/Z;(Cut/X;Again/O");
  append(off, "Zap/Z");
  for (uint32_t m : {file, edit, off}) insert(m, 0);
  call_trap(menu_trap, 0xA93A, {L(off), W(0)});  // a disabled menu is skipped
  call_trap(menu_trap, 0xA93A, {L(file), W(4)});
  struct Case {
    int ch;
    uint32_t result;
  };
  const Case cases[] = {
      {'n', 0x00010001}, {'N', 0x00010001},  // folded to upper case
      {'O', 0x00020003}, {'o', 0x00020003},  // both menus have O: the rightmost wins
      {'z', 0x00020001},                     // the disabled menu's Z is not seen
      {'X', 0}, {'k', 0},                    // disabled items are passed over
      {'q', 0x00010003}, {'?', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(char(c.ch));
    call_trap(menu_trap, 0xA938, {W(0)});
    EXPECT_EQ(uint32_t(call_trap(menu_trap, 0xA93E, {W(c.ch)}, 4)), c.result);
    EXPECT_EQ(g_hilite_id, int32_t(c.result >> 16));  // the chosen menu's title is inverted
  }
}

}  // namespace
