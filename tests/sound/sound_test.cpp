// Sound resources and the .Sound driver, with every block queued for the host and every deferred
// completion captured instead of played.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/memory.h"
#include "core/memory_manager.h"
#include "core/ticks.h"
#include "os/sound.h"
#include "tests/builtin_traps/trap_stack.h"

namespace {

struct Deferred {
  uint32_t proc, a0, due;
};
std::vector<std::vector<uint8_t>> g_pushed;
std::vector<Deferred> g_deferred;

void capture_push(const uint8_t* s, int len) { g_pushed.emplace_back(s, s + len); }
void capture_defer(uint32_t proc, uint32_t a0, uint32_t due) { g_deferred.push_back({proc, a0, due}); }

void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v >> 8);
  b[at + 1] = uint8_t(v);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  put16(b, at, v >> 16);
  put16(b, at + 2, v);
}

// A format 2 resource: one command (cmd, param2), then at header_at a SoundHeader of `length` at `rate`
// followed by `samples` bytes whose values are their index modulo 251 (so a picked index shows).
std::vector<uint8_t> format2(uint32_t rate, uint32_t length, uint32_t samples, uint16_t cmd = 81,
                             uint32_t header_at = 20, uint8_t encode = 0) {
  std::vector<uint8_t> b(header_at + 22 + samples, 0);
  put16(b, 0, 2);
  put16(b, 4, 1);
  put16(b, 6, cmd);
  put32(b, 10, header_at);
  put32(b, header_at + 4, length);
  put32(b, header_at + 8, rate);
  b[header_at + 20] = encode;
  for (uint32_t i = 0; i < samples; i++) b[header_at + 22 + i] = uint8_t(i % 251);
  return b;
}

class Sound : public ::testing::Test {
 protected:
  SoundOutput saved = g_snd_out;
  void SetUp() override {
    g_pushed.clear();
    g_deferred.clear();
    g_snd_out = {capture_push, capture_defer};
  }
  void TearDown() override { g_snd_out = saved; }
  // Plays through an exactly sized copy, so any read past the end shows under the address sanitizer.
  int16_t play(const std::vector<uint8_t>& res) {
    std::vector<uint8_t> exact(res);
    return play_snd(exact.data(), uint32_t(exact.size()));
  }
};

// The three resampling cases: nearly equal rates, half the rate, twice the rate.
TEST_F(Sound, ResamplingTakesTheLowerNeighbour) {
  struct Case {
    uint32_t rate;
    size_t out;
    std::vector<uint32_t> first;  // the source indexes of the first output samples
  };
  const Case cases[] = {
      {0x56EE8BA3, 999, {0, 1, 2, 3, 4, 5}},    // 22254.545 Hz
      {0x2B7745D1, 1999, {0, 0, 1, 1, 2, 2}},   // 11127.27 Hz
      {0xAC440000, 504, {0, 1, 3, 5, 7, 9}},    // 44100 Hz
  };
  for (const Case& c : cases) {
    g_pushed.clear();
    ASSERT_EQ(play(format2(c.rate, 1000, 1000)), 0);
    ASSERT_EQ(g_pushed.size(), 1u);
    const std::vector<uint8_t>& out = g_pushed[0];
    EXPECT_EQ(out.size(), c.out) << std::hex << c.rate;
    for (size_t j = 0; j < c.first.size(); j++) EXPECT_EQ(out[j], c.first[j] % 251) << j;
    for (size_t j = 0; j < out.size(); j++) {
      uint32_t want = uint32_t(double(j) * (c.rate / 65536.0) / 22254.0);
      ASSERT_EQ(out[j], (want < 999 ? want : 999) % 251) << std::hex << c.rate << std::dec << " at " << j;
    }
  }
}

TEST_F(Sound, WhatPlaysAndWhatDoesNot) {
  // The dataOffsetFlag changes nothing; soundCmd plays too.
  for (uint16_t cmd : {0x8051, 80, 0x8050}) {
    g_pushed.clear();
    EXPECT_EQ(play(format2(0x56EE8BA3, 100, 100, cmd)), 0) << cmd;
    EXPECT_EQ(g_pushed.size(), 1u) << cmd;
  }
  // A length past the end plays only what lies inside the resource.
  g_pushed.clear();
  EXPECT_EQ(play(format2(0x56EE0000, 5000, 100)), 0);
  ASSERT_EQ(g_pushed.size(), 1u);
  EXPECT_EQ(g_pushed[0].size(), 100u);
  // A rate of 0 queues nothing and still answers noErr.
  g_pushed.clear();
  EXPECT_EQ(play(format2(0, 100, 100)), 0);
  EXPECT_TRUE(g_pushed.empty());
  // A million samples at 11127 Hz are cut to 1,048,576 output samples.
  g_pushed.clear();
  EXPECT_EQ(play(format2(11127u << 16, 1000000, 1000000)), 0);
  ASSERT_EQ(g_pushed.size(), 1u);
  EXPECT_EQ(g_pushed[0].size(), SND_MAX_OUTPUT);

  // Format 1: synthesizer entries come before the command count.
  std::vector<uint8_t> f1(4 + 12 + 2 + 8 + 22 + 50, 0);
  put16(f1, 0, 1);
  put16(f1, 2, 2);
  put16(f1, 16, 1);
  put16(f1, 18, 81);
  put32(f1, 22, 26);
  put32(f1, 26 + 4, 50);
  put32(f1, 26 + 8, 0x56EE8BA3);
  g_pushed.clear();
  EXPECT_EQ(play(f1), 0);
  ASSERT_EQ(g_pushed.size(), 1u);
  EXPECT_EQ(g_pushed[0].size(), 49u);
}

