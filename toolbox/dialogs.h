// The Dialog Manager: dialog records over window records, their item lists, item drawing, events and
// editing, ModalDialog, alerts and the Dialog Manager trap words.
#pragma once

#include <cstdint>

#include "quickdraw/rects.h"
#include "toolbox/item_list.h"

// DialogRecord fields after the 156-byte WindowRecord (170 bytes in all).
enum : uint32_t {
  WIN_KIND = 108,
  DLG_ITEMS = 156,       // the item list handle
  DLG_TEXT_H = 160,      // always 0
  DLG_EDIT_FIELD = 164,  // 0-based index of the active edit-text item, -1 for none
  DLG_EDIT_OPEN = 166,
  DLG_DEF_ITEM = 168,
  DLG_RECORD_SIZE = 170,
};

constexpr int DIALOG_KIND = 2;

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

// The shared edit state: one selection for all dialogs.
extern int g_sel_start, g_sel_end, g_caret_on;
extern uint32_t g_caret_tick;
// The four ParamText strings: handles holding Pascal strings, 0 until the first ParamText.
extern uint32_t g_param[4];

// The item list, walked with its size checked on every call.
int item_count(uint32_t dialog);
uint32_t item_rec(uint32_t dialog, int n);  // emulated address of item n, 0 when there is none
int item_type(uint32_t rec);
PackedRect item_rect(uint32_t rec);
int find_item(uint32_t dialog, int h, int v);

// ParamText: stores the four strings (addresses of Str255, 0 for an empty one).
void param_text(const uint32_t strings[4]);
// text with ^0-^3 replaced by the ParamText strings; returns the output length.
int expand(const uint8_t* text, int length, uint8_t out[EXPAND_MAX]);
