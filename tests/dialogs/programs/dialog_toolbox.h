/* Dialog and Control Manager calls of the dialog test programs, as inline wrappers around their trap
   words, in the manner of game/runtime/toolbox.h. */
#ifndef DIALOG_TOOLBOX_H
#define DIALOG_TOOLBOX_H

#include "toolbox.h"

static inline DialogPtr GetNewDialog(short id, void* storage, WindowPtr behind) {
  DialogPtr r;
  __asm__ volatile(VDR_RL VDR_PW(1) VDR_PL(2) VDR_PL(3) VDR_TRAP(0xA97C) VDR_GL(0)
                   : "=r"(r) : "r"(id), "r"(storage), "r"(behind) : "memory");
  return r;
}
static inline void ModalDialog(void* filter, short* item) {
  __asm__ volatile(VDR_PL(0) VDR_PL(1) VDR_TRAP(0xA991) : : "r"(filter), "r"(item) : "memory");
}
static inline void GetDItem(DialogPtr d, short n, short* type, Handle* item, Rect* box) {
  __asm__ volatile(VDR_PL(0) VDR_PW(1) VDR_PL(2) VDR_PL(3) VDR_PL(4) VDR_TRAP(0xA98D)
                   : : "r"(d), "r"(n), "r"(type), "r"(item), "r"(box) : "memory");
}
static inline void SetDItem(DialogPtr d, short n, short type, Handle item, const Rect* box) {
  __asm__ volatile(VDR_PL(0) VDR_PW(1) VDR_PW(2) VDR_PL(3) VDR_PL(4) VDR_TRAP(0xA98E)
                   : : "r"(d), "r"(n), "r"(type), "r"(item), "r"(box) : "memory");
}
static inline void GetIText(Handle item, unsigned char* text) {
  __asm__ volatile(VDR_PL(0) VDR_PL(1) VDR_TRAP(0xA990) : : "r"(item), "r"(text) : "memory");
}
static inline void ParamText(ConstStr255Param a, ConstStr255Param b, ConstStr255Param c, ConstStr255Param d) {
  __asm__ volatile(VDR_PL(0) VDR_PL(1) VDR_PL(2) VDR_PL(3) VDR_TRAP(0xA98B) : : "r"(a), "r"(b), "r"(c), "r"(d)
                   : "memory");
}
static inline void DisposDialog(DialogPtr d) { __asm__ volatile(VDR_PL(0) VDR_TRAP(0xA983) : : "r"(d) : "memory"); }
static inline short GetCtlValue(ControlHandle c) {
  short r;
  __asm__ volatile(VDR_RW VDR_PL(1) VDR_TRAP(0xA960) VDR_GW(0) : "=d"(r) : "r"(c) : "memory");
  return r;
}
static inline void SetCtlValue(ControlHandle c, short v) {
  __asm__ volatile(VDR_PL(0) VDR_PW(1) VDR_TRAP(0xA963) : : "r"(c), "r"(v) : "memory");
}
/* Alert (0xA985), StopAlert, NoteAlert and CautionAlert share one form. */
#define VDR_ALERT(name, word)                                                                     \
  static inline short name(short id, void* filter) {                                             \
    short r;                                                                                      \
    __asm__ volatile(VDR_RW VDR_PW(1) VDR_PL(2) VDR_TRAP(word) VDR_GW(0) : "=d"(r) : "r"(id), "r"(filter) \
                     : "memory");                                                                 \
    return r;                                                                                     \
  }
VDR_ALERT(Alert, 0xA985)
VDR_ALERT(StopAlert, 0xA986)
VDR_ALERT(NoteAlert, 0xA987)
VDR_ALERT(CautionAlert, 0xA988)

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
