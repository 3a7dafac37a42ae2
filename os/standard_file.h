// Standard File (Pack3): the game's Open and Save dialogs, shown as the host's own file chooser. The
// game gets only a file's name: every file it opens or creates lies in the save folder.
#pragma once

#include <cstdint>

#include "core/trap_dispatch.h"

constexpr int SF_NAME_MAX = 63;  // an SFReply's fName is a Str63

// Runs the chooser; 1 with the chosen name (at most 63 bytes and a NUL) in out_name, or 0. A file
// opened from anywhere but its place in the save folder is first copied there under the host name the
// File Manager gives the reply's name; a different file already of that name is first renamed
// "NAME (old)" (or "NAME (old 2)"...) with its sidecars. 0 (logged) when that copy or renaming fails,
// when no game name can open the file, or when the copy would replace one of the program's own files.
int sf_dialog(int save, const char* def_name, char* out_name, const char* prompt);

// Clears the 74-byte SFReply and fills good, vRefNum (-1 when good) and fName.
void sf_reply(uint32_t reply, int good, const char* name);

// Pack3 ($A9EA): SFPutFile, SFGetFile, SFPPutFile and SFPGetFile by the selector word.
void sf_pack3(TrapCall* tc);
