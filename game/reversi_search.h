/* The computer's player: an alpha-beta search over the Reversi rules with a simple evaluation,
   deepened one ply at a time up to a depth limit, stopped early when its time is up. Portable C, like
   the rules. */
#ifndef REVERSI_SEARCH_H
#define REVERSI_SEARCH_H

#include "reversi_rules.h"

#ifdef __cplusplus
extern "C" {
#endif


typedef struct {
  /* Called after each completed ply of the deepening, so a caller can keep its windows live. */
  void (*between_plies)(void* ctx);
  /* Polled every few hundred positions from the second ply on; non-zero stops the search, which then
     answers with the best move of the last completed ply. */
  int (*out_of_time)(void* ctx);
  void* ctx;
} RvSearchHooks;

typedef struct {
  int square;      /* the move chosen; -1 when the side to move has none */
  int score;       /* its value for the side to move, from the last completed ply */
  int depth;       /* plies completed */
  long positions;  /* positions visited */
} RvSearchResult;

/* The static value of a position for `who`: discs on weighted squares and mobility; a finished game
   counts its disc difference only, far beyond any other value. */
int rv_evaluate(const RvBoard* b, int who);

/* Chooses a move for b->to_move, searching at most max_depth plies (at least 1). Hooks may be NULL. */
void rv_search(const RvBoard* b, int max_depth, const RvSearchHooks* hooks, RvSearchResult* out);

#ifdef __cplusplus
}
#endif

#endif
