// The emulated screen as a raw PBM file (1 = black in both senses), for tests and bug reports.
#pragma once

// Creates or replaces the file; one that cannot be opened is skipped silently.
void hle_dump_screen(const char* path);
