/* Save As, done the way a game does it: SFPutFile proposing "Letter", then, for a good reply, PBCreate
   (an existing file answers dupFNErr and is reused), PBOpen, PBSetEOF to 0 and PBWrite of the
   document's bytes. Reports "saved NAME", "cancelled" or the failing call. */
#include "c_report.h"

static const unsigned char DOCUMENT[] = "a document saved by the game";

static void clear_pb(ParamBlockRec* pb, StringPtr name) {
  memset(pb, 0, sizeof *pb);
  pb->ioNamePtr = name;
  pb->ioVRefNum = -1;
}

static void fail(const char* call, OSErr err) {
  put_text(call);
  put_text(" failed ");
  put_number(err);
  report();
}

int main(void) {
  SFReply reply;
  Point where = {80, 100};
  SFPutFile(where, (const unsigned char*)"\010Save as:", (const unsigned char*)"\006Letter", NULL, &reply);
  if (!reply.good) {
    put_text("cancelled");
    report();
    return 0;
  }
  ParamBlockRec pb;
  clear_pb(&pb, reply.fName);
  OSErr err = PBCreate(&pb);
  if (err != noErr && err != dupFNErr) {
    fail("PBCreate", err);
    return 0;
  }
  clear_pb(&pb, reply.fName);
  pb.ioPermssn = 3;
  if ((err = PBOpen(&pb)) != noErr) {
    fail("PBOpen", err);
    return 0;
  }
  short ref = pb.ioRefNum;
  pb.u.ioMisc = 0;
  PBSetEOF(&pb);
  pb.ioRefNum = ref;
  pb.ioBuffer = (Ptr)DOCUMENT;
  pb.ioReqCount = sizeof DOCUMENT - 1;
  pb.ioPosMode = 1;
  pb.ioPosOffset = 0;
  err = PBWrite(&pb);
  pb.ioRefNum = ref;
  PBClose(&pb);
  if (err != noErr) {
    fail("PBWrite", err);
    return 0;
  }
  put_text("saved ");
  put_pstr(reply.fName);
  report();
  return 0;
}
