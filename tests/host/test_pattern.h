// A one-bit 512 x 342 test image whose features show bit order, row stride, edges and offsets.
#pragma once

#include <cstdint>
#include <cstring>

inline void make_test_pattern(uint8_t screen[64 * 342]) {
  memset(screen, 0, 64 * 342);
  auto set = [&](int x, int y) { screen[y * 64 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8)); };
  // The four corners and the one pixel right of the first corner left white.
  set(0, 0), set(511, 0), set(0, 341), set(511, 341);
  // A diagonal from the top-left corner.
  for (int i = 0; i < 342; i++) set(i + 2, i);
  // A filled block.
  for (int y = 50; y < 100; y++)
    for (int x = 300; x < 400; x++) set(x, y);
  // Each row's number as a byte, so bit order and rows are checked together.
  for (int y = 0; y < 342; y++) screen[y * 64 + 56] = static_cast<uint8_t>(y);
}

inline bool pattern_black(const uint8_t* screen, int x, int y) {
  return (screen[y * 64 + x / 8] >> (7 - x % 8)) & 1;
}
