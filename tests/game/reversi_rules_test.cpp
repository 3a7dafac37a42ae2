// The Reversi rules and the computer's search of the built-in game, compiled for the host from the same
// C files as the 68k game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/reversi_rules.h"
#include "game/reversi_search.h"

namespace {

// Eight rows of 'B', 'W' or '.'; to_move as given.
RvBoard board(const std::vector<std::string>& rows, int to_move) {
  RvBoard b;
  // Cell r * 8 + c takes row r, column c, so rows[0][0] is a1 and rows[7][7] is h8. Anything that
  // is neither 'B' nor 'W' becomes an empty square.
  for (int r = 0; r < 8; r++)
    for (int c = 0; c < 8; c++)
      b.cell[r * 8 + c] = rows[r][c] == 'B' ? RV_BLACK : rows[r][c] == 'W' ? RV_WHITE : RV_EMPTY;
  b.to_move = uint8_t(to_move);
  return b;
}

// The cell value indexes ".BW", which needs empty, black and white to be 0, 1 and 2.
std::vector<std::string> rows_of(const RvBoard& b) {
  std::vector<std::string> rows(8, std::string(8, '.'));
  for (int sq = 0; sq < 64; sq++) rows[sq / 8][sq % 8] = ".BW"[b.cell[sq]];
  return rows;
}

// Keeps the order in which rv_legal_moves writes the squares, so a comparison with this list
// checks the order as well as the set.
std::vector<int> legal(const RvBoard& b, int who) {
  uint8_t moves[64];
  int n = rv_legal_moves(&b, who, moves);
  return std::vector<int>(moves, moves + n);
}

// Column letter first, then row digit: "d3" gives 2 * 8 + 3 = 19. Nothing checks the name, so it
// must lie between a1 and h8.
int sq(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

TEST(ReversiRules, TheStartGivesEachSideFourMoves) {
  RvBoard b;
  rv_start(&b);
  EXPECT_EQ(b.to_move, RV_BLACK);
  EXPECT_EQ(legal(b, RV_BLACK), (std::vector<int>{sq("d3"), sq("c4"), sq("f5"), sq("e6")}));
  EXPECT_EQ(legal(b, RV_WHITE), (std::vector<int>{sq("e3"), sq("f4"), sq("c5"), sq("d6")}));
  EXPECT_EQ(rv_count(&b, RV_BLACK), 2);
  EXPECT_EQ(rv_count(&b, RV_WHITE), 2);
}

// In the first case seven directions close over two white discs each and the line to h4 over
// three, 7 * 2 + 3 = 17. The two edge cases place discs on squares 7 and 8, neighbours by number
// but not on the board, so stepping by index without a column check would count a flip.
TEST(ReversiRules, FlipsCountEveryClosedLineAndNothingElse) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    const char* square;
    int flips;
  } cases[] = {
      {"lines closed in all eight directions",
       {"B..B..B.", ".W.W.W..", "..WWW...", "BWW.WWWB", "..WWW...", ".W.W.W..", "B..B..B.", "........"},
       "d4", 17},
      {"an open line flips nothing",
       {"........", "........", "........", "..WWW...", "........", "........", "........", "........"},
       "b4", 0},
      {"a line does not run over the right edge into the next row",
       {".......W", "B.......", "........", "........", "........", "........", "........", "........"},
       "g1", 0},
      {"a line does not run over the left edge into the row above",
       {".......B", "W.......", "........", "........", "........", "........", "........", "........"},
       "b2", 0},
      {"an occupied square is no move",
       {"...B....", "...W....", "...B....", "........", "........", "........", "........", "........"},
       "d3", 0},
  };
  for (const Case& c : cases) {
    RvBoard b = board(c.rows, RV_BLACK);
    EXPECT_EQ(rv_flips(&b, RV_BLACK, sq(c.square)), c.flips) << c.what;
  }
}

TEST(ReversiRules, PlayingTurnsTheDiscsOverAndPassesTheTurn) {
  RvBoard b;
  rv_start(&b);
  EXPECT_EQ(rv_play(&b, sq("d3")), 1);
  EXPECT_EQ(rows_of(b)[2], "...B....");
  // d4 has turned black, enclosed between d3 and d5; it is the one disc rv_play counted.
  EXPECT_EQ(rows_of(b)[3], "...BB...");
  EXPECT_EQ(b.to_move, RV_WHITE);
  RvBoard before = b;
  EXPECT_EQ(rv_play(&b, sq("a1")), 0) << "an illegal move changes nothing";
  EXPECT_EQ(memcmp(&before, &b, sizeof b), 0);
}

