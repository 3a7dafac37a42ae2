// Ticks: 60ths of a second since the main loop began.
#pragma once

#include <cstdint>

// The product is taken modulo 2^32 before the division, as the Macintosh clock code did, so Ticks never
// exceeds 4,294,967 and returns to 0 after 71,582,789 ms (about 19.9 hours).
inline uint32_t ticks_from_ms(uint32_t elapsed_ms) { return (elapsed_ms * 60u) / 1000u; }

constexpr uint32_t TICKS_PERIOD = 0xFFFFFFFFu / 1000u + 1;  // 4,294,968 distinct values, 0 to 4,294,967

// Ticks from `since` to `now`, counted forward across the wrap.
inline uint32_t ticks_between(uint32_t since, uint32_t now) {
  return now >= since ? now - since : TICKS_PERIOD - since + now;
}

// Whether `now` has reached `due`: a due tick up to half a period ahead still counts as ahead, so a
// deadline set just before the wrap comes due just after it instead of some 20 hours later.
inline bool ticks_reached(uint32_t now, uint32_t due) { return ticks_between(due, now) < TICKS_PERIOD / 2; }

// Starts the clock: the origin of Ticks and of the script's times.
void hle_tick_start();
