// Start-up, the main loop and shutdown, called in this order by main.
#pragma once

#include <cstdint>

// Finds the game, prepares the save folder, memory, CPU and resource files, loads the code and builds
// the A5 world, opens the window and audio. Fatal errors end the process here.
void hle_start(int argc, char** argv);
// CPU slices and host ticks until the quit flag is set or VDR_MAXSLICES slices have run.
void hle_run();
// Writes changed resources and the optional screen dump, closes audio. Returns the exit status.
int hle_shutdown();
// The stop after a host failure the program cannot go on from, such as host memory running out deep in
// a trap: logs what happened and in which trap, saves as the shutdown does, then ends through fatal
// (exit status 1) with a message that says whether the game's changes were saved.
[[noreturn]] void hle_stop_on_host_failure(const char* what);

// The window scale from the value of VDR_SCALE (null when unset): 2 by default, 1 for anything below 2,
// at most MAX_WINDOW_SCALE (the host layer cuts it further to what the display holds).
constexpr int MAX_WINDOW_SCALE = 64;
int hle_window_scale(const char* value);

// The value of an environment variable, or null when it is unset or empty: an empty value is taken as
// unset, never as an empty path.
const char* hle_env(const char* name);

// Writes the manual into the save folder unless something is already there, as every save is written:
// into a temporary file created for it alone (never a file of another name, nor through a link), then
// renamed into place, so an interrupted write never leaves a truncated manual, and start-up removes
// what it left.
void write_manual(const char* save_folder, const uint8_t* text, uint32_t len);
