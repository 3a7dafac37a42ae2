#include "toolbox/menu_records.h"

#include <algorithm>

#include "core/log.h"
#include "core/memory.h"
#include "core/memory_manager.h"
#include "core/resource_files.h"
#include "toolbox/menu_bar.h"

uint32_t g_menus[MENU_BAR_MAX];
int g_nmenus = 0;

namespace {

constexpr uint32_t TYPE_MBAR = 0x4D424152;  // 'MBAR'
constexpr uint32_t TYPE_MENU = 0x4D454E55;  // 'MENU'

uint32_t block_size(uint32_t menu) {
  uint32_t size;
  menu_bytes(menu, &size);
  return size;
}

// The menu's layout and the address of its block, together.
uint32_t layout_of(uint32_t menu, MenuLayout* l) {
  menu_layout(menu, l);
  return mdata(menu);
}

// A copy of a Pascal string in emulated memory (the empty string for address 0).
void read_pstr(uint32_t addr, uint8_t out[256]) {
  out[0] = addr ? static_cast<uint8_t>(rb(addr)) : 0;
  for (uint32_t i = 1; i <= out[0]; i++) out[i] = static_cast<uint8_t>(rb(addr + i));
}

// Makes the item list end with its zero byte as the block's last byte, so that items can be appended
// there: a damaged record whose list is cut short (or that lacks the end byte) gets it at the end of
// its last whole item, and bytes after the end byte are dropped. 0 when the block cannot be resized.
int close_item_list(uint32_t menu, const MenuLayout& l) {
  if (l.endByte && l.endPos + 1 == l.size) return 1;
  if (!l.endByte) logf_("[menu] menu %d: item list has no end byte; ended after item %d\n", menu_id(menu), l.count);
  if (mm_sethandlesize(menu, l.endPos + 1) != 0) return 0;
  wb(mdata(menu) + l.endPos, 0);
  return 1;
}

// enableFlags after deleting item k: the bits above k move down one place, and bit 31 (the old item
// 32, enabled as every item above 31 is) becomes set. Deleting an item above 31 changes nothing.
uint32_t flags_after_delete(uint32_t flags, int k) {
  if (k < 1 || k > 31) return flags;
  uint64_t f = flags;
  uint64_t below = f & ((uint64_t{1} << k) - 1);
  uint64_t above = (f >> (k + 1)) << k;
  return static_cast<uint32_t>(below | above | 0x80000000u);
}

void write_item(uint32_t at, const MenuItemText& it) {
  uint32_t n = it.name[0];
  ram_write(at, it.name, n + 1);
  wb(at + 1 + n, it.icon);
  wb(at + 2 + n, it.key);
  wb(at + 3 + n, it.mark);
  wb(at + 4 + n, it.style);
  wb(at + 5 + n, 0);
}

}  // namespace

// --- Reading a record ---------------------------------------------------------------------------------

uint32_t mdata(uint32_t menu) {
  if (!mm_is_handle(menu)) return 0;
  return rl(menu) & ADDR_MASK;
}

uint32_t menu_bytes(uint32_t handle, uint32_t* size) {
  uint32_t p = mdata(handle);
  *size = p ? mm_handlesize(handle) : 0;
  return p;
}

void menu_layout(uint32_t menu, MenuLayout* out) {
  uint32_t size, p = menu_bytes(menu, &size);
  menu_scan(g_ram + p, size, out);
}

int16_t menu_id(uint32_t menu) {
  return block_size(menu) >= MENU_ID + 2 ? static_cast<int16_t>(rw(mdata(menu) + MENU_ID)) : 0;
}

void menu_title(uint32_t menu, uint8_t out[256]) {
  uint32_t size, p = menu_bytes(menu, &size);
  uint32_t n = size > MENU_TITLE ? std::min<uint32_t>(rb(p + MENU_TITLE), size - MENU_TITLE - 1) : 0;
  out[0] = static_cast<uint8_t>(n);
  ram_read(out + 1, p + MENU_TITLE + 1, n);
}

