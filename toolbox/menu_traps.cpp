// The Menu Manager's traps: each reads its Pascal arguments, calls the records, bar or selection code,
// writes its result above the arguments and pops them.
#include "core/memory.h"
#include "core/resource_files.h"
#include "core/trap_dispatch.h"
#include "toolbox/menu_bar.h"
#include "toolbox/menu_records.h"

namespace {

constexpr uint32_t TYPE_MENU = 0x4D454E55;  // 'MENU'

uint32_t ptr_arg(uint32_t a) { return rl(a) & ADDR_MASK; }
int16_t word_arg(uint32_t a) { return static_cast<int16_t>(rw(a)); }

void dispose_menu(uint32_t menu) {
  for (int i = g_nmenus - 1; i >= 0; i--)
    if (g_menus[i] == menu) return menu_remove_at(i);
}

void append_menu(uint32_t menu, uint32_t data) {
  menu_append(menu, data);
  calc_size(menu);
}

// An item attribute read into a VAR parameter: a word (high byte 0) or one byte; 0 with no such item.
void get_attr(uint32_t menu, int item, int which, uint32_t var, bool as_word) {
  uint32_t at = menu_item_attr(menu, item, which);
  uint32_t value = at ? rb(at) : 0;
  if (as_word) ww(var, value); else wb(var, value);
}

void set_attr(uint32_t menu, int item, int which, uint32_t value) {
  if (uint32_t at = menu_item_attr(menu, item, which)) wb(at, value);
}

void get_item(uint32_t menu, int k, uint32_t str) {
  uint32_t item = menu_item_addr(menu, k);
  if (!item) return wb(str, 0);
  ram_move(str, item, rb(item) + 1);
}

uint32_t get_menu(int16_t id) {
  uint32_t menu = rs_get(TYPE_MENU, id);
  if (menu) calc_size(menu);
  return menu;
}

}  // namespace

void menu_trap(uint32_t trap, TrapCall* tc) {
  tc->handled = 1;
  uint32_t a = tc->args;
  switch (trap) {
    // Menu bar and menus
    case 0xA930:  // InitMenus
      menu_init();
      break;
    case 0xA931:  // NewMenu
      wl(a + 6, menu_new(word_arg(a + 4), ptr_arg(a)));
      tc->pop = 6;
      break;
    case 0xA932:  // DisposeMenu
      dispose_menu(rl(a));
      tc->pop = 4;
      break;
    case 0xA933:  // AppendMenu
      append_menu(rl(a + 4), ptr_arg(a));
      tc->pop = 8;
      break;
    case 0xA934:  // ClearMenuBar
      g_nmenus = 0;
      break;
    case 0xA935:  // InsertMenu
      menu_insert(rl(a + 2), word_arg(a));
      tc->pop = 6;
      break;
    case 0xA936:  // DeleteMenu
      menu_remove_at(find_menu(word_arg(a)));
      tc->pop = 2;
      break;
    case 0xA937:  // DrawMenuBar
      menu_draw_bar();
      break;
    case 0xA938:  // HiliteMenu
      hilite(word_arg(a));
      tc->pop = 2;
      break;
    case 0xA93B:  // GetMenuBar
      wl(a, menu_get_bar());
      break;
    case 0xA93C:  // SetMenuBar
      menu_set_bar(rl(a));
      tc->pop = 4;
      break;
    case 0xA93D:  // MenuSelect
      wl(a + 4, menu_select(word_arg(a + 2), word_arg(a)));
      tc->pop = 4;
      break;
    case 0xA93E:  // MenuKey
      wl(a + 2, menu_key(rb(a + 1)));
      tc->pop = 2;
      break;
    case 0xA948:  // CalcMenuSize
      calc_size(rl(a));
      tc->pop = 4;
      break;
    case 0xA949: {  // GetMHandle
      int i = find_menu(word_arg(a));
      wl(a + 2, i >= 0 ? g_menus[i] : 0);
      tc->pop = 2;
      break;
    }
    case 0xA94A:  // SetMenuFlash: the count is popped, nothing flashes
      tc->pop = 2;
      break;
    case 0xA94C:  // FlashMenuBar: the whole bar, whatever the menuID
      menu_flash_bar();
      tc->pop = 2;
      break;
    case 0xA94D:  // AddResMenu: no desk accessories or fonts to add
      tc->pop = 8;
      break;
    case 0xA951:  // InsertResMenu
      tc->pop = 10;
      break;
    case 0xA9BF:  // GetMenu: the resource handle itself is the menu
      wl(a + 2, get_menu(word_arg(a)));
      tc->pop = 2;
      break;
    case 0xA9C0:  // GetNewMBar
      wl(a + 2, menu_get_new_mbar(word_arg(a)));
      tc->pop = 2;
      break;

    // Items
    case 0xA939:  // EnableItem
    case 0xA93A:  // DisableItem
      menu_set_enabled(rl(a + 2), word_arg(a), trap == 0xA939);
      tc->pop = 6;
      break;
    case 0xA93F:  // GetItemIcon
      get_attr(rl(a + 6), word_arg(a + 4), ATTR_ICON, ptr_arg(a), true);
      tc->pop = 10;
      break;
    case 0xA940:  // SetItemIcon
      set_attr(rl(a + 4), word_arg(a + 2), ATTR_ICON, rb(a));
      tc->pop = 8;
      break;
    case 0xA941:  // GetItemStyle
      get_attr(rl(a + 6), word_arg(a + 4), ATTR_STYLE, ptr_arg(a), false);
      tc->pop = 10;
      break;
    case 0xA942:  // SetItemStyle
      set_attr(rl(a + 4), word_arg(a + 2), ATTR_STYLE, rb(a));
      tc->pop = 8;
      break;
    case 0xA943:  // GetItemMark
      get_attr(rl(a + 6), word_arg(a + 4), ATTR_MARK, ptr_arg(a), true);
      tc->pop = 10;
      break;
    case 0xA944:  // SetItemMark: a CHAR, the low byte
      set_attr(rl(a + 4), word_arg(a + 2), ATTR_MARK, rb(a + 1));
      tc->pop = 8;
      break;
    case 0xA945:  // CheckItem
      set_attr(rl(a + 4), word_arg(a + 2), ATTR_MARK, rb(a) ? CHECK_MARK : 0);
      tc->pop = 8;
      break;
    case 0xA946:  // GetItem
      get_item(rl(a + 6), word_arg(a + 4), ptr_arg(a));
      tc->pop = 10;
      break;
    case 0xA947:  // SetItem
      menu_set_item(rl(a + 6), word_arg(a + 4), ptr_arg(a));
      calc_size(rl(a + 6));
      tc->pop = 10;
      break;
    case 0xA950:  // CountMItems
      ww(a + 4, static_cast<uint32_t>(menu_count_items(rl(a))));
      tc->pop = 4;
      break;
    case 0xA952:  // DelMenuItem
      menu_delete_item(rl(a + 2), word_arg(a));
      calc_size(rl(a + 2));
      tc->pop = 6;
      break;

    default:
      tc->handled = 0;
      break;
  }
}
