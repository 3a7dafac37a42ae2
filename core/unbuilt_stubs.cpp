// Stand-ins for functions of managers that are not built yet, so that the program and the tests link.
// Each one is removed from here when the code that really provides it lands.
#include <cstdint>

#include "core/builtin_traps.h"
#include "core/memory.h"
#include "core/trap_dispatch.h"
#include "os/sound_driver.h"
#include "toolbox/event_queue.h"

// Event Manager: an empty queue that drops what is posted.
void evt_post(int32_t, int32_t, int32_t, int32_t, int32_t) {}
int evt_get(uint32_t, uint32_t event_record, int) {
  for (uint32_t i = 0; i < 16; i++) wb(event_record + i, 0);
  wl(event_record + 6, rl(0x16A));  // when = Ticks
  wb(event_record + 15, 0x80);      // btnState: the button is up
  return 0;
}
int evt_flush(uint32_t, uint32_t) { return 0; }

// The trap chain: each manager passes every word on until it is built.
void wm_trap(uint32_t, TrapCall* tc) { tc->handled = 0; }
void dlg_trap(uint32_t, TrapCall* tc) { tc->handled = 0; }
void ctl_trap(uint32_t, TrapCall* tc) { tc->handled = 0; }
void evt_trap(uint32_t, TrapCall* tc) { tc->handled = 0; }
void pack_trap(uint32_t, TrapCall* tc) { tc->handled = 0; }

// Sound (the .Sound driver behind the File Manager)
void snd_driver_write(uint32_t) {}
void snd_stop() {}
