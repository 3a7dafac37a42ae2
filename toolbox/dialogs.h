// The Dialog Manager: dialog records over window records, their item lists, item drawing, events and
// editing, ModalDialog, alerts and the Dialog Manager trap words.
#pragma once

#include <cstdint>

#include "quickdraw/rects.h"
#include "toolbox/item_list.h"
#include "toolbox/window_manager.h"

// DialogRecord fields after the 156-byte WindowRecord (170 bytes in all).
enum : uint32_t {
  DLG_ITEMS = 156,       // the item list handle
  DLG_TEXT_H = 160,      // always 0
  DLG_EDIT_FIELD = 164,  // 0-based index of the active edit-text item, -1 for none
  DLG_EDIT_OPEN = 166,
  DLG_DEF_ITEM = 168,
};

// Item kinds (type & $7F) and the disabled bit.
enum : int {
  ITEM_USER = 0,
  ITEM_BUTTON = 4,
  ITEM_CHECKBOX = 5,
  ITEM_RADIO = 6,
  ITEM_RESCTRL = 7,
  ITEM_STAT_TEXT = 8,
  ITEM_EDIT_TEXT = 16,
  ITEM_ICON = 32,
  ITEM_PICT = 64,
  ITEM_DISABLED = 0x80,
};

constexpr int HIDDEN_LEFT = 8000;   // a rectangle further right than this is out of sight
constexpr int HIDE_SHIFT = 16384;   // HideDItem moves an item this far right

inline bool item_is_control(int type) { return (type & 0x7C) == 4; }

// The most of a text handle an item reads: TextEdit's limit of 32,767 bytes. Only an overwritten
// handle header makes a longer text; a static text shows no more than its first EXPAND_MAX expanded
// bytes anyway, and an edit field is edited as its first ITEM_TEXT_MAX bytes.
constexpr uint32_t ITEM_TEXT_MAX = 32767;

// The shared edit state: one selection for all dialogs.
extern int g_sel_start, g_sel_end, g_caret_on;
extern uint32_t g_caret_tick;
// The four ParamText strings: handles holding Pascal strings, 0 until the first ParamText.
extern uint32_t g_param[4];

// Making and disposing of dialogs. title is a host Pascal string; callerList says the item list is the
// caller's own (NewDialog), which CloseDialog leaves to the caller.
uint32_t make_dialog(uint32_t storage, PackedRect bounds, const uint8_t* title, int visible, int procID,
                     uint32_t behind, int goAwayFlag, uint32_t refCon, uint32_t items, bool callerList);
void dispose_dialog(uint32_t dialog, int freeStorage);
int dlg_is_dialog(uint32_t window);

// Drawing.
void draw_item(uint32_t dialog, int n);
void draw_item_at(uint32_t dialog, int n, uint32_t rec);  // item n, whose record is known to lie at rec
void dlg_draw(uint32_t dialog);
void text_box(uint32_t port, const uint8_t* text, int length, PackedRect r);

// Events, editing and the modal loop.
int dialog_event(uint32_t dialog, uint32_t event);
void caret_idle(uint32_t dialog);
int modal_loop(uint32_t dialog, uint32_t filterProc, uint32_t itemHit);
void flash_button(uint32_t dialog, int item);
// One key in the active edit field: the whole text edited, the handle rewritten only on a change.
void edit_key(uint32_t dialog, uint32_t rec, int ch);
// SelIText: both ends clamped to the text.
void select_text(uint32_t dialog, int item, int start, int end);
int run_alert(int alertID, uint32_t filterProc, int iconID);
extern uint32_t g_dlg_beeps;  // beeps the Dialog Manager has sounded

// The item list, walked with its size checked on every call.
int item_count(uint32_t dialog);
uint32_t item_rec(uint32_t dialog, int n);  // emulated address of item n, 0 when there is none
// Going through every item in order one step at a time, where item_rec would walk the list from its
// start for each item (a damaged list may declare 32,767 items). Each step finds the list again: one
// moved or resized since the last step (by a user item's 68k procedure) is walked again from its start.
struct ItemWalk {
  uint32_t dialog;
  int n;                     // the item reached, 0 before the first step
  uint32_t addr, size, off;  // the list as it was at that step, and the item's offset in it
};
inline ItemWalk item_walk(uint32_t dialog) { return ItemWalk{dialog, 0, 0, 0, 0}; }
uint32_t item_next(ItemWalk* walk);  // the next item's record (its number in walk->n), 0 after the last
int item_type(uint32_t rec);
PackedRect item_rect(uint32_t rec);
int find_item(uint32_t dialog, int h, int v);

// ParamText: stores the four strings (addresses of Str255, 0 for an empty one).
void param_text(const uint32_t strings[4]);
// text with ^0-^3 replaced by the ParamText strings; returns the output length.
int expand(const uint8_t* text, int length, uint8_t out[EXPAND_MAX]);