TEST(ReversiRules, ASideWithoutAMovePassesAndTheGameEndsWhenNeitherCanMove) {
  RvBoard wiped = board({".WBBB..W", "........", "........", "........", "........", "........",
                         "........", "........"}, RV_WHITE);
  // From f1 the black e1, d1 and c1 are enclosed against b1, hence the three flips below.
  ASSERT_EQ(legal(wiped, RV_WHITE), (std::vector<int>{sq("f1")}));
  EXPECT_EQ(rv_play(&wiped, sq("f1")), 3);
  EXPECT_EQ(rows_of(wiped)[0], ".WWWWW.W");
  EXPECT_EQ(wiped.to_move, RV_EMPTY) << "black has no disc left";

  // White b1 turns c1; black's e2 then encloses nothing, but white can still enclose it from f3.
  RvBoard pass = board({"W.BW....", "....B...", "........", "........", "........", "........",
                        "........", "........"}, RV_WHITE);
  EXPECT_EQ(rv_play(&pass, sq("b1")), 1);
  EXPECT_TRUE(legal(pass, RV_BLACK).empty());
  EXPECT_EQ(legal(pass, RV_WHITE), (std::vector<int>{sq("f3")}));
  // to_move names the side that can really move next, so callers must follow it instead of
  // alternating colours.
  EXPECT_EQ(pass.to_move, RV_WHITE) << "black passes";

  // After white d1 the black corner h8 can neither be enclosed nor enclose anything: the game ends
  // with discs of both colours on the board.
  RvBoard stuck = board({"WBB.....", "........", "........", "........", "........", "........",
                         "........", ".......B"}, RV_WHITE);
  EXPECT_EQ(rv_play(&stuck, sq("d1")), 2);
  EXPECT_EQ(stuck.to_move, RV_EMPTY);
  EXPECT_EQ(rv_count(&stuck, RV_BLACK), 1);
  EXPECT_EQ(rv_count(&stuck, RV_WHITE), 4);
}

TEST(ReversiRules, UndoTakesBackThePlayersLastMoveAndTheRepliesAfterIt) {
  RvGame g;
  rv_game_start(&g);
  for (const char* m : {"d3", "c3", "c4", "e3"}) ASSERT_GT(rv_game_play(&g, sq(m)), 0) << m;
  RvGame two_moves;
  rv_game_start(&two_moves);
  rv_game_play(&two_moves, sq("d3"));
  rv_game_play(&two_moves, sq("c3"));

  // Takes back e3 and then c4, stopping at Black's own move, which leaves d3 and c3 played and
  // Black to move.
  EXPECT_EQ(rv_game_undo_pair(&g, RV_BLACK), 2);
  EXPECT_EQ(g.count, 2);
  EXPECT_EQ(rows_of(g.board), rows_of(two_moves.board));
  EXPECT_EQ(g.board.to_move, RV_BLACK);
  EXPECT_EQ(rv_game_undo_pair(&g, RV_BLACK), 2);
  EXPECT_EQ(g.count, 0);
  EXPECT_EQ(rv_game_undo_pair(&g, RV_BLACK), 0) << "nothing left to take back";
}

TEST(ReversiRules, ReplayStopsAtADamagedMove) {
  RvGame g;
  rv_game_start(&g);
  for (const char* m : {"d3", "c3", "c4"}) rv_game_play(&g, sq(m));
  // Replaces White's recorded reply. After d3 no disc lies next to h8, so the replay breaks off
  // there with one move counted and White still to move.
  g.moves[1] = uint8_t(sq("h8"));
  EXPECT_EQ(rv_game_replay(&g, 3), -1);
  EXPECT_EQ(g.count, 1);
  EXPECT_EQ(g.board.to_move, RV_WHITE);
}

TEST(ReversiSearch, TakesACornerAtOnePly) {
  RvBoard b = board({"........", ".W......", "..W.....", "...B....", "........", "........",
                     "........", "........"}, RV_BLACK);
  ASSERT_GT(rv_flips(&b, RV_BLACK, sq("a1")), 0);
  RvSearchResult r;
  rv_search(&b, 1, nullptr, &r);
  EXPECT_EQ(r.square, sq("a1"));
  EXPECT_EQ(r.depth, 1);
}

// Plain negamax without pruning: what alpha-beta must agree with.
int reference_value(const RvBoard& b, int depth) {
  int who = b.to_move;
  // A leaf is valued for the side to move there, which is why the caller below may have to turn
  // the sign.
  if (depth == 0) return rv_evaluate(&b, who);
  int best = -1000000;
  for (int m : legal(b, who)) {
    RvBoard next = b;
    rv_play(&next, m);
    // The sign turns only when the turn does. After a pass the same side moves again, so its value
    // is kept as it is; at the end of the game nobody is to move, so the position is valued for
    // who at once, whatever depth remains.
    int v = next.to_move == who           ? reference_value(next, depth - 1)
            : next.to_move == RV_EMPTY    ? rv_evaluate(&next, who)
                                          : -reference_value(next, depth - 1);
    best = std::max(best, v);
  }
  return best;
}

