// Finding the game file and an optional System file on the host.
#pragma once

#include <string>

constexpr int GAME_PATH_MAX = 1024;

// Looks in one folder for the game (a file holding a 'Vdro' resource, "VDR.rsrc" first) and a System
// file (one holding 'FONT', "System.rsrc" first). Both outputs (GAME_PATH_MAX bytes) are cleared first.
// Returns 1 when a game file was found.
int scan_game(const char* folder, char* game_out, char* system_out);

// Why a folder named for the game holds none, in one line: the folder is missing or no folder, or, for
// each file that looks like a resource fork (named *.rsrc, or with the usual fork header) but is no
// readable fork holding 'Vdro', its name and what is wrong with it.
std::string game_search_report(const char* folder);

// The System file beside the executable or in the user data folder; empty when there is none.
void find_system_file(char* system_out);
