// 68k programs run a modal dialog and a series of alerts on the real program, driven by the input
// script; what they report through DebugStr and the screens they leave are checked.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/core/run_program.h"

namespace {

std::string work(const std::string& name) { return std::string(VDR_TEST_WORK) + "/" + name; }

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The screen is compared from row 20 on: the menu bar belongs to the Menu Manager.
constexpr int BELOW_MENU_BAR = 20;

// No Control, Dialog or TextEdit word of these programs may go unanswered.
bool has_unimplemented_word(const std::string& log) {
  for (size_t at = log.find("[trap] unimplemented "); at != std::string::npos;
       at = log.find("[trap] unimplemented ", at + 1)) {
    unsigned word = std::stoul(log.substr(at + 21, 4), nullptr, 16);
    if ((word >= 0xA953 && word <= 0xA96D) || (word >= 0xA978 && word <= 0xA991) || word == 0xA9BE ||
        word == 0xA827 || word == 0xA828 || word == 0xA9CC || (word >= 0xA9D8 && word <= 0xA9DA))
      return true;
  }
  return false;
}

// The dialog's content lies at global (100, 60); script points are global h v.
TEST(DialogProgram, EveryItemKindWithAFilterAndAUserItem) {
  std::string dump = work("dialog.pbm");
  std::string script =
      "800:key A;900:key b;1000:key z;1100:key \\b;1200:key c;"  // typed over the selected "Name"
      "1300:key \\t;1400:key 7;"                                 // Tab selects all of "42"
      "1500:click 130 178;1900:click 130 198;"                    // the check box, then the radio button
      "2100:click 140 270;"                                       // the More button
      "2300:click 10 330;"                                        // outside the dialog: a beep
      "2600:key #;"                                               // the filter ends ModalDialog with 99
      "3000:dump " + dump + ";3200:key \\r";                      // Return: the default button
  ProgramRun r = run_program("dialog", {game_dir("dialog_program")},
                             {{"VDR_SCRIPT", script}, {"VDR_MAXSLICES", "2000"}});
  EXPECT_EQ(r.status, 0) << r.log;
  const char* expected =
      "[DebugStr] item 6\n"   // A, b, backspace and c each report the edit field; z was swallowed
      "[DebugStr] item 6\n"
      "[DebugStr] item 6\n"
      "[DebugStr] item 6\n"
      "[DebugStr] item 7\n"   // 7 typed over the second field's text, selected by Tab
      "[DebugStr] item 3\n"
      "[DebugStr] item 4\n"
      "[DebugStr] item 13\n"
      "[DebugStr] item 99\n"
      "[DebugStr] item 1\n"
      "[DebugStr] name Ac\n"
      "[DebugStr] number 7\n";
  std::string reports;
  for (size_t at = r.log.find("[DebugStr] item"); at != std::string::npos; at = r.log.find("[DebugStr] ", at + 1)) {
    size_t end = r.log.find('\n', at);
    reports += r.log.substr(at, end - at + 1);
  }
  EXPECT_EQ(reports, expected) << r.log;
  EXPECT_NE(r.log.find("[DebugStr] dialog 1\n"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("[DebugStr] user item 10\n"), std::string::npos) << r.log;
  EXPECT_FALSE(has_unimplemented_word(r.log)) << r.log;
  EXPECT_EQ(golden_screen_mismatch(slurp(dump), std::string(DLG_GOLDEN_DIR) + "/dialog.pbm", BELOW_MENU_BAR), "");
}

TEST(DialogProgram, AlertsOverTheStageNibbles) {
  std::string dump = work("alert.pbm");
  std::string script = "1000:key \\r;2000:key \\r;3000:dump " + dump + ";3500:key \\r";
  ProgramRun r = run_program("alert", {game_dir("alert_program")}, {{"VDR_SCRIPT", script}, {"VDR_MAXSLICES", "2000"}});
  EXPECT_EQ(r.status, 0) << r.log;
  const char* expected =
      "[DebugStr] alert 200: 1\n"   // nibble 4: shown, item 1 the default
      "[DebugStr] alert 201: -1\n"  // nibble 9: one beep, not shown
      "[DebugStr] alert 202: 2\n"   // nibble $C: item 2 the default
      "[DebugStr] alert 203: -1\n"  // no 'DITL'
      "[DebugStr] alert 999: -1\n"  // no 'ALRT'
      "[DebugStr] stop 204: 1\n";
  std::string reports;
  for (size_t at = r.log.find("[DebugStr] "); at != std::string::npos; at = r.log.find("[DebugStr] ", at + 1)) {
    size_t end = r.log.find('\n', at);
    reports += r.log.substr(at, end - at + 1);
  }
  EXPECT_EQ(reports, expected) << r.log;
  EXPECT_FALSE(has_unimplemented_word(r.log)) << r.log;
  EXPECT_EQ(golden_screen_mismatch(slurp(dump), std::string(DLG_GOLDEN_DIR) + "/alert.pbm", BELOW_MENU_BAR), "");
}

// An edit field whose text handle's header says 2 GB, then one that says 4 GB: a backspace into it
// removes the selected "Hello" from what an edit field holds, its first 32,767 bytes, which the
// handle keeps.
TEST(DialogProgram, AKeyIntoAnEditFieldWhoseHandleSaysGigabytes) {
  for (const char* size : {"2", "4"}) {
    SCOPED_TRACE(size);
    std::string script = std::string("300:key ") + size + ";600:key \\b;5000:quit";
    StartedProgram started =
        start_program("huge_edit_text", {game_dir("huge_edit_text")}, {{"VDR_SCRIPT", script}, {"VDR_MAXSLICES", "20000"}});
    ProgramRun run = finish_program(started, 60000);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_NE(run.log.find("[DebugStr] item 1 size 32762\n"), std::string::npos) << run.log;
  }
}

// A dialog of 32,767 items, as many as an item list's count word can declare: making it, drawing it
// and finding its last item 16 times, a click on its last item and disposing of it take a walk over
// the list each, not one per item (which made the run last over a minute).
TEST(DialogProgram, ADialogOfAsManyItemsAsAListCanDeclare) {
  StartedProgram started = start_program("huge_item_list", {game_dir("huge_item_list")},
                                         {{"VDR_SCRIPT", "1000:click 130 110;20000:quit"}, {"VDR_MAXSLICES", "20000"}});
  ProgramRun run = finish_program(started, 30000);
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("[DebugStr] find 32766\n"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("[DebugStr] click 32767\n"), std::string::npos) << run.log;
}

// A signal while the program waits in ModalDialog ends the wait and the program (within a second; 10 s
// allowed for a sanitized build on a loaded machine), and the game's code after ModalDialog never runs.
TEST(DialogProgram, ASignalEndsModalDialog) {
  StartedProgram p = start_program("dialog-signal", {game_dir("dialog_program")}, {});
  ASSERT_GT(p.pid, 0);
  bool waiting = false;
  for (int waited = 0; waited < 60000 && !waiting; waited += 10) {
    waiting = slurp(p.err_path).find("[DebugStr] dialog 1\n") != std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(waiting) << slurp(p.err_path);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // well into ModalDialog's wait
  auto signalled = std::chrono::steady_clock::now();
  kill(p.pid, SIGTERM);
  ProgramRun r = finish_program(p, 10000);
  printf("ModalDialog: the program ended %.0f ms after the signal\n",
         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - signalled).count());
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_EQ(r.log.find("[DebugStr] item"), std::string::npos) << r.log;
}

}  // namespace
