/* Rounds of NewHandle, AddResource under a new ID, DetachResource and DisposHandle, as a game saving
   one large resource after another: 'PARM' 128 holds the number of rounds and the handle size. A third
   long, when there is one, is a size each handle is shrunk to and marked changed at before it is
   detached, as a game that makes a resource it saved small again. Before the rounds the program adds
   'PREF' 128, the player's other change, which must be saved whatever the rounds do. It reports how
   many rounds it did (a round whose NewHandle fails ends them), how many were added and refused, and
   the ResError of the last refusal. */
#include "c_report.h"

#define TYPE_DATA 0x44415441UL
#define TYPE_PREF 0x50524546UL

int main(void) {
  Handle parm = GetResource(0x5041524DUL, 128); /* 'PARM' */
  long rounds = parm ? ((long*)*parm)[0] : 50;
  long size = parm ? ((long*)*parm)[1] : 4L * 1024 * 1024;
  long shrink = parm && GetHandleSize(parm) >= 12 ? ((long*)*parm)[2] : -1;
  Handle pref = NewHandle(4);
  memcpy(*pref, "pref", 4);
  AddResource(pref, TYPE_PREF, 128, (ConstStr255Param) "\0");

  long done, added = 0, refused = 0, error = 0;
  for (done = 0; done < rounds; done++) {
    Handle h = NewHandle(size);
    if (!h) break;
    AddResource(h, TYPE_DATA, (short)(128 + done), (ConstStr255Param) "\0");
    if (ResError() == noErr) {
      added++;
      if (shrink >= 0) {
        SetHandleSize(h, shrink);
        ChangedResource(h);
      }
      DetachResource(h);
    } else {
      refused++;
      error = ResError();
    }
    DisposHandle(h);
  }
  put_text("rounds ");
  put_number(done);
  put_text(" added ");
  put_number(added);
  put_text(" refused ");
  put_number(refused);
  put_text(" error ");
  put_number(error);
  report();
  return 0;
}
