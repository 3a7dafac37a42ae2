// Stand-ins for functions of managers that are not built yet, so that the program and the tests link.
// Each one is removed from here when the code that really provides it lands.
#include <cstdint>

#include "core/builtin_traps.h"
#include "core/trap_dispatch.h"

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

// QuickDraw globals (qd): thePort is the long at the address InitGraf was given.
#include "core/memory.h"
uint32_t g_qdg = 0;
uint32_t qd_port() { return g_qdg ? rl(g_qdg) : 0; }
