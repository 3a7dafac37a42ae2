// The 'snd ' resource parser behind SndPlay and the one resampler that every sound goes through. A
// sound resource is outside data: its offsets and counts are summed in 64 bits, and nothing past its
// end is ever read, however its counts and offsets are damaged.
#include "os/sound.h"

#include <cmath>

#include "core/memory.h"

namespace {

constexpr int16_t BAD_FORMAT = -206;
constexpr uint32_t SND_HEADER_SIZE = 22;
constexpr uint32_t SND_COMMAND_SIZE = 8;
constexpr uint32_t SND_SYNTH_SIZE = 6;
constexpr uint16_t SOUND_CMD = 80;  // soundCmd; bufferCmd is 81, and $8000 is the dataOffsetFlag

uint8_t g_out[SND_MAX_OUTPUT];

uint32_t be16_at(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }
uint32_t be32_at(const uint8_t* p) { return (be16_at(p) << 16) | be16_at(p + 2); }

// Plays the SoundHeader at offset, which the caller found to lie inside the resource; its samples are
// cut at the resource's end.
void play_header(const uint8_t* data, uint64_t size, uint64_t offset) {
  const uint8_t* h = data + offset;
  uint64_t inside = size - offset - SND_HEADER_SIZE;
  uint64_t length = be32_at(h + 4);
  uint32_t n = uint32_t(length < inside ? length : inside);
  snd_play_samples(SoundSamples{h + SND_HEADER_SIZE, 0}, n, be32_at(h + 8) / 65536.0);
}

}  // namespace

// Output sample j is source sample trunc(j x hz / 22254): the lower neighbour, no filtering.
uint32_t snd_play_samples(SoundSamples src, uint32_t n, double hz) {
  if (n == 0 || !(hz > 0)) return 0;
  double length = std::trunc(double(n) * SND_OUTPUT_RATE / hz);
  if (length < 1) return 0;
  uint32_t out_len = length < SND_MAX_OUTPUT ? uint32_t(length) : SND_MAX_OUTPUT;
  for (uint32_t j = 0; j < out_len; j++) {
    double i = std::trunc(double(j) * hz / SND_OUTPUT_RATE);
    g_out[j] = src.at(i < n - 1 ? uint32_t(i) : n - 1);
  }
  g_snd_out.push(g_out, int(out_len));
  return out_len;
}

int16_t play_snd(const uint8_t* data, uint32_t size) {
  if (size < 6) return -1;
  uint64_t list;
  switch (be16_at(data)) {
    case 1: list = 4 + uint64_t(SND_SYNTH_SIZE) * be16_at(data + 2); break;
    case 2: list = 4; break;
    default: return BAD_FORMAT;
  }
  if (list + 2 > size) return BAD_FORMAT;
  uint32_t commands = be16_at(data + list);
  for (uint32_t i = 0; i < commands; i++) {
    uint64_t at = list + 2 + uint64_t(SND_COMMAND_SIZE) * i;
    if (at + SND_COMMAND_SIZE > size) break;  // the command list runs past the resource: stop there
    const uint8_t* cmd = data + at;
    if ((be16_at(cmd) & 0x7FFE) != SOUND_CMD) continue;
    uint64_t offset = be32_at(cmd + 4);
    if (offset + SND_HEADER_SIZE > size) continue;
    if (data[offset + 20] != 0) return BAD_FORMAT;  // only the standard header (encode 0)
    play_header(data, size, offset);
    return 0;
  }
  return BAD_FORMAT;
}

