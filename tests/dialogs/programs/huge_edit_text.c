/* A dialog with one edit field whose text handle's header the game overwrites: the key the script types
   first chooses the size it says, '2' for 2 GB or '4' for 4 GB ($FFFFFFFF); the next key goes to the
   edit field through ModalDialog. Reports the item hit and the handle's size through DebugStr. */
#include "dialog_toolbox.h"

int main(void) {
  start_toolbox();
  DialogPtr d = GetNewDialog(128, 0, (WindowPtr)-1);
  short type;
  Handle text;
  Rect box;
  GetDItem(d, 1, &type, &text, &box);

  EventRecord e;
  while (!GetNextEvent(keyDownMask, &e)) {
  }
  long* header = (long*)(((unsigned long)*text & 0xFFFFFF) - 8);
  *header = (e.message & charCodeMask) == '4' ? (long)0xFFFFFFFF : (long)0x80000000;

  short item;
  ModalDialog(0, &item);
  put_text("item ");
  put_number(item);
  put_text(" size ");
  put_number(GetHandleSize(text));
  report();
  ExitToShell();
  return 0;
}
