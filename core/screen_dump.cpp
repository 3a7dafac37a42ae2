/*
 * Writes the emulated screen memory to a file, unconverted, behind a PBM header.
 */
#include "core/screen_dump.h"

#include <cstdio>

#include "core/host_tick.h"
#include "core/memory.h"

void hle_dump_screen(const char* path) {
  FILE* f = fopen(path, "wb");
  if (!f) return;
  fprintf(f, "P4\n%d %d\n", g_scr_w, g_scr_h);
  // P4 rows take (width + 7) / 8 bytes, so g_scr_rb must equal that.
  fwrite(g_ram + SCREEN_BASE, 1, static_cast<size_t>(g_scr_rb) * g_scr_h, f);
  fclose(f);
}
