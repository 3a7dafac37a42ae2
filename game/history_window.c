/* The move history: one line per move in a second window, scrolled by a scroll bar. The scroll bar's
   arrows and pages scroll through an action procedure that TrackControl calls while the mouse is held;
   the thumb sets the first line when it is let go. */
#include "reversi_game.h"

enum { LINE_HEIGHT = 16, LIST_LEFT = 6, LIST_TOP = 2, LIST_RIGHT = 193 /* the scroll bar's left edge */ };

WindowPtr g_history_window;
static ControlHandle g_scroll;

static short visible_lines(void) {
  return (short)((g_history_window->portRect.bottom - LIST_TOP) / LINE_HEIGHT);
}

static void list_rect(Rect* r) {
  *r = g_history_window->portRect;
  r->right = LIST_RIGHT;
}

static void draw_lines(void) {
  Rect r;
  list_rect(&r);
  EraseRect(&r);
  short first = GetCtlValue(g_scroll);
  short shown = visible_lines();
  for (short i = 0; i < shown && first + i < g_game.count; i++) {
    int n = first + i;
    Str255 line;
    line[0] = 0;
    pstr_add_number(line, n + 1);
    pstr_add(line, g_game.movers[n] == HUMAN ? ". You " : ". Computer ");
    pstr_add_square(line, g_game.moves[n]);
    MoveTo(LIST_LEFT, (short)(LIST_TOP + (i + 1) * LINE_HEIGHT - 4));
    DrawString(line);
  }
}

void history_open(void) {
  g_history_window = GetNewWindow(WIND_HISTORY, NULL, (WindowPtr)-1);
  SetPort(g_history_window);
  TextFont(0);
  TextSize(12);
  g_scroll = GetNewControl(CNTL_HISTORY, g_history_window);
}

void history_draw(void) {
  GrafPtr saved;
  GetPort(&saved);
  SetPort(g_history_window);
  draw_lines();
  DrawControls(g_history_window);
  SetPort(saved);
}

/* After a move or a take-back: the range follows the number of moves and the list shows the last. */
void history_changed(void) {
  GrafPtr saved;
  GetPort(&saved);
  SetPort(g_history_window);
  short max = (short)(g_game.count - visible_lines());
  if (max < 0) max = 0;
  SetCtlMax(g_scroll, max);
  SetCtlValue(g_scroll, max);
  draw_lines();
  SetPort(saved);
}

static void scroll_by(short lines) {
  short old = GetCtlValue(g_scroll);
  SetCtlValue(g_scroll, (short)(old + lines));
  if (GetCtlValue(g_scroll) != old) draw_lines();
}

/* Called by TrackControl (through history_action_entry) while an arrow or a page area is held. */
void history_scroll_action(ControlHandle control, long part) {
  short page = (short)(visible_lines() - 1);
  switch (part) {
    case inUpButton: scroll_by(-1); break;
    case inDownButton: scroll_by(1); break;
    case inPageUp: scroll_by((short)-page); break;
    case inPageDown: scroll_by(page); break;
  }
}

/* TrackControl calls its action procedure with Pascal arguments (the control, then the part as a
   word) and expects it to remove them; this entry passes them on to the C function above. */
extern char history_action_entry[];
__asm__(
    "        .text\n"
    "        .globl  history_action_entry\n"
    "history_action_entry:\n"
    "        move.w  4(%sp),%d0\n"
    "        ext.l   %d0\n"
    "        move.l  %d0,-(%sp)\n"
    "        move.l  10(%sp),-(%sp)\n"
    "        jsr     history_scroll_action\n"
    "        addq.l  #8,%sp\n"
    "        move.l  (%sp)+,%a0\n"
    "        addq.l  #6,%sp\n"
    "        jmp     (%a0)\n");

void history_click(Point where) {
  SetPort(g_history_window);
  GlobalToLocal(&where);
  ControlHandle control = NULL;
  short part = FindControl(where, g_history_window, &control);
  if (control != g_scroll || part == 0) return;
  if (part == inThumb) {
    if (TrackControl(control, where, NULL) == inThumb) draw_lines();
  } else {
    TrackControl(control, where, history_action_entry);
  }
  Str255 line;
  pstr_set(line, "history from move ");
  pstr_add_number(line, GetCtlValue(g_scroll) + 1);
  DebugStr(line);
}