uint32_t menu_enable_flags(uint32_t menu) {
  return block_size(menu) >= MENU_ENABLE + 4 ? rl(mdata(menu) + MENU_ENABLE) : 0;
}

bool menu_item_enabled(uint32_t flags, int k) { return (flags & 1) && (k > 31 || ((flags >> k) & 1)); }

int find_menu(int16_t id) {
  for (int i = 0; i < g_nmenus; i++)
    if (menu_id(g_menus[i]) == id) return i;
  return -1;
}

int menu_count_items(uint32_t menu) {
  MenuLayout l;
  menu_layout(menu, &l);
  return l.count;
}

uint32_t menu_item_addr(uint32_t menu, int k) {
  uint32_t size, p = menu_bytes(menu, &size);
  uint32_t off = menu_item_offset(g_ram + p, size, k);
  return off ? p + off : 0;
}

uint32_t menu_item_attr(uint32_t menu, int k, int which) {
  uint32_t item = menu_item_addr(menu, k);
  return item ? item_attr(item, which) : 0;
}

uint32_t menu_first_item(uint32_t menu, int* count) {
  MenuLayout l;
  uint32_t p = layout_of(menu, &l);
  *count = l.count;
  return p + MENU_TITLE + 1 + l.titleLen;
}

// --- Building and editing -----------------------------------------------------------------------------

uint32_t menu_new(int16_t id, uint32_t title) {
  uint8_t t[256];
  read_pstr(title, t);
  uint32_t h = mm_newhandle(MENU_HEADER + t[0] + 2, 1);
  if (!h) return 0;
  uint32_t p = mdata(h);
  ww(p + MENU_ID, static_cast<uint16_t>(id));
  wl(p + MENU_ENABLE, 0xFFFFFFFF);
  ram_write(p + MENU_TITLE, t, t[0] + 1u);
  return h;
}

void menu_append(uint32_t menu, uint32_t data) {
  uint8_t text[256];
  read_pstr(data, text);
  MenuLayout l;
  menu_layout(menu, &l);
  if (text[0] == 0 || !mdata(menu)) return;
  if (!l.headerWhole) {
    logf_("[menu] menu record of %u bytes is too short for its title; nothing appended\n", l.size);
    return;
  }
  if (!close_item_list(menu, l)) return;
  uint32_t end = l.endPos;  // the end byte, where the next record goes
  int count = l.count;
  for (uint32_t pos = 0; pos < text[0];) {
    MenuItemText it;
    pos = menu_parse_item(text + 1, text[0], pos, &it);
    uint32_t record = it.name[0] + 1u + ITEM_ATTRS;
    if (mm_sethandlesize(menu, end + record + 1) != 0) return;
    uint32_t p = mdata(menu);
    write_item(p + end, it);
    end += record;
    if (++count <= 31) {
      uint32_t bit = 1u << count;
      wl(p + MENU_ENABLE, it.disabled ? rl(p + MENU_ENABLE) & ~bit : rl(p + MENU_ENABLE) | bit);
    }
  }
}

void menu_set_item(uint32_t menu, int k, uint32_t text) {
  uint8_t name[256];
  read_pstr(text, name);
  // An empty name would read as the end of the item list and lose every later item.
  if (name[0] == 0) name[0] = 1, name[1] = ' ';
  uint32_t item = menu_item_addr(menu, k);
  if (!item) return;
  uint32_t size = mm_handlesize(menu);
  uint32_t off = item - mdata(menu);
  uint32_t n = rb(item), n2 = name[0];
  uint32_t tail = size - (off + 1 + n);  // attribute bytes, later items, end byte
  if (n2 > n && mm_sethandlesize(menu, size + n2 - n) != 0) return;
  uint32_t p = mdata(menu);
  ram_move(p + off + 1 + n2, p + off + 1 + n, tail);
  ram_write(p + off, name, n2 + 1);
  if (n2 < n) mm_sethandlesize(menu, size - (n - n2));
}

