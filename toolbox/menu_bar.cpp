// The menu bar: title slots, HiliteMenu, FlashMenuBar and the menu size calculation.
#include "toolbox/menu_bar.h"

#include <algorithm>

#include "core/host_tick.h"
#include "core/memory.h"
#include "core/memory_manager.h"
#include "quickdraw/font_manager.h"
#include "quickdraw/pixel_writer.h"
#include "quickdraw/qd_globals.h"
#include "quickdraw/qd_services.h"
#include "quickdraw/shapes.h"

int16_t g_tl[MENU_BAR_MAX], g_tr[MENU_BAR_MAX];
int32_t g_hilite_id = 0;

namespace {

constexpr int SYSTEM_FONT = 0;
constexpr int MENU_TEXT_SIZE = 12;
constexpr int TITLE_START = 10;   // x of the first title slot
constexpr int TITLE_PAD = 16;     // a slot is its title's width plus this
constexpr int TITLE_INDENT = 8;   // the title's text starts this far into its slot
constexpr int TITLE_BASELINE = 14;
constexpr int WIDTH_WITH_KEY = 60;  // room for the mark, margins and the command-key column
constexpr int WIDTH_WITHOUT_KEY = 30;
constexpr int ITEM_HEIGHT = 16;
// The pull-down of a menu this many items tall already reaches the end of QuickDraw's 16-bit plane
// (its shadow row lies at 16 x 2046 + 21 = 32757). Only a damaged record holds more items, up to
// millions of them: such a menu is measured as its first 2046 items, so that its height does not wrap
// around to a small or negative value and measuring it takes no longer than for any real menu.
constexpr int TALLEST_MENU_ITEMS = 2046;

void fill(uint32_t port, int top, int left, int bottom, int right, const uint8_t* pat, int mode) {
  qd_fill_rect(port, rect_make(top, left, bottom, right), pat, mode);
}

int text_width(uint32_t port, const uint8_t* text, int len) {
  if (port) return qd_text_width(port, text, len);
  int sum = 0;  // no port to measure with: the same font the menu text state names
  for (int i = 0; i < len; i++) sum += font_char_width(SYSTEM_FONT, MENU_TEXT_SIZE, 0, text[i]);
  return sum;
}

// One title slot: white, the title 8 pixels in on baseline 14, dimmed when the menu is disabled,
// then inverted when hilited (so a hilited disabled title is dimmed and inverted).
void draw_title(uint32_t port, int i, bool hilited) {
  uint32_t menu = g_menus[i];
  int left = g_tl[i], right = g_tr[i];
  fill(port, 0, left, MENU_BAR_BOTTOM, right, PAT_WHITE, MODE_PAT_COPY);
  ww(port + PORT_PN_LOC, TITLE_BASELINE);
  ww(port + PORT_PN_LOC + 2, static_cast<uint32_t>(left + TITLE_INDENT));
  uint8_t title[256];
  menu_title(menu, title);
  qd_draw_text(port, title + 1, title[0]);
  if (!(menu_enable_flags(menu) & 1)) fill(port, 0, left, MENU_BAR_BOTTOM, right, PAT_GRAY, MODE_PAT_BIC);
  if (hilited) fill(port, 0, left, MENU_BAR_BOTTOM, right, PAT_BLACK, MODE_PAT_XOR);
}

}  // namespace

uint32_t menu_port() { return rl(LM_WMGR_PORT) & ADDR_MASK; }

void menu_init() {
  g_nmenus = 0;
  g_hilite_id = 0;
  menu_draw_bar();
}

bool menu_begin(MenuDrawing* d) {
  d->port = menu_port();
  if (!d->port) return false;
  d->oldPort = qd_port();
  ram_read(d->saved, d->port, PORT_SIZE);
  ww(d->port + PORT_TX_FONT, SYSTEM_FONT);
  ww(d->port + PORT_TX_SIZE, MENU_TEXT_SIZE);
  wb(d->port + PORT_TX_FACE, 0);
  ww(d->port + PORT_TX_MODE, MODE_SRC_OR);
  return true;
}

