// Fuzz target: the 'snd ' resource parser behind SndPlay and the resampler it feeds. Whatever the
// resource holds, the parser answers 0, -1 or -206, reads nothing past its end, and a queued block is
// never longer than the output limit.
#include <cstdlib>
#include <vector>

#include "os/sound.h"

static void check_block(const uint8_t* samples, int len) {
  if (len < 1 || uint32_t(len) > SND_MAX_OUTPUT) abort();
  volatile uint8_t sink = 0;
  for (int i = 0; i < len; i += 4096) sink = sink + samples[i];
}

static void no_defer(uint32_t, uint32_t, uint32_t) { abort(); }

SoundOutput g_snd_out = {check_block, no_defer};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x100000) return 0;
  std::vector<uint8_t> buf(data, data + size);  // an exact-size copy, so ASan sees any overread
  int16_t r = play_snd(buf.data(), uint32_t(size));
  if (r != 0 && r != -1 && r != -206) abort();
  if ((size < 6) != (r == -1)) abort();
  return 0;
}
