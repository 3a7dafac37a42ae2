// Finding the game file and an optional System file on the host.
#pragma once

constexpr int GAME_PATH_MAX = 1024;

// Looks in one folder for the game (a file holding a 'Vdro' resource, "VDR.rsrc" first) and a System
// file (one holding 'FONT', "System.rsrc" first). Both outputs (GAME_PATH_MAX bytes) are cleared first.
// Returns 1 when a game file was found.
int scan_game(const char* folder, char* game_out, char* system_out);

// The System file beside the executable or in the user data folder; empty when there is none.
void find_system_file(char* system_out);
