/* What the dialog test programs share beside the Dialog and Control Manager calls of
   game/runtime/toolbox.h: reporting through DebugStr and the Toolbox start-up. */
#ifndef DIALOG_TOOLBOX_H
#define DIALOG_TOOLBOX_H

#include "toolbox.h"

/* Reporting through DebugStr. */
static unsigned char g_line[256];
static inline void put_text(const char* s) {
  while (*s && g_line[0] < 255) g_line[++g_line[0]] = (unsigned char)*s++;
}
static inline void put_pstr(const unsigned char* s) {
  for (int i = 1; i <= s[0] && g_line[0] < 255; i++) g_line[++g_line[0]] = s[i];
}
static inline void put_number(long n) {
  char digits[12];
  int k = 0;
  unsigned long u = n < 0 ? 0UL - (unsigned long)n : (unsigned long)n;
  if (n < 0) put_text("-");
  do {
    digits[k++] = (char)('0' + u % 10);
    u /= 10;
  } while (u);
  while (k) {
    char c[2] = {digits[--k], 0};
    put_text(c);
  }
}
static inline void report(void) {
  DebugStr(g_line);
  g_line[0] = 0;
}

static inline void start_toolbox(void) {
  InitGraf(&vdr_qd()->thePort);
  InitFonts();
  InitWindows();
  TEInit();
  InitDialogs(0);
  InitCursor();
}

#endif
