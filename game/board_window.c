/* The board window: the 8 x 8 grid, the discs as ovals, the legal moves of the player when the
   preferences ask for them, the last move outlined, and a status line with the score. */
#include "reversi_game.h"

/* In window coordinates the grid lines run from 4 to 4 + 8 * 32 = 260 both ways, and the status
   strip starts at 264, below the last line. */
enum { ORIGIN = 4, SQUARE = 32, BOARD_END = ORIGIN + 8 * SQUARE, STATUS_TOP = BOARD_END + 4 };

WindowPtr g_board_window;

/* Gives the inside of a square without its grid lines. Square 10 (row 1, column 2) has its corner
   at 68, 36, so the rectangle is 69, 37 to 100, 68; QuickDraw leaves out the right and bottom
   edges, which makes 31 x 31 pixels. */
static void square_rect(int square, Rect* r) {
  short left = (short)(ORIGIN + (square % 8) * SQUARE), top = (short)(ORIGIN + (square / 8) * SQUARE);
  SetRect(r, left + 1, top + 1, left + SQUARE, top + SQUARE);
}

void board_open(void) {
  g_board_window = GetNewWindow(WIND_BOARD, NULL, (WindowPtr)-1);
  SetPort(g_board_window);
  TextFont(0);
  TextSize(12);
}

static void draw_disc(int square, int who) {
  Rect r;
  square_rect(square, &r);
  InsetRect(&r, 3, 3);
  if (who == RV_BLACK) {
    PaintOval(&r);
  } else {
    EraseOval(&r);
    FrameOval(&r);
  }
}

/* Draws into the current port, so the caller must have set it to the board window. The strip is
   erased first because a shorter text would leave the end of the old one showing. */
static void draw_status(void) {
  Rect r;
  SetRect(&r, 0, STATUS_TOP, g_board_window->portRect.right, g_board_window->portRect.bottom);
  EraseRect(&r);
  Str255 text;
  pstr_set(text, "You ");
  pstr_add_number(text, rv_count(&g_game.board, HUMAN));
  pstr_add(text, "   Computer ");
  pstr_add_number(text, rv_count(&g_game.board, COMPUTER));
  pstr_add(text, "   ");
  if (g_game.board.to_move == HUMAN)
    pstr_add(text, "Your move");
  else if (g_game.board.to_move == COMPUTER)
    pstr_add(text, "Thinking...");
  else
    pstr_add(text, "Game over");
  MoveTo(ORIGIN + 2, STATUS_TOP + 13);
  DrawString(text);
}

void board_draw(void) {
  GrafPtr saved;
  GetPort(&saved);
  SetPort(g_board_window);
  Rect r = g_board_window->portRect;
  /* The erase stops above the status strip, which draw_status clears for itself. */
  r.bottom = STATUS_TOP;
  EraseRect(&r);
  PenNormal();
  for (int i = 0; i <= 8; i++) {
    MoveTo((short)(ORIGIN + i * SQUARE), ORIGIN);
    LineTo((short)(ORIGIN + i * SQUARE), BOARD_END);
    MoveTo(ORIGIN, (short)(ORIGIN + i * SQUARE));
    LineTo(BOARD_END, (short)(ORIGIN + i * SQUARE));
  }
  for (int sq = 0; sq < RV_SQUARES; sq++)
    if (g_game.board.cell[sq] != RV_EMPTY) draw_disc(sq, g_game.board.cell[sq]);
  if (g_prefs.show_legal && g_game.board.to_move == HUMAN) {
    uint8_t moves[RV_SQUARES];
    int n = rv_legal_moves(&g_game.board, HUMAN, moves);
    for (int i = 0; i < n; i++) {
      square_rect(moves[i], &r);
      /* 31 - 2 * 13 leaves a mark of 5 x 5 pixels in the middle of the square. */
      InsetRect(&r, 13, 13);
      PaintRect(&r);
    }
  }
  /* Without a move the index would be -1. After a take-back the outline falls on the move that is
     now last. */
  if (g_game.count > 0) {
    square_rect(g_game.moves[g_game.count - 1], &r);
    InsetRect(&r, 1, 1);
    PenSize(2, 2);
    FrameRect(&r);
    PenNormal();
  }
  draw_status();
  SetPort(saved);
}

void board_flash_square(int square) {
  GrafPtr saved;
  GetPort(&saved);
  SetPort(g_board_window);
  Rect r;
  square_rect(square, &r);
  /* The number of inversions must stay even: each pair restores the pixels, so the square needs no
     redraw. */
  for (int i = 0; i < 6; i++) {
    InvertRect(&r);
    Delay(8);
  }
  SetPort(saved);
}

void board_click(Point where) {
  SetPort(g_board_window);
  GlobalToLocal(&where);
  /* This must precede the division, which truncates toward zero: h = 2 would give -2 / 32 = 0 and
     pass for column 0, while h = 260 would give column 8. */
  if (where.h < ORIGIN || where.v < ORIGIN || where.h >= BOARD_END || where.v >= BOARD_END) return;
  if (g_game.board.to_move != HUMAN) return;
  /* A click at h 70, v 40 gives 36 / 32 = 1 for the row and 66 / 32 = 2 for the column, so square
     10. */
  int square = (where.v - ORIGIN) / SQUARE * 8 + (where.h - ORIGIN) / SQUARE;
  Str255 event;
  if (rv_game_play(&g_game, square) == 0) {
    pstr_set(event, "refused ");
    pstr_add_square(event, square);
    DebugStr(event);
    sound_play(SND_REFUSED);
    return;
  }
  game_moved(HUMAN, square);
}
