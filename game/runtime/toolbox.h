/* The Toolbox and OS calls of our 68k programs written in C, as inline wrappers around their A-line
   trap words. Built with m68k-linux-gnu-gcc -m68020 -ffixed-a5 -ffreestanding (see
   cmake/m68k_c_programs.cmake).

   Stack-based traps take Pascal arguments: pushed left to right, room for a function result pushed
   first and popped after the trap; a Boolean or byte argument is the high byte of its word (a byte push
   onto the stack moves it by two bytes and stores at the lower address), a Boolean result is the byte
   at the lower address of its word; records larger than four bytes and VAR parameters are passed by
   address, a Point by value as one long (v in the high word). Register-based OS traps take A0, A1 and
   D0 and answer in D0 (and A0). The system's trap code changes no register of the caller (a 68k routine
   it calls back runs on its own saved context), so the wrappers clobber only memory, and their operands
   are registers, which the pushes cannot disturb.

   Types follow the platform's sizes: int and long are 32 bits and aligned to 2 bytes, as the
   platform's records are. */
#ifndef VDR_TOOLBOX_H
#define VDR_TOOLBOX_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

typedef unsigned char Boolean;
typedef short OSErr;
typedef long Size;
typedef char* Ptr;
typedef Ptr* Handle;
typedef unsigned long ResType;
typedef unsigned char Str255[256];
typedef const unsigned char* ConstStr255Param;
typedef unsigned char* StringPtr;

typedef struct { short v, h; } Point;
typedef struct { short top, left, bottom, right; } Rect;
typedef struct { unsigned char pat[8]; } Pattern;

typedef struct {
  Ptr baseAddr;
  short rowBytes;
  Rect bounds;
} BitMap;

typedef struct GrafPort {
  short device;
  BitMap portBits;
  Rect portRect;
  Handle visRgn, clipRgn;
  Pattern bkPat, fillPat;
  Point pnLoc, pnSize;
  short pnMode;
  Pattern pnPat;
  short pnVis, txFont;
  unsigned char txFace, filler;
  short txMode, txSize;
  long spExtra, fgColor, bkColor;
  short colrBit, patStretch;
  Handle picSave, rgnSave, polySave;
  Ptr grafProcs;
} GrafPort, *GrafPtr, *WindowPtr, *DialogPtr;

typedef Handle ControlHandle, MenuHandle, RgnHandle;

typedef struct {
  short what;
  long message;
  long when;
  Point where;
  short modifiers;
} EventRecord;

enum {
  nullEvent = 0, mouseDown = 1, mouseUp = 2, keyDown = 3, keyUp = 4, autoKey = 5, updateEvt = 6,
  activateEvt = 8,
  everyEvent = -1, mDownMask = 2, keyDownMask = 8,
  activeFlag = 1, btnState = 0x80, cmdKey = 0x100, shiftKey = 0x200, optionKey = 0x800,
  charCodeMask = 0xFF
};
enum { inDesk = 0, inMenuBar = 1, inSysWindow = 2, inContent = 3, inDrag = 4, inGrow = 5, inGoAway = 6 };
enum { inButton = 10, inCheckBox = 11, inUpButton = 20, inDownButton = 21, inPageUp = 22, inPageDown = 23,
       inThumb = 129 };
enum { srcCopy = 0, srcOr = 1, srcXor = 2, srcBic = 3, patCopy = 8, patOr = 9, patXor = 10, patBic = 11 };
enum { bold = 1, italic = 2, underline = 4 };
enum { noErr = 0, dupFNErr = -48, fnfErr = -43, eofErr = -39, memFullErr = -108, resNotFound = -192 };
enum { ctrlItem = 4, btnCtrl = 0, chkCtrl = 1, radCtrl = 2, statText = 8, editText = 16, itemDisable = 128 };

/* The QuickDraw globals that InitGraf lays out below the address it is given. */
typedef struct {
  long randSeed;
  BitMap screenBits;
  unsigned char arrow[68];
  Pattern dkGray, ltGray, gray, black, white;
  GrafPtr thePort;
} QDGlobals;

/* ---- Helpers of the wrappers ---- */
#define VDR_PW(n) "move.w %" #n ",-(%%sp)\n\t"
#define VDR_PL(n) "move.l %" #n ",-(%%sp)\n\t"
#define VDR_PB(n) "move.b %" #n ",-(%%sp)\n\t"
#define VDR_RW "clr.w -(%%sp)\n\t"
#define VDR_RL "clr.l -(%%sp)\n\t"
#define VDR_TRAP(w) ".short " #w "\n\t"
#define VDR_GW(n) "move.w (%%sp)+,%" #n "\n\t"
#define VDR_GL(n) "move.l (%%sp)+,%" #n "\n\t"
#define VDR_GB(n) "move.b (%%sp)+,%" #n "\n\t"

