// The stack-based Event Manager traps: getting events (with the sleeps that give the host its time),
// the mouse, the button and the keyboard. A is the TrapCall's args, the last argument at A+0.
#include "core/host_tick.h"
#include "core/memory.h"
#include "core/ticks.h"
#include "core/trap_dispatch.h"
#include "host/host_input.h"
#include "quickdraw/pixel_writer.h"
#include "quickdraw/qd_globals.h"
#include "toolbox/event_queue.h"

namespace {

constexpr uint32_t TICKS = 0x16A;
constexpr uint32_t WNE_MAX_WAIT = 60;  // ticks: WaitNextEvent never waits longer than a second
constexpr int WNE_POLL_MS = 5;

void put_bool(uint32_t a, int b) {
  wb(a, b ? 1 : 0);
  wb(a + 1, 0);
}

int live_button() {
  int h, v, down;
  host_mouse(&h, &v, &down);
  return down;
}

// Polls every 5 ms until an event comes, the wait (at most 60 ticks, sleep taken unsigned) is over or
// the program quits; giving up sleeps 1 ms more, unless the program is quitting: after quit the game's
// trap runs again and again until the CPU slice ends, and each run must return at once.
int wait_next_event(uint32_t mask, uint32_t rec, uint32_t sleep) {
  uint32_t limit = (rl(TICKS) + (sleep < WNE_MAX_WAIT ? sleep : WNE_MAX_WAIT)) % TICKS_PERIOD;
  int found = evt_get(mask, rec, 1);
  while (!found && !ticks_reached(rl(TICKS), limit) && !hle_quit_pending()) {
    hle_idle(WNE_POLL_MS);
    found = evt_get(mask, rec, 1);
  }
  if (!found && !hle_quit_pending()) hle_idle(1);
  return found;
}

// A polling game does not spin the host: an empty GetNextEvent sleeps 1 ms (not once quitting).
int get_next_event(uint32_t mask, uint32_t rec) {
  int found = evt_get(mask, rec, 1);
  if (!found && !hle_quit_pending()) hle_idle(1);
  return found;
}

// The mouse in thePort's local coordinates (global when there is no port).
void get_mouse(uint32_t point) {
  int h, v;
  evt_mouse(&h, &v);
  if (uint32_t port = qd_port()) {
    v += static_cast<int16_t>(rw(port + PORT_BITS_BOUNDS));
    h += static_cast<int16_t>(rw(port + PORT_BITS_BOUNDS + 2));
  }
  ww(point, static_cast<uint32_t>(v));
  ww(point + 2, static_cast<uint32_t>(h));
}

// While a click waits in the queue the game has not seen the button go down and up yet.
int still_down() {
  evt_pump();
  return live_button() && !evt_queued(EVT_MOUSE_DOWN) && !evt_queued(EVT_MOUSE_UP);
}

int wait_mouse_up() {
  evt_pump();
  if (evt_take_mouse_up()) return 0;
  return live_button();
}

void get_keys(uint32_t dst) {
  uint8_t keys[16];
  host_keymap(keys);
  ram_write(dst, keys, sizeof keys);
}

}  // namespace

void evt_trap(uint32_t trap, TrapCall* tc) {
  tc->handled = 1;
  const uint32_t A = tc->args;
  switch (trap) {
    case 0xA860:  // WaitNextEvent
      put_bool(A + 14, wait_next_event(rw(A + 12), rl(A + 8), rl(A + 4)));
      tc->pop = 14;
      return;
    case 0xA970: put_bool(A + 6, get_next_event(rw(A + 4), rl(A))); tc->pop = 6; return;  // GetNextEvent
    case 0xA971: put_bool(A + 6, evt_get(rw(A + 4), rl(A), 0)); tc->pop = 6; return;      // EventAvail
    case 0xA972: get_mouse(rl(A)); tc->pop = 4; return;                                   // GetMouse
    case 0xA973: put_bool(A, still_down()); return;                                       // StillDown
    case 0xA974:                                                                          // Button
      evt_pump();
      put_bool(A, live_button());
      return;
    case 0xA976: get_keys(rl(A)); tc->pop = 4; return;                                    // GetKeys
    case 0xA977: put_bool(A, wait_mouse_up()); return;                                    // WaitMouseUp
    case 0xA9C3: wl(A + 10, rw(A + 4) & 0xFF); tc->pop = 10; return;                      // KeyTranslate
    default:
      tc->handled = 0;
      return;
  }
}
