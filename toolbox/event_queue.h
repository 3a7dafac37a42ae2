// The Event Manager's queues, as the rest of the system uses them: posting an event, taking one out
// into an emulated EventRecord, flushing, and the mouse as the tracking loops see it.
#pragma once

#include <cstdint>

// Queues one event. h = 0 and v = 0 stand for the last known mouse position; the current host
// modifiers are or-ed into modifiers. Kind 8 (activate) goes to the activate queue. A full queue drops it.
void evt_post(int32_t what, int32_t message, int32_t h, int32_t v, int32_t modifiers);
// Writes the first event matching mask into the 16-byte EventRecord at event_record (a null event when
// none matches) and takes it out of its queue when remove is 1. Returns 1 when an event was found.
// Activate events come first, then queued events oldest first, then update events made from the
// windows' update regions.
int evt_get(uint32_t mask, uint32_t event_record, int remove);
// Takes main-queue events matching mask out, oldest first, until the first event whose kind is in
// stop_mask: that one and every later one stay. Returns the number left. The activate queue is untouched.
int evt_flush(uint32_t mask, uint32_t stop_mask);

// One queued event. modifiers are the EventRecord bits without btnState; h comes before v.
struct EventEntry {
  int32_t what;
  int32_t message;
  uint32_t when;  // Ticks when it entered the queue
  int32_t h;
  int32_t v;
  int32_t modifiers;
};

constexpr int EVT_QUEUE_SLOTS = 128;
constexpr int EVT_ACTIVATE_SLOTS = 8;

// Event kinds and masks.
enum : int32_t {
  EVT_NULL = 0, EVT_MOUSE_DOWN = 1, EVT_MOUSE_UP = 2, EVT_KEY_DOWN = 3, EVT_KEY_UP = 4, EVT_AUTO_KEY = 5,
  EVT_UPDATE = 6, EVT_ACTIVATE = 8,
};
constexpr uint32_t EVT_UPDATE_MASK = 0x0040, EVT_ACTIVATE_MASK = 0x0100;
constexpr int32_t EVT_BTN_STATE = 0x80;  // modifiers bit set while the button is up

// Moves the host's pending input into the main queue; a host quit request sets the quit flag instead.
void evt_pump();
// The current global mouse position from the host; also refreshes the last known position.
void evt_mouse(int* h, int* v);
// For tracking loops (DragWindow, TrackGoAway, MenuSelect, TrackControl): pumps, and reports the button
// released (0) when a mouseUp is queued, taking the oldest out, so a click shorter than one polling
// interval is still seen as a press and a release; otherwise the live button state.
int evt_mouse_down();
// Takes the oldest queued mouseUp out and moves the last known mouse position to it: 1, or 0 when none.
int evt_take_mouse_up();
// 1 when the main queue holds an event of kind what.
int evt_queued(int32_t what);
// Empties both queues and forgets the mouse position (tests start each case from here).
void evt_reset();
