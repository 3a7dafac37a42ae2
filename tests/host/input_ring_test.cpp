#include <gtest/gtest.h>

#include "host/host_input.h"

TEST(InputRing, HoldsAtMost255AndDropsNewEntriesWhenFull) {
  host_input_reset();
  for (int i = 0; i < 300; i++) host_ring_add({3, 0, i, 0, 0, 0});
  HostEvent e;
  for (int i = 0; i < 255; i++) {
    ASSERT_EQ(host_next_event(&e), 1);
    EXPECT_EQ(e.charCode, i);
  }
  EXPECT_EQ(host_next_event(&e), 0);
}
