// The host's own file chooser for the game's Open and Save dialogs, its yes-or-no question and its
// warning.
#pragma once

// Each dialog blocks until the player answers, or until a quit comes (a signal, the window closed, the
// quit flag): the dialog is then closed and answers as cancelled; once a quit is pending none starts.
// The clicks and keys the game window got while a dialog was open are dropped when it closes; what came
// before it still reaches the game, and a quit still counts.

// Shows the chooser. save: a Save chooser (a name to type, in dir, proposing def_name or "Untitled";
// whether it asks before a name picked replaces a file there depends on its version, see below);
// otherwise an Open chooser (an existing file, starting in dir). prompt, or "Save as:" / "Open:", is
// shown as its title, its bytes above $7F as '?'. Returns 1 with the chosen file's full path in out
// (at most out_size - 1 bytes), or 0 when the player cancelled or the chooser could not run. The left
// mouse button reads as up afterwards: the chooser takes the release of the click that opened it.
int host_file_dialog(int save, const char* dir, const char* def_name, char* out, int out_size,
                     const char* prompt);

// 1 when the Save chooser itself asks before a name picked replaces the file where it lies, as every
// zenity from 3.91 on does; 0 for an older one, which never asks, and when its version cannot be told
// within two seconds (logged). Asked once; the answer is kept for the session.
int host_chooser_asks_to_replace();
void host_chooser_forget_version();  // the next call asks again (tests)

// Asks a yes-or-no question in a host dialog. The title and text are shown as given, a byte that is
// not part of valid UTF-8 as '?'. 1 for yes; 0 for no, a closed dialog, or a dialog that could not
// run. No is the default answer, so a key pressed without reading never says yes.
int host_question(const char* title, const char* text);

// Tells the player something in a host dialog with one button. The title and text are shown as
// host_question shows them.
void host_warning(const char* title, const char* text);
