/* The preferences and the best results, both resources of the game's own file: a changed resource goes
   to the settings file, so what the player chose is found again at the next start. */
#include "reversi_game.h"

enum { ITEM_OK = 1, ITEM_CANCEL = 2, ITEM_LEVEL_1 = 4, ITEM_LEVEL_3 = 6, ITEM_SOUND = 7, ITEM_LEGAL = 8,
       ITEM_NAME = 10 };
enum { PREFS_VERSION = 1 };

static const ResType PREF_TYPE = 0x50726566; /* 'Pref' */
static const ResType BEST_TYPE = 0x42657374; /* 'Best' */

Prefs g_prefs;

static void report_prefs(const char* when) {
  Str255 line;
  pstr_set(line, when);
  pstr_add_field(line, ": level ", g_prefs.level);
  pstr_add_field(line, ", sound ", g_prefs.sound);
  pstr_add_field(line, ", legal ", g_prefs.show_legal);
  pstr_add(line, ", name ");
  pstr_add_pstr(line, g_prefs.name);
  DebugStr(line);
}

/* Copies resource (type, 128) into record when it is there with the expected size; 0 when not. */
static int read_record(ResType type, void* record, Size size) {
  Handle h = GetResource(type, 128);
  if (!h || GetHandleSize(h) != size) return 0;
  memcpy(record, *h, (size_t)size);
  return 1;
}

/* Makes resource (type, 128) hold record and writes it out at once. The result is the Resource
   Manager's: noErr once the settings file holds it, otherwise why it does not (a save folder that cannot
   be written, a full disk), so the player is never told a choice was kept when it was not. */
static OSErr write_record(ResType type, const void* record, Size size) {
  Handle h = GetResource(type, 128);
  if (!h) {
    h = NewHandle(size);
    if (!h) return memFullErr;
    memcpy(*h, record, (size_t)size);
    AddResource(h, type, 128, (const unsigned char*)"");
  } else {
    if (SetHandleSize(h, size) != noErr) return memFullErr;
    memcpy(*h, record, (size_t)size);
    ChangedResource(h);
  }
  WriteResource(h); /* leaves the error of AddResource or ChangedResource when there was one */
  return ResError();
}

void settings_not_saved(const char* text) {
  Str255 message;
  pstr_set(message, text);
  ParamText(message, (const unsigned char*)"", (const unsigned char*)"", (const unsigned char*)"");
  CautionAlert(ALRT_PROBLEM, NULL);
  report(text);
}

void prefs_load(void) {
  Prefs p;
  if (read_record(PREF_TYPE, &p, sizeof p) && p.version == PREFS_VERSION && p.level >= 1 &&
      p.level <= 3 && p.name[0] < 32) {
    g_prefs = p;
  } else {
    g_prefs.version = PREFS_VERSION;
    g_prefs.level = 1;
    g_prefs.sound = true;
    g_prefs.show_legal = true;
    pstr_set(g_prefs.name, "Player");
  }
  report_prefs("prefs");
}

static ControlHandle item_control(DialogPtr d, short item) {
  short type;
  Handle h;
  Rect box;
  GetDItem(d, item, &type, &h, &box);
  return (ControlHandle)h;
}

static void set_level(DialogPtr d, short level) {
  for (short i = 0; i < 3; i++) SetCtlValue(item_control(d, (short)(ITEM_LEVEL_1 + i)), i + 1 == level);
}

void prefs_dialog(void) {
  DialogPtr d = GetNewDialog(DLOG_PREFERENCES, NULL, (WindowPtr)-1);
  if (!d) return;
  Prefs edited = g_prefs;
  set_level(d, edited.level);
  SetCtlValue(item_control(d, ITEM_SOUND), edited.sound);
  SetCtlValue(item_control(d, ITEM_LEGAL), edited.show_legal);
  SetIText((Handle)item_control(d, ITEM_NAME), edited.name);
  SelIText(d, ITEM_NAME, 0, 32767);
  short item = 0;
  bool saved = true;
  while (item != ITEM_OK && item != ITEM_CANCEL) {
    ModalDialog(NULL, &item);
    if (item >= ITEM_LEVEL_1 && item <= ITEM_LEVEL_3) {
      edited.level = (short)(item - ITEM_LEVEL_1 + 1);
      set_level(d, edited.level);
    } else if (item == ITEM_SOUND || item == ITEM_LEGAL) {
      ControlHandle c = item_control(d, item);
      SetCtlValue(c, !GetCtlValue(c));
    }
  }
  if (item == ITEM_OK) {
    edited.sound = GetCtlValue(item_control(d, ITEM_SOUND)) != 0;
    edited.show_legal = GetCtlValue(item_control(d, ITEM_LEGAL)) != 0;
    Str255 name;
    name[0] = 0;
    GetIText((Handle)item_control(d, ITEM_NAME), name);
    if (name[0] > 31) name[0] = 31;
    memcpy(edited.name, name, (size_t)name[0] + 1);
    g_prefs = edited;
    saved = write_record(PREF_TYPE, &g_prefs, sizeof g_prefs) == noErr;
    report_prefs(saved ? "prefs saved" : "prefs not saved");
  }
  DisposDialog(d);
  /* The new preferences hold for this session all the same. */
  if (!saved) settings_not_saved("Your preferences could not be saved.");
  board_draw();
}

OSErr best_record(int human_discs, int computer_discs) {
  BestResults best = {0, 0, 0, 0, 0};
  read_record(BEST_TYPE, &best, sizeof best);
  best.games++;
  if (human_discs > computer_discs) {
    best.wins++;
    if (human_discs - computer_discs > best.best_margin) best.best_margin = (short)(human_discs - computer_discs);
  } else if (human_discs < computer_discs) {
    best.losses++;
  } else {
    best.draws++;
  }
  OSErr err = write_record(BEST_TYPE, &best, sizeof best);
  Str255 line;
  pstr_set(line, "best:");
  pstr_add_field(line, " games ", best.games);
  pstr_add_field(line, ", wins ", best.wins);
  pstr_add_field(line, ", losses ", best.losses);
  pstr_add_field(line, ", draws ", best.draws);
  pstr_add_field(line, ", best margin ", best.best_margin);
  DebugStr(line);
  return err;
}
