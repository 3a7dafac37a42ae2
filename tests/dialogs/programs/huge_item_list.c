/* A dialog made by NewDialog from an item list of 32,767 items, as many as its count word can declare:
   32,766 user items without a procedure in the top left corner, then a static text below them. The
   program draws the dialog and finds the last item at a point of its rectangle 16 times, makes the
   first click that comes (the script's, on the static text) go through DialogSelect, and disposes of
   the dialog; the item numbers go out through DebugStr. */
#include "dialog_toolbox.h"

enum { ITEMS = 32767, RECORD = 14 };

static void put_word(unsigned char* p, short v) {
  p[0] = (unsigned char)(v >> 8);
  p[1] = (unsigned char)v;
}

int main(void) {
  start_toolbox();
  Handle list = NewHandleClear(2 + RECORD * (long)(ITEMS - 1) + RECORD + 4);
  unsigned char* p = (unsigned char*)((unsigned long)*list & 0xFFFFFF);
  put_word(p, ITEMS - 1);
  unsigned char* item = p + 2;
  for (int n = 1; n < ITEMS; n++, item += RECORD) { /* userItem (0, 0, 1, 1) */
    put_word(item + 8, 1);
    put_word(item + 10, 1);
  }
  put_word(item + 4, 40);  /* the static text "Last" at (40, 20, 60, 120) */
  put_word(item + 6, 20);
  put_word(item + 8, 60);
  put_word(item + 10, 120);
  item[12] = statText;
  item[13] = 4;
  memcpy(item + 14, "Last", 4);

  Rect bounds = {60, 100, 200, 400};
  DialogPtr d = NewDialog(0, &bounds, (const unsigned char*)"\000", 1, 1, (WindowPtr)-1, 0, 0, list);
  Point in_last = {50, 30};
  short found = 0;
  for (int i = 0; i < 16; i++) { /* as a game's event loop draws and hit-tests again and again */
    DrawDialog(d);
    found = FindDItem(d, in_last);
  }
  put_text("find ");
  put_number(found);
  report();

  EventRecord e;
  DialogPtr which;
  short hit = 0;
  while (!GetNextEvent(mDownMask, &e)) {
  }
  DialogSelect(&e, &which, &hit);
  put_text("click ");
  put_number(hit);
  report();
  DisposDialog(d);
  ExitToShell();
  return 0;
}
