// Sound: the Sound Manager traps and the .Sound driver's free-form writes.
#include "os/sound.h"

#include <cmath>

#include "core/host_tick.h"
#include "core/memory.h"
#include "core/memory_manager.h"
#include "core/ticks.h"
#include "host/audio.h"
#include "os/param_block.h"

SoundOutput g_snd_out = {audio_push, hle_defer};

namespace {

constexpr double FREE_FORM_RATE = 22257.0;  // the rate of the .Sound driver's count 1.0
constexpr double LOWEST_FREE_FORM_RATE = 1000.0;
constexpr uint32_t LM_TICKS = 0x16A;

// .Sound's completion comes due once the sound has played out; Ticks wraps at TICKS_PERIOD, so the
// due tick does too, and the deferred-call scan compares it across the wrap.
uint32_t due_after(uint32_t ticks, uint32_t samples, double hz) {
  uint64_t delay = uint64_t(std::trunc(double(samples) * 60.0 / hz));
  return uint32_t((uint64_t(ticks) + delay) % TICKS_PERIOD);
}

}  // namespace

void snd_driver_write(uint32_t pb) {
  uint32_t buffer = rl(pb + IO_BUFFER) & ADDR_MASK;
  uint32_t count = rl(pb + IO_REQCOUNT);
  uint32_t ticks = rl(LM_TICKS);
  uint32_t due = ticks;
  if (rw(buffer) == 0 && count >= 7) {  // ffMode: a free-form synthesizer record
    double hz = rl(buffer + 2) / 65536.0 * FREE_FORM_RATE;
    if (hz < LOWEST_FREE_FORM_RATE) hz = FREE_FORM_RATE;
    uint32_t n = count - 6;
    snd_play_samples(SoundSamples{nullptr, buffer + 6}, n, hz);
    due = due_after(ticks, n, hz);
  }
  uint32_t completion = rl(pb + IO_COMPLETION) & ADDR_MASK;
  if (completion) g_snd_out.defer(completion, pb, due);
}

// A queued sound always plays to its end.
void snd_stop() {}

void snd_trap(uint32_t trap, TrapCall* tc) {
  uint32_t a = tc->args;
  int16_t result = 0;
  switch (trap) {
    case 0xA801: tc->pop = 6; break;   // SndDisposeChannel
    case 0xA802: tc->pop = 14; break;  // SndAddModifier
    case 0xA803: tc->pop = 10; break;  // SndDoCommand
    case 0xA804: tc->pop = 8; break;   // SndDoImmediate
    case 0xA805: {                     // SndPlay
      uint32_t handle = rl(a + 2) & ADDR_MASK;
      uint32_t block = handle ? rl(handle) & ADDR_MASK : 0;
      if (!block) {
        result = -1;
      } else {
        uint32_t size = mm_handlesize(handle);
        if (size > RAM_SIZE - block) size = RAM_SIZE - block;
        result = play_snd(g_ram + block, size);
      }
      tc->pop = 10;
      break;
    }
    case 0xA806: tc->pop = 6; break;   // SndControl
    case 0xA807: tc->pop = 14; break;  // SndNewChannel: no channel exists, the VAR is left alone
    default: tc->handled = 0; return;
  }
  ww(a + tc->pop, uint16_t(result));
}
