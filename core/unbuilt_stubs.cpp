// Stand-ins for functions of managers that are not built yet, so that the program and the tests link.
// Each one is removed from here when the code that really provides it lands.
#include <cstdint>

#include "core/builtin_traps.h"
#include "core/memory.h"
#include "core/trap_dispatch.h"
#include "toolbox/window_manager.h"

// Window Manager: no window ever needs an update.
int wm_update_pending(uint32_t*) { return 0; }

// The trap chain: each manager passes every word on until it is built.
void wm_trap(uint32_t, TrapCall* tc) { tc->handled = 0; }
void menu_trap(uint32_t, TrapCall* tc) { tc->handled = 0; }
void dlg_trap(uint32_t, TrapCall* tc) { tc->handled = 0; }
void ctl_trap(uint32_t, TrapCall* tc) { tc->handled = 0; }

