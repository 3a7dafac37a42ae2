// The Window Manager as the other managers use it.
#pragma once

#include <cstdint>

// The front-most visible window with an update region that meets its content: 1 with *window set,
// or 0 when none. Update areas wholly outside a window's content are dropped on the way.
// The Event Manager makes update events from it.
int wm_update_pending(uint32_t* window);
