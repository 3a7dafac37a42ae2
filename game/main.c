/* Reversi, the built-in game: start-up, the event loop, the menus, the computer's turn and the end of a
   game. */
#include "reversi_game.h"

RvGame g_game;
static bool g_done;

/* Plies searched at each level, and the ticks the computer may think before it plays the best move of
   the deepest ply it finished. */
static const short LEVEL_PLIES[4] = {0, 1, 3, 5};
enum { THINKING_TICKS = 180, PAUSE_TICKS = 10 };

static void handle_event(EventRecord* e);

/* Undo needs a move of the player to take back, Hint the player's turn. */
static void update_menus(void) {
  MenuHandle edit = GetMHandle(MENU_EDIT), game = GetMHandle(MENU_GAME);
  int human_moved = 0;
  for (int i = 0; i < g_game.count; i++) human_moved |= g_game.movers[i] == HUMAN;
  if (human_moved)
    EnableItem(edit, EDIT_UNDO);
  else
    DisableItem(edit, EDIT_UNDO);
  if (g_game.board.to_move == HUMAN)
    EnableItem(game, GAME_HINT);
  else
    DisableItem(game, GAME_HINT);
}

void game_changed(void) {
  board_draw();
  history_changed();
  update_menus();
}

/* Puts the question to the player in a caution alert whose first button says yes. */
static int ask(short alert, const char* question) {
  Str255 text;
  pstr_set(text, question);
  ParamText(text, (const unsigned char*)"", (const unsigned char*)"", (const unsigned char*)"");
  return CautionAlert(alert, NULL) == 1;
}

static int game_in_progress(void) { return g_game.count > 0 && g_game.board.to_move != RV_EMPTY; }

int game_confirm_discard(const char* question) {
  return !game_in_progress() || ask(ALRT_DISCARD, question);
}

static void new_game(void) {
  rv_game_start(&g_game);
  SetWTitle(g_board_window, (const unsigned char*)"\007Reversi");
  game_changed();
  report_event("new game");
}

static void end_of_game(void) {
  int human = rv_count(&g_game.board, HUMAN), computer = rv_count(&g_game.board, COMPUTER);
  Str255 text;
  if (human > computer)
    pstr_set(text, "You win ");
  else if (human < computer)
    pstr_set(text, "The computer wins ");
  else
    pstr_set(text, "A draw, ");
  pstr_add_number(text, human > computer ? human : computer);
  pstr_add(text, " to ");
  pstr_add_number(text, human > computer ? computer : human);
  pstr_add(text, ".");
  Str255 line;
  pstr_set(line, "game over: ");
  pstr_add_pstr(line, text);
  DebugStr(line);
  sound_play(human >= computer ? SND_WON : SND_LOST);
  OSErr recorded = best_record(human, computer);
  ParamText(text, (const unsigned char*)"", (const unsigned char*)"", (const unsigned char*)"");
  NoteAlert(ALRT_NOTE, NULL);
  if (recorded != noErr) settings_not_saved("Your results could not be saved.");
}

/* After a move of either side: the sound, the windows and the log line, then what the rules left to
   follow it. The player is told of a pass; a move that fills the board or leaves neither side a move
   ends the game, whoever made it. */
void game_moved(int who, int square) {
  sound_play(SND_PLACED);
  game_changed();
  Str255 event;
  pstr_set(event, who == HUMAN ? "black " : "white ");
  pstr_add_square(event, square);
  report_state(event);
  if (who == COMPUTER && g_game.board.to_move == COMPUTER) {
    report("black passes");
    Str255 text;
    pstr_set(text, "You have no move and must pass.");
    ParamText(text, (const unsigned char*)"", (const unsigned char*)"", (const unsigned char*)"");
    NoteAlert(ALRT_NOTE, NULL);
  }
  if (g_game.board.to_move == RV_EMPTY) end_of_game();
}

/* Between the plies of its search the computer lets the windows repaint what was uncovered. */
static void serve_updates(void* ctx) {
  EventRecord e;
  while (WaitNextEvent(updateMask | activMask, &e, 0, NULL)) handle_event(&e);
}

static long g_deadline;
static int out_of_time(void* ctx) { return TickCount() - g_deadline >= 0; }

