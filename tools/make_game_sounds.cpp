// make_game_sounds FOLDER: writes the built-in game's four sounds as 'snd ' resource data (format 1,
// one sampled-sound buffer at 22254 Hz, unsigned 8-bit samples): placed.snd (a short wooden knock),
// refused.snd (a low buzz), won.snd (three rising notes) and lost.snd (three falling notes). The
// samples are computed here, so the game's sound is data of our own.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/resource_fork.h"

namespace {

constexpr int RATE = 22254;

struct Note {
  double hz;
  double seconds;
};

// Sine notes one after another, each with a quick attack and an exponential decay; `square` turns the
// wave into a square wave for the buzz.
std::vector<uint8_t> notes(const std::vector<Note>& tune, double decay, bool square) {
  std::vector<uint8_t> out;
  for (const Note& n : tune) {
    int count = int(n.seconds * RATE);
    for (int i = 0; i < count; i++) {
      double t = double(i) / RATE;
      double wave = std::sin(2 * M_PI * n.hz * t);
      if (square) wave = wave >= 0 ? 1 : -1;
      double envelope = std::min(1.0, t * 400) * std::exp(-t * decay);
      out.push_back(uint8_t(std::lround(128 + 100 * wave * envelope)));
    }
  }
  return out;
}

void put16(std::vector<uint8_t>* b, uint32_t v) {
  b->push_back(uint8_t(v >> 8));
  b->push_back(uint8_t(v));
}

void put32(std::vector<uint8_t>* b, uint32_t v) {
  put16(b, v >> 16);
  put16(b, v & 0xFFFF);
}

// Format 1: one synthesizer entry (sampled sound), one bufferCmd whose sound header follows at once.
std::vector<uint8_t> snd_resource(const std::vector<uint8_t>& samples) {
  std::vector<uint8_t> b;
  put16(&b, 1);           // format
  put16(&b, 1);           // one synthesizer
  put16(&b, 5);           // sampledSynth
  put32(&b, 0);           // its init option
  put16(&b, 1);           // one command
  put16(&b, 0x8051);      // bufferCmd, param2 an offset into the resource
  put16(&b, 0);
  put32(&b, 20);          // the sound header right after this command
  put32(&b, 0);           // samplePtr: the samples follow the header
  put32(&b, uint32_t(samples.size()));
  put32(&b, uint32_t(RATE) << 16);
  put32(&b, 0);           // loopStart
  put32(&b, 0);           // loopEnd
  b.push_back(0);         // standard header
  b.push_back(60);        // base frequency: middle C
  b.insert(b.end(), samples.begin(), samples.end());
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: make_game_sounds FOLDER\n");
    return 2;
  }
  struct Sound {
    const char* name;
    std::vector<uint8_t> samples;
  } sounds[] = {
      {"placed.snd", notes({{660, 0.06}}, 60, false)},
      {"refused.snd", notes({{140, 0.15}}, 8, true)},
      {"won.snd", notes({{523, 0.12}, {659, 0.12}, {784, 0.25}}, 6, false)},
      {"lost.snd", notes({{392, 0.12}, {330, 0.12}, {262, 0.3}}, 6, false)},
  };
  for (const Sound& s : sounds) {
    std::string path = std::string(argv[1]) + "/" + s.name;
    std::vector<uint8_t> data = snd_resource(s.samples);
    if (fork_save(path.c_str(), data.data(), data.size()) != 0) {
      fprintf(stderr, "make_game_sounds: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
