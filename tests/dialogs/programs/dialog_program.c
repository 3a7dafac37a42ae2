/* A modal dialog from 'DLOG' 128 and 'DITL' 128 holding every item kind, run by ModalDialog with a 68k
   filter and a 68k user item, driven by the input script. Reports every item hit and, at the end, the
   texts of the two edit fields through DebugStr. */
#include "dialog_toolbox.h"

enum { OK = 1, CANCEL = 2, SOUND = 3, FAST = 4, NAME = 6, NUMBER = 7, USER = 10, MORE = 13 };

static Rect g_user_box;
static int g_user_drawn;

/* FUNCTION filter(theDialog: DialogPtr; VAR theEvent: EventRecord; VAR itemHit: INTEGER): BOOLEAN.
   Swallows the key 'z' (handled, no item) and ends the dialog with item 99 on '#'. */
__attribute__((used)) Boolean filter(DialogPtr d, EventRecord* e, short* item) {
  if (e->what != keyDown) return 0;
  char c = (char)(e->message & charCodeMask);
  if (c == 'z') return 1;
  if (c == '#') {
    *item = 99;
    return 1;
  }
  return 0;
}

/* PROCEDURE draw(theDialog: DialogPtr; itemNo: INTEGER): a box with a cross. */
__attribute__((used)) void user_item(DialogPtr d, long n) {
  FrameRect(&g_user_box);
  MoveTo(g_user_box.left, g_user_box.top);
  LineTo(g_user_box.right - 1, g_user_box.bottom - 1);
  MoveTo(g_user_box.right - 1, g_user_box.top);
  LineTo(g_user_box.left, g_user_box.bottom - 1);
  if (!g_user_drawn++) {
    put_text("user item ");
    put_number(n);
    report();
  }
}

/* Pascal-convention entry points: arguments left to right on the stack, callee pops, a Boolean result
   in the high byte of the word above the arguments. */
extern char filter_entry[], user_item_entry[];
__asm__(
    "filter_entry:\n\t"
    "move.l 4(%sp),-(%sp)\n\t"    /* itemHit */
    "move.l 12(%sp),-(%sp)\n\t"   /* theEvent */
    "move.l 20(%sp),-(%sp)\n\t"   /* theDialog */
    "jsr filter\n\t"
    "lea 12(%sp),%sp\n\t"
    "move.b %d0,16(%sp)\n\t"
    "clr.b 17(%sp)\n\t"
    "move.l (%sp)+,%a0\n\t"
    "lea 12(%sp),%sp\n\t"
    "jmp (%a0)\n\t"
    "user_item_entry:\n\t"
    "move.w 4(%sp),%d0\n\t"
    "ext.l %d0\n\t"
    "move.l %d0,-(%sp)\n\t"       /* itemNo */
    "move.l 10(%sp),-(%sp)\n\t"   /* theDialog */
    "jsr user_item\n\t"
    "addq.l #8,%sp\n\t"
    "move.l (%sp)+,%a0\n\t"
    "addq.l #6,%sp\n\t"
    "jmp (%a0)\n\t");

static Handle item_handle(DialogPtr d, short n) {
  short type;
  Handle h;
  Rect box;
  GetDItem(d, n, &type, &h, &box);
  return h;
}

int main(void) {
  start_toolbox();
  ParamText((const unsigned char*)"\005World", 0, 0, 0);
  DialogPtr d = GetNewDialog(128, 0, (WindowPtr)-1);
  short type;
  Handle h;
  GetDItem(d, USER, &type, &h, &g_user_box);
  SetDItem(d, USER, type, (Handle)user_item_entry, &g_user_box);
  put_text("dialog ");
  put_number(d != 0);
  report();

  short item = 0;
  while (item != OK && item != CANCEL) {
    ModalDialog(filter_entry, &item);
    put_text("item ");
    put_number(item);
    report();
    if (item == SOUND || item == FAST) {
      ControlHandle c = item_handle(d, item);
      SetCtlValue(c, !GetCtlValue(c));
    }
  }
  Str255 text;
  GetIText(item_handle(d, NAME), text);
  put_text("name ");
  put_pstr(text);
  report();
  GetIText(item_handle(d, NUMBER), text);
  put_text("number ");
  put_pstr(text);
  report();
  DisposDialog(d);
  ExitToShell();
  return 0;
}
