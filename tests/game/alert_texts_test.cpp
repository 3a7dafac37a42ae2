// The built-in game's alerts show what they say in full and name their buttons for what they do: each
// alert is brought up through the input script, the screen is dumped while it is open, and every line
// of its text and every button title must show there as the system font draws it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/core/run_program.h"
#include "tests/game/screen_text.h"
#include "tests/game/stand_in_chooser.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

// A saved game whose first move breaks the rules brings up the stop alert, whose sentence takes three
// lines; the close box brings up the question whether to quit, answered with Quit or Cancel, and
// Return quits.
TEST(AlertTexts, TheDamagedGameSentenceShowsWholeAndTheCloseBoxAsksQuitOrCancel) {
  fs::path work = fs::path(VDR_TEST_WORK) / "alert_texts";
  fs::remove_all(work);
  fs::path save = work / "save";
  fs::create_directories(save);
  std::string broken = "RVS1";
  broken += char(2);
  broken += char(0);   // a1: no disc to turn over at the start
  broken += char(19);
  std::ofstream(save / "Broken Game", std::ios::binary) << broken;

  const fs::path stop = work / "stop.pbm", quit = work / "quit.pbm";
  std::string script = "1500:cmd o;3000:dump " + stop.string() + ";3300:key \\r;4300:click 26 34;5800:dump " +
                       quit.string() + ";6100:key \\r";
  std::string path = stand_in_chooser(work / "chooser", {(save / "Broken Game").string()});
  ProgramRun run = run_program("alert_texts_run", {},
                               {{"VDR_SAVE", save.string()}, {"VDR_SCRIPT", script}, {"PATH", path},
                                {"VDR_MAXSLICES", "3000"}});
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("[DebugStr] quit\n"), std::string::npos) << "Return answers Quit\n" << run.log;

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
           Shown{quit, quit_alert, "Close the board and quit", true},
           Shown{quit, quit_alert, "Veldramo?", true},
           Shown{quit, quit_alert, "Quit", true},
           Shown{quit, quit_alert, "Cancel", true},
           Shown{quit, quit_alert, "Discard", false},
       }) {
    std::string dump = read_file(s.dump);
    ASSERT_FALSE(dump.empty()) << s.dump << "\n" << run.log;
    EXPECT_EQ(shows_line(dump, s.area, s.line), s.shown) << '"' << s.line << "\" in " << s.dump;
  }
}
