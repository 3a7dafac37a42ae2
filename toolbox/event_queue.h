// The Event Manager's queues, as the rest of the system uses them: posting an event, taking one out
// into an emulated EventRecord, and flushing.
#pragma once

#include <cstdint>

// Queues one event. h = 0 and v = 0 stand for the last known mouse position; the current host
// modifiers are or-ed into modifiers. Kind 8 (activate) goes to the activate queue. A full queue drops it.
void evt_post(int32_t what, int32_t message, int32_t h, int32_t v, int32_t modifiers);
// Writes the first event matching mask into the 16-byte EventRecord at event_record (a null event when
// none matches) and takes it out of its queue when remove is 1. Returns 1 when an event was found.
int evt_get(uint32_t mask, uint32_t event_record, int remove);
// Takes every main-queue event matching mask out; returns the number left. stop_mask is not used.
int evt_flush(uint32_t mask, uint32_t stop_mask);