void menu_delete_item(uint32_t menu, int k) {
  uint32_t item = menu_item_addr(menu, k);
  if (!item) return;
  uint32_t p = mdata(menu), size = mm_handlesize(menu);
  uint32_t off = item - p, record = rb(item) + 1 + ITEM_ATTRS;
  ram_move(item, item + record, size - off - record);
  mm_sethandlesize(menu, size - record);
  p = mdata(menu);
  wl(p + MENU_ENABLE, flags_after_delete(rl(p + MENU_ENABLE), k));
}

void menu_set_enabled(uint32_t menu, int item, bool enabled) {
  if (item < 0 || item > 31 || block_size(menu) < MENU_ENABLE + 4) return;
  uint32_t p = mdata(menu), bit = 1u << item;
  wl(p + MENU_ENABLE, enabled ? rl(p + MENU_ENABLE) | bit : rl(p + MENU_ENABLE) & ~bit);
}

uint32_t menu_get_new_mbar(int16_t id) {
  uint32_t mbar = rs_get(TYPE_MBAR, id);
  uint32_t size, p = menu_bytes(mbar, &size);
  if (!p) return 0;
  int32_t count = mbar_count(g_ram + p, size);
  if (count < 0) return 0;
  if (count != static_cast<int16_t>(rw(p)))
    logf_("[menu] MBAR %d lists %d menus but holds only %d\n", id, static_cast<int16_t>(rw(p)), count);
  uint32_t list = mm_newhandle(4 * static_cast<uint32_t>(count) + 2, 1);
  if (!list) return 0;
  ww(mdata(list), static_cast<uint32_t>(count));
  for (int32_t i = 0; i < count; i++) {
    uint32_t menu = rs_get(TYPE_MENU, mbar_id(g_ram + p, i));
    if (menu) calc_size(menu);
    wl(mdata(list) + 2 + 4 * static_cast<uint32_t>(i), menu);
  }
  return list;
}

// --- The bar ------------------------------------------------------------------------------------------

void menu_insert(uint32_t menu, int16_t before_id) {
  if (before_id == -1 || find_menu(menu_id(menu)) >= 0 || g_nmenus == MENU_BAR_MAX) return;
  int at = before_id == 0 ? -1 : find_menu(before_id);
  if (at < 0) at = g_nmenus;
  std::copy_backward(g_menus + at, g_menus + g_nmenus, g_menus + g_nmenus + 1);
  g_menus[at] = menu;
  g_nmenus++;
  calc_size(menu);
}

void menu_remove_at(int index) {
  if (index < 0 || index >= g_nmenus) return;
  std::copy(g_menus + index + 1, g_menus + g_nmenus, g_menus + index);
  g_nmenus--;
}

void menu_set_bar(uint32_t list) {
  uint32_t p = mdata(list), size = p ? mm_handlesize(list) : 0;
  if (size < 2) return;
  // A list shorter than its count says gives only the handles it holds.
  int32_t count = static_cast<int16_t>(rw(p));
  count = std::clamp<int32_t>(count, 0, MENU_BAR_MAX);
  count = std::min<int32_t>(count, static_cast<int32_t>((size - 2) / 4));
  for (int32_t i = 0; i < count; i++) g_menus[i] = rl(p + 2 + 4 * static_cast<uint32_t>(i));
  g_nmenus = count;
}

uint32_t menu_get_bar() {
  uint32_t list = mm_newhandle(2 + 4 * static_cast<uint32_t>(g_nmenus), 1);
  if (!list) return 0;
  uint32_t p = mdata(list);
  ww(p, static_cast<uint32_t>(g_nmenus));
  for (int i = 0; i < g_nmenus; i++) wl(p + 2 + 4 * static_cast<uint32_t>(i), g_menus[i]);
  return list;
}
