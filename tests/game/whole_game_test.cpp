// The built-in game, Reversi, played headless from start to end through the input script: clicks on
// legal squares against the weakest level, a menu command chosen with the mouse, Undo, the Preferences
// dialog changed and saved, Save As through a stand-in host chooser, and a restart that finds the
// preferences and opens the saved game; a game in a save folder that cannot be written, where the
// player is told that the results and the preferences were not saved; and saved games that the
// player's own move ends. The game reports its state through DebugStr; the expected moves come from
// the same rules and search compiled for the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/reversi_rules.h"
#include "game/reversi_search.h"
#include "core/resource_fork.h"
#include "tests/core/run_program.h"
#include "tests/game/board_clicks.h"
#include "tests/game/screen_text.h"
#include "tests/game/stand_in_chooser.h"

namespace {

namespace fs = std::filesystem;

// The Preferences dialog's content starts at (70, 106).
constexpr int DIALOG_TOP = 70, DIALOG_LEFT = 106;
// The Game menu's title in the bar, and its third item (Preferences...): items are 16 pixels apart
// from row 20.
constexpr int GAME_MENU_H = 148, PREFERENCES_V = 20 + 2 * 16 + 8;

std::string square_name(int sq) { return std::string(1, char('a' + sq % 8)) + char('1' + sq / 8); }

struct Script {
  std::string text;
  int t = 1500;
  void at(int wait, const std::string& command) {
    t += wait;
    text += std::to_string(t) + ":" + command + ";";
  }
};

std::string read_file(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The lines the game wrote through DebugStr, in order.
std::vector<std::string> debug_lines(const std::string& log) {
  std::vector<std::string> lines;
  const std::string tag = "[DebugStr] ";
  for (size_t at = log.find(tag); at != std::string::npos; at = log.find(tag, at + 1)) {
    size_t end = log.find('\n', at);
    lines.push_back(log.substr(at + tag.size(), end - at - tag.size()));
  }
  return lines;
}

int count_of(const std::vector<std::string>& lines, const std::string& line) {
  int n = 0;
  for (const std::string& l : lines) n += l == line;
  return n;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

std::string state(const std::string& event, const RvGame& g) {
  static const char* side[] = {"none", "black", "white"};
  return event + ": moves " + std::to_string(g.count) + ", black " + std::to_string(rv_count(&g.board, RV_BLACK)) +
         ", white " + std::to_string(rv_count(&g.board, RV_WHITE)) + ", to move " + side[g.board.to_move];
}

// The computer's reply at the weakest level, as the game computes it.
void computer_moves(RvGame* g, std::vector<std::string>* expected) {
  while (g->board.to_move == RV_WHITE) {
    RvSearchResult r;
    rv_search(&g->board, 1, nullptr, &r);
    rv_game_play(g, r.square);
    expected->push_back(state("white " + square_name(r.square), *g));
  }
}

// The game's text for the end of a game, and its report of the best results after a first game.
std::string result_text(int black, int white) {
  return black > white   ? "You win " + std::to_string(black) + " to " + std::to_string(white) + "."
         : black < white ? "The computer wins " + std::to_string(white) + " to " + std::to_string(black) + "."
                         : "A draw, " + std::to_string(black) + " to " + std::to_string(white) + ".";
}
struct Best {
  int games = 0, wins = 0, losses = 0, draws = 0, margin = 0;
};
void add_result(Best* b, int black, int white) {
  b->games++;
  b->wins += black > white;
  b->losses += black < white;
  b->draws += black == white;
  b->margin = std::max(b->margin, black - white);
}
std::string best_line(const Best& b) {
  return "best: games " + std::to_string(b.games) + ", wins " + std::to_string(b.wins) + ", losses " +
         std::to_string(b.losses) + ", draws " + std::to_string(b.draws) + ", best margin " +
         std::to_string(b.margin);
}
std::string first_best(int black, int white) {
  Best b;
  add_result(&b, black, white);
  return best_line(b);
}

// Asserts that the wanted lines come in this order among the game's lines (others may lie between).
void expect_in_order(const std::vector<std::string>& lines, const std::vector<std::string>& wanted,
                     const std::string& log) {
  size_t next = 0;
  for (const std::string& want : wanted) {
    while (next < lines.size() && lines[next] != want) next++;
    ASSERT_LT(next, lines.size()) << "missing or out of order: " << want << "\n" << log;
  }
}

TEST(WholeGame, PlayedThroughTheScriptWithMenusDialogsSavesAndARestart) {
  fs::path work = fs::path(VDR_TEST_WORK) / "whole_game";
  fs::remove_all(work);
  fs::path save = work / "save";
  fs::path golden_dump = work / "board.pbm";

  // The player takes the first legal square each turn; after the third move Undo takes back a pair
  // and the same square is played again; after the sixth the About box is opened with the mouse and
  // the board is dumped for the golden screen.
  Script s;
  RvGame g;
  rv_game_start(&g);
  std::vector<std::string> expected = {state("new game", g)};
  int human_moves = 0;
  while (g.board.to_move == RV_BLACK) {
    uint8_t moves[64];
    rv_legal_moves(&g.board, RV_BLACK, moves);
    int sq = moves[0];
    s.at(300, click_square(sq));
    rv_game_play(&g, sq);
    expected.push_back(state("black " + square_name(sq), g));
    computer_moves(&g, &expected);
    human_moves++;
    if (human_moves == 3) {
      s.at(500, "cmd z");
      rv_game_undo_pair(&g, RV_BLACK);
      expected.push_back(state("undo", g));
      s.at(300, click_square(sq));
      rv_game_play(&g, sq);
      expected.push_back(state("black " + square_name(sq), g));
      computer_moves(&g, &expected);
    }
    if (human_moves == 6) {
      s.at(1500, "down 14 8");
      s.at(200, "move 40 28");
      s.at(300, "up 40 28");
      s.at(1200, "key \\r");
      s.at(1500, "dump " + golden_dump.string());
    }
  }
  int black = rv_count(&g.board, RV_BLACK), white = rv_count(&g.board, RV_WHITE);
  std::string result = result_text(black, white);
  // The result alert; then the Moves window, brought to the front by a first click, and its scroll
  // bar: the up arrow moves the list by one move, the page area above the thumb by a window less one
  // line (17 lines fit).
  s.at(1500, "key \\r");
  s.at(800, "click 400 200");
  s.at(500, "click 493 50");
  s.at(500, "click 493 150");
  int top = std::max(0, g.count - 17);
  int after_arrow = std::max(0, top - 1), after_page = std::max(0, after_arrow - 16);
  // Then the thumb, found where its value puts it (16-pixel arrows and thumb on a 284-pixel bar from
  // row 43), dragged past the top: the list starts at the first move.
  int thumb_v = 43 + 16 + (top > 0 ? after_page * (284 - 48) / top : 0) + 8;
  s.at(500, "down 493 " + std::to_string(thumb_v));
  s.at(200, "move 493 100");
  s.at(200, "move 493 30");
  s.at(200, "up 493 30");
  // The Preferences dialog: the second level, sound off, the name Ada, OK.
  s.at(800, "down " + std::to_string(GAME_MENU_H) + " 8");
  s.at(200, "move " + std::to_string(GAME_MENU_H + 10) + " " + std::to_string(PREFERENCES_V));
  s.at(300, "up " + std::to_string(GAME_MENU_H + 10) + " " + std::to_string(PREFERENCES_V));
  s.at(1200, "click " + std::to_string(DIALOG_LEFT + 40) + " " + std::to_string(DIALOG_TOP + 58));
  s.at(300, "click " + std::to_string(DIALOG_LEFT + 20) + " " + std::to_string(DIALOG_TOP + 104));
  s.at(300, "key A");
  s.at(100, "key d");
  s.at(100, "key a");
  s.at(300, "click " + std::to_string(DIALOG_LEFT + 240) + " " + std::to_string(DIALOG_TOP + 170));
  s.at(1200, "cmd s");
  s.at(1500, "cmd q");

  std::string path = stand_in_chooser(work / "chooser", {(work / "elsewhere" / "Final Game").string()});
  ProgramRun first = run_program("whole_game_1", {game_dir("reversi")},
                                 {{"VDR_SAVE", save.string()}, {"VDR_SCRIPT", s.text}, {"PATH", path},
                                  {"VDR_MAXSLICES", "3000"}});
  EXPECT_EQ(first.status, 0) << first.log;
  EXPECT_EQ(first.log.find("[trap] unimplemented"), std::string::npos) << first.log;
  std::vector<std::string> lines = debug_lines(first.log);
  ASSERT_FALSE(lines.empty()) << first.log;
  EXPECT_EQ(lines[0], "prefs: level 1, sound 1, legal 1, name Player");

  // Every move, the take-back and the end come in the order the rules and the search predict.
  expect_in_order(lines, expected, first.log);
  EXPECT_TRUE(contains(lines, "sound 128")) << "a disc placed with sound on";
  EXPECT_TRUE(contains(lines, "game over: " + result)) << first.log;
  EXPECT_TRUE(contains(lines, first_best(black, white))) << first.log;
  EXPECT_TRUE(contains(lines, "history from move " + std::to_string(after_arrow + 1))) << first.log;
  EXPECT_TRUE(contains(lines, "history from move " + std::to_string(after_page + 1))) << first.log;
  EXPECT_EQ(count_of(lines, "history from move 1"), 1) << first.log;
  EXPECT_TRUE(contains(lines, "prefs saved: level 2, sound 0, legal 1, name Ada")) << first.log;
  EXPECT_TRUE(contains(lines, state("saved Final Game", g))) << first.log;
  EXPECT_TRUE(contains(lines, "quit")) << first.log;

  // The saved game: a document of the game's own format in the save folder, with its Finder type.
  std::string doc = read_file(save / "Final Game");
  ASSERT_EQ(doc.size(), size_t(5 + g.count));
  EXPECT_EQ(doc.substr(0, 4), "RVS1");
  EXPECT_EQ(uint8_t(doc[4]), g.count);
  EXPECT_EQ(read_file(save / ".finf" / "Final Game").substr(0, 8), "RVSGVdro");
  EXPECT_NE(read_file(work / "chooser" / "arguments.txt").find("--save"), std::string::npos);

  // A restart, of the game built into the program this time, finds the preferences. Opening a game
  // whose moves break the rules, then a file that is no saved game, each ends in an alert; then the
  // saved game opens. The close box asks whether to quit, and Return says yes.
  std::ofstream(save / "Broken Game", std::ios::binary) << rule_breaking_game();
  Script again;
  again.at(0, "cmd o");
  again.at(1000, "key \\r");
  again.at(500, "cmd o");
  again.at(1000, "key \\r");
  again.at(500, "cmd o");
  again.at(1000, "click 26 34");
  again.at(1000, "key \\r");
  path = stand_in_chooser(work / "chooser2", {(save / "Broken Game").string(), (save / "VDR Settings.rsrc").string(),
                                              (save / "Final Game").string()});
  ProgramRun second = run_program("whole_game_2", {},
                                  {{"VDR_SAVE", save.string()}, {"VDR_SCRIPT", again.text}, {"PATH", path},
                                   {"VDR_MAXSLICES", "3000"}});
  EXPECT_EQ(second.status, 0) << second.log;
  EXPECT_EQ(second.log.find("[trap] unimplemented"), std::string::npos) << second.log;
  lines = debug_lines(second.log);
  ASSERT_FALSE(lines.empty()) << second.log;
  EXPECT_EQ(lines[0], "prefs: level 2, sound 0, legal 1, name Ada");
  EXPECT_TRUE(contains(lines, "That saved game is damaged: it holds a move the rules do not allow.")) << second.log;
  EXPECT_TRUE(contains(lines, "That file is not a saved Reversi game.")) << second.log;
  EXPECT_TRUE(contains(lines, state("opened Final Game", g))) << second.log;
  EXPECT_EQ(lines.back(), "quit") << second.log;
  EXPECT_FALSE(contains(lines, "sound 128")) << "sound stays off after the restart";

  // The board in play, as it looked after the sixth move.
  std::string dump = read_file(golden_dump);
  std::string mismatch = golden_screen_mismatch(dump, std::string(VDR_GOLDEN_DIR) + "/board_in_play.pbm");
  EXPECT_EQ(mismatch, "");
}

// A save folder that cannot be written (its path runs through a plain file, under which no user, root
// included, can make anything): at the end of a game the result is shown and then the caution alert
// says the results were not saved; OK in the Preferences dialog keeps the choices for this session and
// the caution alert says they were not saved either.
TEST(WholeGame, ResultsAndPreferencesThatCannotBeSavedAreReportedWithTheCautionAlert) {
  fs::path work = fs::path(VDR_TEST_WORK) / "not_saved-folder";
  fs::remove_all(work);
  fs::create_directories(work);
  std::ofstream(work / "a file") << "not a folder";
  Script s;
  RvGame g;
  rv_game_start(&g);
  std::vector<std::string> moves;
  while (g.board.to_move == RV_BLACK) {
    uint8_t legal[64];
    rv_legal_moves(&g.board, RV_BLACK, legal);
    s.at(300, click_square(legal[0]));
    rv_game_play(&g, legal[0]);
    computer_moves(&g, &moves);
  }
  ASSERT_EQ(g.board.to_move, RV_EMPTY) << "the player never has to pass in this game";
  int black = rv_count(&g.board, RV_BLACK), white = rv_count(&g.board, RV_WHITE);
  s.at(1500, "key \\r");  // the result
  s.at(800, "key \\r");   // results not saved
  s.at(800, "down " + std::to_string(GAME_MENU_H) + " 8");
  s.at(200, "move " + std::to_string(GAME_MENU_H + 10) + " " + std::to_string(PREFERENCES_V));
  s.at(300, "up " + std::to_string(GAME_MENU_H + 10) + " " + std::to_string(PREFERENCES_V));
  s.at(1200, "click " + std::to_string(DIALOG_LEFT + 40) + " " + std::to_string(DIALOG_TOP + 58));
  s.at(300, "click " + std::to_string(DIALOG_LEFT + 240) + " " + std::to_string(DIALOG_TOP + 170));
  s.at(1200, "key \\r");  // preferences not saved
  s.at(500, "cmd q");
  ProgramRun r = run_program("not_saved", {},
                             {{"VDR_SAVE", (work / "a file" / "save").string()}, {"VDR_SCRIPT", s.text},
                              {"VDR_TRACE", "1"}, {"VDR_MAXSLICES", "3000"}});
  EXPECT_EQ(r.status, 0) << r.log;
  std::vector<std::string> got;
  for (const std::string& l : debug_lines(r.log))
    for (const char* prefix : {"game over", "best", "Your ", "prefs ", "quit"})
      if (l.rfind(prefix, 0) == 0) got.push_back(l);
  const std::vector<std::string> want = {
      "game over: " + result_text(black, white), first_best(black, white), "Your results could not be saved.",
      "prefs not saved: level 2, sound 1, legal 1, name Player",
      "Your preferences could not be saved.",
      "quit"};
  EXPECT_EQ(got, want) << r.log;
  // The alert traps in order: the note with the result ($A987), then the caution alert ($A988) twice.
  std::vector<std::string> alerts;
  for (size_t at = r.log.find("[T A98"); at != std::string::npos; at = r.log.find("[T A98", at + 1))
    if (strchr("5678", r.log[at + 6])) alerts.push_back(r.log.substr(at + 3, 4));
  EXPECT_EQ(alerts, (std::vector<std::string>{"A987", "A988", "A988"})) << r.log;
}

// A game saved one move of the player before its end: the document, the square that ends the game,
// and the game before and after that move.
struct LastMove {
  std::string doc;
  int square = -1;
  RvGame before, after;
};

std::string document_of(const RvGame& g) {
  std::string doc = "RVS1";
  doc += char(g.count);
  for (int i = 0; i < g.count; i++) doc += char(g.moves[i]);
  return doc;
}

// Among games of random legal moves of both sides, the first position where a move of Black ends the
// game in the way asked: filling the board, or leaving empty squares that neither side can take. A
// board filled by Black is taken only when Black wins, so the result fits one line of the alert.
LastMove last_move_of_the_player(bool fills_board) {
  uint32_t seed = 12345;
  for (int game = 0; game < 100000; game++) {
    RvGame g;
    rv_game_start(&g);
    while (g.board.to_move != RV_EMPTY) {
      uint8_t moves[64];
      int n = rv_legal_moves(&g.board, g.board.to_move, moves);
      if (g.board.to_move == RV_BLACK) {
        for (int i = 0; i < n; i++) {
          RvGame after = g;
          rv_game_play(&after, moves[i]);
          int black = rv_count(&after.board, RV_BLACK), white = rv_count(&after.board, RV_WHITE);
          if (after.board.to_move == RV_EMPTY && (black + white == 64) == fills_board &&
              (!fills_board || black > white))
            return LastMove{document_of(g), moves[i], g, after};
        }
      }
      seed = seed * 1103515245u + 12345u;
      rv_game_play(&g, moves[(seed >> 16) % uint32_t(n)]);
    }
  }
  return LastMove{};
}

// The 'Best' 128 record of the settings file: five big-endian words; empty when there is none.
std::vector<int> best_in_settings(const fs::path& settings) {
  std::vector<uint8_t> buf;
  ForkContents c;
  if (fork_read_file(settings.c_str(), &buf) != 0 || !fork_parse(buf.data(), uint32_t(buf.size()), &c)) return {};
  for (const ForkItem& item : c.items) {
    if (item.type != 0x42657374u || item.id != 128 || item.length != 10) continue;
    std::vector<int> words;
    for (int i = 0; i < 10; i += 2) words.push_back(int16_t(item.data[i] << 8 | item.data[i + 1]));
    return words;
  }
  return {};
}

// Two saved games near their end, opened through Standard File, each ended by the player's own move:
// one fills the board, the other leaves neither side a move. Each end is announced in the result
// alert with the end sound and counted in the best results, which the settings file keeps.
TEST(WholeGame, APlayersMoveThatEndsTheGameIsAnnouncedAndRecorded) {
  fs::path work = fs::path(VDR_TEST_WORK) / "players_last_move";
  fs::remove_all(work);
  fs::path save = work / "save";
  fs::create_directories(save);
  LastMove filled = last_move_of_the_player(true), blocked = last_move_of_the_player(false);
  ASSERT_GE(filled.square, 0);
  ASSERT_GE(blocked.square, 0);
  std::ofstream(save / "Board Filled", std::ios::binary) << filled.doc;
  std::ofstream(save / "No Moves Left", std::ios::binary) << blocked.doc;

  const fs::path result_dump = work / "result.pbm";
  Script s;
  s.at(0, "cmd o");
  s.at(1500, click_square(filled.square));
  s.at(2500, "dump " + result_dump.string());
  s.at(300, "key \\r");
  s.at(1000, "cmd o");  // a finished game is given up without a question
  s.at(1500, click_square(blocked.square));
  s.at(2500, "key \\r");
  s.at(1000, "cmd q");
  s.at(1500, "quit");  // ends a run gone astray; the game has quit by then
  std::string path = stand_in_chooser(work / "chooser", {(save / "Board Filled").string(),
                                                          (save / "No Moves Left").string()});
  ProgramRun run = run_program("players_last_move_run", {},
                               {{"VDR_SAVE", save.string()}, {"VDR_SCRIPT", s.text}, {"PATH", path},
                                {"VDR_MAXSLICES", "3000"}});
  EXPECT_EQ(run.status, 0) << run.log;

  std::vector<std::string> wanted;
  Best best;
  for (const auto& [name, game] : {std::pair<std::string, const LastMove*>{"Board Filled", &filled},
                                   {"No Moves Left", &blocked}}) {
    int black = rv_count(&game->after.board, RV_BLACK), white = rv_count(&game->after.board, RV_WHITE);
    add_result(&best, black, white);
    wanted.push_back(state("opened " + name, game->before));
    wanted.push_back(state("black " + square_name(game->square), game->after));
    wanted.push_back("game over: " + result_text(black, white));
    wanted.push_back(black >= white ? "sound 130" : "sound 131");
    wanted.push_back(best_line(best));
  }
  wanted.push_back("quit");
  expect_in_order(debug_lines(run.log), wanted, run.log);

  // The result alert ('ALRT' 130 of the game) on the screen, with the filled board's result.
  int black = rv_count(&filled.after.board, RV_BLACK), white = rv_count(&filled.after.board, RV_WHITE);
  EXPECT_TRUE(shows_line(read_file(result_dump), {100, 126, 180, 386}, result_text(black, white)))
      << result_text(black, white) << " in " << result_dump;
  EXPECT_EQ(best_in_settings(save / "VDR Settings.rsrc"),
            (std::vector<int>{best.games, best.wins, best.losses, best.draws, best.margin}));
}

}  // namespace
