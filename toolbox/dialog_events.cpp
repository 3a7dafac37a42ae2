// Dialog events: clicks on items and controls, the default button on Return and Enter, Tab between
// edit fields, editing keys, the caret's blink, the button flash, and the ModalDialog loop with the
// game's 68k filter procedure.
#include <algorithm>
#include <vector>

#include "core/call68k.h"
#include "core/host_tick.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/memory_manager.h"
#include "host/audio.h"
#include "quickdraw/qd_globals.h"
#include "toolbox/controls.h"
#include "toolbox/dialogs.h"
#include "toolbox/event_queue.h"

// Turns events into item numbers for a dialog. modal_loop redraws, fetches an event, offers it to
// the game's filter and, unless the filter took it, passes it to dialog_event, which sends it on
// to click, key or update; a nonzero answer ends the loop. The edit field and selection are shared
// state: activate_field switches both, edit_key changes text and selection together, and each
// finishes by redrawing through draw_item. Clicks and typing on a disabled item still take effect
// but answer 0, so the dialog stays up.
uint32_t g_dlg_beeps = 0;

namespace {

constexpr uint32_t TICKS = 0x16A;
constexpr uint32_t CARET_TICKS = 30;
constexpr uint32_t TYPING_LIMIT = 254;  // a byte is typed only into a text of at most this many bytes
constexpr int CMD_KEY = 0x0100;

uint32_t g_evbuf = 0;  // the EventRecord ModalDialog fetches into and hands to the filter

int edit_field(uint32_t dialog) { return static_cast<int16_t>(rw(dialog + DLG_EDIT_FIELD)); }

int disabled_gives_zero(uint32_t dialog, int item) {
  uint32_t rec = item_rec(dialog, item);
  return rec && (item_type(rec) & ITEM_DISABLED) ? 0 : item;
}

// Capped at the same limit as the text edit_key loads, so a selection built from this length fits
// what is edited.
uint32_t text_length(uint32_t rec) {
  uint32_t h = rl(rec + ITEM_HANDLE);
  return mm_is_handle(h) ? std::min(mm_handlesize(h), ITEM_TEXT_MAX) : 0;
}

// Makes item the edit field with the selection given; the old field is redrawn, then the new one.
void activate_field(uint32_t dialog, int item, int start, int end) {
  // The old index must be read before it is overwritten, and the old field redrawn after the
  // switch: only then does draw_edit_field see it as inactive and leave out its selection.
  int old = edit_field(dialog);
  ww(dialog + DLG_EDIT_FIELD, static_cast<uint32_t>(item - 1));
  g_sel_start = start;
  g_sel_end = end;
  if (old >= 0 && old != item - 1) draw_item(dialog, old + 1);
  draw_item(dialog, item);
}

int click(uint32_t dialog, uint32_t event) {
  int oh, ov;
  wm_global_origin(dialog, &oh, &ov);
  // The event holds a global point, vertical first. Subtracting the window's origin makes it
  // local: 150 with an origin of 100 gives 50.
  int h = static_cast<int16_t>(rw(event + 12)) - oh, v = static_cast<int16_t>(rw(event + 10)) - ov;
  int item = find_item(dialog, h, v);
  if (!item) return 0;
  uint32_t rec = item_rec(dialog, item);
  int type = item_type(rec);
  if (item_is_control(type)) {
    uint32_t c = rl(rec + ITEM_HANDLE);
    // Tracking that ends with part 0 is no hit. A disabled control is tracked as well; only its
    // answer is suppressed below.
    if (!mm_is_handle(c) || !ctl_track(c, h, v, 0)) return 0;
  } else if ((type & 0x7F) == ITEM_EDIT_TEXT) {
    // Wherever the click lands in the field, the caret goes to the end of the text.
    int len = static_cast<int>(text_length(rec));
    activate_field(dialog, item, len, len);
  }
  return disabled_gives_zero(dialog, item);
}

int default_button(uint32_t dialog) {
  int item = static_cast<int16_t>(rw(dialog + DLG_DEF_ITEM));
  uint32_t rec = item_rec(dialog, item);
  if (!rec || !item_is_control(item_type(rec))) return 0;
  uint32_t c = rl(rec + ITEM_HANDLE);
  // This test must precede the flash, which leaves the highlight at 0 and would make an inactive
  // button look active.
  if (!mm_is_handle(c) || rb(cp(c) + CTL_HILITE) == HILITE_INACTIVE) return 0;
  flash_button(dialog, item);
  return item;
}

// The first edit text after the current edit field, wrapping around to the first of all.
int tab(uint32_t dialog) {
  // Field index 2 is item 3, so the search accepts item 4 onwards; index -1 gives 0 and accepts
  // the first edit field.
  int after = edit_field(dialog) + 1;  // the item number of the current field, 0 when there is none
  int first = 0, next = 0;
  uint32_t firstRec = 0, nextRec = 0;
  ItemWalk walk = item_walk(dialog);
  while (uint32_t rec = item_next(&walk)) {
    if ((item_type(rec) & 0x7F) != ITEM_EDIT_TEXT) continue;
    if (!first) first = walk.n, firstRec = rec;
    if (walk.n > after) {
      next = walk.n, nextRec = rec;
      break;
    }
  }
  // With edit fields at items 2 and 5, Tab from 5 returns to 2. A lone field is activated again
  // with its whole text selected.
  if (!next) next = first, nextRec = firstRec;
  if (next) activate_field(dialog, next, 0, static_cast<int>(text_length(nextRec)));
  return 0;
}

int key(uint32_t dialog, uint32_t event) {
  if (rw(event + 14) & CMD_KEY) return 0;
  // The character code is the lowest byte of the event's 4-byte message, which starts at offset 2.
  int ch = rb(event + 5);
  if (ch == 13 || ch == 3) return default_button(dialog);
  if (ch == 9) return tab(dialog);
  int field = edit_field(dialog);
  if (field < 0) return 0;
  uint32_t rec = item_rec(dialog, field + 1);
  if (!rec) return 0;
  edit_key(dialog, rec, ch);
  // Any key that reaches an enabled field answers with its item, even one that changed nothing, so
  // the game sees each keystroke.
  return disabled_gives_zero(dialog, field + 1);
}

void update(uint32_t dialog) {
  uint32_t saved = qd_port();
  qd_setport(dialog);
  wm_begin_update(dialog);
  dlg_draw(dialog);
  wm_end_update(dialog);
  qd_setport(saved);
}

}  // namespace

