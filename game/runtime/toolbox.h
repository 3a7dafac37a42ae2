/* The Toolbox and OS calls of our 68k programs written in C, as inline wrappers around their A-line
   trap words. Built with m68k-linux-gnu-gcc -m68020 -ffixed-a5 -ffreestanding (see
   cmake/m68k_c_programs.cmake).

   Stack-based traps take Pascal arguments: pushed left to right, room for a function result pushed
   first and popped after the trap; a Boolean or byte argument is the high byte of its word (a byte push
   onto the stack moves it by two bytes and stores at the lower address), a Boolean result is the byte
   at the lower address of its word; records larger than four bytes and VAR parameters are passed by
   address, a Point by value as one long (v in the high word). Register-based OS traps take A0, A1 and
   D0 and answer in D0 (and A0). The system's trap code changes no register of the caller (a 68k routine
   it calls back runs on its own saved context), so the wrappers clobber only memory and A4 (which keeps
   the stack pointer, below), and their operands are registers, which the pushes cannot disturb.

   Types follow the platform's sizes: int and long are 32 bits and aligned to 2 bytes, as the
   platform's records are. */
#ifndef VDR_TOOLBOX_H
#define VDR_TOOLBOX_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

/* Gives C code the Toolbox and OS calls, with records laid out as the system reads them in memory.
   A stack-trap wrapper strings macros into one asm block: save the stack pointer, push cleared
   room for a result, push the arguments, emit the trap word, then fetch the result and restore the
   stack pointer. Register-trap wrappers instead bind locals to A0 and D0 and read the answer from
   them. Families of similar calls share a helper with a selector argument, since the trap word has
   to be a constant in the instruction stream. The assertions at the end stop the build if the
   compiler's alignment shifts the checked records. */
typedef unsigned char Boolean;
typedef short OSErr;
typedef long Size;
typedef char* Ptr;
/* Points to a master pointer, which the Memory Manager updates when it moves the block. A copy of
   *h therefore goes stale across any call that can move memory, unless the handle is locked. */
typedef Ptr* Handle;
/* Four characters packed into one long, the first in the high byte: 'WIND' is 0x57494E44. */
typedef unsigned long ResType;
/* Pascal string: byte 0 is the length, up to 255 characters follow, and no terminating zero is
   required. */
typedef unsigned char Str255[256];
typedef const unsigned char* ConstStr255Param;
typedef unsigned char* StringPtr;

/* v has to come first: vdr_point reads the four bytes as one long, and the traps expect v in its
   high word. */
typedef struct { short v, h; } Point;
/* right and bottom lie just outside the area, as PtInRect tests them. At eight bytes a Rect goes
   to a trap by address. */
typedef struct { short top, left, bottom, right; } Rect;
typedef struct { unsigned char pat[8]; } Pattern;

/* 14 bytes: 4 for the address, 2 for the row stride in bytes, 8 for the bounds. */
typedef struct {
  Ptr baseAddr;
  short rowBytes;
  Rect bounds;
} BitMap;

/* Windows and dialogs use the same pointer type as ports, so a WindowPtr goes to SetPort without a
   cast, and the compiler can't tell one from another. QuickDraw reads these fields at fixed
   offsets; adding or reordering one breaks drawing. */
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
  /* txFace sits at offset 70; filler takes 71 so that txMode starts on the even offset 72. */
  unsigned char txFace, filler;
  short txMode, txSize;
  long spExtra, fgColor, bkColor;
  short colrBit, patStretch;
  Handle picSave, rgnSave, polySave;
  Ptr grafProcs;
} GrafPort, *GrafPtr, *WindowPtr, *DialogPtr;

/* Plain aliases: passing a menu where a region is expected compiles without a warning. */
typedef Handle ControlHandle, MenuHandle, RgnHandle;

/* message sits at offset 2, which holds only with 2-byte alignment of longs. With 4-byte alignment
   it would move to 4 and the system would fill the wrong bytes. */
typedef struct {
  short what;
  long message;
  long when;
  Point where;
  short modifiers;
} EventRecord;

/* Three groups share this enum: event codes for `what`, masks for the event calls, and bits of
   `modifiers` and `message`. The mask of event n is 1 << n, so updateEvt = 6 gives 0x40 and
   activateEvt = 8 gives 0x100. */
enum {
  nullEvent = 0, mouseDown = 1, mouseUp = 2, keyDown = 3, keyUp = 4, autoKey = 5, updateEvt = 6,
  activateEvt = 8,
  everyEvent = -1, mDownMask = 2, keyDownMask = 8, updateMask = 0x40, activMask = 0x100,
  /* Tested against `modifiers`, except charCodeMask, which picks the character out of a key
     event's `message`. cmdKey equals activMask in value but belongs to another field. btnState is
     set while the mouse button is up. */
  activeFlag = 1, btnState = 0x80, cmdKey = 0x100, shiftKey = 0x200, optionKey = 0x800,
  charCodeMask = 0xFF
};
/* Part codes answered by FindWindow. An unserved trap reads as 0 and so looks like inDesk. */
enum { inDesk = 0, inMenuBar = 1, inSysWindow = 2, inContent = 3, inDrag = 4, inGrow = 5, inGoAway = 6 };
/* Part codes answered by FindControl and TrackControl, where 0 means no part. */
enum { inButton = 10, inCheckBox = 11, inUpButton = 20, inDownButton = 21, inPageUp = 22, inPageDown = 23,
       inThumb = 129 };
/* A pattern mode is the matching source mode plus 8: srcXor = 2 becomes patXor = 10. The pen takes
   the pattern modes. */
enum { srcCopy = 0, srcOr = 1, srcXor = 2, srcBic = 3, patCopy = 8, patOr = 9, patXor = 10, patBic = 11 };
/* Bits that combine: bold | italic is 3. */
enum { bold = 1, italic = 2, underline = 4 };
enum { noErr = 0, dupFNErr = -48, fnfErr = -43, eofErr = -39, memFullErr = -108, resNotFound = -192 };
/* Dialog item types are sums: a check box is ctrlItem + chkCtrl = 5, and disabled static text is
   statText + itemDisable = 136. */
enum { ctrlItem = 4, btnCtrl = 0, chkCtrl = 1, radCtrl = 2, statText = 8, editText = 16, itemDisable = 128 };

/* The QuickDraw globals that InitGraf lays out below the address it is given. */
typedef struct {
  /* The lowest address of the block. The sizes add up as 4 + 14 + 68 + 5 * 8 + 4 = 130, which
     vdr_qd relies on. */
  long randSeed;
  BitMap screenBits;
  unsigned char arrow[68];
  Pattern dkGray, ltGray, gray, black, white;
  /* Must stay last: InitGraf is given the address of this field and places the other globals below
     it. */
  GrafPtr thePort;
} QDGlobals;

/* ---- The C runtime of runtime/c_support.c ---- */
void* memcpy(void* dst, const void* src, size_t n);
/* For ranges that may overlap: it copies from the end backwards when dst lies inside the source
   range, and forwards otherwise. */
void* memmove(void* dst, const void* src, size_t n);
/* Only the low byte of c is stored. */
void* memset(void* dst, int c, size_t n);
/* Compares as unsigned bytes and returns the difference at the first mismatch; 0 when n is 0. */
int memcmp(const void* a, const void* b, size_t n);

