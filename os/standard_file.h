// Standard File (Pack3): the game's Open and Save dialogs, shown as the host's own file chooser. The
// game gets only a file's name: every file it opens or creates lies in the save folder.
#pragma once

#include <cstdint>

#include "core/trap_dispatch.h"

constexpr int SF_NAME_MAX = 63;  // an SFReply's fName is a Str63

// Runs the chooser; 1 with the chosen name (at most 63 bytes and a NUL) in out_name, or 0. A choice
// refused answers 0, is logged, and the player is told why in a warning ("Cannot open", "Cannot save"):
// a name no game name can open (one starting with '.') and one of the program's own files are refused.
// Open: only a regular file is taken. A file opened from anywhere but its place in the save folder is
// first copied there under the host name the File Manager gives the reply's name; a different file
// already of that name (or only its sidecar files) is first renamed "NAME (old)" (or "NAME (old 2)"...)
// with its sidecars. A failed copy or renaming is refused.
// Save: a document already in the save folder under that name is replaced only when the player says
// yes to "Replace existing?" (asked here unless the chooser asked about that very file); 0 otherwise.
int sf_dialog(int save, const char* def_name, char* out_name, const char* prompt);

// Clears the 74-byte SFReply and fills good, vRefNum (-1 when good) and fName.
void sf_reply(uint32_t reply, int good, const char* name);

// Pack3 ($A9EA): SFPutFile, SFGetFile, SFPPutFile and SFPGetFile by the selector word.
void sf_pack3(TrapCall* tc);
