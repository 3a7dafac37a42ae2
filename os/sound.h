// Sound: sound resources played with SndPlay and free-form sound written to the .Sound driver, both
// resampled to the host's 22254 Hz unsigned 8-bit mono and queued at once. No channels, no mixing.
#pragma once

#include <cstdint>

#include "core/memory.h"
#include "core/trap_dispatch.h"
#include "os/sound_driver.h"

constexpr int SND_OUTPUT_RATE = 22254;
constexpr uint32_t SND_MAX_OUTPUT = 1048576;  // every sound is cut to this many output samples

// Where the sound code's output goes: the host audio queue and the deferred-call table, replaceable
// by tests to capture what is queued and when a completion routine is due.
struct SoundOutput {
  void (*push)(const uint8_t* samples, int len);
  void (*defer)(uint32_t proc, uint32_t a0, uint32_t due);
};
extern SoundOutput g_snd_out;

// Samples read from host bytes (a resource), or from emulated memory with its 24-bit wrap.
struct SoundSamples {
  const uint8_t* host;
  uint32_t address;
  uint8_t at(uint32_t i) const { return host ? host[i] : uint8_t(rb(address + i)); }
};

// Resamples n samples at hz to the output rate and queues them (nothing for a rate of 0 or an output
// shorter than one sample). Returns the number of samples queued.
uint32_t snd_play_samples(SoundSamples src, uint32_t n, double hz);

// Plays the first sampled-sound buffer of a 'snd ' resource held in host memory: 0 when a buffer was
// queued, -1 for fewer than 6 bytes, -206 (badFormat) when nothing in it can be played. Nothing
// outside the size bytes is ever read.
int16_t play_snd(const uint8_t* data, uint32_t size);

// The Sound Manager traps $A801-$A807 (SndPlay plays; the channel calls answer noErr).
void snd_trap(uint32_t trap, TrapCall* tc);
