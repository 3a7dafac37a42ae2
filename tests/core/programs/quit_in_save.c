/* Three Saves in a row (SFPutFile proposing "Letter", then the document written under a good reply): a
   quit while the first chooser is open ends the program there, with the exit save; no document is
   written and no answer is reported. */
#include "quit_in_delay.h"

static const unsigned char DOCUMENT[] = "a document saved by the game";

static void write_document(StringPtr name) {
  ParamBlockRec pb;
  memset(&pb, 0, sizeof pb);
  pb.ioNamePtr = name;
  pb.ioVRefNum = -1;
  PBCreate(&pb);
  pb.ioPermssn = 3;
  if (PBOpen(&pb) != noErr) return;
  pb.ioBuffer = (Ptr)DOCUMENT;
  pb.ioReqCount = sizeof DOCUMENT - 1;
  pb.ioPosMode = 1;
  pb.ioPosOffset = 0;
  PBWrite(&pb);
  PBClose(&pb);
}

int main(void) {
  if (!change_preference()) return 0;
  for (int round = 0; round < 3; round++) {
    SFReply reply;
    Point where = {80, 100};
    SFPutFile(where, (const unsigned char*)"\010Save as:", (const unsigned char*)"\006Letter", NULL, &reply);
    if (reply.good) write_document(reply.fName);
    say(reply.good ? "save answered" : "save cancelled");
  }
  return 0;
}
