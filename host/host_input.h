// The host input ring, the mouse state and the Macintosh key map, filled from SDL's event queue.
#pragma once

#include <cstdint>

// One entry of the input ring. kind: 1 mouseDown, 2 mouseUp, 3 keyDown, 4 keyUp, 5 autoKey, 6 quit.
// keyCode is the Macintosh virtual key code (127 for a host key without one, 0 in mouse, quit and
// scripted entries); h and v are emulated-screen pixels and are not clamped to the screen.
struct HostEvent {
  int32_t kind;
  int32_t keyCode;
  int32_t charCode;
  int32_t modifiers;
  int32_t h;
  int32_t v;
};

constexpr int HOST_RING_SLOTS = 256;  // one slot always stays free: at most 255 entries wait

// EventRecord modifier bits.
constexpr int MOD_CMD = 0x0100, MOD_SHIFT = 0x0200, MOD_CAPS = 0x0400, MOD_OPTION = 0x0800,
              MOD_CONTROL = 0x1000;

int host_pump();                              // drains SDL's queue; 0 once the host asked to quit
// 1 once the host asked to quit (a signal, the window closed), without draining the queue: SDL's queue
// is looked into for the window's close at most every 20 ms, so any loop may ask at every pass.
int host_quit_requested();
// The same without looking into SDL's queue: a quit signal, or a window close a pump or a look has seen.
int host_quit_known();
void host_catch_quit_signals();               // SIGINT, SIGTERM and SIGHUP from now on ask to quit
int host_next_event(HostEvent* out);          // 1 with the oldest entry removed, 0 when empty
void host_mouse(int* h, int* v, int* down);   // current position and left-button state
// Around a host dialog: before it opens, the host's queue goes into the ring and the left button reads
// as up (the dialog takes its release, which is queued at once); once it closed, the mouse and key input
// that came while it was open is dropped (a quit and window events stay).
void host_dialog_opens();
void host_dialog_closed();
void host_catch_lost_release();               // queues the release of a press the host no longer reports
void host_inject(int kind, int h, int v, int ch, int mods);  // scripted input: 0 move, 1 down, 2 up, 3 key
int host_modifiers();                         // current modifier keys as EventRecord bits
void host_keymap(uint8_t out[16]);            // current Macintosh KeyMap

// Pure pieces, also used by the tests.
int mac_keycode(int sdl_scancode);                      // 127 when the key has no Macintosh code
int mac_modifiers(int sdl_mod);                         // SDL modifier state to EventRecord bits
void mac_keymap_from(const uint8_t* state, int n, uint8_t out[16]);  // SDL key state array to KeyMap
int host_ring_add(const HostEvent& e);                  // 1 when queued, 0 when the ring was full
void host_input_reset();                                // empties the ring and clears the mouse state
// Replaces the host's report of whether the left button is held (tests); null asks the host again.
void host_set_button_report(int (*held)());