TEST(ReversiSearch, AlphaBetaAgreesWithThePlainSearch) {
  // Positions along a game played by the one-ply search, each searched three plies deep both ways.
  RvGame g;
  rv_game_start(&g);
  int checked = 0;
  while (g.board.to_move != RV_EMPTY) {
    if (g.count % 7 == 3) {
      RvSearchResult r;
      rv_search(&g.board, 3, nullptr, &r);
      // Each move fills one square, so no line is longer than the empty squares left. After move
      // 59 there are 60 - 59 = 1, and the reference goes one ply deep instead of three.
      int depth = std::min(3, rv_count(&g.board, RV_EMPTY));
      EXPECT_EQ(r.score, reference_value(g.board, depth)) << "after move " << g.count;
      // The three-ply choice is tried on a copy because the game itself goes on with the one-ply
      // choice.
      RvBoard after = g.board;
      ASSERT_GT(rv_play(&after, r.square), 0);
      checked++;
    }
    RvSearchResult r;
    rv_search(&g.board, 1, nullptr, &r);
    ASSERT_GT(rv_game_play(&g, r.square), 0);
  }
  // Positions are checked after moves 3, 10, 17 and so on, so six checks mean the game got at
  // least as far as move 38.
  EXPECT_GT(checked, 5);
}

// What the search hooks count: calls is the number of time polls, limit how many of them are
// answered with "go on", and plies the number of completed plies reported.
struct Clock {
  int calls;
  int limit;
  int plies;
};

TEST(ReversiSearch, StopsWhenTheTimeIsUpWithTheLastCompletedPly) {
  RvBoard b;
  rv_start(&b);
  Clock clock{0, 0, 0};
  // The hooks capture nothing and reach their counters through the pointer given last. With limit
  // 0 the first poll already makes 1 > 0 and asks the search to stop.
  RvSearchHooks hooks{[](void* c) { static_cast<Clock*>(c)->plies++; },
                      [](void* c) {
                        Clock* k = static_cast<Clock*>(c);
                        return int(++k->calls > k->limit);
                      },
                      &clock};
  RvSearchResult r;
  rv_search(&b, 20, &hooks, &r);
  EXPECT_EQ(r.depth, 1) << "the first ply always completes; the first poll after it stops";
  EXPECT_EQ(clock.plies, 1);
  EXPECT_NE(r.square, -1);

  // Assigned in place, since hooks still points at this object. The limit is now so high that the
  // requested depth of 5 ends the search.
  clock = Clock{0, 1000000, 0};
  rv_search(&b, 5, &hooks, &r);
  EXPECT_EQ(r.depth, 5);
  EXPECT_EQ(clock.plies, 5) << "the window is served after every ply";
}

TEST(ReversiSearch, NoMoveGivesMinusOne) {
  // With no white disc on the board White can enclose nothing, yet board() still sets it to move.
  RvBoard b = board({"BBBBBBBB", "........", "........", "........", "........", "........",
                     "........", "........"}, RV_WHITE);
  RvSearchResult r;
  rv_search(&b, 3, nullptr, &r);
  EXPECT_EQ(r.square, -1);
}

TEST(ReversiSearch, WholeGamesEndWithEveryDiscAccountedFor) {
  for (int depth : {1, 3}) {
    RvGame g;
    rv_game_start(&g);
    while (g.board.to_move != RV_EMPTY) {
      RvSearchResult r;
      rv_search(&g.board, g.board.to_move == RV_BLACK ? depth : 1, nullptr, &r);
      ASSERT_NE(r.square, -1);
      ASSERT_GT(rv_game_play(&g, r.square), 0);
    }
    // A move adds one disc and flips only change colours, so the four starting discs plus the move
    // count give the total.
    EXPECT_EQ(rv_count(&g.board, RV_BLACK) + rv_count(&g.board, RV_WHITE), 4 + g.count);
    EXPECT_TRUE(legal(g.board, RV_BLACK).empty());
    EXPECT_TRUE(legal(g.board, RV_WHITE).empty());
    // Replaying the recorded moves must rebuild the same final board, including whose turn it is.
    RvGame copy = g;
    EXPECT_EQ(rv_game_replay(&copy, g.count), 0);
    EXPECT_EQ(memcmp(&copy.board, &g.board, sizeof g.board), 0);
  }
}

}  // namespace
