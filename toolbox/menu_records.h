// Menus as the game sees them: MenuInfo records in relocatable blocks, laid out byte for byte like a
// 'MENU' resource so that games may read and patch them, and the native menu bar table.
#pragma once

#include <cstdint>

#include "core/memory.h"
#include "toolbox/menu_parse.h"

constexpr int MENU_BAR_MAX = 32;

extern uint32_t g_menus[MENU_BAR_MAX];  // menu handles in bar order, left to right
extern int g_nmenus;

// Address of the menu's block; 0 for a nil handle, a nil master pointer or anything not a handle.
uint32_t mdata(uint32_t menu);
// The block's address, with its size in *size: the handle's logical size, which the Memory Manager
// cuts at the end of the heap, so the bytes may be read through a host pointer (0 when there is no block).
uint32_t menu_bytes(uint32_t handle, uint32_t* size);
// The menu's layout, found by a bounds-checked walk over its block (size 0 when there is none).
void menu_layout(uint32_t menu, MenuLayout* out);
// The header fields; a record too short to hold one reads it as 0 (so such a menu counts as disabled).
int16_t menu_id(uint32_t menu);
// The title as a Pascal string, cut at the end of the record.
void menu_title(uint32_t menu, uint8_t out[256]);
uint32_t menu_enable_flags(uint32_t menu);
// Item k of a menu with these flags is enabled: the whole menu is, and k is above 31 or has its bit.
bool menu_item_enabled(uint32_t flags, int k);
// Lowest index in g_menus whose menuID equals id, or -1.
int find_menu(int16_t id);

// NewMenu: a new record with no items, every item enabled; 0 when the block cannot be had.
uint32_t menu_new(int16_t id, uint32_t title);
// AppendMenu's parsing and appending, without the size calculation that follows it.
void menu_append(uint32_t menu, uint32_t data);
int menu_count_items(uint32_t menu);
// Emulated address of item k's record (its name), or 0 when the menu has no item k.
uint32_t menu_item_addr(uint32_t menu, int k);
// Walking every item in order: the address of item 1's record (with *count the number of whole items;
// the address means nothing when the count is 0), and from one record to the next.
uint32_t menu_first_item(uint32_t menu, int* count);
// Address of one of item k's attribute bytes (0 icon, 1 key, 2 mark, 3 style), or 0.
uint32_t menu_item_attr(uint32_t menu, int k, int which);
enum : int { ATTR_ICON = 0, ATTR_KEY = 1, ATTR_MARK = 2, ATTR_STYLE = 3 };
inline uint32_t item_attr(uint32_t item, int which) { return item + 1 + rb(item) + static_cast<uint32_t>(which); }
inline uint32_t menu_next_item(uint32_t item) { return item + 1 + rb(item) + ITEM_ATTRS; }
// The item's name as a Pascal string.
inline void menu_item_name(uint32_t item, uint8_t out[256]) { ram_read(out, item, rb(item) + 1); }
void menu_set_item(uint32_t menu, int k, uint32_t text);
void menu_delete_item(uint32_t menu, int k);
// EnableItem and DisableItem: item 0 is the whole menu; items above 31 are always enabled.
void menu_set_enabled(uint32_t menu, int item, bool enabled);
// GetNewMBar: a MenuBarList of the menus an 'MBAR' resource names; 0 when it cannot be made.
uint32_t menu_get_new_mbar(int16_t id);

// The bar table. None of these redraws anything.
void menu_insert(uint32_t menu, int16_t before_id);
void menu_remove_at(int index);
void menu_set_bar(uint32_t list);
uint32_t menu_get_bar();
