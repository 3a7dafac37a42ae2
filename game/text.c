/* Pascal strings for the Toolbox, and the game's diagnostic log: one DebugStr line per event, which the
   program writes to its log ("[DebugStr] ..."); the tests read the game's state from it. */
#include "reversi_game.h"

void pstr_set(unsigned char* p, const char* text) {
  p[0] = 0;
  pstr_add(p, text);
}

void pstr_add(unsigned char* p, const char* text) {
  while (*text && p[0] < 255) p[++p[0]] = (unsigned char)*text++;
}

void pstr_add_pstr(unsigned char* p, const unsigned char* q) {
  for (int i = 1; i <= q[0] && p[0] < 255; i++) p[++p[0]] = q[i];
}

void pstr_add_number(unsigned char* p, long n) {
  Str255 digits;
  digits[0] = 0;
  NumToString(n, digits);
  pstr_add_pstr(p, digits);
}

void pstr_add_field(unsigned char* p, const char* label, long n) {
  pstr_add(p, label);
  pstr_add_number(p, n);
}

/* Squares are named as players name them: the column a-h, then the row 1-8 from the top. */
void pstr_add_square(unsigned char* p, int square) {
  char name[3] = {(char)('a' + square % 8), (char)('1' + square / 8), 0};
  pstr_add(p, name);
}

void report(const char* text) {
  Str255 line;
  pstr_set(line, text);
  DebugStr(line);
}

/* "<event>: moves N, black B, white W, to move black|white|none" */
void report_state(const unsigned char* event) {
  static const char* const SIDE[] = {"none", "black", "white"};
  Str255 line;
  line[0] = 0;
  pstr_add_pstr(line, event);
  pstr_add_field(line, ": moves ", g_game.count);
  pstr_add_field(line, ", black ", rv_count(&g_game.board, RV_BLACK));
  pstr_add_field(line, ", white ", rv_count(&g_game.board, RV_WHITE));
  pstr_add(line, ", to move ");
  pstr_add(line, SIDE[g_game.board.to_move]);
  DebugStr(line);
}

void report_event(const char* event) {
  Str255 e;
  pstr_set(e, event);
  report_state(e);
}