// Edits a native copy, then resizes the handle and writes the text back. Without a usable handle
// the copy is empty, so nothing can be marked changed and the handle is never resized.
void edit_key(uint32_t dialog, uint32_t rec, int ch) {
  uint32_t h = rl(rec + ITEM_HANDLE);
  bool isHandle = mm_is_handle(h) && (rl(h) & ADDR_MASK);
  uint32_t size = isHandle ? mm_handlesize(h) : 0;
  std::vector<uint8_t> text(std::min(size, ITEM_TEXT_MAX));
  if (!text.empty()) ram_read(text.data(), rl(h) & ADDR_MASK, static_cast<uint32_t>(text.size()));
  int len = static_cast<int>(text.size());
  // References, so the clamping and every move below update the shared selection itself.
  int& s = g_sel_start;
  int& e = g_sel_end;
  s = std::clamp(s, 0, len);
  e = std::clamp(e, 0, len);
  bool changed = false;
  auto remove = [&](int from, int to) {
    text.erase(text.begin() + from, text.begin() + to);
    changed = true;
  };
  // Arrows collapse a selection and step beyond it: from 2 to 5, right gives 6 if the text is that
  // long, and left gives 1.
  if (ch == 0x1D) {
    if (e < len) e++;
    s = e;
  } else if (ch == 0x1C) {
    if (s > 0) e = s = s - 1;
    else e = s;
  } else if (ch == 8) {
    if (e > s) {
      remove(s, e);
      e = s;
    } else if (s > 0) {
      remove(s - 1, s);
      e = s = s - 1;
    }
  } else if (ch >= 0x20 && size <= TYPING_LIMIT && isHandle) {
    // The limit was tested on the size before this removal: 254 bytes may grow to 255, after which
    // typing is ignored even over a selection.
    if (e > s) remove(s, e);
    text.insert(text.begin() + s, static_cast<uint8_t>(ch));
    changed = true;
    e = s = s + 1;
  }
  if (changed && size > ITEM_TEXT_MAX)
    logf_("[dlg] edit text of %u bytes is longer than an edit field holds; cut to %u\n", size,
          static_cast<uint32_t>(text.size()));
  // The resize may move the block, so the master pointer is read again for the write.
  if (changed && mm_sethandlesize(h, static_cast<uint32_t>(text.size())) == 0 && !text.empty())
    ram_write(rl(h) & ADDR_MASK, text.data(), static_cast<uint32_t>(text.size()));
  // Shows the caret at once after a key, whatever blink phase it was in.
  g_caret_on = 1;
  int field = edit_field(dialog);
  if (field >= 0) draw_item(dialog, field + 1);
}

