// Audio output: one SDL device in queue mode, unsigned 8-bit mono, and the system beep.
#pragma once

#include <cstdint>

int audio_init(int rate);                         // 1 when sound is on, 0 when silent
void audio_push(const uint8_t* samples, int len); // queues a block; drops a queue longer than rate/2
void host_beep();                                 // about 99 ms of a 795 Hz square wave
void audio_service();                             // nothing to do per tick
void audio_shutdown();                            // closes the device

constexpr int BEEP_SAMPLES = 2200;
void beep_samples(uint8_t out[BEEP_SAMPLES]);     // the beep's samples
uint32_t audio_queued();                          // bytes still waiting in the device's queue; 0 without one
