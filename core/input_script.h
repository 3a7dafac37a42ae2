// The timed input script of VDR_SCRIPT: "TIME:COMMAND" entries separated by ';', times in milliseconds
// since the main loop began, run by the host tick when they come due.
#pragma once

#include <cstdint>

// Runs every entry due at `elapsed` ms. The first call reads VDR_SCRIPT unless script_load came first.
void script_run(uint32_t elapsed);
// Replaces the script with `text` (kept by pointer; null = none).
void script_load(const char* text);
