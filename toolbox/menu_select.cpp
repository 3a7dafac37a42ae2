// Choosing a command: the pull-down menu drawn over saved screen rows, MenuSelect's tracking loop,
// and MenuKey's command-key search.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/host_tick.h"
#include "core/memory.h"
#include "quickdraw/pixel_writer.h"
#include "quickdraw/qd_services.h"
#include "quickdraw/shapes.h"
#include "toolbox/event_queue.h"
#include "toolbox/menu_bar.h"

namespace {

constexpr int ITEM_HEIGHT = 16;
constexpr int BLINKS = 3;
constexpr int BLINK_MS = 40;
constexpr int TRACK_MS = 5;

void fill(uint32_t port, int top, int left, int bottom, int right, const uint8_t* pat, int mode) {
  qd_fill_rect(port, rect_make(top, left, bottom, right), pat, mode);
}

void draw_at(uint32_t port, int h, int v, const uint8_t* text, int len) {
  ww(port + PORT_PN_LOC, static_cast<uint32_t>(v));
  ww(port + PORT_PN_LOC + 2, static_cast<uint32_t>(h));
  qd_draw_text(port, text, len);
}

bool is_separator(uint32_t item) { return rb(item) == 1 && rb(item + 1) == '-'; }

// Item k of the open menu in r (the port carries the menu text state): 16 rows inside the frame,
// mark at 3, name at 15, command key 29 pixels from the right; inverted when hilited and enabled,
// dimmed when disabled. A separator is a dotted line, never dimmed or inverted.
void draw_item(uint32_t port, uint32_t menu, PackedRect r, int k, bool hilited) {
  int top = rect_top(r), left = rect_left(r), right = rect_right(r);
  int itop = top + ITEM_HEIGHT * k - 15, ibottom = top + ITEM_HEIGHT * k + 1;
  fill(port, itop, left + 1, ibottom, right - 1, PAT_WHITE, MODE_PAT_COPY);
  uint32_t item = menu_item_addr(menu, k);
  if (!item) return;
  if (is_separator(item)) {
    int row = top + ITEM_HEIGHT * k - 7;
    for (int h = left + 1; h < right - 1; h += 2) fill(port, row, h, row + 1, h + 1, PAT_BLACK, MODE_PAT_COPY);
    return;
  }
  int baseline = top + ITEM_HEIGHT * k - 3;
  uint8_t mark = static_cast<uint8_t>(rb(item_attr(item, ATTR_MARK)));
  uint8_t key = static_cast<uint8_t>(rb(item_attr(item, ATTR_KEY)));
  wb(port + PORT_TX_FACE, rb(item_attr(item, ATTR_STYLE)));
  uint8_t name[256];
  menu_item_name(item, name);
  if (mark) draw_at(port, left + 3, baseline, &mark, 1);
  draw_at(port, left + 15, baseline, name + 1, name[0]);
  wb(port + PORT_TX_FACE, 0);
  if (key) {
    const uint8_t command[2] = {COMMAND_MARK, key};
    draw_at(port, right - 29, baseline, command, 2);
  }
  if (!menu_item_enabled(menu_enable_flags(menu), k))
    fill(port, itop, left + 1, ibottom, right - 1, PAT_GRAY, MODE_PAT_BIC);
  else if (hilited)
    fill(port, itop, left + 1, ibottom, right - 1, PAT_BLACK, MODE_PAT_XOR);
}

// A pulled-down menu and the whole screen rows it covers, saved straight from screen memory.
struct Pulldown {
  uint32_t menu;
  PackedRect rect;
  uint8_t* saved;  // null while nothing is shown
  uint32_t savedBytes;
};

uint8_t* screen_row(int v) { return g_ram + SCREEN_BASE + static_cast<uint32_t>(v * g_scr_rb); }

// Saves the rows under menu i's pull-down and draws it. Without memory for the rows nothing is shown.
void pull_down(uint32_t port, int i, Pulldown* pd) {
  uint32_t menu = g_menus[i];
  calc_size(menu);
  uint32_t p = mdata(menu);
  int width = static_cast<int16_t>(rw(p + MENU_WIDTH)), height = static_cast<int16_t>(rw(p + MENU_HEIGHT));
  int left = g_tl[i];
  if (left + width + 2 > g_scr_w) left = g_scr_w - width - 2;  // pushed left to end at the screen's edge
  int right = left + width + 2, top = MENU_BAR_BOTTOM, bottom = height + 21;
  int end = std::min(bottom + 1, g_scr_h);
  uint32_t rows = static_cast<uint32_t>(std::max(end - top, 0));
  pd->savedBytes = rows * static_cast<uint32_t>(g_scr_rb);
  pd->saved = static_cast<uint8_t*>(std::malloc(pd->savedBytes + 1));
  if (!pd->saved) return;
  std::memcpy(pd->saved, screen_row(top), pd->savedBytes);
  pd->menu = menu;
  pd->rect = rect_make(top, left, bottom, right);
  menu_clip_wide(port);
  fill(port, top, left, bottom, right, PAT_WHITE, MODE_PAT_COPY);
  qd_frame_rect(port, pd->rect);
  fill(port, 21, right, bottom + 1, right + 1, PAT_BLACK, MODE_PAT_COPY);  // shadow right of the frame
  fill(port, bottom, left + 2, bottom + 1, right + 1, PAT_BLACK, MODE_PAT_COPY);  // and under it
  // Items are drawn down to the last saved row: the rest lie off the screen, and a damaged record may
  // hold millions of them.
  for (int k = 1; top + ITEM_HEIGHT * k - 15 < end && menu_item_addr(menu, k); k++)
    draw_item(port, menu, pd->rect, k, false);
  hle_dirty();
}

void restore(Pulldown* pd) {
  if (!pd->saved) return;
  std::memcpy(screen_row(MENU_BAR_BOTTOM), pd->saved, pd->savedBytes);
  std::free(pd->saved);
  pd->saved = nullptr;
  hle_dirty();
}

// The title slot under h on the bar, or -1.
int slot_at(int h) {
  for (int i = 0; i < g_nmenus; i++)
    if (g_tl[i] <= h && h < g_tr[i]) return i;
  return -1;
}

// The title at index i (or none, -1) becomes the tracked one: the rows under the old pull-down go back,
// the title is inverted and, when its menu is enabled, pulled down.
void open_title(uint32_t port, int i, Pulldown* pd) {
  restore(pd);
  if (i < 0) {
    hilite(0);
  } else {
    hilite(menu_id(g_menus[i]));
    if (menu_enable_flags(g_menus[i]) & 1) pull_down(port, i, pd);
  }
  hle_dirty();
}

// The item of the shown pull-down under the pointer, or 0 (on the bar, outside the menu, or below
// its last item).
int item_at(const Pulldown& pd, int h, int v) {
  PackedRect r = pd.rect;
  if (!pd.saved || v <= MENU_BAR_BOTTOM || h < rect_left(r) || h >= rect_right(r) || v < rect_top(r) ||
      v >= rect_bottom(r))
    return 0;
  int k = (v - rect_top(r) - 1) / ITEM_HEIGHT + 1;
  return menu_item_addr(pd.menu, k) ? k : 0;
}

int fold(int ch) { return ch >= 'a' && ch <= 'z' ? ch - 32 : ch; }

uint32_t choice(uint32_t menu, int item) {
  return static_cast<uint32_t>(static_cast<uint16_t>(menu_id(menu))) << 16 | static_cast<uint32_t>(item);
}

}  // namespace

