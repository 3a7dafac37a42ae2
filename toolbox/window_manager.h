// The Window Manager as the other managers use it.
#pragma once

#include <cstdint>

#include "quickdraw/rects.h"

// The front-most visible window with an update region that meets its content: 1 with *window set,
// or 0 when none. Update areas wholly outside a window's content are dropped on the way.
// The Event Manager makes update events from it.
int wm_update_pending(uint32_t* window);

// The global position of a port's local origin: h = -portBits.bounds.left, v = -portBits.bounds.top.
void wm_global_origin(uint32_t port, int* h, int* v);
// Adds a rectangle in the window's local coordinates to its update region.
void wm_invalidate(uint32_t window, PackedRect r);
