/* The game's sounds: 'snd ' resources made at build time (tools/make_game_sounds.cpp), played unless
   the preferences turn sound off. */
#include "reversi_game.h"

static const ResType SND_TYPE = 0x736E6420; /* 'snd ' */

void sound_play(short id) {
  if (!g_prefs.sound) return;
  Handle h = GetResource(SND_TYPE, id);
  if (!h) return;
  SndPlay(NULL, h, false);
  Str255 line;
  pstr_set(line, "sound ");
  pstr_add_number(line, id);
  DebugStr(line);
}
