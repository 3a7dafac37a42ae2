// The host's own file chooser for the game's Open and Save dialogs.
#pragma once

// Shows the chooser and blocks until the player answers. save: a Save chooser (a name to type, in
// dir, proposing def_name or "Untitled"); otherwise an Open chooser (an existing file, starting in
// dir). prompt, or "Save as:" / "Open:", is shown as its title. Returns 1 with the chosen file's full
// path in out (at most out_size - 1 bytes), or 0 when the player cancelled or the chooser could not
// run. The left mouse button reads as up afterwards: the chooser takes the release of the click that
// opened it.
int host_file_dialog(int save, const char* dir, const char* def_name, char* out, int out_size,
                     const char* prompt);
