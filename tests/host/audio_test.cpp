// The audio queue and the beep, on SDL's dummy audio driver (it plays the queue in real time).
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "host/audio.h"

TEST(Beep, SquareWaveOf14SamplesStartingLow) {
  uint8_t s[BEEP_SAMPLES];
  beep_samples(s);
  EXPECT_EQ(s[0], 0x60);
  for (int i = 0; i < 14; i++) EXPECT_EQ(s[i], 0x60) << i;
  for (int i = 14; i < 28; i++) EXPECT_EQ(s[i], 0xA0) << i;
  EXPECT_EQ(s[28], 0x60);
  // The wave ends in the middle of a high half-period: 6 low, then 2 high.
  for (int i = 2192; i < 2198; i++) EXPECT_EQ(s[i], 0x60) << i;
  EXPECT_EQ(s[2198], 0xA0);
  EXPECT_EQ(s[2199], 0xA0);
}

TEST(AudioQueue, LongQueueIsDroppedBeforeANewBlock) {
  unsetenv("VDR_NOSOUND");
  ASSERT_EQ(audio_init(22254), 1) << "the dummy audio driver should open";
  std::vector<uint8_t> tone(20000, 0x90);
  audio_push(tone.data(), static_cast<int>(tone.size()));
  EXPECT_GT(audio_queued(), 11127u);
  host_beep();  // more than half a second waits: the long sound is cut off, only the beep remains
  EXPECT_LE(audio_queued(), 2200u);
  host_beep();  // below the limit: queued behind the first
  EXPECT_GT(audio_queued(), 2200u);
  EXPECT_LE(audio_queued(), 4400u);
  // A block longer than half a second is still queued whole.
  audio_push(tone.data(), static_cast<int>(tone.size()));
  EXPECT_GT(audio_queued(), 11127u);
  audio_service();
  audio_shutdown();
  EXPECT_EQ(audio_queued(), 0u);
  host_beep();
  audio_push(tone.data(), 100);
  audio_shutdown();
  EXPECT_EQ(audio_queued(), 0u);
}

TEST(AudioQueue, NoSoundEvenWhenEmpty) {
  setenv("VDR_NOSOUND", "", 1);
  EXPECT_EQ(audio_init(22254), 0);
  host_beep();
  EXPECT_EQ(audio_queued(), 0u);
  audio_shutdown();
  unsetenv("VDR_NOSOUND");
}
