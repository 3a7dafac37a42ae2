/* A game that saves a large resource by adding it again over the old one: 'PARM' 128 holds two longs,
   the number of rounds and the size of the handle. Each round marks the handle's first byte with the
   round number, adds it as ('DATA', 128) over the resource already there and detaches it again, so
   the game keeps its handle. At the end, with that handle disposed, GetResource must give the last
   round's bytes; the settings file written at exit holds them too. */
#include "c_report.h"

#define TYPE_DATA 0x44415441UL

int main(void) {
  Handle parm = GetResource(0x5041524DUL, 128);  /* 'PARM' */
  long rounds = parm ? ((long*)*parm)[0] : 100;
  long size = parm ? ((long*)*parm)[1] : 8L * 1024 * 1024;
  Handle h = NewHandle(size);
  if (!h) {
    put_text("no handle of ");
    put_number(size);
    report();
    return 0;
  }
  long failed = 0;
  for (long i = 0; i < rounds; i++) {
    **h = (char)i;
    AddResource(h, TYPE_DATA, 128, (ConstStr255Param) "\0");
    failed += ResError() != noErr;
    DetachResource(h);
    failed += ResError() != noErr;
  }
  DisposHandle(h);  /* room for the resource's own handle, however large */
  Handle again = GetResource(TYPE_DATA, 128);
  put_text("rounds ");
  put_number(rounds);
  put_text(" failed ");
  put_number(failed);
  put_text(" size ");
  put_number(again ? GetHandleSize(again) : -1);
  put_text(" first byte ");
  put_number(again ? (unsigned char)**again : -1);
  report();
  return 0;
}
