// Stand-ins for functions of managers that are not built yet, so that the program and the tests link.
// Each one is removed from here when the code that really provides it lands.
#include <cstdint>

#include "core/builtin_traps.h"
#include "core/trap_dispatch.h"
#include "os/sound_driver.h"

// Built-in OS and utility traps
int misc_os_trap(uint32_t) { return 0; }
int misc_reg_trap(uint32_t) { return 0; }
int misc_trap(uint32_t, TrapCall*) { return 0; }

// The trap chain: each manager passes every word on until it is built.
void qd_trap(uint32_t, TrapCall* tc) { tc->handled = 0; }
void wm_trap(uint32_t, TrapCall* tc) { tc->handled = 0; }
void menu_trap(uint32_t, TrapCall* tc) { tc->handled = 0; }
void dlg_trap(uint32_t, TrapCall* tc) { tc->handled = 0; }
void ctl_trap(uint32_t, TrapCall* tc) { tc->handled = 0; }
void evt_trap(uint32_t, TrapCall* tc) { tc->handled = 0; }
void pack_trap(uint32_t, TrapCall* tc) { tc->handled = 0; }

// Sound (the .Sound driver behind the File Manager)
void snd_driver_write(uint32_t) {}
void snd_stop() {}