/* ---- Helpers of the wrappers ---- */
#define VDR_PW(n) "move.w %" #n ",-(%%sp)\n\t"
/* n is an asm operand number, and outputs are numbered first. A wrapper with a result in %0
   therefore starts its arguments at 1, one without starts at 0. */
#define VDR_PL(n) "move.l %" #n ",-(%%sp)\n\t"
/* The operand needs the "d" constraint, because the 68k can't take a byte from an address
   register. */
#define VDR_PB(n) "move.b %" #n ",-(%%sp)\n\t"
/* Room for a short or Boolean result. Clearing it, rather than only moving the stack pointer, is
   what makes an unserved trap read as 0. */
#define VDR_RW "clr.w -(%%sp)\n\t"
#define VDR_RL "clr.l -(%%sp)\n\t"
/* Puts the trap word itself into the instruction stream, where the processor's A-line exception
   hands it to the system. */
#define VDR_TRAP(w) ".short " #w "\n\t"
/* A stack trap's wrapper keeps the caller's stack pointer in A4 and puts it back after the trap, reading
   the result just below it. So a trap that is not served, which leaves its arguments on the stack,
   costs the caller nothing but its effect: the result then reads as 0. */
#define VDR_SAVE_SP "move.l %%sp,%%a4\n\t"
/* Drops whatever is still on the stack: the result room and, after an unserved trap, the arguments
   too. */
#define VDR_RESTORE_SP "move.l %%a4,%%sp\n\t"
/* The room was the first thing pushed, so its address depends on A4 alone and not on the number of
   arguments. In FindWindow it is at A4-2 with the arguments at A4-6 and A4-10. */
#define VDR_GW(n) "move.w -2(%%a4),%" #n "\n\t" VDR_RESTORE_SP
#define VDR_GL(n) "move.l -4(%%a4),%" #n "\n\t" VDR_RESTORE_SP
/* Takes the high byte of the result word, where Pascal leaves a Boolean. The output operand must
   be a data register. */
#define VDR_GB(n) "move.b -2(%%a4),%" #n "\n\t" VDR_RESTORE_SP

/* The union reinterprets the bytes without a conversion. On this big-endian processor v = 2, h = 3
   becomes 0x00020003. */
static inline long vdr_point(Point p) {
  union { Point p; long l; } u;
  u.p = p;
  return u.l;
}

/* The globals end where A5 points, so their start is A5 - 130 and thePort is at A5 - 4. This needs
   A5 to keep the program's value, hence the build's -ffixed-a5. */
static inline QDGlobals* vdr_qd(void) {
  char* a5;
  __asm__("move.l %%a5,%0" : "=r"(a5));
  return (QDGlobals*)(a5 - sizeof(QDGlobals));
}

/* ---- Initialisation ---- */
static inline void InitGraf(void* globalPtr) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA86E) VDR_RESTORE_SP : : "r"(globalPtr) : "memory", "a4"); }
/* The managers build on one another, so the customary start is InitGraf, InitFonts, InitWindows,
   InitMenus, TEInit, InitDialogs, InitCursor. */
static inline void InitFonts(void) { __asm__ volatile(VDR_SAVE_SP VDR_TRAP(0xA8FE) VDR_RESTORE_SP : : : "memory", "a4"); }
static inline void InitWindows(void) { __asm__ volatile(VDR_SAVE_SP VDR_TRAP(0xA912) VDR_RESTORE_SP : : : "memory", "a4"); }
static inline void InitMenus(void) { __asm__ volatile(VDR_SAVE_SP VDR_TRAP(0xA930) VDR_RESTORE_SP : : : "memory", "a4"); }
static inline void TEInit(void) { __asm__ volatile(VDR_SAVE_SP VDR_TRAP(0xA9CC) VDR_RESTORE_SP : : : "memory", "a4"); }
/* Comes after TEInit, as dialogs edit their text through TextEdit. resumeProc may be NULL. */
static inline void InitDialogs(void* resumeProc) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA97B) VDR_RESTORE_SP : : "r"(resumeProc) : "memory", "a4"); }
static inline void InitCursor(void) { __asm__ volatile(VDR_SAVE_SP VDR_TRAP(0xA850) VDR_RESTORE_SP : : : "memory", "a4"); }

/* ---- Utilities ---- */
static inline void DebugStr(ConstStr255Param s) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xABFF) VDR_RESTORE_SP : : "r"(s) : "memory", "a4"); }
/* Control does not come back, though the declaration doesn't tell the compiler so. */
static inline void ExitToShell(void) { __asm__ volatile(VDR_SAVE_SP VDR_TRAP(0xA9F4) VDR_RESTORE_SP : : : "memory", "a4"); }
static inline void SysBeep(short duration) { __asm__ volatile(VDR_SAVE_SP VDR_PW(0) VDR_TRAP(0xA9C8) VDR_RESTORE_SP : : "r"(duration) : "memory", "a4"); }
/* Gives desk accessories their time. A loop around GetNextEvent has to call it; WaitNextEvent does
   that work itself. */
static inline void SystemTask(void) { __asm__ volatile(VDR_SAVE_SP VDR_TRAP(0xA9B4) VDR_RESTORE_SP : : : "memory", "a4"); }
/* Ticks of about 1/60 second since startup. The volatile asm keeps a waiting loop reading the
   clock again instead of reusing one value. */
static inline long TickCount(void) {
  long r;
  __asm__ volatile(VDR_SAVE_SP VDR_RL VDR_TRAP(0xA975) VDR_GL(0) : "=d"(r) : : "memory", "a4");
  return r;
}
/* Answers a handle to a Pascal string, or NULL when the 'STR ' resource can't be had. */
static inline Handle GetString(short id) {
  Handle r;
  __asm__ volatile(VDR_SAVE_SP VDR_RL VDR_PW(1) VDR_TRAP(0xA9BA) VDR_GL(0) : "=r"(r) : "r"(id) : "memory", "a4");
  return r;
}

/* ---- Memory Manager (registers) ---- */
static inline Handle vdr_new_handle(Size size, int clear) {
  /* The trap takes the size in D0 and answers in A0. "+r" tells the compiler that D0 is
     overwritten as well. That result code is dropped, so a caller has only the returned handle to
     judge by. */
  register long d0 __asm__("d0") = size;
  register Handle a0 __asm__("a0");
  /* Two asm statements are needed because the choice to zero the block is part of the trap word. */
  if (clear)
    __asm__ volatile(VDR_TRAP(0xA322) : "=r"(a0), "+r"(d0) : : "memory", "cc");
  else
    __asm__ volatile(VDR_TRAP(0xA022) : "=r"(a0), "+r"(d0) : : "memory", "cc");
  return a0;
}
static inline Handle NewHandle(Size size) { return vdr_new_handle(size, 0); }
static inline Handle NewHandleClear(Size size) { return vdr_new_handle(size, 1); }
/* The block doesn't move, so the pointer stays good without the locking a handle needs. */
static inline Ptr NewPtrClear(Size size) {
  register long d0 __asm__("d0") = size;
  register Ptr a0 __asm__("a0");
  __asm__ volatile(VDR_TRAP(0xA31E) : "=r"(a0), "+r"(d0) : : "memory", "cc");
  return a0;
}
/* 0 disposes, 1 locks, any other value unlocks. With a constant `which` the inlined switch can
   shrink to a single trap. The result code in D0 is discarded, so failures go unreported. */
