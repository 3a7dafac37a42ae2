// What the Window Manager asks of the Control Manager.
#pragma once

#include <cstdint>

// Disposes of every control of the window without erasing them (the window is going away).
void ctl_kill_all(uint32_t window);
