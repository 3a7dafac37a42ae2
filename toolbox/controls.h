// The Control Manager: control records in emulated memory, their drawing with fixed geometry for the
// four standard kinds (push button, check box, radio button, scroll bar), hit testing, TrackControl,
// and the Control Manager trap words. No control definition procedure is ever loaded or run.
#pragma once

#include <cstdint>
#include <vector>

#include "quickdraw/rects.h"
#include "toolbox/window_manager.h"

// ControlRecord field offsets (296 bytes, big-endian).
enum : uint32_t {
  CTL_NEXT = 0,        // ControlHandle of the next older control of the same window
  CTL_OWNER = 4,       // WindowPtr
  CTL_RECT = 8,        // in the owner's local coordinates
  CTL_VIS = 16,        // byte: 1 visible
  CTL_HILITE = 17,     // byte: 0 active, a part code while tracked, 255 inactive
  CTL_VALUE = 18,
  CTL_MIN = 20,
  CTL_MAX = 22,
  CTL_DEF_PROC = 24,   // first byte: the procID's low byte
  CTL_DATA = 28,
  CTL_ACTION = 32,     // default action procedure for TrackControl
  CTL_REFCON = 36,
  CTL_TITLE = 40,      // Str255
  CTL_RECORD_SIZE = 296,
};


// Part codes.
enum : int {
  PART_NONE = 0,
  PART_BUTTON = 10,
  PART_CHECKBOX = 11,
  PART_UP = 20,
  PART_DOWN = 21,
  PART_PAGE_UP = 22,
  PART_PAGE_DOWN = 23,
  PART_THUMB = 129,
};

constexpr int HILITE_INACTIVE = 255;

enum class ControlKind { Button, CheckBox, Radio, ScrollBar };

uint32_t cp(uint32_t control);  // the record's address: the low 24 bits of the master pointer
ControlKind ctl_kind(uint32_t record);
bool ctl_vertical(PackedRect r);  // a scroll bar taller than wide; a square one is horizontal

// title points at a Str255 (length byte and characters) in host memory; null for none.
uint32_t ctl_new(uint32_t owner, PackedRect rect, const uint8_t* title, int visible, int value, int min, int max,
                 int procIdByte, uint32_t refCon);
// A control from the 'CNTL' resource id, in rect when given, else in the template's own rectangle; 0
// when the template is missing or damaged.
uint32_t ctl_new_from_template(uint32_t owner, int id, const PackedRect* rect);
void ctl_draw(uint32_t control);        // nothing while the control or its owner window is invisible
// The window's controls, newest first, each once. The chain lives in the control records, in emulated
// memory, where a game can make it loop or lead anywhere: the walk ends at the first control met again
// or at a value that is no handle (every control is one).
std::vector<uint32_t> ctl_chain(uint32_t window);
void ctl_draw_all(uint32_t window);     // newest first
void ctl_dispose(uint32_t control);     // unlinks and frees; the screen is untouched
void ctl_kill_all(uint32_t window);     // disposes of every control of the window; nothing erased
int ctl_find(uint32_t window, int h, int v, uint32_t* control);
int test_part(uint32_t control, int h, int v);
PackedRect sb_thumb(uint32_t record, int offset);  // offset < 0: the current value's offset
void set_value(uint32_t control, int value);
void draw_arrow(uint32_t port, PackedRect box, int direction, int hilited);  // 0 up, 1 down, 2 left, 3 right

// TrackControl: h, v local to the owner; actionProc 0 none, 0xFFFFFFFF the control's contrlAction.
int ctl_track(uint32_t control, int h, int v, uint32_t actionProc);