// Refusals, each with nothing queued: a damaged resource is never read past its end.
TEST_F(Sound, DamagedResourcesAreRefusedWithoutReadingPastTheEnd) {
  std::vector<uint8_t> encoded = format2(0x56EE8BA3, 100, 100, 81, 28, 0xFF);
  put16(encoded, 4, 2);  // a second, playable command after the encoded one is not tried
  put16(encoded, 14, 81);
  put32(encoded, 18, 28);
  std::vector<uint8_t> wrap = format2(0x56EE8BA3, 100, 100);
  put32(wrap, 10, 0xFFFFFFF0);  // offset + 22 wraps in 32 bits
  std::vector<uint8_t> many_synths = format2(0x56EE8BA3, 100, 100);
  put16(many_synths, 0, 1);
  put16(many_synths, 2, 0xFFFF);
  std::vector<uint8_t> many_commands(6 + 8 * 3, 0);  // claims 65535 commands, holds three
  put16(many_commands, 0, 2);
  put16(many_commands, 4, 0xFFFF);
  std::vector<uint8_t> half_command(6 + 5, 0);  // the only command is cut by the end
  put16(half_command, 0, 2);
  put16(half_command, 4, 1);
  put16(half_command, 6, 81);
  std::vector<uint8_t> no_list = {0, 1, 0, 1, 0, 0, 0};  // one synth entry, and no room for the count

  struct Case {
    const char* what;
    std::vector<uint8_t> res;
    int16_t result;
  };
  const Case cases[] = {
      {"5 bytes", {0, 2, 0, 0, 0}, -1},
      {"format 3", {0, 3, 0, 0, 0, 1}, -206},
      {"no commands", {0, 2, 0, 0, 0, 0}, -206},
      {"encode $FF", encoded, -206},
      {"offset near $FFFFFFFF", wrap, -206},
      {"65535 synthesizers", many_synths, -206},
      {"more commands than bytes", many_commands, -206},
      {"a command cut by the end", half_command, -206},
      {"no room for the command count", no_list, -206},
  };
  for (const Case& c : cases) {
    g_pushed.clear();
    EXPECT_EQ(play(c.res), c.result) << c.what;
    EXPECT_TRUE(g_pushed.empty()) << c.what;
  }
}

class SoundDriver : public Sound {
 protected:
  static constexpr uint32_t PB = 0x3000, BUF = 0x10000;
  void SetUp() override {
    Sound::SetUp();
    memset(g_ram, 0, 0x40000);
  }
  void write(uint16_t mode, uint32_t rate, uint32_t req, uint32_t ticks, uint32_t completion = 0x5000,
             uint32_t buf = BUF) {
    wl(0x16A, ticks);
    ww(buf, mode);
    wl(buf + 2, rate);
    for (uint32_t i = 0; i + 6 < req && i < 0x30000; i++) wb(buf + 6 + i, i % 251);
    wl(PB + 12, completion);
    wl(PB + 32, buf);
    wl(PB + 36, req);
    snd_driver_write(PB);
  }
};

