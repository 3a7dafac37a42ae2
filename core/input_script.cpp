#include "core/input_script.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/host_tick.h"
#include "core/log.h"
#include "core/screen_dump.h"
#include "host/host_input.h"

namespace {

constexpr int ENTRY_MAX = 299;  // longer entries are cut for parsing; the next one still follows the ';'

const char NOT_READ[] = "";
const char* g_script = NOT_READ;  // next entry; null once the script is absent or used up

// Reads the two numbers after a command's prefix. Unreadable numbers count as 0.
void point_of(const char* text, int* x, int* y) {
  *x = *y = 0;
  sscanf(text, "%d %d", x, y);
}

char key_of(const char* text) {
  if (text[0] != '\\') return text[0];
  switch (text[1]) {
    case 'b': return 8;
    case 'r': return 13;
    case 't': return 9;
    default: return text[1];
  }
}

void perform(const char* cmd) {
  int x, y;
  if (!strncmp(cmd, "click ", 6)) {
    point_of(cmd + 6, &x, &y);
    host_inject(1, x, y, 0, 0);
    host_inject(2, x, y, 0, 0);
  } else if (!strncmp(cmd, "down ", 5)) {
    point_of(cmd + 5, &x, &y);
    host_inject(1, x, y, 0, 0);
  } else if (!strncmp(cmd, "up ", 3)) {
    point_of(cmd + 3, &x, &y);
    host_inject(2, x, y, 0, 0);
  } else if (!strncmp(cmd, "move ", 5)) {
    point_of(cmd + 5, &x, &y);
    host_inject(0, x, y, 0, 0);
  } else if (!strncmp(cmd, "key ", 4)) {
    host_inject(3, 0, 0, static_cast<signed char>(key_of(cmd + 4)), 0);
  } else if (!strncmp(cmd, "cmd ", 4)) {
    host_inject(3, 0, 0, static_cast<signed char>(cmd[4]), 0x100);
  } else if (!strncmp(cmd, "dump ", 5)) {
    hle_dump_screen(cmd + 5);
  } else if (!strncmp(cmd, "quit", 4)) {
    g_quit = 1;
  }
}

}  // namespace

void script_load(const char* text) { g_script = text; }

void script_run(uint32_t elapsed) {
  if (g_script == NOT_READ) g_script = getenv("VDR_SCRIPT");
  while (g_script && *g_script) {
    const char* end = strchr(g_script, ';');
    size_t len = end ? static_cast<size_t>(end - g_script) : strlen(g_script);
    char entry[ENTRY_MAX + 1];
    if (len > ENTRY_MAX) len = ENTRY_MAX;
    memcpy(entry, g_script, len);
    entry[len] = 0;
    const char* next = end ? end + 1 : nullptr;
    char* colon = strchr(entry, ':');
    if (!colon) {
      g_script = next;  // an entry without ':' is dropped, and the scan waits for the next tick
      return;
    }
    // Entries run in order: the first one not yet due holds back those behind it.
    if (elapsed < static_cast<uint32_t>(atol(entry))) return;
    logf_("[script %u] %s\n", elapsed, colon + 1);
    g_script = next;
    perform(colon + 1);
  }
}
