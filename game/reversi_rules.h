/* The rules of Reversi on an 8 x 8 board, in portable C: the built-in game compiles them for the 68020
   and the tests compile the same files for the host. Squares are numbered 0-63 row by row from the
   top left (square = row * 8 + column). */
#ifndef REVERSI_RULES_H
#define REVERSI_RULES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif


enum { RV_EMPTY = 0, RV_BLACK = 1, RV_WHITE = 2 };
enum { RV_SQUARES = 64, RV_MAX_MOVES = 60 };

typedef struct {
  uint8_t cell[RV_SQUARES];
  uint8_t to_move; /* RV_BLACK or RV_WHITE; RV_EMPTY once neither side can move (game over) */
} RvBoard;

/* A game: the board and the moves that led to it from the start, which is all a saved game holds.
   Passes are not recorded: a side without a legal move passes by the rules alone. */
typedef struct {
  RvBoard board;
  uint8_t moves[RV_MAX_MOVES];
  uint8_t movers[RV_MAX_MOVES];
  int count;
} RvGame;

static inline int rv_opponent(int who) { return RV_BLACK + RV_WHITE - who; }

void rv_start(RvBoard* b);
/* Discs that a disc of `who` at `square` would turn over; 0 when the move is not legal. */
int rv_flips(const RvBoard* b, int who, int square);
/* Writes the legal squares of `who` in ascending order; returns how many there are. */
int rv_legal_moves(const RvBoard* b, int who, uint8_t moves[RV_SQUARES]);
int rv_count(const RvBoard* b, int who);
/* Plays `square` for the side to move: turns the discs over and gives the move to the opponent, or back
   to the same side when the opponent must pass, or to nobody when neither can move. Returns the
   number of discs turned over, 0 (nothing changed) for an illegal move or a finished game. */
int rv_play(RvBoard* b, int square);

void rv_game_start(RvGame* g);
int rv_game_play(RvGame* g, int square);
/* Replays the first n moves of the game; returns 0, or -1 when a recorded move is illegal (a damaged
   saved game), leaving the game at the position before that move and cut there. */
int rv_game_replay(RvGame* g, int n);
/* Takes back the last move of `human` and the computer's replies after it; returns the number of moves
   taken back (0 when the human has not moved). */
int rv_game_undo_pair(RvGame* g, int human);

#ifdef __cplusplus
}
#endif

#endif
