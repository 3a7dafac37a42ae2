// Host-layer internals that carry SDL types; included only by host/ and the host tests.
#pragma once

#include <SDL.h>

SDL_Window* host_sdl_window();  // the one window, null before host_init
// Turns one SDL event into input-ring entries and mouse state; sdl_mod is SDL_GetModState() now.
void host_handle_event(const SDL_Event& e, int sdl_mod);
