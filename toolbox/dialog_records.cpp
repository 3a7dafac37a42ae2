// Dialog records: a window made as a dialog, its items given their handles and controls, and disposal.
#include "core/memory.h"
#include "core/memory_manager.h"
#include "core/resource_files.h"
#include "quickdraw/pixel_writer.h"
#include "toolbox/controls.h"
#include "toolbox/dialogs.h"

// Turns a window record into a dialog and takes it apart again. make_dialog creates the window
// hidden, fills in the dialog fields and walks the item list, where make_item stores a control,
// text or resource handle in each record that yields one. dispose_dialog frees the text handles
// and, depending on who owns it, the list before the window goes. A side table remembers which
// dialogs use a caller's list, and the selection globals are shared by all dialogs.
int g_sel_start = 0, g_sel_end = 0, g_caret_on = 0;
uint32_t g_caret_tick = 0;

namespace {

constexpr uint32_t ICON = 0x49434F4E, PICT = 0x50494354;

// Dialogs whose item list belongs to the caller (NewDialog): CloseDialog must not free it.
uint32_t g_caller_lists[WM_TABLE_SLOTS] = {};

// Any old entry for this address is cleared first, so a dialog is listed at most once; 0 marks a
// free slot.
void note_caller_list(uint32_t dialog, bool caller) {
  for (uint32_t& d : g_caller_lists) {
    if (d == dialog) d = 0;
  }
  if (!caller) return;
  for (uint32_t& d : g_caller_lists) {
    if (!d) {
      d = dialog;
      return;
    }
  }
}

bool has_caller_list(uint32_t dialog) {
  for (uint32_t d : g_caller_lists)
    if (d == dialog) return true;
  return false;
}

// Reads the resource ID at the start of the item's data as signed; data shorter than two bytes
// gives 0.
int16_t data_word(uint32_t rec) {
  return rb(rec + ITEM_LENGTH) >= 2 ? static_cast<int16_t>(rw(rec + ITEM_DATA)) : 0;
}

void make_item(uint32_t dialog, int k, uint32_t rec) {
  int type = item_type(rec), kind = type & 0x7F;
  uint32_t n = rb(rec + ITEM_LENGTH);
  switch (kind) {
    case ITEM_BUTTON:
    case ITEM_CHECKBOX:
    case ITEM_RADIO: {
      uint8_t title[256];
      title[0] = static_cast<uint8_t>(n);
      ram_read(title + 1, rec + ITEM_DATA, n);
      // The kind's distance from ITEM_BUTTON picks the control variant: button 0, checkbox 1,
      // radio 6 - 4 = 2.
      uint32_t c = ctl_new(dialog, item_rect(rec), title, 1, 0, 0, 1, kind - ITEM_BUTTON, 0);
      if (c && (type & ITEM_DISABLED)) wb(cp(c) + CTL_HILITE, HILITE_INACTIVE);
      wl(rec + ITEM_HANDLE, c);
      return;
    }
    case ITEM_RESCTRL: {
      // The template's own rectangle gives way to the item's; without a template the field stays.
      PackedRect r = item_rect(rec);
      if (uint32_t c = ctl_new_from_template(dialog, data_word(rec), &r)) wl(rec + ITEM_HANDLE, c);
      return;
    }
    case ITEM_STAT_TEXT:
    case ITEM_EDIT_TEXT: {
      uint32_t h = mm_newhandle(n, 0);
      if (h) ram_move(rl(h) & ADDR_MASK, rec + ITEM_DATA, n);
      wl(rec + ITEM_HANDLE, h);
      // Only the first edit item finds -1 here, so it becomes the active field with its whole text
      // selected. k counts from 1 but the field from 0: item 3 is stored as 2.
      if (kind == ITEM_EDIT_TEXT && static_cast<int16_t>(rw(dialog + DLG_EDIT_FIELD)) == -1) {
        ww(dialog + DLG_EDIT_FIELD, static_cast<uint32_t>(k - 1));
        g_sel_start = 0;
        g_sel_end = static_cast<int>(n);
      }
      return;
    }
    case ITEM_ICON: wl(rec + ITEM_HANDLE, rs_get(ICON, data_word(rec))); return;
    case ITEM_PICT: wl(rec + ITEM_HANDLE, rs_get(PICT, data_word(rec))); return;
    default: wl(rec + ITEM_HANDLE, 0); return;
  }
}

}  // namespace

int dlg_is_dialog(uint32_t window) {
  return window && static_cast<int16_t>(rw(window + WIN_KIND)) == DIALOG_KIND ? 1 : 0;
}

uint32_t make_dialog(uint32_t storage, PackedRect bounds, const uint8_t* title, int visible, int procID,
                     uint32_t behind, int goAwayFlag, uint32_t refCon, uint32_t items, bool callerList) {
  uint32_t d = wm_new_window(storage, bounds, title, 0, procID, behind, goAwayFlag, refCon, 1);
  if (!d) return 0;
  ww(d + PORT_TX_FONT, 0);
  ww(d + PORT_TX_SIZE, 12);
  wb(d + PORT_TX_FACE, 0);
  ww(d + PORT_TX_MODE, MODE_SRC_OR);
  wl(d + DLG_ITEMS, items);
  // Reads back as -1, no active field; it must be set before the walk because make_item tests it.
  ww(d + DLG_EDIT_FIELD, 0xFFFF);
  ww(d + DLG_DEF_ITEM, 1);
  wl(d + DLG_TEXT_H, 0);
  note_caller_list(d, callerList);
  ItemWalk walk = item_walk(d);
  while (uint32_t rec = item_next(&walk)) make_item(d, walk.n, rec);
  // Shown only now, when every item has been through make_item.
  if (visible) wm_show(d, 1);
  return d;
}

void dispose_dialog(uint32_t dialog, int freeStorage) {
  if (!dialog) return;
  // Text handles are reachable only through the item records, so they go before the list does.
  ItemWalk walk = item_walk(dialog);
  while (uint32_t rec = item_next(&walk)) {
    int kind = item_type(rec) & 0x7F;
    if (kind == ITEM_STAT_TEXT || kind == ITEM_EDIT_TEXT) {
      uint32_t h = rl(rec + ITEM_HANDLE);
      if (h) mm_disposhandle(h);
    }
  }
  // CloseDialog leaves a caller's item list to the caller, who may use it again.
  if (freeStorage || !has_caller_list(dialog)) mm_disposhandle(rl(dialog + DLG_ITEMS));
  note_caller_list(dialog, false);
  wm_dispose(dialog, freeStorage);
}