static inline void vdr_handle_op(Handle h, int which) {
  register Handle a0 __asm__("a0") = h;
  register long d0 __asm__("d0");
  switch (which) {
    case 0: __asm__ volatile(VDR_TRAP(0xA023) : "+r"(a0), "=r"(d0) : : "memory", "cc"); break;
    case 1: __asm__ volatile(VDR_TRAP(0xA029) : "+r"(a0), "=r"(d0) : : "memory", "cc"); break;
    default: __asm__ volatile(VDR_TRAP(0xA02A) : "+r"(a0), "=r"(d0) : : "memory", "cc"); break;
  }
}
/* For handles the program owns; a handle still belonging to a resource file goes to
   ReleaseResource instead. */
static inline void DisposHandle(Handle h) { vdr_handle_op(h, 0); }
/* Locks don't count: one HUnlock undoes any number of HLock calls, so nested code can unlock a
   block its caller still needs fixed. */
static inline void HLock(Handle h) { vdr_handle_op(h, 1); }
static inline void HUnlock(Handle h) { vdr_handle_op(h, 2); }
/* D0 holds either the size or a negative result code, and it is passed on unchanged: check for a
   negative value before using it as a length. */
static inline Size GetHandleSize(Handle h) {
  register Handle a0 __asm__("a0") = h;
  register long d0 __asm__("d0");
  __asm__ volatile(VDR_TRAP(0xA025) : "+r"(a0), "=r"(d0) : : "memory", "cc");
  return d0;
}
/* D0 carries the new size in and the result code out. Growing may move the block, so fetch *h
   again afterwards; a locked block that can't grow in place gives memFullErr. */
static inline OSErr SetHandleSize(Handle h, Size size) {
  register Handle a0 __asm__("a0") = h;
  register long d0 __asm__("d0") = size;
  __asm__ volatile(VDR_TRAP(0xA024) : "+r"(a0), "+r"(d0) : : "memory", "cc");
  return (OSErr)d0;
}

/* ---- Resource Manager ---- */
static inline Handle GetResource(ResType type, short id) {
  Handle r;
  /* Pushes 4 bytes of room, the type as 4 and the ID as 2. The handle belongs to the Resource
     Manager, and asking again for a loaded resource gives the same one. Test for NULL as well as
     ResError. */
  __asm__ volatile(VDR_SAVE_SP VDR_RL VDR_PL(1) VDR_PW(2) VDR_TRAP(0xA9A0) VDR_GL(0) : "=r"(r) : "r"(type), "r"(id) : "memory", "a4");
  return r;
}
/* Reports on the latest Resource Manager call only, so read it before making another. The wrappers
   that return nothing can be checked in no other way. */
static inline short ResError(void) {
  short r;
  __asm__ volatile(VDR_SAVE_SP VDR_RW VDR_TRAP(0xA9AF) VDR_GW(0) : "=d"(r) : : "memory", "a4");
  return r;
}
/* The file that AddResource adds to and that resource searches start from. */
static inline short CurResFile(void) {
  short r;
  __asm__ volatile(VDR_SAVE_SP VDR_RW VDR_TRAP(0xA994) VDR_GW(0) : "=d"(r) : : "memory", "a4");
  return r;
}
/* On success the handle becomes a resource of the current file and is no longer the caller's to
   dispose of. It must not be a resource already; check ResError. */
static inline void AddResource(Handle data, ResType type, short id, ConstStr255Param name) {
  __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_PL(1) VDR_PW(2) VDR_PL(3) VDR_TRAP(0xA9AB) VDR_RESTORE_SP : : "r"(data), "r"(type), "r"(id), "r"(name) : "memory", "a4");
}
/* Takes the resource out of the file's map but leaves the memory allocated, so the handle still
   has to be disposed of. */
static inline void RmveResource(Handle h) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA9AD) VDR_RESTORE_SP : : "r"(h) : "memory", "a4"); }
static inline void SetResInfo(Handle h, short id, ConstStr255Param name) {
  __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_PW(1) VDR_PL(2) VDR_TRAP(0xA9A9) VDR_RESTORE_SP : : "r"(h), "r"(id), "r"(name) : "memory", "a4");
}
/* Fills three variables through their addresses. name needs room for a full Str255 of 256 bytes. */
static inline void GetResInfo(Handle h, short* id, ResType* type, StringPtr name) {
  __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_PL(1) VDR_PL(2) VDR_PL(3) VDR_TRAP(0xA9A8) VDR_RESTORE_SP : : "r"(h), "r"(id), "r"(type), "r"(name) : "memory", "a4");
}
/* Only marks the resource; the data reaches the file at WriteResource, at UpdateResFile or when
   the file closes. Without the mark, WriteResource writes nothing. */
static inline void ChangedResource(Handle h) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA9AA) VDR_RESTORE_SP : : "r"(h) : "memory", "a4"); }
static inline void WriteResource(Handle h) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA9B0) VDR_RESTORE_SP : : "r"(h) : "memory", "a4"); }
static inline void UpdateResFile(short refNum) { __asm__ volatile(VDR_SAVE_SP VDR_PW(0) VDR_TRAP(0xA999) VDR_RESTORE_SP : : "r"(refNum) : "memory", "a4"); }
/* Frees the memory, so the handle is dead afterwards, and edits that were not written are lost. */
static inline void ReleaseResource(Handle h) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA9A3) VDR_RESTORE_SP : : "r"(h) : "memory", "a4"); }
/* Cuts the tie to the file and leaves the block to the caller, who must then dispose of it.
   Changes should be written first. */
static inline void DetachResource(Handle h) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA992) VDR_RESTORE_SP : : "r"(h) : "memory", "a4"); }
static inline void CreateResFile(ConstStr255Param name) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA9B1) VDR_RESTORE_SP : : "r"(name) : "memory", "a4"); }
/* Answers -1 when the file can't be opened. On success the file becomes the current one, so save
   CurResFile before if the old one matters. */
static inline short OpenResFile(ConstStr255Param name) {
  short r;
  __asm__ volatile(VDR_SAVE_SP VDR_RW VDR_PL(1) VDR_TRAP(0xA997) VDR_GW(0) : "=d"(r) : "r"(name) : "memory", "a4");
  return r;
}

/* ---- QuickDraw ---- */
static inline void SetPort(GrafPtr port) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA873) VDR_RESTORE_SP : : "r"(port) : "memory", "a4"); }
/* Stores the current port through the pointer. Pair it with SetPort to put the port back after
   drawing elsewhere. */
static inline void GetPort(GrafPtr* port) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA874) VDR_RESTORE_SP : : "r"(port) : "memory", "a4"); }
/* Initialises a record supplied by the caller and makes it the current port, so the record must
   outlive its use. */
static inline void OpenPort(GrafPtr port) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA86F) VDR_RESTORE_SP : : "r"(port) : "memory", "a4"); }
/* h comes first here, while a Point stores v first. */
static inline void MoveTo(short h, short v) { __asm__ volatile(VDR_SAVE_SP VDR_PW(0) VDR_PW(1) VDR_TRAP(0xA893) VDR_RESTORE_SP : : "r"(h), "r"(v) : "memory", "a4"); }
static inline void Move(short dh, short dv) { __asm__ volatile(VDR_SAVE_SP VDR_PW(0) VDR_PW(1) VDR_TRAP(0xA894) VDR_RESTORE_SP : : "r"(dh), "r"(dv) : "memory", "a4"); }
/* The region starts empty and belongs to the caller. */
static inline RgnHandle NewRgn(void) {
  RgnHandle r;
  __asm__ volatile(VDR_SAVE_SP VDR_RL VDR_TRAP(0xA8D8) VDR_GL(0) : "=r"(r) : : "memory", "a4");
  return r;
}
static inline void OpenRgn(void) { __asm__ volatile(VDR_SAVE_SP VDR_TRAP(0xA8DA) VDR_RESTORE_SP : : : "memory", "a4"); }
/* Ends the recording begun by OpenRgn and stores the outline in r, which must already come from
   NewRgn. */