TEST_F(SoundDriver, FreeFormWritesPlayAndCompleteWhenPlayedOut) {
  write(0, 0x00010000, 22263, 1000);
  ASSERT_EQ(g_pushed.size(), 1u);
  EXPECT_EQ(g_pushed[0].size(), 22254u);
  ASSERT_EQ(g_deferred.size(), 1u);
  EXPECT_EQ(g_deferred[0].proc, 0x5000u);
  EXPECT_EQ(g_deferred[0].a0, PB);
  EXPECT_EQ(g_deferred[0].due, 1060u);

  // A rate below 1000 Hz (here 0) is taken as 22257 Hz.
  write(0, 0, 22263, 1000);
  EXPECT_EQ(g_pushed[1].size(), 22254u);
  EXPECT_EQ(g_deferred[1].due, 1060u);

  // Another synthesizer and a write shorter than 7 bytes play nothing; the completion is due at once.
  write(0xFFFF, 0x00010000, 22263, 77);
  write(0, 0x00010000, 6, 78);
  EXPECT_EQ(g_pushed.size(), 2u);
  ASSERT_EQ(g_deferred.size(), 4u);
  EXPECT_EQ(g_deferred[2].due, 77u);
  EXPECT_EQ(g_deferred[3].due, 78u);
  // No completion routine: nothing deferred.
  write(0, 0x00010000, 100, 0, 0);
  EXPECT_EQ(g_deferred.size(), 4u);
  EXPECT_EQ(g_pushed.size(), 3u);
}

// Ticks wraps at 4,294,967: a write just before the wrap is due just after it, and the scan sees it
// as reached there, not some 20 hours later.
TEST_F(SoundDriver, TheDueTickWrapsWithTicks) {
  uint32_t last = TICKS_PERIOD - 1;  // 4,294,967
  write(0, 0x00010000, 22263, last - 10);
  ASSERT_EQ(g_deferred.size(), 1u);
  EXPECT_EQ(g_deferred[0].due, 49u);
  EXPECT_FALSE(ticks_reached(last, g_deferred[0].due));
  EXPECT_FALSE(ticks_reached(48, g_deferred[0].due));
  EXPECT_TRUE(ticks_reached(49, g_deferred[0].due));
}

// The samples are read from emulated memory with its 24-bit wrap.
TEST_F(SoundDriver, SamplesWrapAroundTheTopOfMemory) {
  write(0, 0x00010000, 6 + 100, 0, 0x5000, 0xFFFFF0);  // samples from $FFFFF6 on, then from $000000
  EXPECT_EQ(g_ram[0x000000], 10);
  ASSERT_EQ(g_pushed.size(), 1u);
  ASSERT_EQ(g_pushed[0].size(), 99u);
  for (uint32_t j = 0; j < 99; j++) EXPECT_EQ(g_pushed[0][j], j) << j;
}

class SoundTraps : public Sound {
 protected:
  void SetUp() override {
    Sound::SetUp();
    memset(g_ram, 0, RAM_SIZE);
    mm_init();
  }
  // Calls a Sound Manager word; returns the word result at A + pop.
  int16_t call(uint32_t trap, std::initializer_list<Arg> args, uint32_t pop) {
    TrapCall tc = push_args(trap, args);
    snd_trap(trap, &tc);
    EXPECT_EQ(tc.handled, 1) << std::hex << trap;
    EXPECT_EQ(tc.pop, pop) << std::hex << trap;
    return int16_t(rw(ARGS_AT + pop));
  }
};

TEST_F(SoundTraps, SndPlayAndTheChannelCalls) {
  std::vector<uint8_t> res = format2(0x56EE8BA3, 100, 100);
  uint32_t h = mm_newhandle_from(res.data(), uint32_t(res.size()));
  EXPECT_EQ(call(0xA805, {{4, 0}, {4, h}, {2, 0}}, 10), 0);
  ASSERT_EQ(g_pushed.size(), 1u);
  EXPECT_EQ(g_pushed[0].size(), 99u);
  EXPECT_EQ(call(0xA805, {{4, 0}, {4, 0}, {2, 1}}, 10), -1);  // NIL handle
  uint32_t empty = mm_newhandle(0, 0);
  wl(empty, 0);
  EXPECT_EQ(call(0xA805, {{4, 0}, {4, empty}, {2, 0}}, 10), -1);
  uint32_t bad = mm_newhandle_from("\0\x09\0\0\0\0\0\0", 8);
  EXPECT_EQ(call(0xA805, {{4, 0}, {4, bad}, {2, 0}}, 10), -206);

  struct Case {
    uint32_t trap, pop;
  };
  for (Case c : {Case{0xA801, 6}, Case{0xA802, 14}, Case{0xA803, 10}, Case{0xA804, 8}, Case{0xA806, 6},
                 Case{0xA807, 14}}) {
    TrapCall tc = push_args(c.trap, {});
    for (uint32_t i = 0; i < c.pop + 2; i++) wb(ARGS_AT + i, 0xEE);
    snd_trap(c.trap, &tc);
    EXPECT_EQ(tc.pop, c.pop) << std::hex << c.trap;
    EXPECT_EQ(rw(ARGS_AT + c.pop), 0u) << std::hex << c.trap;
    EXPECT_EQ(rb(ARGS_AT), 0xEEu) << "the arguments are not written";
  }
  EXPECT_EQ(g_pushed.size(), 1u);
}

}  // namespace
