/* A 68k program in C that proves the toolchain: it reports through DebugStr what only a correctly
   relocated, correctly called program gets right. Pointers in initialised data and a table of
   functions need the relocation table; the trap wrappers must push Pascal arguments in order and pop
   the results of their size. */
#include "c_report.h"

static const char* const g_words[] = {"alpha", "beta", "gamma"};
static int add(int a, int b) { return a + b; }
static int mul(int a, int b) { return a * b; }
static int (*const g_ops[])(int, int) = {add, mul};
static int g_zeroed[16];
static const char* kind(int n) {
  switch (n) {
    case 0: return "zero";
    case 1: return "one";
    case 2: return "two";
    case 3: return "three";
    case 4: return "four";
    case 5: return "five";
    default: return "many";
  }
}

int main(void) {
  InitGraf(&vdr_qd()->thePort);
  put_text("started");
  report();

  put_text("data ");
  put_text(g_words[0]);
  put_text(" ");
  put_text(g_words[2]);
  put_text(" ops ");
  put_number(g_ops[0](40, 2));
  put_text(" ");
  put_number(g_ops[1](-6, 7));
  put_text(" switch ");
  put_text(kind((int)(TickCount() & 0) + 4));
  int sum = 0;
  for (int i = 0; i < 16; i++) sum += g_zeroed[i];
  put_text(" zeroed ");
  put_number(sum);
  report();

  volatile long big = 1234567891;
  put_text("arithmetic ");
  put_number(big / 1000);
  put_text(" ");
  put_number(big % 1000);
  put_text(" ");
  put_number((long)(((long long)big * 3) >> 20));
  report();

  QDGlobals* qd = vdr_qd();
  put_text("quickdraw ");
  put_number(qd->screenBits.rowBytes);
  put_text(" ");
  put_number(qd->screenBits.bounds.right);
  put_text("x");
  put_number(qd->screenBits.bounds.bottom);
  put_text(" port ");
  put_number(qd->thePort == 0);
  report();

  GrafPort port;
  OpenPort(&port);
  GrafPtr current = 0;
  GetPort(&current);
  TextFont(0);
  TextSize(12);
  static const unsigned char wide[] = "\004WWWW";
  static const unsigned char narrow[] = "\004iiii";
  put_text("traps port ");
  put_number(current == &port);
  put_text(" widths ");
  put_number(StringWidth(wide) > StringWidth(narrow));
  put_text(" ");
  put_number(StringWidth((const unsigned char*)"") == 0);
  Handle h = NewHandleClear(100);
  put_text(" handle ");
  put_number(h != 0 && GetHandleSize(h) == 100 && (*h)[99] == 0);
  Handle marker = GetResource(0x5664726F /* 'Vdro' */, 0);
  put_text(" resource ");
  put_number(marker != 0 && GetHandleSize(marker) > 0 && ResError() == 0);
  report();
  return 0;
}
