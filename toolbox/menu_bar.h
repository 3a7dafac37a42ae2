// The menu bar and pull-down menus, drawn natively through the Window Manager port into the screen,
// and the two ways of choosing a command: MenuSelect's tracking and MenuKey's command-key search.
#pragma once

#include <cstdint>

#include "toolbox/menu_records.h"
#include "toolbox/window_manager.h"

constexpr int MENU_BAR_BOTTOM = 19;  // the bar's black bottom line; the bar above it is white

extern int16_t g_tl[MENU_BAR_MAX], g_tr[MENU_BAR_MAX];  // title slots at the last bar drawing
extern int32_t g_hilite_id;                              // menuID of the inverted title, 0 = none

// The port the menus draw through: the Window Manager port, 0 before InitWindows. Without it nothing
// is drawn, MenuSelect returns 0 at once, and sizes are measured in the system font all the same.
uint32_t menu_port();
// InitMenus: an empty bar, no inverted title, the bar drawn.
void menu_init();

// A drawing session on the menu port: the port's 108 bytes and thePort are saved, the menu text state
// (system font, 12 point, plain, srcOr) is set, and menu_end puts everything back.
struct MenuDrawing {
  uint32_t port;
  uint32_t oldPort;
  uint8_t saved[108];
};
bool menu_begin(MenuDrawing* d);  // false (nothing saved) when there is no menu port
void menu_end(MenuDrawing* d);
// Makes the port's clip region the rectangle top, left, bottom, right (changed in place).
void menu_clip(uint32_t port, int top, int left, int bottom, int right);
void menu_clip_wide(uint32_t port);

void menu_draw_bar();
void hilite(int32_t id);         // HiliteMenu
void calc_size(uint32_t menu);   // CalcMenuSize: menuWidth and menuHeight
void menu_flash_bar();           // FlashMenuBar: inverts the bar above its bottom line
uint32_t menu_select(int h, int v);  // (menuID << 16) | item, or 0
uint32_t menu_key(int ch);           // (menuID << 16) | item, or 0
