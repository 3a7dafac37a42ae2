/* The built-in game, Reversi against the computer: what its parts share. The player has Black and
   moves first; the computer has White. */
#ifndef REVERSI_GAME_H
#define REVERSI_GAME_H

#include "reversi_rules.h"
#include "reversi_search.h"
#include "toolbox.h"

enum { HUMAN = RV_BLACK, COMPUTER = RV_WHITE };

/* Resource IDs of the game's own file. */
enum {
  MBAR_MAIN = 128,
  MENU_APPLE = 128, MENU_FILE = 129, MENU_EDIT = 130, MENU_GAME = 131,
  WIND_BOARD = 128, WIND_HISTORY = 129,
  CNTL_HISTORY = 128,
  DLOG_PREFERENCES = 128,
  ALRT_ABOUT = 128, ALRT_DISCARD = 129, ALRT_NOTE = 130, ALRT_PROBLEM = 131, ALRT_QUIT = 132,
  SND_PLACED = 128, SND_REFUSED = 129, SND_WON = 130, SND_LOST = 131
};
enum { FILE_NEW = 1, FILE_OPEN = 2, FILE_SAVE_AS = 3, FILE_QUIT = 5 };
enum { EDIT_UNDO = 1 };
enum { GAME_HINT = 1, GAME_PREFERENCES = 3 };

/* 'Pref' 128, kept in the settings file. */
typedef struct {
  short version;
  short level; /* 1, 2 or 3: 1, 3 or 5 plies */
  Boolean sound;
  Boolean show_legal;
  unsigned char name[32]; /* Str31 */
} Prefs;

/* 'Best' 128, kept in the settings file. */
typedef struct {
  short games, wins, losses, draws, best_margin;
} BestResults;

extern RvGame g_game;
extern Prefs g_prefs;
extern WindowPtr g_board_window, g_history_window;

/* text.c: Pascal strings and the diagnostic log */
void pstr_set(unsigned char* p, const char* text);
void pstr_add(unsigned char* p, const char* text);
void pstr_add_pstr(unsigned char* p, const unsigned char* q);
void pstr_add_number(unsigned char* p, long n);
void pstr_add_field(unsigned char* p, const char* label, long n);
void pstr_add_square(unsigned char* p, int square);
void report(const char* text);
void report_state(const unsigned char* event);
void report_event(const char* event);

/* board_window.c */
void board_open(void);
void board_draw(void);
void board_invalidate(void);
void board_click(Point where);
void board_flash_square(int square);

/* history_window.c */
void history_open(void);
void history_draw(void);
void history_changed(void);
void history_click(Point where);

/* preferences.c */
void prefs_load(void);
void prefs_dialog(void);
OSErr best_record(int human_discs, int computer_discs); /* noErr once the settings file holds it */
/* The caution alert for preferences or results the settings file could not take. */
void settings_not_saved(const char* text);

/* saved_games.c */
void saved_game_save_as(void);
void saved_game_open(void);

/* sounds.c */
void sound_play(short id);

/* main.c */
void game_changed(void);
void game_moved(int who, int square);
int game_confirm_discard(const char* question);

#endif
