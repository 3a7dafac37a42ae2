/* Saved games: a small document of our own format, chosen through Standard File and written and read
   with the File Manager. The file holds the moves from the start, so opening one replays it through the
   rules, and a file whose moves are not a legal game is refused as damaged.

   Format: the four bytes "RVS1", the number of moves (one byte), then one byte per move (its square).
   Finder type 'RVSG', creator 'Vdro'. */
#include "reversi_game.h"

static const ResType DOC_TYPE = 0x52565347;    /* 'RVSG' */
static const ResType DOC_CREATOR = 0x5664726F; /* 'Vdro' */
static const unsigned char MAGIC[4] = {'R', 'V', 'S', '1'};
enum { HEADER = 5, DOC_MAX = HEADER + RV_MAX_MOVES };

static void problem(const char* text) {
  Str255 message;
  pstr_set(message, text);
  ParamText(message, (const unsigned char*)"", (const unsigned char*)"", (const unsigned char*)"");
  StopAlert(ALRT_PROBLEM, NULL);
  report(text);
}

static void report_file(const char* what, const unsigned char* name) {
  Str255 event;
  pstr_set(event, what);
  pstr_add(event, " ");
  pstr_add_pstr(event, name);
  report_state(event);
}

static void clear_pb(ParamBlockRec* pb, StringPtr name) {
  memset(pb, 0, sizeof *pb);
  pb->ioNamePtr = name;
  pb->ioVRefNum = -1;
}

static OSErr write_document(StringPtr name, const unsigned char* bytes, long length) {
  ParamBlockRec pb;
  clear_pb(&pb, name);
  OSErr err = PBCreate(&pb);
  if (err != noErr && err != dupFNErr) return err;
  clear_pb(&pb, name);
  if ((err = PBGetFInfo(&pb)) != noErr) return err;
  pb.ioBuffer = (Ptr)DOC_TYPE; /* fdType and fdCreator of ioFlFndrInfo */
  pb.ioReqCount = (long)DOC_CREATOR;
  pb.u.info.ioFDirIndex = 0;
  if ((err = PBSetFInfo(&pb)) != noErr) return err;

  clear_pb(&pb, name);
  pb.ioPermssn = 3;
  if ((err = PBOpen(&pb)) != noErr) return err;
  short ref = pb.ioRefNum;
  pb.u.ioMisc = 0;
  err = PBSetEOF(&pb);
  if (err == noErr) {
    pb.ioRefNum = ref;
    pb.ioBuffer = (Ptr)bytes;
    pb.ioReqCount = length;
    pb.ioPosMode = 1;
    pb.ioPosOffset = 0;
    err = PBWrite(&pb);
  }
  pb.ioRefNum = ref;
  PBClose(&pb);
  return err;
}

void saved_game_save_as(void) {
  SFReply reply;
  Point where = {80, 100};
  SFPutFile(where, (const unsigned char*)"\022Save this game as:", (const unsigned char*)"\014Reversi Game",
            NULL, &reply);
  if (!reply.good) return;
  unsigned char doc[DOC_MAX];
  memcpy(doc, MAGIC, 4);
  doc[4] = (unsigned char)g_game.count;
  memcpy(doc + HEADER, g_game.moves, (size_t)g_game.count);
  if (write_document(reply.fName, doc, HEADER + g_game.count) != noErr) {
    problem("The game could not be saved.");
    return;
  }
  SetWTitle(g_board_window, reply.fName);
  report_file("saved", reply.fName);
}

void saved_game_open(void) {
  SFReply reply;
  Point where = {80, 100};
  SFGetFile(where, (const unsigned char*)"", NULL, 1, &DOC_TYPE, NULL, &reply);
  if (!reply.good) return;
  ParamBlockRec pb;
  clear_pb(&pb, reply.fName);
  pb.ioPermssn = 1;
  if (PBOpen(&pb) != noErr) {
    problem("That file could not be opened.");
    return;
  }
  unsigned char doc[DOC_MAX];
  pb.ioBuffer = (Ptr)doc;
  pb.ioReqCount = DOC_MAX;
  pb.ioPosMode = 1;
  pb.ioPosOffset = 0;
  PBRead(&pb); /* a short file ends in eofErr, with ioActCount telling how much came */
  long got = pb.ioActCount;
  PBClose(&pb);
  if (got < HEADER || memcmp(doc, MAGIC, 4) != 0 || doc[4] > RV_MAX_MOVES || got != HEADER + doc[4]) {
    problem("That file is not a saved Reversi game.");
    return;
  }
  RvGame loaded;
  loaded.count = doc[4];
  memcpy(loaded.moves, doc + HEADER, doc[4]);
  if (rv_game_replay(&loaded, loaded.count) != 0) {
    problem("That saved game is damaged: it holds a move the rules do not allow.");
    return;
  }
  g_game = loaded;
  SetWTitle(g_board_window, reply.fName);
  game_changed();
  report_file("opened", reply.fName);
}
