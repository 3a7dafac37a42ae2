/* A menu whose block header the game overwrites to say $7FFFFFF0 bytes, and whose bytes after the title
   it makes non-zero up to the end of the heap: the key the script types first chooses the byte, '1'
   (items of six bytes, about two million of them) or 'f' (items of 260 bytes). A block the system
   allocates after the menu's would put its header, and so zero bytes, among them: the program leaves
   free blocks below the menu for the small regions the system makes and frees while it draws, and
   writes the bytes when the script's click on the title has come, just before CountMItems and
   MenuSelect. CountMItems must count the whole items below the end of the heap (as a word); both
   results go out through DebugStr. */
#include "c_report.h"

#define HEAP_END 0xD00000UL

static void wait_for(short mask, EventRecord* e) {
  while (!GetNextEvent(mask, e)) {
  }
}

int main(void) {
  InitGraf(&vdr_qd()->thePort);
  InitFonts();
  InitWindows();
  InitMenus();
  Handle spare[16];
  for (int i = 0; i < 16; i++) spare[i] = NewHandle(256);
  SetMenuBar(GetNewMBar(128));
  for (int i = 0; i < 16; i++) DisposHandle(spare[i]);
  DrawMenuBar();
  MenuHandle m = GetMHandle(128);
  unsigned char* p = (unsigned char*)((unsigned long)*m & 0xFFFFFF);
  unsigned char* items = p + 15 + p[14];

  EventRecord e;
  wait_for(keyDownMask, &e);
  unsigned long fill = (e.message & charCodeMask) == 'f' ? 0xFF : 0x01;
  wait_for(mDownMask, &e);
  *(long*)(p - 8) = 0x7FFFFFF0;
  unsigned char* at = items;
  while ((unsigned long)at & 3) *at++ = (unsigned char)fill;
  for (unsigned long* w = (unsigned long*)at; (unsigned long)w < HEAP_END; w++) *w = fill * 0x01010101UL;

  unsigned short count = (unsigned short)CountMItems(m);
  unsigned short whole = (unsigned short)((HEAP_END - (unsigned long)items) / (fill + 5));
  if (count == whole) {
    put_text("count matches");
  } else {
    put_text("count ");
    put_number(count);
    put_text(", whole items ");
    put_number(whole);
  }
  report();
  put_text("select ");
  put_number(MenuSelect(e.where));
  report();
  ExitToShell();
  return 0;
}
