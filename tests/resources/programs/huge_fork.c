/* A resource file larger than emulated memory: the program makes the resource fork of "Huge" as long
   as the long in 'PARM' 128 says (SetEOF extends it with zero bytes; a settings file laid over the
   game can raise it to $FFFFFFFF, 4 GB), then opens it with OpenResFile and reports the refNum and
   ResError. The fork begins as the empty fork CreateResFile writes, so only its size is wrong. */
#include "c_report.h"

int main(void) {
  static const unsigned char name[] = "\004Huge";
  Handle parm = GetResource(0x5041524DUL, 128);  /* 'PARM' */
  unsigned long eof = parm ? *(unsigned long*)*parm : 0xFFFFFFFFUL;

  CreateResFile(name);
  ParamBlockRec pb;
  memset(&pb, 0, sizeof pb);
  pb.ioNamePtr = (StringPtr)name;
  OSErr err = PBOpenRF(&pb);
  if (err == noErr) {
    pb.u.ioMisc = (Ptr)eof;
    err = PBSetEOF(&pb);
    PBClose(&pb);
  }
  put_text("set eof ");
  put_number(err);
  report();

  short ref = OpenResFile(name);
  put_text("open ");
  put_number(ref);
  put_text(" ResError ");
  put_number(ResError());
  report();
  return 0;
}
