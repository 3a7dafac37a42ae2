/* Reversi rules on a plain 64-cell board. Every direction is walked with its row and column steps,
   so a line never wraps from one edge of the board to the other. */
#include "reversi_rules.h"

/* Entry d of both tables together makes one step, so their order must match: d = 2 is up and to
   the right. */
static const int8_t DIR_ROW[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
static const int8_t DIR_COL[8] = {-1, 0, 1, -1, 1, -1, 0, 1};

void rv_start(RvBoard* b) {
  for (int i = 0; i < RV_SQUARES; i++) b->cell[i] = RV_EMPTY;
  b->cell[3 * 8 + 3] = RV_WHITE;
  b->cell[4 * 8 + 4] = RV_WHITE;
  b->cell[3 * 8 + 4] = RV_BLACK;
  b->cell[4 * 8 + 3] = RV_BLACK;
  b->to_move = RV_BLACK;
}

/* Discs of the opponent enclosed in one direction from square, 0 when the line is not closed by a disc
   of `who`. */
static int run_length(const RvBoard* b, int who, int square, int d) {
  int opp = rv_opponent(who);
  /* The walk starts on the neighbour, so the content of the square itself plays no part. */
  int row = square / 8 + DIR_ROW[d], col = square % 8 + DIR_COL[d];
  int n = 0;
  while (row >= 0 && row < 8 && col >= 0 && col < 8 && b->cell[row * 8 + col] == opp) {
    row += DIR_ROW[d];
    col += DIR_COL[d];
    n++;
  }
  /* The range tests come before the cell is read, since the walk may have ended off the board.
     With White on 1 and 2 and Black on 3, Black at 0 gets 2; were 3 empty, the result would be 0. */
  if (n == 0 || row < 0 || row >= 8 || col < 0 || col >= 8 || b->cell[row * 8 + col] != who) return 0;
  return n;
}

int rv_flips(const RvBoard* b, int who, int square) {
  if (square < 0 || square >= RV_SQUARES || b->cell[square] != RV_EMPTY) return 0;
  /* After the game ends to_move is RV_EMPTY, and this test is what makes rv_play refuse further
     moves. */
  if (who != RV_BLACK && who != RV_WHITE) return 0;
  int total = 0;
  for (int d = 0; d < 8; d++) total += run_length(b, who, square, d);
  return total;
}

int rv_legal_moves(const RvBoard* b, int who, uint8_t moves[RV_SQUARES]) {
  int n = 0;
  for (int sq = 0; sq < RV_SQUARES; sq++)
    if (rv_flips(b, who, sq) > 0) moves[n++] = (uint8_t)sq;
  return n;
}

int rv_count(const RvBoard* b, int who) {
  int n = 0;
  for (int sq = 0; sq < RV_SQUARES; sq++) n += b->cell[sq] == who;
  return n;
}

static int has_move(const RvBoard* b, int who) {
  for (int sq = 0; sq < RV_SQUARES; sq++)
    if (rv_flips(b, who, sq) > 0) return 1;
  return 0;
}

int rv_play(RvBoard* b, int square) {
  int who = b->to_move;
  if (rv_flips(b, who, square) == 0) return 0;
  int total = 0;
  /* Discs can be turned while later directions are still uncounted, because the eight lines from a
     square meet only in that square. */
  for (int d = 0; d < 8; d++) {
    int n = run_length(b, who, square, d);
    /* Up and to the right is -1 * 8 + 1 = -7, so from 26 the first disc turned is 19. The n from
       run_length keeps every index on the board. */
    for (int k = 1; k <= n; k++) b->cell[square + k * (DIR_ROW[d] * 8 + DIR_COL[d])] = (uint8_t)who;
    total += n;
  }
  b->cell[square] = (uint8_t)who;
  int opp = rv_opponent(who);
  /* When only the mover can still play, neither branch runs and to_move stays as it was, which is
     how a pass happens. */
  if (has_move(b, opp))
    b->to_move = (uint8_t)opp;
  else if (!has_move(b, who))
    b->to_move = RV_EMPTY;
  return total;
}

void rv_game_start(RvGame* g) {
  rv_start(&g->board);
  g->count = 0;
}

int rv_game_play(RvGame* g, int square) {
  if (g->count >= RV_MAX_MOVES) return 0;
  /* Read before rv_play, which moves to_move on. */
  int who = g->board.to_move;
  int flips = rv_play(&g->board, square);
  if (flips > 0) {
    g->moves[g->count] = (uint8_t)square;
    g->movers[g->count] = (uint8_t)who;
    g->count++;
  }
  return flips;
}

int rv_game_replay(RvGame* g, int n) {
  if (n < 0) n = 0;
  if (n > g->count) n = g->count;
  rv_start(&g->board);
  for (int i = 0; i < n; i++) {
    /* The movers are worked out afresh from the rules, passes included, so only the squares in
       moves need to be filled in beforehand. */
    g->movers[i] = g->board.to_move;
    if (rv_play(&g->board, g->moves[i]) == 0) {
      g->count = i;
      return -1;
    }
  }
  g->count = n;
  return 0;
}

/* Turned discs are not recorded, so the position is rebuilt by replaying. With movers Black,
   White, Black, White, White and a black human, last is 2: two moves are replayed, 3 is returned,
   and Black is to move again. */
int rv_game_undo_pair(RvGame* g, int human) {
  int last = g->count - 1;
  while (last >= 0 && g->movers[last] != human) last--;
  if (last < 0) return 0;
  int taken = g->count - last;
  rv_game_replay(g, last);
  return taken;
}