uint32_t menu_select(int, int) {
  MenuDrawing d;
  if (!menu_begin(&d)) return 0;
  uint32_t port = d.port;
  Pulldown pd{0, 0, nullptr, 0};
  int cur = -1, item = 0;
  for (bool first = true;; first = false) {
    if (!first) hle_idle(TRACK_MS);
    int h, v;
    evt_mouse(&h, &v);
    int slot = v <= MENU_BAR_BOTTOM ? slot_at(h) : cur;  // below the bar the tracked title stays
    if (slot != cur) {
      cur = slot;
      open_title(port, cur, &pd);
      item = 0;
    } else if (int new_item = item_at(pd, h, v); pd.saved && new_item != item) {
      if (item) draw_item(port, pd.menu, pd.rect, item, false);
      if (new_item) draw_item(port, pd.menu, pd.rect, new_item, true);
      hle_dirty();
      item = new_item;
    }
    if (!evt_mouse_down() || hle_quit_pending()) break;
  }
  uint32_t result = 0;
  if (pd.saved && item && menu_item_enabled(menu_enable_flags(pd.menu), item)) {
    for (int i = 0; i < BLINKS; i++) {
      draw_item(port, pd.menu, pd.rect, item, false);
      hle_idle(BLINK_MS);
      draw_item(port, pd.menu, pd.rect, item, true);
      hle_idle(BLINK_MS);
    }
    result = choice(pd.menu, item);
  }
  restore(&pd);
  if (!result) hilite(0);
  menu_end(&d);
  return result;
}

uint32_t menu_key(int ch) {
  ch = fold(ch & 0xFF);
  // The rightmost menu wins; within a menu the lowest item. Disabled items are passed over.
  for (int i = g_nmenus - 1; i >= 0; i--) {
    uint32_t menu = g_menus[i];
    uint32_t flags = menu_enable_flags(menu);
    if (!(flags & 1)) continue;
    int n;
    uint32_t item = menu_first_item(menu, &n);
    for (int k = 1; k <= n; k++, item = menu_next_item(item)) {
      int key = static_cast<int>(rb(item_attr(item, ATTR_KEY)));
      if (key == 0 || fold(key) != ch || !menu_item_enabled(flags, k)) continue;
      hilite(menu_id(menu));
      return choice(menu, k);
    }
  }
  return 0;
}
