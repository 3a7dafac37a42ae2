// The host's own file chooser for the game's Open and Save dialogs, and its yes-or-no question.
#pragma once

// Shows the chooser and blocks until the player answers. save: a Save chooser (a name to type, in
// dir, proposing def_name or "Untitled"; it asks itself before a name picked replaces a file there);
// otherwise an Open chooser (an existing file, starting in dir). prompt, or "Save as:" / "Open:", is
// shown as its title, its bytes above $7F as '?'. Returns 1 with the chosen file's full path in out
// (at most out_size - 1 bytes), or 0 when the player cancelled or the chooser could not run. The left
// mouse button reads as up afterwards: the chooser takes the release of the click that opened it.
int host_file_dialog(int save, const char* dir, const char* def_name, char* out, int out_size,
                     const char* prompt);

// Asks a yes-or-no question in a host dialog and blocks until the player answers. The title and
// text are shown as given, a byte that is not part of valid UTF-8 as '?'. 1 for yes; 0 for no, a
// closed dialog, or a dialog that could not run. No is the default answer, so a key pressed without
// reading never says yes.
int host_question(const char* title, const char* text);