static inline long vdr_point(Point p) {
  union { Point p; long l; } u;
  u.p = p;
  return u.l;
}

static inline QDGlobals* vdr_qd(void) {
  char* a5;
  __asm__("move.l %%a5,%0" : "=r"(a5));
  return (QDGlobals*)(a5 - sizeof(QDGlobals));
}

/* ---- Initialisation ---- */
static inline void InitGraf(void* globalPtr) { __asm__ volatile(VDR_PL(0) VDR_TRAP(0xA86E) : : "r"(globalPtr) : "memory"); }
static inline void InitFonts(void) { __asm__ volatile(VDR_TRAP(0xA8FE) : : : "memory"); }
static inline void InitWindows(void) { __asm__ volatile(VDR_TRAP(0xA912) : : : "memory"); }
static inline void InitMenus(void) { __asm__ volatile(VDR_TRAP(0xA930) : : : "memory"); }
static inline void TEInit(void) { __asm__ volatile(VDR_TRAP(0xA9CC) : : : "memory"); }
static inline void InitDialogs(void* resumeProc) { __asm__ volatile(VDR_PL(0) VDR_TRAP(0xA97B) : : "r"(resumeProc) : "memory"); }
static inline void InitCursor(void) { __asm__ volatile(VDR_TRAP(0xA850) : : : "memory"); }

/* ---- Utilities ---- */
static inline void DebugStr(ConstStr255Param s) { __asm__ volatile(VDR_PL(0) VDR_TRAP(0xABFF) : : "r"(s) : "memory"); }
static inline void ExitToShell(void) { __asm__ volatile(VDR_TRAP(0xA9F4) : : : "memory"); }
static inline void SysBeep(short duration) { __asm__ volatile(VDR_PW(0) VDR_TRAP(0xA9C8) : : "r"(duration) : "memory"); }
static inline void SystemTask(void) { __asm__ volatile(VDR_TRAP(0xA9B4) : : : "memory"); }
static inline long TickCount(void) {
  long r;
  __asm__ volatile(VDR_RL VDR_TRAP(0xA975) VDR_GL(0) : "=d"(r) : : "memory");
  return r;
}
static inline Handle GetString(short id) {
  Handle r;
  __asm__ volatile(VDR_RL VDR_PW(1) VDR_TRAP(0xA9BA) VDR_GL(0) : "=r"(r) : "r"(id) : "memory");
  return r;
}

/* ---- Memory Manager (registers) ---- */
static inline Handle vdr_new_handle(Size size, int clear) {
  register long d0 __asm__("d0") = size;
  register Handle a0 __asm__("a0");
  if (clear)
    __asm__ volatile(VDR_TRAP(0xA322) : "=r"(a0), "+r"(d0) : : "memory", "cc");
  else
    __asm__ volatile(VDR_TRAP(0xA022) : "=r"(a0), "+r"(d0) : : "memory", "cc");
  return a0;
}
static inline Handle NewHandle(Size size) { return vdr_new_handle(size, 0); }
static inline Handle NewHandleClear(Size size) { return vdr_new_handle(size, 1); }
static inline Ptr NewPtrClear(Size size) {
  register long d0 __asm__("d0") = size;
  register Ptr a0 __asm__("a0");
  __asm__ volatile(VDR_TRAP(0xA31E) : "=r"(a0), "+r"(d0) : : "memory", "cc");
  return a0;
}
static inline void vdr_handle_op(Handle h, int which) {
  register Handle a0 __asm__("a0") = h;
  register long d0 __asm__("d0");
  switch (which) {
    case 0: __asm__ volatile(VDR_TRAP(0xA023) : "+r"(a0), "=r"(d0) : : "memory", "cc"); break;
    case 1: __asm__ volatile(VDR_TRAP(0xA029) : "+r"(a0), "=r"(d0) : : "memory", "cc"); break;
    default: __asm__ volatile(VDR_TRAP(0xA02A) : "+r"(a0), "=r"(d0) : : "memory", "cc"); break;
  }
}
static inline void DisposHandle(Handle h) { vdr_handle_op(h, 0); }
static inline void HLock(Handle h) { vdr_handle_op(h, 1); }
static inline void HUnlock(Handle h) { vdr_handle_op(h, 2); }
static inline Size GetHandleSize(Handle h) {
  register Handle a0 __asm__("a0") = h;
  register long d0 __asm__("d0");
  __asm__ volatile(VDR_TRAP(0xA025) : "+r"(a0), "=r"(d0) : : "memory", "cc");
  return d0;
}
static inline OSErr SetHandleSize(Handle h, Size size) {
  register Handle a0 __asm__("a0") = h;
  register long d0 __asm__("d0") = size;
  __asm__ volatile(VDR_TRAP(0xA024) : "+r"(a0), "+r"(d0) : : "memory", "cc");
  return (OSErr)d0;
}

