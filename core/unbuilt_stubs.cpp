// Stand-ins for functions of managers that are not built yet, so that the program and the tests link.
// Each one is removed from here when the code that really provides it lands.
#include <cstdint>

#include "core/builtin_traps.h"
#include "core/trap_dispatch.h"
#include "quickdraw/qd_services.h"

// QuickDraw text, CopyBits and icons; pictures. The flags tell the trap table that these are stand-ins,
// so their trap words stay unserved; whoever lands the real functions defines the flag as 1 instead.
extern const int qd_text_bits_built = 0;
extern const int qd_pictures_built = 0;
int qd_text_width(uint32_t, const uint8_t*, int) { return 0; }
void qd_font_info(uint32_t, int*, int*, int*, int*) {}
void qd_draw_text(uint32_t, const uint8_t*, int) {}
void qd_copybits(uint32_t, uint32_t, PackedRect, PackedRect, int, uint32_t) {}
void qd_plot_icon(uint32_t, PackedRect, uint32_t) {}
void qd_draw_picture(uint32_t, uint32_t, PackedRect) {}

// Built-in OS and utility traps
int misc_os_trap(uint32_t) { return 0; }
int misc_reg_trap(uint32_t) { return 0; }
int misc_trap(uint32_t, TrapCall*) { return 0; }

// The trap chain: each manager passes every word on until it is built.
void wm_trap(uint32_t, TrapCall* tc) { tc->handled = 0; }
void menu_trap(uint32_t, TrapCall* tc) { tc->handled = 0; }
void dlg_trap(uint32_t, TrapCall* tc) { tc->handled = 0; }
void ctl_trap(uint32_t, TrapCall* tc) { tc->handled = 0; }
void evt_trap(uint32_t, TrapCall* tc) { tc->handled = 0; }
void pack_trap(uint32_t, TrapCall* tc) { tc->handled = 0; }
