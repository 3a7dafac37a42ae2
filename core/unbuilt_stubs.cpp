// Stand-ins for functions of managers that are not built yet, so that the program and the tests link.
// Each one is removed from here when the code that really provides it lands.
#include <cstdint>

#include "core/builtin_traps.h"
#include "core/memory.h"
#include "core/trap_dispatch.h"
#include "toolbox/window_manager.h"

// Window Manager: no window ever needs an update.
int wm_update_pending(uint32_t*) { return 0; }

// Window Manager: the origin from the port's bounds; no update regions yet.
void wm_global_origin(uint32_t port, int* h, int* v) {
  *h = -static_cast<int16_t>(rw(port + 10));
  *v = -static_cast<int16_t>(rw(port + 8));
}
void wm_invalidate(uint32_t, PackedRect) {}

// The trap chain: each manager passes every word on until it is built.
void wm_trap(uint32_t, TrapCall* tc) { tc->handled = 0; }
void menu_trap(uint32_t, TrapCall* tc) { tc->handled = 0; }
void dlg_trap(uint32_t, TrapCall* tc) { tc->handled = 0; }