void menu_end(MenuDrawing* d) {
  ram_write(d->port, d->saved, PORT_SIZE);
  qd_setport(d->oldPort);
}

void menu_clip(uint32_t port, int top, int left, int bottom, int right) {
  rgn_set_rect(rl(port + PORT_CLIP_RGN), rect_make(top, left, bottom, right));
}

void menu_clip_wide(uint32_t port) { menu_clip(port, -32767, -32767, 32767, 32767); }

void menu_draw_bar() {
  MenuDrawing d;
  if (!menu_begin(&d)) return;
  uint32_t port = d.port;
  int w = g_scr_w;
  menu_clip(port, 0, 0, MENU_BAR_BOTTOM + 1, w);
  fill(port, 0, 0, MENU_BAR_BOTTOM, w, PAT_WHITE, MODE_PAT_COPY);
  fill(port, MENU_BAR_BOTTOM, 0, MENU_BAR_BOTTOM + 1, w, PAT_BLACK, MODE_PAT_COPY);
  int x = TITLE_START;
  for (int i = 0; i < g_nmenus; i++) {
    uint8_t title[256];
    menu_title(g_menus[i], title);
    g_tl[i] = static_cast<int16_t>(x);
    x = static_cast<int16_t>(x + qd_text_width(port, title + 1, title[0]) + TITLE_PAD);
    g_tr[i] = static_cast<int16_t>(x);
    draw_title(port, i, g_hilite_id != 0 && menu_id(g_menus[i]) == g_hilite_id);
  }
  // The screen's rounded top corners: runs of 5, 3, 1, 1, 1 black pixels on rows 0 to 4.
  static constexpr int CORNER[] = {5, 3, 1, 1, 1};
  for (int row = 0; row < 5; row++) {
    fill(port, row, 0, row + 1, CORNER[row], PAT_BLACK, MODE_PAT_COPY);
    fill(port, row, w - CORNER[row], row + 1, w, PAT_BLACK, MODE_PAT_COPY);
  }
  menu_end(&d);
  menu_clip_wide(port);
  hle_dirty();
}

void hilite(int32_t id) {
  if (id == g_hilite_id) return;
  MenuDrawing d;
  if (menu_begin(&d)) {
    for (int i = 0; i < g_nmenus; i++) {
      int16_t mid = menu_id(g_menus[i]);
      if (mid == g_hilite_id || mid == id) draw_title(d.port, i, id != 0 && mid == id);
    }
    menu_end(&d);
  }
  g_hilite_id = id;
  hle_dirty();
}

void calc_size(uint32_t menu) {
  uint32_t p = mdata(menu);
  if (!p || mm_handlesize(menu) < MENU_HEADER) return;
  MenuDrawing d;
  bool drawing = menu_begin(&d);
  uint32_t port = drawing ? d.port : 0;
  int width = 0, count;
  uint32_t item = menu_first_item(menu, &count);
  count = std::min(count, TALLEST_MENU_ITEMS);
  for (int k = 1; k <= count; k++, item = menu_next_item(item)) {
    int extra = rb(item_attr(item, ATTR_KEY)) ? WIDTH_WITH_KEY : WIDTH_WITHOUT_KEY;
    uint8_t name[256];
    menu_item_name(item, name);
    width = std::max(width, text_width(port, name + 1, name[0]) + extra);
  }
  if (drawing) menu_end(&d);
  ww(p + MENU_WIDTH, static_cast<uint32_t>(width));
  ww(p + MENU_HEIGHT, static_cast<uint32_t>(ITEM_HEIGHT * count));
}

void menu_flash_bar() {
  uint32_t port = menu_port();
  if (port) fill(port, 0, 0, MENU_BAR_BOTTOM, g_scr_w, PAT_BLACK, MODE_PAT_XOR);
}