static inline void CloseRgn(RgnHandle r) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA8DB) VDR_RESTORE_SP : : "r"(r) : "memory", "a4"); }
/* The edges go as four separate words in the order left, top, right, bottom, not in the top, left
   order of a Rect. */
static inline void SetRectRgn(RgnHandle rgn, short left, short top, short right, short bottom) {
  __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_PW(1) VDR_PW(2) VDR_PW(3) VDR_PW(4) VDR_TRAP(0xA8DE) VDR_RESTORE_SP
                   : : "r"(rgn), "r"(left), "r"(top), "r"(right), "r"(bottom) : "memory", "a4");
}
/* UnionRgn, DiffRgn and XorRgn by which = 1, 2, 3. */
static inline void vdr_rgn_op(RgnHandle a, RgnHandle b, RgnHandle dst, int which) {
  /* One asm per operation because the trap word is a constant; anything but 1 or 2 means XorRgn.
     dst must be an existing region and may be a or b. */
  switch (which) {
    case 1: __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_PL(1) VDR_PL(2) VDR_TRAP(0xA8E5) VDR_RESTORE_SP : : "r"(a), "r"(b), "r"(dst) : "memory", "a4"); break;
    case 2: __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_PL(1) VDR_PL(2) VDR_TRAP(0xA8E6) VDR_RESTORE_SP : : "r"(a), "r"(b), "r"(dst) : "memory", "a4"); break;
    default: __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_PL(1) VDR_PL(2) VDR_TRAP(0xA8E7) VDR_RESTORE_SP : : "r"(a), "r"(b), "r"(dst) : "memory", "a4"); break;
  }
}
static inline void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle dst) { vdr_rgn_op(a, b, dst, 1); }
static inline void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst) { vdr_rgn_op(a, b, dst, 2); }
static inline void XorRgn(RgnHandle a, RgnHandle b, RgnHandle dst) { vdr_rgn_op(a, b, dst, 3); }
/* Positive amounts shrink the region, negative ones grow it. */
static inline void InsetRgn(RgnHandle rgn, short dh, short dv) {
  __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_PW(1) VDR_PW(2) VDR_TRAP(0xA8E1) VDR_RESTORE_SP
                   : : "r"(rgn), "r"(dh), "r"(dv) : "memory", "a4");
}
/* Two longs are pushed above a word of room, and the answer is the high byte of that word. */
static inline Boolean EqualRgn(RgnHandle a, RgnHandle b) {
  Boolean r;
  __asm__ volatile(VDR_SAVE_SP VDR_RW VDR_PL(1) VDR_PL(2) VDR_TRAP(0xA8E3) VDR_GB(0)
                   : "=d"(r) : "r"(a), "r"(b) : "memory", "a4");
  return r;
}
/* Draws to an absolute point, while Line takes an offset from the pen. Both leave the pen at the
   end. */
static inline void LineTo(short h, short v) { __asm__ volatile(VDR_SAVE_SP VDR_PW(0) VDR_PW(1) VDR_TRAP(0xA891) VDR_RESTORE_SP : : "r"(h), "r"(v) : "memory", "a4"); }
static inline void Line(short dh, short dv) { __asm__ volatile(VDR_SAVE_SP VDR_PW(0) VDR_PW(1) VDR_TRAP(0xA892) VDR_RESTORE_SP : : "r"(dh), "r"(dv) : "memory", "a4"); }
static inline void PenSize(short w, short h) { __asm__ volatile(VDR_SAVE_SP VDR_PW(0) VDR_PW(1) VDR_TRAP(0xA89B) VDR_RESTORE_SP : : "r"(w), "r"(h) : "memory", "a4"); }
static inline void PenMode(short mode) { __asm__ volatile(VDR_SAVE_SP VDR_PW(0) VDR_TRAP(0xA89C) VDR_RESTORE_SP : : "r"(mode) : "memory", "a4"); }
static inline void PenPat(const Pattern* pat) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA89D) VDR_RESTORE_SP : : "r"(pat) : "memory", "a4"); }
/* Resets size, mode and pattern but not the pen's position. */
static inline void PenNormal(void) { __asm__ volatile(VDR_SAVE_SP VDR_TRAP(0xA89E) VDR_RESTORE_SP : : : "memory", "a4"); }
/* 0 to 3 frame, paint, erase and invert a rectangle; 4, 5 and the default frame, paint and erase
   an oval. The numbers mean something only to the wrappers below and must match them. */
static inline void vdr_rect_op(const Rect* r, int which) {
  switch (which) {
    case 0: __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA8A1) VDR_RESTORE_SP : : "r"(r) : "memory", "a4"); break;
    case 1: __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA8A2) VDR_RESTORE_SP : : "r"(r) : "memory", "a4"); break;
    case 2: __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA8A3) VDR_RESTORE_SP : : "r"(r) : "memory", "a4"); break;
    case 3: __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA8A4) VDR_RESTORE_SP : : "r"(r) : "memory", "a4"); break;
    case 4: __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA8B7) VDR_RESTORE_SP : : "r"(r) : "memory", "a4"); break;
    case 5: __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA8B8) VDR_RESTORE_SP : : "r"(r) : "memory", "a4"); break;
    default: __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA8B9) VDR_RESTORE_SP : : "r"(r) : "memory", "a4"); break;
  }
}
static inline void FrameRect(const Rect* r) { vdr_rect_op(r, 0); }
static inline void PaintRect(const Rect* r) { vdr_rect_op(r, 1); }
static inline void EraseRect(const Rect* r) { vdr_rect_op(r, 2); }
/* Inverting the same rectangle twice restores the pixels, which suits temporary highlighting. */
static inline void InvertRect(const Rect* r) { vdr_rect_op(r, 3); }
static inline void FrameOval(const Rect* r) { vdr_rect_op(r, 4); }
static inline void PaintOval(const Rect* r) { vdr_rect_op(r, 5); }
static inline void EraseOval(const Rect* r) { vdr_rect_op(r, 6); }
/* Uses the given pattern and leaves the pen's own pattern alone. */
static inline void FillRect(const Rect* r, const Pattern* pat) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_PL(1) VDR_TRAP(0xA8A5) VDR_RESTORE_SP : : "r"(r), "r"(pat) : "memory", "a4"); }
/* Replaces the current port's clip region, so code that narrows it has to widen it again. */
static inline void ClipRect(const Rect* r) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA87B) VDR_RESTORE_SP : : "r"(r) : "memory", "a4"); }
static inline void TextFont(short font) { __asm__ volatile(VDR_SAVE_SP VDR_PW(0) VDR_TRAP(0xA887) VDR_RESTORE_SP : : "r"(font) : "memory", "a4"); }
static inline void TextFace(short face) { __asm__ volatile(VDR_SAVE_SP VDR_PW(0) VDR_TRAP(0xA888) VDR_RESTORE_SP : : "r"(face) : "memory", "a4"); }
static inline void TextSize(short size) { __asm__ volatile(VDR_SAVE_SP VDR_PW(0) VDR_TRAP(0xA88A) VDR_RESTORE_SP : : "r"(size) : "memory", "a4"); }
static inline void DrawString(ConstStr255Param s) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA884) VDR_RESTORE_SP : : "r"(s) : "memory", "a4"); }
static inline void DrawChar(short ch) { __asm__ volatile(VDR_SAVE_SP VDR_PW(0) VDR_TRAP(0xA883) VDR_RESTORE_SP : : "r"(ch) : "memory", "a4"); }
/* Measured in the current port's font, face and size: set those before measuring, not after. */
static inline short StringWidth(ConstStr255Param s) {
  short r;
  __asm__ volatile(VDR_SAVE_SP VDR_RW VDR_PL(1) VDR_TRAP(0xA88C) VDR_GW(0) : "=d"(r) : "r"(s) : "memory", "a4");
  return r;
}
/* Computed in C without a trap. The arguments run left, top, right, bottom, while the record
   stores top, left, bottom, right. */
