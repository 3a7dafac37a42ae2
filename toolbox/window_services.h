// What the Control and Dialog Managers use of the Window and Event Managers.
#pragma once

#include <cstdint>

#include "quickdraw/rects.h"

// The global position of a port's local origin: h = -portBits.bounds.left, v = -portBits.bounds.top.
void wm_global_origin(uint32_t port, int* h, int* v);
// Adds a rectangle in the window's local coordinates to its update region.
void wm_invalidate(uint32_t window, PackedRect r);
// The current global mouse position, and whether the button is still down (a queued mouseUp counts
// as a release and is taken out of the queue).
void evt_mouse(int* h, int* v);
int evt_mouse_down();
