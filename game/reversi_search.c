/* Negamax alpha-beta. Moves are tried in the order of the square weights (corners first, the squares
   that give a corner away last), and the best move of the previous ply first, which is what makes the
   deepening pay for itself. Near the end the search reaches the last move and scores the real result. */
#include "reversi_search.h"

enum { WIN_SCALE = 10000, INFINITE_SCORE = 1000000, POLL_INTERVAL = 256 };

static const int8_t WEIGHT[RV_SQUARES] = {
    100, -20, 10, 5, 5, 10, -20, 100,
    -20, -40, -2, -2, -2, -2, -40, -20,
    10,  -2,  1,  1,  1,  1,  -2,  10,
    5,   -2,  1,  0,  0,  1,  -2,  5,
    5,   -2,  1,  0,  0,  1,  -2,  5,
    10,  -2,  1,  1,  1,  1,  -2,  10,
    -20, -40, -2, -2, -2, -2, -40, -20,
    100, -20, 10, 5, 5, 10, -20, 100,
};

typedef struct {
  const RvSearchHooks* hooks;
  long positions;
  int stopped;
  int polling;
} Search;

int rv_evaluate(const RvBoard* b, int who) {
  int opp = rv_opponent(who);
  if (b->to_move == RV_EMPTY) return (rv_count(b, who) - rv_count(b, opp)) * WIN_SCALE;
  int value = 0;
  for (int sq = 0; sq < RV_SQUARES; sq++) {
    if (b->cell[sq] == who) value += WEIGHT[sq];
    else if (b->cell[sq] == opp) value -= WEIGHT[sq];
  }
  uint8_t moves[RV_SQUARES];
  value += 4 * (rv_legal_moves(b, who, moves) - rv_legal_moves(b, opp, moves));
  return value;
}

/* Orders moves by weight, best first; `first` (when among them) goes to the front. Stable, so equal
   weights keep ascending square order and the choice is the same on every machine. */
static void order_moves(uint8_t* moves, int n, int first) {
  for (int i = 1; i < n; i++) {
    uint8_t m = moves[i];
    int j = i;
    while (j > 0 && WEIGHT[moves[j - 1]] < WEIGHT[m]) {
      moves[j] = moves[j - 1];
      j--;
    }
    moves[j] = m;
  }
  for (int i = 0; i < n; i++) {
    if (moves[i] != first) continue;
    for (; i > 0; i--) moves[i] = moves[i - 1];
    moves[0] = (uint8_t)first;
    break;
  }
}

static int time_is_up(Search* s) {
  if (s->stopped) return 1;
  if (s->polling && s->hooks && s->hooks->out_of_time && s->positions % POLL_INTERVAL == 0)
    s->stopped = s->hooks->out_of_time(s->hooks->ctx) != 0;
  return s->stopped;
}

/* The value of b for the side to move. A side that must pass hands the same depth to the opponent. */
static int negamax(Search* s, const RvBoard* b, int depth, int alpha, int beta) {
  s->positions++;
  int who = b->to_move; /* never RV_EMPTY: finished games are scored where they arise */
  if (depth == 0 || time_is_up(s)) return rv_evaluate(b, who);
  uint8_t moves[RV_SQUARES];
  int n = rv_legal_moves(b, who, moves);
  order_moves(moves, n, -1);
  int best = -INFINITE_SCORE;
  for (int i = 0; i < n; i++) {
    RvBoard next = *b;
    rv_play(&next, moves[i]);
    int value;
    if (next.to_move == who)
      value = negamax(s, &next, depth - 1, alpha, beta);
    else if (next.to_move == RV_EMPTY)
      value = rv_evaluate(&next, who);
    else
      value = -negamax(s, &next, depth - 1, -beta, -alpha);
    if (value > best) best = value;
    if (best > alpha) alpha = best;
    if (alpha >= beta || s->stopped) break;
  }
  return best;
}

void rv_search(const RvBoard* b, int max_depth, const RvSearchHooks* hooks, RvSearchResult* out) {
  Search s = {hooks, 0, 0, 0};
  out->square = -1;
  out->score = 0;
  out->depth = 0;
  int who = b->to_move;
  uint8_t moves[RV_SQUARES];
  int n = who == RV_EMPTY ? 0 : rv_legal_moves(b, who, moves);
  if (n == 0) return;
  if (max_depth < 1) max_depth = 1;
  int empties = rv_count(b, RV_EMPTY);
  if (max_depth > empties) max_depth = empties;
  int best_move = -1;
  for (int depth = 1; depth <= max_depth; depth++) {
    s.polling = depth > 1;
    if (s.polling && hooks && hooks->out_of_time && hooks->out_of_time(hooks->ctx)) break;
    order_moves(moves, n, best_move);
    int alpha = -INFINITE_SCORE, chosen = moves[0];
    for (int i = 0; i < n && !s.stopped; i++) {
      RvBoard next = *b;
      rv_play(&next, moves[i]);
      int value;
      if (next.to_move == who)
        value = negamax(&s, &next, depth - 1, alpha, INFINITE_SCORE);
      else if (next.to_move == RV_EMPTY)
        value = rv_evaluate(&next, who);
      else
        value = -negamax(&s, &next, depth - 1, -INFINITE_SCORE, -alpha);
      if (value > alpha && !s.stopped) {
        alpha = value;
        chosen = moves[i];
      }
    }
    if (s.stopped) break;
    best_move = chosen;
    out->square = chosen;
    out->score = alpha;
    out->depth = depth;
    if (hooks && hooks->between_plies) hooks->between_plies(hooks->ctx);
  }
  out->positions = s.positions;
}