static inline void SetRect(Rect* r, short left, short top, short right, short bottom) {
  r->top = top;
  r->left = left;
  r->bottom = bottom;
  r->right = right;
}
/* Negative amounts grow the rectangle. Nothing limits the inset: edges 10 and 20 with an inset of
   3 become 13 and 17, but with 6 they cross as 16 and 14. */
static inline void InsetRect(Rect* r, short dh, short dv) {
  r->top += dv;
  r->bottom -= dv;
  r->left += dh;
  r->right -= dh;
}
/* Top and left edges count as inside, bottom and right as outside. With top 0 and bottom 10, v = 9
   is in and v = 10 is out, so adjoining rectangles don't both claim a point. */
static inline Boolean PtInRect(Point p, const Rect* r) {
  return p.v >= r->top && p.v < r->bottom && p.h >= r->left && p.h < r->right;
}
/* Converts in place using the current port's origin, so set the port first. Event positions arrive
   in global coordinates. */
static inline void GlobalToLocal(Point* p) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA871) VDR_RESTORE_SP : : "r"(p) : "memory", "a4"); }
static inline void LocalToGlobal(Point* p) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA870) VDR_RESTORE_SP : : "r"(p) : "memory", "a4"); }

/* ---- Events ---- */
static inline Boolean GetNextEvent(short mask, EventRecord* e) {
  Boolean r;
  /* The record is filled even when the answer is false; it then describes a null event. */
  __asm__ volatile(VDR_SAVE_SP VDR_RW VDR_PW(1) VDR_PL(2) VDR_TRAP(0xA970) VDR_GB(0) : "=d"(r) : "r"(mask), "r"(e) : "memory", "a4");
  return r;
}
/* sleep is the longest wait in ticks before a null event comes back. mouseRgn may be NULL when
   mouse movement is of no interest. */
static inline Boolean WaitNextEvent(short mask, EventRecord* e, long sleep, RgnHandle mouseRgn) {
  Boolean r;
  __asm__ volatile(VDR_SAVE_SP VDR_RW VDR_PW(1) VDR_PL(2) VDR_PL(3) VDR_PL(4) VDR_TRAP(0xA860) VDR_GB(0) : "=d"(r) : "r"(mask), "r"(e), "r"(sleep), "r"(mouseRgn) : "memory", "a4");
  return r;
}
/* Takes the same arguments as GetNextEvent but leaves the event in the queue. */
static inline Boolean EventAvail(short mask, EventRecord* e) {
  Boolean r;
  __asm__ volatile(VDR_SAVE_SP VDR_RW VDR_PW(1) VDR_PL(2) VDR_TRAP(0xA971) VDR_GB(0) : "=d"(r) : "r"(mask), "r"(e) : "memory", "a4");
  return r;
}
/* The position is in the current port's local coordinates, unlike the `where` of an event. */
static inline void GetMouse(Point* p) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA972) VDR_RESTORE_SP : : "r"(p) : "memory", "a4"); }
/* True while the button is held from the original press, which makes it the condition of a
   tracking loop after mouseDown. */
static inline Boolean StillDown(void) {
  Boolean r;
  __asm__ volatile(VDR_SAVE_SP VDR_RW VDR_TRAP(0xA973) VDR_GB(0) : "=d"(r) : : "memory", "a4");
  return r;
}
/* A0 takes the number of ticks and D0 answers the tick count at the end of the wait. */
static inline long Delay(long ticks) {
  register long a0 __asm__("a0") = ticks;
  register long d0 __asm__("d0");
  __asm__ volatile(VDR_TRAP(0xA03B) : "+r"(a0), "=r"(d0) : : "memory", "cc");
  return d0;
}
static inline void FlushEvents(short mask, short stopMask) {
  /* Packs both masks into D0, stopMask in the high word. The unsigned cast stops sign extension:
     everyEvent with a stop mask of 0 gives 0x0000FFFF, where a plain -1 would fill the high word
     too. */
  register long d0 __asm__("d0") = ((long)stopMask << 16) | (unsigned short)mask;
  __asm__ volatile(VDR_TRAP(0xA032) : "+r"(d0) : : "memory", "cc");
}

/* ---- Window Manager ---- */
static inline WindowPtr GetNewWindow(short id, void* storage, WindowPtr behind) {
  WindowPtr r;
  /* storage NULL lets the system allocate the window record. behind set to -1 puts the window in
     front, NULL behind the others. A NULL answer means the window could not be made. */
  __asm__ volatile(VDR_SAVE_SP VDR_RL VDR_PW(1) VDR_PL(2) VDR_PL(3) VDR_TRAP(0xA9BD) VDR_GL(0) : "=r"(r) : "r"(id), "r"(storage), "r"(behind) : "memory", "a4");
  return r;
}
static inline void DisposeWindow(WindowPtr w) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA914) VDR_RESTORE_SP : : "r"(w) : "memory", "a4"); }
static inline void SelectWindow(WindowPtr w) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA91F) VDR_RESTORE_SP : : "r"(w) : "memory", "a4"); }
static inline void SetWTitle(WindowPtr w, ConstStr255Param t) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_PL(1) VDR_TRAP(0xA91A) VDR_RESTORE_SP : : "r"(w), "r"(t) : "memory", "a4"); }
/* NULL when no window is visible. */
static inline WindowPtr FrontWindow(void) {
  WindowPtr r;
  __asm__ volatile(VDR_SAVE_SP VDR_RL VDR_TRAP(0xA924) VDR_GL(0) : "=r"(r) : : "memory", "a4");
  return r;
}
/* Expects a global point and stores the window hit through w, or NULL when the point is in none.
   The point is pushed as one long, since Pascal passes it by value. */
