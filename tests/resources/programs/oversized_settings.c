/* Resources that grow past what a settings file can hold after they were added: 'PREF' 128, a normal
   resource, then two 16-byte resources whose block headers the program overwrites to say $7FFFFFF0
   bytes (the Memory Manager cuts each at the end of the heap, about 12 MB); all three are marked
   changed before the program quits, and it reports the sizes and what each ChangedResource answered.
   At the next start 'PREF' 128 comes from the settings file, and the program reports its bytes
   instead. */
#include "c_report.h"

#define TYPE_DATA 0x44415441UL
#define TYPE_PREF 0x50524546UL

static void damage(Handle h) { *(long*)(((unsigned long)*h & 0xFFFFFF) - 8) = 0x7FFFFFF0; }

int main(void) {
  Handle pref = GetResource(TYPE_PREF, 128);
  if (pref) {
    put_text("pref ");
    for (long i = 0; i < GetHandleSize(pref); i++) {
      char c[2] = {(*pref)[i], 0};
      put_text(c);
    }
    report();
    return 0;
  }
  Handle a = NewHandle(16), b = NewHandle(16), p = NewHandle(4);
  memcpy(*p, "kept", 4);
  AddResource(p, TYPE_PREF, 128, (ConstStr255Param) "\0");
  AddResource(a, TYPE_DATA, 1, (ConstStr255Param) "\0");
  AddResource(b, TYPE_DATA, 2, (ConstStr255Param) "\0");
  damage(a);
  damage(b);
  Handle changed[3] = {a, b, p};
  short errors[3];
  for (int i = 0; i < 3; i++) {
    ChangedResource(changed[i]);
    errors[i] = ResError();
  }
  put_text("sizes ");
  put_number(GetHandleSize(a));
  put_text(" ");
  put_number(GetHandleSize(b));
  put_text(" changed");
  for (int i = 0; i < 3; i++) {
    put_text(" ");
    put_number(errors[i]);
  }
  report();
  return 0;
}