static void computer_turn(void) {
  Delay(PAUSE_TICKS);
  RvSearchHooks hooks = {serve_updates, out_of_time, NULL};
  RvSearchResult r;
  long start = TickCount();
  g_deadline = start + THINKING_TICKS;
  rv_search(&g_game.board, LEVEL_PLIES[g_prefs.level], &hooks, &r);
  Str255 line;
  pstr_set(line, "search:");
  pstr_add_field(line, " plies ", r.depth);
  pstr_add_field(line, ", positions ", r.positions);
  pstr_add_field(line, ", ticks ", TickCount() - start);
  DebugStr(line);
  if (r.square < 0 || rv_game_play(&g_game, r.square) == 0) return;
  game_moved(COMPUTER, r.square);
}

static void hint(void) {
  if (g_game.board.to_move != HUMAN) return;
  RvSearchResult r;
  rv_search(&g_game.board, 3, NULL, &r);
  if (r.square < 0) return;
  Str255 line;
  pstr_set(line, "hint ");
  pstr_add_square(line, r.square);
  DebugStr(line);
  board_flash_square(r.square);
}

static void undo(void) {
  if (rv_game_undo_pair(&g_game, HUMAN) == 0) return;
  game_changed();
  report_event("undo");
}

static void do_menu(long choice) {
  short menu = (short)(choice >> 16), item = (short)choice;
  switch (menu) {
    case MENU_APPLE:
      Alert(ALRT_ABOUT, NULL);
      break;
    case MENU_FILE:
      if (item == FILE_NEW && game_confirm_discard("Discard the game in progress and start a new one?"))
        new_game();
      else if (item == FILE_OPEN && game_confirm_discard("Discard the game in progress and open another?"))
        saved_game_open();
      else if (item == FILE_SAVE_AS)
        saved_game_save_as();
      else if (item == FILE_QUIT)
        g_done = !game_in_progress() || ask(ALRT_QUIT, "Quit and discard the game in progress?");
      break;
    case MENU_EDIT:
      if (item == EDIT_UNDO) undo();
      break;
    case MENU_GAME:
      if (item == GAME_HINT)
        hint();
      else if (item == GAME_PREFERENCES)
        prefs_dialog();
      break;
  }
  HiliteMenu(0);
}

static void mouse_down(EventRecord* e) {
  WindowPtr w = NULL;
  short part = FindWindow(e->where, &w);
  switch (part) {
    case inMenuBar:
      do_menu(MenuSelect(e->where));
      break;
    case inDrag: {
      Rect limit;
      SetRect(&limit, 4, 24, 508, 338);
      DragWindow(w, e->where, &limit);
      break;
    }
    case inGoAway:
      if (TrackGoAway(w, e->where) && w == g_board_window && ask(ALRT_QUIT, "Close the board and quit Veldramo?"))
        g_done = true;
      break;
    case inContent:
      if (w != FrontWindow())
        SelectWindow(w);
      else if (w == g_board_window)
        board_click(e->where);
      else if (w == g_history_window)
        history_click(e->where);
      break;
  }
}

static void handle_event(EventRecord* e) {
  switch (e->what) {
    case mouseDown:
      mouse_down(e);
      break;
    case keyDown:
    case autoKey:
      if (e->modifiers & cmdKey) do_menu(MenuKey((short)(e->message & charCodeMask)));
      break;
    case updateEvt: {
      WindowPtr w = (WindowPtr)e->message;
      BeginUpdate(w);
      if (w == g_board_window) board_draw();
      if (w == g_history_window) history_draw();
      EndUpdate(w);
      break;
    }
  }
}

int main(void) {
  InitGraf(&vdr_qd()->thePort);
  InitFonts();
  InitWindows();
  InitMenus();
  TEInit();
  InitDialogs(NULL);
  InitCursor();
  FlushEvents(everyEvent, 0);
  SetMenuBar(GetNewMBar(MBAR_MAIN));
  DrawMenuBar();
  prefs_load();
  history_open();
  board_open();
  new_game();
  while (!g_done) {
    if (g_game.board.to_move == COMPUTER) {
      computer_turn();
      continue;
    }
    EventRecord e;
    if (WaitNextEvent(everyEvent, &e, 30, NULL)) handle_event(&e);
  }
  report("quit");
  return 0;
}
