// The built-in game's caution, stop and note alerts show the game's own icons: each alert is brought up
// through the input script, the screen is dumped while it is open, and the 32 x 32 square where the
// Dialog Manager plots the icon must hold exactly the icon as drawn in game/alert_icons.txt.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/reversi_rules.h"
#include "game/reversi_search.h"
#include "tests/core/run_program.h"
#include "tests/game/board_clicks.h"
#include "tests/game/stand_in_chooser.h"

namespace {

namespace fs = std::filesystem;

using Icon = std::vector<std::string>;  // 32 rows of '#' and '.'

// The icons by resource ID, read from the art the build turns into 'ICON' resources.
std::map<int, Icon> read_art() {
  std::ifstream f(VDR_ALERT_ICONS);
  std::map<int, Icon> icons;
  Icon* current = nullptr;
  std::string line;
  while (std::getline(f, line)) {
    int id;
    if (sscanf(line.c_str(), "ICON %d", &id) == 1)
      current = &icons[id];
    else if (current && line.size() == 32 && line.find_first_not_of("#.") == std::string::npos)
      current->push_back(line);
  }
  return icons;
}

// The 32 x 32 pixels of a screen dump whose top left corner is (left, top), as '#' and '.' rows.
Icon screen_square(const std::string& dump, int left, int top) {
  Icon rows;
  for (int y = top; y < top + 32; y++) {
    std::string row;
    for (int x = left; x < left + 32; x++) row += black_pixels(dump, x, y, x + 1, y + 1) == 1 ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

std::string joined(const Icon& rows) {
  std::string s;
  for (const std::string& r : rows) s += r + "\n";
  return s;
}

std::string read_file(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// A saved game that leaves the computer (White) to move, where its reply at the weakest level makes
// Black pass or ends the game: opening it brings up the note alert. Black's choices are varied until
// such a game comes up.
std::string game_ending_in_a_note() {
  for (int seed = 0; seed < 64; seed++) {
    RvGame g;
    rv_game_start(&g);
    for (int turn = 0; g.board.to_move != RV_EMPTY; turn++) {
      if (g.board.to_move == RV_BLACK) {
        uint8_t moves[64];
        int n = rv_legal_moves(&g.board, RV_BLACK, moves);
        rv_game_play(&g, moves[(seed * 7 + turn) % n]);
        continue;
      }
      RvSearchResult r;
      rv_search(&g.board, 1, nullptr, &r);
      RvBoard after = g.board;
      rv_play(&after, r.square);
      if (after.to_move != RV_BLACK) {
        std::string doc = "RVS1";
        doc += char(g.count);
        for (int i = 0; i < g.count; i++) doc += char(g.moves[i]);
        return doc;
      }
      rv_game_play(&g, r.square);
    }
  }
  return "";
}

}  // namespace

TEST(AlertIcons, CautionStopAndNoteAlertsShowTheGamesIcons) {
  std::map<int, Icon> art = read_art();
  for (int id : {0, 1, 2}) ASSERT_EQ(art[id].size(), 32u) << "ICON " << id << " in " << VDR_ALERT_ICONS;

  fs::path work = fs::path(VDR_TEST_WORK) / "alert_icons";
  fs::remove_all(work);
  fs::path save = work / "save";
  fs::create_directories(save);
  std::string note_game = game_ending_in_a_note();
  ASSERT_FALSE(note_game.empty());
  std::ofstream(save / "Last Moves", std::ios::binary) << note_game;
  std::ofstream(save / "Not A Game", std::ios::binary) << "plain text";

  std::string first_move = click_first_move();

  // A move, then New Game: the caution alert asks before the game in progress is discarded; Return
  // discards it. Open with a file that is no saved game: the stop alert. Open the game above: the
  // computer's reply ends in the note alert.
  const fs::path caution = work / "caution.pbm", stop = work / "stop.pbm", note = work / "note.pbm";
  std::ostringstream script;
  script << "1500:" << first_move << ";4000:cmd n;5500:dump " << caution.string() << ";5800:key \\r;"
         << "6800:cmd o;8300:dump " << stop.string() << ";8600:key \\r;"
         << "9600:cmd o;12600:dump " << note.string() << ";12900:key \\r;13500:quit";
  std::string path = stand_in_chooser(work / "chooser", {(save / "Not A Game").string(),
                                                          (save / "Last Moves").string()});
  ProgramRun run = run_program("alert_icons_run", {},
                               {{"VDR_SAVE", save.string()}, {"VDR_SCRIPT", script.str()}, {"PATH", path},
                                {"VDR_MAXSLICES", "3000"}});
  EXPECT_EQ(run.status, 0) << run.log;

  // The icon's place in each alert: 10 down and 20 right of the alert's top left corner ('ALRT' 129,
  // 131 and 130 of the game).
  struct Shown { fs::path dump; int icon, left, top; };
  for (const Shown& s : {Shown{caution, 2, 106 + 20, 90 + 10}, Shown{stop, 0, 106 + 20, 100 + 10},
                         Shown{note, 1, 126 + 20, 100 + 10}}) {
    std::string dump = read_file(s.dump);
    ASSERT_FALSE(dump.empty()) << s.dump << "\n" << run.log;
    EXPECT_EQ(joined(screen_square(dump, s.left, s.top)), joined(art[s.icon]))
        << "ICON " << s.icon << " in " << s.dump;
  }
}
