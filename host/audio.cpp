// Audio output through one SDL device in queue mode: 8-bit unsigned mono, no mixing.
#include "host/audio.h"

#include <cstdlib>

#include "host/host_sdl.h"

static SDL_AudioDeviceID g_audio = 0;  // 0: no sound, every call returns at once
static int g_rate = 0;

int audio_init(int rate) {
  if (getenv("VDR_NOSOUND")) return 0;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec want, have;
  SDL_memset(&want, 0, sizeof want);
  want.freq = rate;
  want.format = AUDIO_U8;
  want.channels = 1;
  want.samples = 512;
  want.callback = nullptr;  // queue mode: SDL converts behind the queue
  g_audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (g_audio == 0) return 0;
  g_rate = rate;
  SDL_PauseAudioDevice(g_audio, 0);
  return 1;
}

// A queue already longer than half a second is dropped first, so sound never lags far behind the game.
void audio_push(const uint8_t* samples, int len) {
  if (g_audio == 0) return;
  if (SDL_GetQueuedAudioSize(g_audio) > static_cast<uint32_t>(g_rate / 2)) SDL_ClearQueuedAudio(g_audio);
  SDL_QueueAudio(g_audio, samples, static_cast<uint32_t>(len));
}

// 14 samples low, 14 high, starting low: about 795 Hz at 22254 Hz, levels 128 -/+ 32.
void beep_samples(uint8_t out[BEEP_SAMPLES]) {
  for (int i = 0; i < BEEP_SAMPLES; i++) out[i] = (i / 14) % 2 == 0 ? 0x60 : 0xA0;
}

void host_beep() {
  static uint8_t beep[BEEP_SAMPLES];
  beep_samples(beep);
  audio_push(beep, BEEP_SAMPLES);
}

void audio_service() {}

void audio_shutdown() {
  if (g_audio == 0) return;
  SDL_CloseAudioDevice(g_audio);
  g_audio = 0;
}

uint32_t audio_queued() { return g_audio ? SDL_GetQueuedAudioSize(g_audio) : 0; }