static inline short FindWindow(Point p, WindowPtr* w) {
  short r;
  __asm__ volatile(VDR_SAVE_SP VDR_RW VDR_PL(1) VDR_PL(2) VDR_TRAP(0xA92C) VDR_GW(0) : "=d"(r) : "r"(vdr_point(p)), "r"(w) : "memory", "a4");
  return r;
}
/* Keeps control until the button is released. Both start and bounds are global. */
static inline void DragWindow(WindowPtr w, Point start, const Rect* bounds) {
  __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_PL(1) VDR_PL(2) VDR_TRAP(0xA925) VDR_RESTORE_SP : : "r"(w), "r"(vdr_point(start)), "r"(bounds) : "memory", "a4");
}
/* Tracks until release and answers true only if the mouse is then still in the close box. */
static inline Boolean TrackGoAway(WindowPtr w, Point p) {
  Boolean r;
  __asm__ volatile(VDR_SAVE_SP VDR_RW VDR_PL(1) VDR_PL(2) VDR_TRAP(0xA91E) VDR_GB(0) : "=d"(r) : "r"(w), "r"(vdr_point(p)) : "memory", "a4");
  return r;
}
/* Limits drawing to the part that needs it and empties the update region; without it the same
   update event keeps returning. Each call needs its EndUpdate, which restores the visible region. */
static inline void BeginUpdate(WindowPtr w) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA922) VDR_RESTORE_SP : : "r"(w) : "memory", "a4"); }
static inline void EndUpdate(WindowPtr w) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA923) VDR_RESTORE_SP : : "r"(w) : "memory", "a4"); }
/* Adds to the update region of the window that is the current port, in local coordinates; the
   drawing happens later, at the update event. */
static inline void InvalRect(const Rect* r) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA928) VDR_RESTORE_SP : : "r"(r) : "memory", "a4"); }

/* ---- Menu Manager ---- */
static inline Handle GetNewMBar(short id) {
  Handle r;
  /* Only builds the menu list: SetMenuBar installs it and DrawMenuBar shows it. */
  __asm__ volatile(VDR_SAVE_SP VDR_RL VDR_PW(1) VDR_TRAP(0xA9C0) VDR_GL(0) : "=r"(r) : "r"(id) : "memory", "a4");
  return r;
}
static inline void SetMenuBar(Handle list) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA93C) VDR_RESTORE_SP : : "r"(list) : "memory", "a4"); }
static inline void DrawMenuBar(void) { __asm__ volatile(VDR_SAVE_SP VDR_TRAP(0xA937) VDR_RESTORE_SP : : : "memory", "a4"); }
/* Finds a menu in the current list, so it answers NULL until the menu has been installed. */
static inline MenuHandle GetMHandle(short id) {
  MenuHandle r;
  __asm__ volatile(VDR_SAVE_SP VDR_RL VDR_PW(1) VDR_TRAP(0xA949) VDR_GL(0) : "=r"(r) : "r"(id) : "memory", "a4");
  return r;
}
/* The high word is the menu ID and the low word the item: 0x00800002 is item 2 of menu 128. A high
   word of 0 means nothing was chosen. The title stays highlighted until HiliteMenu(0). */
static inline long MenuSelect(Point p) {
  long r;
  __asm__ volatile(VDR_SAVE_SP VDR_RL VDR_PL(1) VDR_TRAP(0xA93D) VDR_GL(0) : "=d"(r) : "r"(vdr_point(p)) : "memory", "a4");
  return r;
}
/* Answers in the same form as MenuSelect, for a character typed with the command key. */
static inline long MenuKey(short ch) {
  long r;
  __asm__ volatile(VDR_SAVE_SP VDR_RL VDR_PW(1) VDR_TRAP(0xA93E) VDR_GL(0) : "=d"(r) : "r"(ch) : "memory", "a4");
  return r;
}
static inline short CountMItems(MenuHandle m) {
  short r;
  __asm__ volatile(VDR_SAVE_SP VDR_RW VDR_PL(1) VDR_TRAP(0xA950) VDR_GW(0) : "=d"(r) : "r"(m) : "memory", "a4");
  return r;
}
static inline void HiliteMenu(short id) { __asm__ volatile(VDR_SAVE_SP VDR_PW(0) VDR_TRAP(0xA938) VDR_RESTORE_SP : : "r"(id) : "memory", "a4"); }
/* Items count from 1; item 0 stands for the whole menu, whose title changes on screen only after
   DrawMenuBar. */
static inline void EnableItem(MenuHandle m, short item) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_PW(1) VDR_TRAP(0xA939) VDR_RESTORE_SP : : "r"(m), "r"(item) : "memory", "a4"); }
static inline void DisableItem(MenuHandle m, short item) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_PW(1) VDR_TRAP(0xA93A) VDR_RESTORE_SP : : "r"(m), "r"(item) : "memory", "a4"); }

/* ---- Control Manager ---- */
static inline ControlHandle GetNewControl(short id, WindowPtr owner) {
  ControlHandle r;
  /* The control joins the owner's list and goes away with that window. */
  __asm__ volatile(VDR_SAVE_SP VDR_RL VDR_PW(1) VDR_PL(2) VDR_TRAP(0xA9BE) VDR_GL(0) : "=r"(r) : "r"(id), "r"(owner) : "memory", "a4");
  return r;
}
/* Redraws the control, and a value outside its range is brought to the nearest limit. When raising
   both, set the maximum first. */
static inline void SetCtlValue(ControlHandle c, short v) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_PW(1) VDR_TRAP(0xA963) VDR_RESTORE_SP : : "r"(c), "r"(v) : "memory", "a4"); }
static inline void SetCtlMax(ControlHandle c, short v) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_PW(1) VDR_TRAP(0xA965) VDR_RESTORE_SP : : "r"(c), "r"(v) : "memory", "a4"); }
/* 0 reads the current value, anything else the maximum. */
static inline short vdr_ctl_get(ControlHandle c, int which) {
  short r;
  if (which == 0)
    __asm__ volatile(VDR_SAVE_SP VDR_RW VDR_PL(1) VDR_TRAP(0xA960) VDR_GW(0) : "=d"(r) : "r"(c) : "memory", "a4");
  else
    __asm__ volatile(VDR_SAVE_SP VDR_RW VDR_PL(1) VDR_TRAP(0xA962) VDR_GW(0) : "=d"(r) : "r"(c) : "memory", "a4");
  return r;
}
static inline short GetCtlValue(ControlHandle c) { return vdr_ctl_get(c, 0); }
static inline short GetCtlMax(ControlHandle c) { return vdr_ctl_get(c, 1); }
/* The point must be local to the window, so convert an event's position first. Where no active
   control is hit, the answer is 0. */
static inline short FindControl(Point p, WindowPtr w, ControlHandle* c) {
  short r;
  __asm__ volatile(VDR_SAVE_SP VDR_RW VDR_PL(1) VDR_PL(2) VDR_PL(3) VDR_TRAP(0xA96C) VDR_GW(0) : "=d"(r) : "r"(vdr_point(p)), "r"(w), "r"(c) : "memory", "a4");
  return r;
}
/* Keeps control until release and answers the part, or 0 if the mouse was let go outside it.
   action may be NULL. */
static inline short TrackControl(ControlHandle c, Point p, void* action) {
  short r;
  __asm__ volatile(VDR_SAVE_SP VDR_RW VDR_PL(1) VDR_PL(2) VDR_PL(3) VDR_TRAP(0xA968) VDR_GW(0) : "=d"(r) : "r"(c), "r"(vdr_point(p)), "r"(action) : "memory", "a4");
  return r;
}
/* Belongs in the handling of an update event, since the Window Manager doesn't redraw the controls
   itself. */
static inline void DrawControls(WindowPtr w) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA969) VDR_RESTORE_SP : : "r"(w) : "memory", "a4"); }