/* ---- Resource Manager ---- */
static inline Handle GetResource(ResType type, short id) {
  Handle r;
  __asm__ volatile(VDR_RL VDR_PL(1) VDR_PW(2) VDR_TRAP(0xA9A0) VDR_GL(0) : "=r"(r) : "r"(type), "r"(id) : "memory");
  return r;
}
static inline short ResError(void) {
  short r;
  __asm__ volatile(VDR_RW VDR_TRAP(0xA9AF) VDR_GW(0) : "=d"(r) : : "memory");
  return r;
}
static inline short CurResFile(void) {
  short r;
  __asm__ volatile(VDR_RW VDR_TRAP(0xA994) VDR_GW(0) : "=d"(r) : : "memory");
  return r;
}
static inline void AddResource(Handle data, ResType type, short id, ConstStr255Param name) {
  __asm__ volatile(VDR_PL(0) VDR_PL(1) VDR_PW(2) VDR_PL(3) VDR_TRAP(0xA9AB) : : "r"(data), "r"(type), "r"(id), "r"(name) : "memory");
}
static inline void ChangedResource(Handle h) { __asm__ volatile(VDR_PL(0) VDR_TRAP(0xA9AA) : : "r"(h) : "memory"); }
static inline void WriteResource(Handle h) { __asm__ volatile(VDR_PL(0) VDR_TRAP(0xA9B0) : : "r"(h) : "memory"); }
static inline void UpdateResFile(short refNum) { __asm__ volatile(VDR_PW(0) VDR_TRAP(0xA999) : : "r"(refNum) : "memory"); }
static inline void ReleaseResource(Handle h) { __asm__ volatile(VDR_PL(0) VDR_TRAP(0xA9A3) : : "r"(h) : "memory"); }

