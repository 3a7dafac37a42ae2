/* A menu whose block header the game overwrites to say $7FFFFFF0 bytes, and whose bytes after the title
   it makes non-zero up to the end of the heap: the key the script types first chooses the byte, '1'
   (items of six bytes, about two million of them) or 'f' (items of 260 bytes). Then CountMItems, which
   must count the whole items below the end of the heap (as a word), and MenuSelect from the click the
   script makes on the title; both results go out through DebugStr. */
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
  SetMenuBar(GetNewMBar(128));
  DrawMenuBar();
  MenuHandle m = GetMHandle(128);

  EventRecord e;
  wait_for(keyDownMask, &e);
  unsigned char fill = (e.message & charCodeMask) == 'f' ? 0xFF : 0x01;
  /* Every other block lies below the menu, which was loaded last. */
  unsigned char* p = (unsigned char*)((unsigned long)*m & 0xFFFFFF);
  unsigned char* items = p + 15 + p[14];
  *(long*)(p - 8) = 0x7FFFFFF0;
  memset(items, fill, HEAP_END - (unsigned long)items);

  unsigned short count = (unsigned short)CountMItems(m);
  unsigned short whole = (unsigned short)((HEAP_END - (unsigned long)items) / (fill + 5UL));
  if (count == whole) {
    put_text("count matches");
  } else {
    put_text("count ");
    put_number(count);
    put_text(", whole items ");
    put_number(whole);
  }
  report();
  DrawMenuBar();
  wait_for(mDownMask, &e);
  put_text("select ");
  put_number(MenuSelect(e.where));
  report();
  ExitToShell();
  return 0;
}