/* ---- Dialog Manager ---- */
static inline DialogPtr GetNewDialog(short id, void* storage, WindowPtr behind) {
  DialogPtr r;
  __asm__ volatile(VDR_SAVE_SP VDR_RL VDR_PW(1) VDR_PL(2) VDR_PL(3) VDR_TRAP(0xA97C) VDR_GL(0) : "=r"(r) : "r"(id), "r"(storage), "r"(behind) : "memory", "a4");
  return r;
}
static inline DialogPtr NewDialog(void* storage, const Rect* bounds, ConstStr255Param title, Boolean visible,
                                  short procID, WindowPtr behind, Boolean goAway, long refCon, Handle items) {
  DialogPtr r;
  /* Pushes nine arguments in declaration order. The two Booleans go as bytes but still take two
     bytes of stack each, so the arguments occupy 30 bytes below the 4 of result room. */
  __asm__ volatile(VDR_SAVE_SP VDR_RL VDR_PL(1) VDR_PL(2) VDR_PL(3) VDR_PB(4) VDR_PW(5) VDR_PL(6) VDR_PB(7) VDR_PL(8)
                   VDR_PL(9) VDR_TRAP(0xA97D) VDR_GL(0)
                   : "=r"(r)
                   : "r"(storage), "r"(bounds), "r"(title), "d"(visible), "r"(procID), "r"(behind), "d"(goAway),
                     "r"(refCon), "r"(items)
                   : "memory", "a4");
  return r;
}
/* For dialogs served from the program's own event loop. d and item mean something only when the
   answer is true. */
static inline Boolean DialogSelect(const EventRecord* e, DialogPtr* d, short* item) {
  Boolean r;
  __asm__ volatile(VDR_SAVE_SP VDR_RW VDR_PL(1) VDR_PL(2) VDR_PL(3) VDR_TRAP(0xA980) VDR_GB(0) : "=d"(r) : "r"(e), "r"(d), "r"(item) : "memory", "a4");
  return r;
}
static inline void DrawDialog(DialogPtr d) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA981) VDR_RESTORE_SP : : "r"(d) : "memory", "a4"); }
/* Answers the item number less one: 0 is item 1, and -1 means that no item is there. */
static inline short FindDItem(DialogPtr d, Point p) {
  short r;
  __asm__ volatile(VDR_SAVE_SP VDR_RW VDR_PL(1) VDR_PL(2) VDR_TRAP(0xA984) VDR_GW(0) : "=d"(r) : "r"(d), "r"(vdr_point(p)) : "memory", "a4");
  return r;
}
/* Runs its own event loop on the front window and comes back when an enabled item is hit, so
   callers repeat it until a closing item arrives. filter may be NULL. */
static inline void ModalDialog(void* filter, short* item) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_PL(1) VDR_TRAP(0xA991) VDR_RESTORE_SP : : "r"(filter), "r"(item) : "memory", "a4"); }
/* type, item and box are filled through their addresses. The handle obtained here is what SetIText
   and GetIText need. */
static inline void GetDItem(DialogPtr d, short n, short* type, Handle* item, Rect* box) {
  __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_PW(1) VDR_PL(2) VDR_PL(3) VDR_PL(4) VDR_TRAP(0xA98D) VDR_RESTORE_SP : : "r"(d), "r"(n), "r"(type), "r"(item), "r"(box) : "memory", "a4");
}
/* Takes type and item by value; read them with GetDItem first in order to change only one of them. */
static inline void SetDItem(DialogPtr d, short n, short type, Handle item, const Rect* box) {
  __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_PW(1) VDR_PW(2) VDR_PL(3) VDR_PL(4) VDR_TRAP(0xA98E) VDR_RESTORE_SP : : "r"(d), "r"(n), "r"(type), "r"(item), "r"(box) : "memory", "a4");
}
static inline void SetIText(Handle item, ConstStr255Param s) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_PL(1) VDR_TRAP(0xA98F) VDR_RESTORE_SP : : "r"(item), "r"(s) : "memory", "a4"); }
/* s must have room for 256 bytes, as the text may fill a Str255. */
static inline void GetIText(Handle item, StringPtr s) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_PL(1) VDR_TRAP(0xA990) VDR_RESTORE_SP : : "r"(item), "r"(s) : "memory", "a4"); }
/* A start of 0 with an end of 32767 selects the whole text. */
static inline void SelIText(DialogPtr d, short n, short start, short end) {
  __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_PW(1) VDR_PW(2) VDR_PW(3) VDR_TRAP(0xA97E) VDR_RESTORE_SP : : "r"(d), "r"(n), "r"(start), "r"(end) : "memory", "a4");
}
static inline void DisposDialog(DialogPtr d) { __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_TRAP(0xA983) VDR_RESTORE_SP : : "r"(d) : "memory", "a4"); }
/* Sets the texts that replace ^0 to ^3 in later dialogs and alerts. They stay in force until set
   again. */
static inline void ParamText(ConstStr255Param p0, ConstStr255Param p1, ConstStr255Param p2, ConstStr255Param p3) {
  __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_PL(1) VDR_PL(2) VDR_PL(3) VDR_TRAP(0xA98B) VDR_RESTORE_SP : : "r"(p0), "r"(p1), "r"(p2), "r"(p3) : "memory", "a4");
}
/* Alert (0xA985), StopAlert (0xA986), NoteAlert (0xA987), CautionAlert (0xA988). */
static inline short vdr_alert(short id, void* filter, int kind) {
  short r;
  /* kind 1, 2 and 3 pick the stop, note and caution forms, anything else the plain one. The answer
     is the number of the item hit. */
  switch (kind) {
    case 1: __asm__ volatile(VDR_SAVE_SP VDR_RW VDR_PW(1) VDR_PL(2) VDR_TRAP(0xA986) VDR_GW(0) : "=d"(r) : "r"(id), "r"(filter) : "memory", "a4"); break;
    case 2: __asm__ volatile(VDR_SAVE_SP VDR_RW VDR_PW(1) VDR_PL(2) VDR_TRAP(0xA987) VDR_GW(0) : "=d"(r) : "r"(id), "r"(filter) : "memory", "a4"); break;
    case 3: __asm__ volatile(VDR_SAVE_SP VDR_RW VDR_PW(1) VDR_PL(2) VDR_TRAP(0xA988) VDR_GW(0) : "=d"(r) : "r"(id), "r"(filter) : "memory", "a4"); break;
    default: __asm__ volatile(VDR_SAVE_SP VDR_RW VDR_PW(1) VDR_PL(2) VDR_TRAP(0xA985) VDR_GW(0) : "=d"(r) : "r"(id), "r"(filter) : "memory", "a4"); break;
  }
  return r;
}
static inline short Alert(short id, void* filter) { return vdr_alert(id, filter, 0); }
static inline short StopAlert(short id, void* filter) { return vdr_alert(id, filter, 1); }
static inline short NoteAlert(short id, void* filter) { return vdr_alert(id, filter, 2); }
static inline short CautionAlert(short id, void* filter) { return vdr_alert(id, filter, 3); }

/* ---- Sound ---- */
static inline OSErr SndPlay(void* chan, Handle snd, Boolean async) {
  OSErr r;
  /* async goes as a byte and so needs a data register. With a NULL channel the system makes one
     for the call, and the sound plays to its end before returning. */
  __asm__ volatile(VDR_SAVE_SP VDR_RW VDR_PL(1) VDR_PL(2) VDR_PB(3) VDR_TRAP(0xA805) VDR_GW(0) : "=d"(r) : "r"(chan), "r"(snd), "d"(async) : "memory", "a4");
  return r;
}