/* ---- QuickDraw ---- */
static inline void SetPort(GrafPtr port) { __asm__ volatile(VDR_PL(0) VDR_TRAP(0xA873) : : "r"(port) : "memory"); }
static inline void GetPort(GrafPtr* port) { __asm__ volatile(VDR_PL(0) VDR_TRAP(0xA874) : : "r"(port) : "memory"); }
static inline void OpenPort(GrafPtr port) { __asm__ volatile(VDR_PL(0) VDR_TRAP(0xA86F) : : "r"(port) : "memory"); }
static inline void MoveTo(short h, short v) { __asm__ volatile(VDR_PW(0) VDR_PW(1) VDR_TRAP(0xA893) : : "r"(h), "r"(v) : "memory"); }
static inline void Move(short dh, short dv) { __asm__ volatile(VDR_PW(0) VDR_PW(1) VDR_TRAP(0xA894) : : "r"(dh), "r"(dv) : "memory"); }
static inline void LineTo(short h, short v) { __asm__ volatile(VDR_PW(0) VDR_PW(1) VDR_TRAP(0xA891) : : "r"(h), "r"(v) : "memory"); }
static inline void Line(short dh, short dv) { __asm__ volatile(VDR_PW(0) VDR_PW(1) VDR_TRAP(0xA892) : : "r"(dh), "r"(dv) : "memory"); }
static inline void PenSize(short w, short h) { __asm__ volatile(VDR_PW(0) VDR_PW(1) VDR_TRAP(0xA89B) : : "r"(w), "r"(h) : "memory"); }
static inline void PenMode(short mode) { __asm__ volatile(VDR_PW(0) VDR_TRAP(0xA89C) : : "r"(mode) : "memory"); }
static inline void PenPat(const Pattern* pat) { __asm__ volatile(VDR_PL(0) VDR_TRAP(0xA89D) : : "r"(pat) : "memory"); }
static inline void PenNormal(void) { __asm__ volatile(VDR_TRAP(0xA89E) : : : "memory"); }
static inline void vdr_rect_op(const Rect* r, int which) {
  switch (which) {
    case 0: __asm__ volatile(VDR_PL(0) VDR_TRAP(0xA8A1) : : "r"(r) : "memory"); break;
    case 1: __asm__ volatile(VDR_PL(0) VDR_TRAP(0xA8A2) : : "r"(r) : "memory"); break;
    case 2: __asm__ volatile(VDR_PL(0) VDR_TRAP(0xA8A3) : : "r"(r) : "memory"); break;
    case 3: __asm__ volatile(VDR_PL(0) VDR_TRAP(0xA8A4) : : "r"(r) : "memory"); break;
    case 4: __asm__ volatile(VDR_PL(0) VDR_TRAP(0xA8B7) : : "r"(r) : "memory"); break;
    case 5: __asm__ volatile(VDR_PL(0) VDR_TRAP(0xA8B8) : : "r"(r) : "memory"); break;
    default: __asm__ volatile(VDR_PL(0) VDR_TRAP(0xA8B9) : : "r"(r) : "memory"); break;
  }
}
static inline void FrameRect(const Rect* r) { vdr_rect_op(r, 0); }
static inline void PaintRect(const Rect* r) { vdr_rect_op(r, 1); }
static inline void EraseRect(const Rect* r) { vdr_rect_op(r, 2); }
static inline void InvertRect(const Rect* r) { vdr_rect_op(r, 3); }
static inline void FrameOval(const Rect* r) { vdr_rect_op(r, 4); }
static inline void PaintOval(const Rect* r) { vdr_rect_op(r, 5); }
static inline void EraseOval(const Rect* r) { vdr_rect_op(r, 6); }
static inline void FillRect(const Rect* r, const Pattern* pat) { __asm__ volatile(VDR_PL(0) VDR_PL(1) VDR_TRAP(0xA8A5) : : "r"(r), "r"(pat) : "memory"); }
static inline void ClipRect(const Rect* r) { __asm__ volatile(VDR_PL(0) VDR_TRAP(0xA87B) : : "r"(r) : "memory"); }
static inline void TextFont(short font) { __asm__ volatile(VDR_PW(0) VDR_TRAP(0xA887) : : "r"(font) : "memory"); }
static inline void TextFace(short face) { __asm__ volatile(VDR_PW(0) VDR_TRAP(0xA888) : : "r"(face) : "memory"); }
static inline void TextSize(short size) { __asm__ volatile(VDR_PW(0) VDR_TRAP(0xA88A) : : "r"(size) : "memory"); }
static inline void DrawString(ConstStr255Param s) { __asm__ volatile(VDR_PL(0) VDR_TRAP(0xA884) : : "r"(s) : "memory"); }
static inline void DrawChar(short ch) { __asm__ volatile(VDR_PW(0) VDR_TRAP(0xA883) : : "r"(ch) : "memory"); }
static inline short StringWidth(ConstStr255Param s) {
  short r;
  __asm__ volatile(VDR_RW VDR_PL(1) VDR_TRAP(0xA88C) VDR_GW(0) : "=d"(r) : "r"(s) : "memory");
  return r;
}
static inline void SetRect(Rect* r, short left, short top, short right, short bottom) {
  r->top = top;
  r->left = left;
  r->bottom = bottom;
  r->right = right;
}
static inline void InsetRect(Rect* r, short dh, short dv) {
  r->top += dv;
  r->bottom -= dv;
  r->left += dh;
  r->right -= dh;
}
static inline Boolean PtInRect(Point p, const Rect* r) {
  return p.v >= r->top && p.v < r->bottom && p.h >= r->left && p.h < r->right;
}
static inline void GlobalToLocal(Point* p) { __asm__ volatile(VDR_PL(0) VDR_TRAP(0xA871) : : "r"(p) : "memory"); }
static inline void LocalToGlobal(Point* p) { __asm__ volatile(VDR_PL(0) VDR_TRAP(0xA870) : : "r"(p) : "memory"); }

/* ---- Events ---- */
static inline Boolean GetNextEvent(short mask, EventRecord* e) {
  Boolean r;
  __asm__ volatile(VDR_RW VDR_PW(1) VDR_PL(2) VDR_TRAP(0xA970) VDR_GB(0) : "=d"(r) : "r"(mask), "r"(e) : "memory");
  return r;
}
static inline Boolean WaitNextEvent(short mask, EventRecord* e, long sleep, RgnHandle mouseRgn) {
  Boolean r;
  __asm__ volatile(VDR_RW VDR_PW(1) VDR_PL(2) VDR_PL(3) VDR_PL(4) VDR_TRAP(0xA860) VDR_GB(0)
                   : "=d"(r) : "r"(mask), "r"(e), "r"(sleep), "r"(mouseRgn) : "memory");
  return r;
}
static inline Boolean EventAvail(short mask, EventRecord* e) {
  Boolean r;
  __asm__ volatile(VDR_RW VDR_PW(1) VDR_PL(2) VDR_TRAP(0xA971) VDR_GB(0) : "=d"(r) : "r"(mask), "r"(e) : "memory");
  return r;
}
static inline void GetMouse(Point* p) { __asm__ volatile(VDR_PL(0) VDR_TRAP(0xA972) : : "r"(p) : "memory"); }
static inline Boolean StillDown(void) {
  Boolean r;
  __asm__ volatile(VDR_RW VDR_TRAP(0xA973) VDR_GB(0) : "=d"(r) : : "memory");
  return r;
}
static inline void FlushEvents(short mask, short stopMask) {
  register long d0 __asm__("d0") = ((long)stopMask << 16) | (unsigned short)mask;
  __asm__ volatile(VDR_TRAP(0xA032) : "+r"(d0) : : "memory", "cc");
}

#endif
