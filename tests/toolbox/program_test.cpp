// A 68k program opens three windows and runs an event loop while the input script clicks, drags, closes
// and types; the events it reports through DebugStr (activation order, FindWindow parts, positions after
// dragging, update regions) and the composed screen it shows are checked.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/core/run_program.h"

namespace {

std::vector<std::string> debug_lines(const std::string& log) {
  std::vector<std::string> out;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("[DebugStr] ", 0) == 0) out.push_back(line.substr(11));
  return out;
}

// Windows: 1 "Back" content (60, 40, 200, 260), 2 "Middle" (100, 120, 240, 380) without grow box,
// 3 "Front" (150, 220, 310, 480), each created in front of the others; rectangles are top left bottom right.
TEST(WindowsProgram, EventsPartsPositionsAndUpdatesFollowTheInput) {
  std::string dump = std::string(VDR_TEST_WORK) + "/windows.pbm";
  const std::string script =
      "250:dump " + dump +
      ";300:click 53 50"                                // Back's close-box area while Back is inactive
      ";500:down 100 50;600:move 140 90;700:up 140 90"  // drag Back by (40, 40)
      ";900:click 400 280"                              // Front's content: select it
      ";1100:down 233 140;1200:up 233 140"              // Front's close box: close it
      ";1400:down 93 90;1450:move 150 150;1500:up 150 150"  // Back's close box, released elsewhere
      ";1700:key a;1800:key q";
  ProgramRun run = run_program("windows", {game_dir("toolbox_windows")}, {{"VDR_MAXSLICES", "3000"}, {"VDR_SCRIPT", script}});
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_EQ(run.log.find("[trap] unimplemented"), std::string::npos) << run.log;
  const std::vector<std::string> expected = {
      // Each new window in front deactivates the one before; updates come front to back.
      "act 1 1", "act 1 0", "act 2 1", "act 2 0", "act 3 1",
      "upd 3 150 220 310 480", "upd 2 100 120 240 380", "upd 1 60 40 200 260",
      // No close box on an inactive window: its title bar is all drag area. A click without movement
      // does not move it, but selects it; what Middle and Front covered of it is to be repainted.
      "down 4 1", "moved 1 40 60", "act 3 0", "act 1 1", "upd 1 81 119 200 260",
      // Dragged by (40, 40): all of its content is repainted.
      "down 4 1", "moved 1 80 100", "upd 1 100 80 240 300",
      // Selecting Front uncovers what Back's frame covered of it.
      "down 3 3", "act 1 0", "act 3 1", "upd 3 150 220 242 302",
      // Closing Front activates Back and uncovers parts of Back and Middle.
      "down 6 3", "close 3 1", "act 1 1", "upd 1 131 219 240 300", "upd 2 131 302 240 380",
      // A close box released elsewhere closes nothing.
      "down 6 1", "close 1 0",
      "key 97", "key 113",
  };
  EXPECT_EQ(debug_lines(run.log), expected) << run.log;
  // The screen the script dumped once the three windows were composed and repainted.
  std::ifstream f(dump, std::ios::binary);
  std::string composed((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(golden_screen_mismatch(composed, std::string(TOOLBOX_GOLDEN_DIR) + "/windows.pbm"), "");
}

// A window definition procedure sees wNew, then wCalcRgns, with varCode 5 on every call; its frame is
// drawn through wDraw (a composition it asks for meanwhile draws nothing), FindWindow asks it with wHit,
// and disposal sends wDispose.
TEST(WindowsProgram, AWindowDefinitionProcedureMakesTheFrame) {
  std::string dump = std::string(VDR_TEST_WORK) + "/wdef.pbm";
  ProgramRun run = run_program("wdef", {game_dir("toolbox_wdef")}, {{"VDR_MAXSLICES", "300"}, {"VDR_DUMP", dump}});
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_EQ(run.log.find("[trap] unimplemented"), std::string::npos) << run.log;
  const std::vector<std::string> expected = {
      "calls 3 5 2 5 2 5 0 5",  // wNew, wCalcRgns at creation, then the composition's wCalcRgns and wDraw
      "struc 97 97 205 305",
      "find 4", "find 3",
      "calls 1 5 1 5",
      "calls 4 5",  // disposal; the composition after it has no window to ask
  };
  EXPECT_EQ(debug_lines(run.log), expected) << run.log;
}

}  // namespace
