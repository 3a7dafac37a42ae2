// The built-in game's alerts show what they say in full and name their buttons for what they do: each
// alert is brought up through the input script, the screen is dumped while it is open, and every line
// of its text and every button title must show there as the system font draws it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/core/run_program.h"
#include "tests/game/board_clicks.h"
#include "tests/game/screen_text.h"
#include "tests/game/stand_in_chooser.h"
#include "tests/resources/fork_test_util.h"

namespace fs = std::filesystem;

// After a first move, opening a saved game (Return discards the game in progress) whose first move
// breaks the rules brings up the stop alert, whose sentence takes three lines; the game in progress
// stays. The close box asks whether to quit, answered with Quit or Cancel: Cancel keeps the game, so
// Quit in the menu asks the same way about the game in progress, and Return quits.
TEST(AlertTexts, TheDamagedGameSentenceShowsWholeAndQuittingIsAnsweredWithQuitOrCancel) {
  fs::path work = fs::path(VDR_TEST_WORK) / "alert_texts";
  fs::remove_all(work);
  fs::path save = work / "save";
  fs::create_directories(save);
  std::ofstream(save / "Broken Game", std::ios::binary) << rule_breaking_game();

  // A first move; the Cancel button of the quit alert, item 2 at (68, 110) in the alert at (90, 106).
  std::string first_move = click_first_move();
  const fs::path stop = work / "stop.pbm", close = work / "close.pbm", quit = work / "quit.pbm";
  std::string script = "1500:" + first_move + ";4000:cmd o;5500:key \\r;7000:dump " + stop.string() +
                       ";7300:key \\r;8300:click 26 34;9800:dump " + close.string() +
                       ";10100:click 256 168;11100:cmd q;12600:dump " + quit.string() + ";12900:key \\r;14400:quit";
  std::string path = stand_in_chooser(work / "chooser", {(save / "Broken Game").string()});
  ProgramRun run = run_program("alert_texts_run", {},
                               {{"VDR_SAVE", save.string()}, {"VDR_SCRIPT", script}, {"PATH", path},
                                {"VDR_MAXSLICES", "3000"}});
  EXPECT_EQ(run.status, 0) << run.log;
  // Return in the menu's question quits (the script's own quit, later, only ends a run gone astray);
  // that question shows at all only because Cancel in the close box's kept the game going.
  EXPECT_NE(run.log.find("[DebugStr] quit\n"), std::string::npos) << run.log;

  // The alerts' frames on the screen ('ALRT' 131 and 132 of the game).
  const ScreenArea stop_alert = {100, 106, 200, 406}, quit_alert = {90, 106, 190, 406};
  struct Shown {
    fs::path dump;
    ScreenArea area;
    const char* line;
    bool shown;
  };
  for (const Shown& s : {
           Shown{stop, stop_alert, "That saved game is damaged: it", true},
           Shown{stop, stop_alert, "holds a move the rules do not", true},
           Shown{stop, stop_alert, "allow.", true},
           Shown{stop, stop_alert, "OK", true},
           Shown{close, quit_alert, "Close the board and quit", true},
           Shown{close, quit_alert, "Veldramo?", true},
           Shown{close, quit_alert, "Quit", true},
           Shown{close, quit_alert, "Cancel", true},
           Shown{close, quit_alert, "Discard", false},
           Shown{quit, quit_alert, "Quit and discard the game in", true},
           Shown{quit, quit_alert, "progress?", true},
           Shown{quit, quit_alert, "Quit", true},
           Shown{quit, quit_alert, "Cancel", true},
  }) {
    std::string dump = read_file(s.dump);
    ASSERT_FALSE(dump.empty()) << s.dump << "\n" << run.log;
    EXPECT_EQ(shows_line(dump, s.area, s.line), s.shown) << '"' << s.line << "\" in " << s.dump;
  }
}