void select_text(uint32_t dialog, int item, int start, int end) {
  uint32_t rec = item_rec(dialog, item);
  if (!rec || (item_type(rec) & 0x7F) != ITEM_EDIT_TEXT) return;
  int len = static_cast<int>(text_length(rec));
  // Out-of-range ends are cut to the text: 0 to 32767 on 5 bytes selects 0 to 5.
  activate_field(dialog, item, std::clamp(start, 0, len), std::clamp(end, 0, len));
}

int dialog_event(uint32_t dialog, uint32_t event) {
  switch (rw(event)) {
    case EVT_MOUSE_DOWN: return click(dialog, event);
    case EVT_KEY_DOWN:
    case EVT_AUTO_KEY: return key(dialog, event);
    case EVT_UPDATE:
      if (rl(event + 2) == dialog) update(dialog);
      return 0;
    default: return 0;
  }
}

void caret_idle(uint32_t dialog) {
  int field = edit_field(dialog);
  uint32_t now = rl(TICKS);
  // The unsigned difference stays right when the tick count wraps: 5 minus 0xFFFFFFF0 is 21, still
  // short of 30.
  if (field < 0 || now - g_caret_tick < CARET_TICKS) return;
  g_caret_tick = now;
  g_caret_on = !g_caret_on;
  draw_item(dialog, field + 1);
}

void flash_button(uint32_t dialog, int item) {
  uint32_t rec = item_rec(dialog, item);
  if (!rec || !item_is_control(item_type(rec))) return;
  uint32_t c = rl(rec + ITEM_HANDLE);
  if (!mm_is_handle(c)) return;
  for (int i = 0; i < 2; i++) {
    // The record's address is looked up for each write, so a block moved during the idle time is
    // still found.
    wb(cp(c) + CTL_HILITE, PART_BUTTON);
    ctl_draw(c);
    hle_idle(60);
    wb(cp(c) + CTL_HILITE, 0);
    ctl_draw(c);
    hle_idle(30);
  }
}

int modal_loop(uint32_t dialog, uint32_t filterProc, uint32_t itemHit) {
  // Allocated on first use and kept for later calls.
  if (!g_evbuf) g_evbuf = mm_newptr(16, 1);
  if (hle_quit_pending()) return 1;
  for (;;) {
    if (wm_has_update(dialog)) update(dialog);
    bool got = evt_get(0xFF3F, g_evbuf, 1);
    if (!got) caret_idle(dialog);
    bool handled = false;
    if (filterProc) {
      // Cleared before each call, so an item left from an earlier pass cannot end the dialog. The
      // filter also runs when no event arrived.
      ww(itemHit, 0);
      // A Pascal Boolean comes back in the high byte of its result word, hence the test of bit
      // 0x100.
      uint32_t r = call68k(filterProc, 2, "LLL", dialog, g_evbuf, itemHit);
      // TRUE: the filter dealt with the event; it ends the dialog only with an item.
      if (r & 0x100) {
        int item = static_cast<int16_t>(rw(itemHit));
        if (item) return item;
        handled = true;
      }
    }
    if (!got) {
      hle_idle(10);
    } else if (!handled) {
      int part;
      if (rw(g_evbuf) == EVT_MOUSE_DOWN &&
          wm_find(static_cast<int16_t>(rw(g_evbuf + 12)), static_cast<int16_t>(rw(g_evbuf + 10)), &part) != dialog) {
        // A press outside the dialog only beeps and is not passed on, which keeps the dialog
        // modal.
        host_beep();
        g_dlg_beeps++;
      } else if (int item = dialog_event(dialog, g_evbuf)) {
        return item;
      }
    }
    // Catches a quit that arrived while idling, tracking or running the filter; item 1 is answered
    // so that the loop ends.
    if (hle_quit_pending()) return 1;
  }
}
