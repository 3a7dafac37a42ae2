// A 68k program with a menu bar from resources, driven by the input script: a choice from a pulled-down
// menu, a release outside it, two command keys and a release over a disabled item. The results come
// back through DebugStr; the pulled-down Style menu is compared with a golden screen, and the screen
// after every menu has closed must equal the screen before the first one opened.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/core/run_program.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(MenuProgram, MenuSelectAndMenuKeyThroughTheScript) {
  std::string work = VDR_TEST_WORK;
  std::string before = work + "/menu_before.pbm", pulled = work + "/menu_pulled.pbm", after = work + "/menu_after.pbm";
  std::string script =
      "300:dump " + before +
      ";400:down 20 10;600:move 70 10;800:dump " + pulled +
      ";1000:move 70 44;1200:up 70 44"     // Style, item 2 (Bold): chosen after its blink
      ";2000:down 20 10;2200:move 300 200;2400:up 300 200"  // released outside the menu: nothing
      ";3000:cmd q;3400:cmd a"             // Quit in File, Again in the menu built at run time
      ";4000:down 20 10;4200:move 20 60;4400:up 20 60"      // File's item 3 is disabled
      ";6000:quit";
  ProgramRun run = run_program("menu_bar", {game_dir("menu_bar")},
                               {{"VDR_SCRIPT", script}, {"VDR_DUMP", after}, {"VDR_MAXSLICES", "20000"}});
  ASSERT_EQ(run.status, 0) << run.log;
  std::string expect =
      "[DebugStr] select 00810002\n"
      "[DebugStr] select 00000000\n"
      "[DebugStr] key 00800004\n"
      "[DebugStr] key 00C80001\n"
      "[DebugStr] select 00000000\n";
  std::string reported;
  std::istringstream lines(run.log);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("[DebugStr]", 0) == 0) reported += line + "\n";
  EXPECT_EQ(reported, expect) << run.log;
  for (const char* word : {"unimplemented A93", "unimplemented A94", "unimplemented A95", "unimplemented A9BF",
                           "unimplemented A9C0"})
    EXPECT_EQ(run.log.find(word), std::string::npos) << run.log;
  EXPECT_EQ(golden_screen_mismatch(read_file(pulled), std::string(MENU_GOLDEN_DIR) + "/style_menu.pbm"), "");
  ASSERT_FALSE(read_file(before).empty());
  EXPECT_TRUE(read_file(before) == run.dump) << "the screen differs after the menus closed";
}

// A menu whose header says $7FFFFFF0 bytes and whose bytes are non-zero up to the end of the heap, in
// items of 6 bytes (about two million of them, a narrow menu at the title) or of 260 bytes (a menu
// wider than the screen, pushed left to end at its right edge): CountMItems counts the whole ones
// below the heap's end; pulled down, the menu reaches the bottom of the screen; released on the bar
// outside the title, MenuSelect returns 0 and the screen is as it was. (The program fills the heap
// when the click has come; the script leaves it more than a second before moving the mouse.)
TEST(MenuProgram, AMenuThatRunsToTheEndOfTheHeap) {
  struct Case {
    const char* key;
    int edge;  // a column of the menu's frame
  };
  for (const Case& c : {Case{"1", 10}, Case{"f", 511}}) {
    SCOPED_TRACE(c.key);
    std::string work = VDR_TEST_WORK;
    std::string before = work + "/huge_menu_before.pbm", pulled = work + "/huge_menu_pulled.pbm";
    std::string script = std::string("300:key ") + c.key + ";1000:dump " + before +
                         ";1500:down 20 10;3000:move 20 200;3300:dump " + pulled +
                         ";3600:move 300 5;3900:up 300 5;15000:quit";
    std::string after = work + "/huge_menu_after.pbm";
    StartedProgram started = start_program("huge_menu", {game_dir("huge_menu")},
                                           {{"VDR_SCRIPT", script}, {"VDR_DUMP", after}, {"VDR_MAXSLICES", "40000"}});
    ProgramRun run = finish_program(started, 60000);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_NE(run.log.find("[DebugStr] count matches\n"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("[DebugStr] select 0\n"), std::string::npos) << run.log;
    EXPECT_EQ(black_pixels(read_file(pulled), c.edge, 20, c.edge + 1, 342), 342 - 20) << "the menu's frame";
    ASSERT_FALSE(read_file(before).empty());
    EXPECT_TRUE(read_file(before) == run.dump) << "the screen differs after the menu closed";
  }
}

}  // namespace