/* ---- Packages: number conversion (Pack7) and Standard File (Pack3) ---- */
static inline void NumToString(long n, StringPtr s) {
  /* The number goes in D0 and the string's address in A0, while the routine's selector goes on the
     stack. The longest result, -2147483648, takes 11 characters and a length byte, so s needs 12
     bytes. */
  register long d0 __asm__("d0") = n;
  register StringPtr a0 __asm__("a0") = s;
  __asm__ volatile(VDR_SAVE_SP "clr.w -(%%sp)\n\t" VDR_TRAP(0xA9EE) VDR_RESTORE_SP : "+r"(d0), "+r"(a0) : : "memory", "a4");
}

/* good is false after Cancel, and the other fields should then be ignored. The sizes are 2 + 4 + 4
   + 64 = 74 bytes; fName is a Pascal string of at most 63 characters. */
typedef struct {
  Boolean good, copy;
  ResType fType;
  short vRefNum, version;
  unsigned char fName[64];
} SFReply;

static inline void SFPutFile(Point where, ConstStr255Param prompt, ConstStr255Param origName, void* dlgHook, SFReply* reply) {
  /* The pushed 1 selects the routine within the package. It has to come last, on top of the
     arguments. */
  __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_PL(1) VDR_PL(2) VDR_PL(3) VDR_PL(4) "move.w #1,-(%%sp)\n\t" VDR_TRAP(0xA9EA) VDR_RESTORE_SP : : "r"(vdr_point(where)), "r"(prompt), "r"(origName), "r"(dlgHook), "r"(reply) : "memory", "a4");
}
static inline void SFGetFile(Point where, ConstStr255Param prompt, void* fileFilter, short numTypes, const ResType* types, void* dlgHook, SFReply* reply) {
  /* Selector 2 is the open dialog. numTypes gives the number of entries in types, and -1 shows
     files of every type. */
  __asm__ volatile(VDR_SAVE_SP VDR_PL(0) VDR_PL(1) VDR_PL(2) VDR_PW(3) VDR_PL(4) VDR_PL(5) VDR_PL(6) "move.w #2,-(%%sp)\n\t" VDR_TRAP(0xA9EA) VDR_RESTORE_SP : : "r"(vdr_point(where)), "r"(prompt), "r"(fileFilter), "r"(numTypes), "r"(types), "r"(dlgHook), "r"(reply) : "memory", "a4");
}

/* ---- File Manager (A0 = parameter block, D0 = result) ---- */
typedef struct {
  Ptr qLink;
  short qType, ioTrap;
  Ptr ioCmdAddr;
  void* ioCompletion;
  OSErr ioResult;
  StringPtr ioNamePtr;
  short ioVRefNum;
  /* Filled in by the open calls and needed by the calls that read, write or close the file. */
  short ioRefNum;
  char ioVersNum, ioPermssn;
  /* The same four bytes hold ioMisc for some calls and the directory index and flags for others.
     PBSetEOF takes the new length from ioMisc, so set the member that the call expects. */
  union {
    Ptr ioMisc;
    struct { short ioFDirIndex; char ioFlAttrib, ioFlVersNum; } info;
  } u;
  Ptr ioBuffer;       /* FileParam: the first 4 bytes of ioFlFndrInfo (fdType) */
  long ioReqCount;    /* FileParam: fdCreator */
  /* Bytes really transferred, which can be fewer than ioReqCount when a read ends with eofErr. */
  long ioActCount;
  short ioPosMode;
  long ioPosOffset;
  char rest[70];      /* the remaining FileParam fields */
} ParamBlockRec;

/* `which` is the low byte of the trap word: 10 gives 0xA00A and 12 gives 0xA00C. The result is the
   low word of D0, cut to an OSErr. */
static inline OSErr vdr_file_trap(ParamBlockRec* pb, int which) {
  register ParamBlockRec* a0 __asm__("a0") = pb;
  register long d0 __asm__("d0");
  switch (which) {
    case 0: __asm__ volatile(VDR_TRAP(0xA000) : "+r"(a0), "=r"(d0) : : "memory", "cc"); break;
    case 1: __asm__ volatile(VDR_TRAP(0xA001) : "+r"(a0), "=r"(d0) : : "memory", "cc"); break;
    case 2: __asm__ volatile(VDR_TRAP(0xA002) : "+r"(a0), "=r"(d0) : : "memory", "cc"); break;
    case 3: __asm__ volatile(VDR_TRAP(0xA003) : "+r"(a0), "=r"(d0) : : "memory", "cc"); break;
    case 8: __asm__ volatile(VDR_TRAP(0xA008) : "+r"(a0), "=r"(d0) : : "memory", "cc"); break;
    case 10: __asm__ volatile(VDR_TRAP(0xA00A) : "+r"(a0), "=r"(d0) : : "memory", "cc"); break;
    case 12: __asm__ volatile(VDR_TRAP(0xA00C) : "+r"(a0), "=r"(d0) : : "memory", "cc"); break;
    case 13: __asm__ volatile(VDR_TRAP(0xA00D) : "+r"(a0), "=r"(d0) : : "memory", "cc"); break;
    default: __asm__ volatile(VDR_TRAP(0xA012) : "+r"(a0), "=r"(d0) : : "memory", "cc"); break;
  }
  return (OSErr)d0;
}
static inline OSErr PBOpen(ParamBlockRec* pb) { return vdr_file_trap(pb, 0); }
static inline OSErr PBClose(ParamBlockRec* pb) { return vdr_file_trap(pb, 1); }
static inline OSErr PBRead(ParamBlockRec* pb) { return vdr_file_trap(pb, 2); }
static inline OSErr PBWrite(ParamBlockRec* pb) { return vdr_file_trap(pb, 3); }
static inline OSErr PBCreate(ParamBlockRec* pb) { return vdr_file_trap(pb, 8); }
static inline OSErr PBOpenRF(ParamBlockRec* pb) { return vdr_file_trap(pb, 10); }
/* With ioFDirIndex at 0 the file is looked up by ioNamePtr, so clear the block before filling it
   in. */
static inline OSErr PBGetFInfo(ParamBlockRec* pb) { return vdr_file_trap(pb, 12); }
/* Writes back the whole set of file information: call PBGetFInfo first and change only the fields
   meant to differ. */
static inline OSErr PBSetFInfo(ParamBlockRec* pb) { return vdr_file_trap(pb, 13); }
/* 18 has no case of its own and takes the default, whose trap word ends in 0x12 = 18. */
static inline OSErr PBSetEOF(ParamBlockRec* pb) { return vdr_file_trap(pb, 18); }

/* These sizes hold only with longs and pointers aligned to 2 bytes; 4-byte alignment would make
   this record 20 bytes long. */
_Static_assert(sizeof(EventRecord) == 16, "EventRecord layout");
_Static_assert(sizeof(GrafPort) == 108, "GrafPort layout");
_Static_assert(sizeof(QDGlobals) == 130, "QuickDraw globals layout");
_Static_assert(sizeof(SFReply) == 74, "SFReply layout");
/* Checks the offset rather than the size, because it depends on the fields before it, the union
   included: ioPosMode at 44 takes two bytes and the long follows without padding. */
_Static_assert(offsetof(ParamBlockRec, ioPosOffset) == 46, "ParamBlockRec layout");

#endif
