// Lays out Pascal arguments in emulated memory as a caller pushes them before a stack-based trap.
#pragma once

#include <cstdint>
#include <vector>

#include "core/memory.h"
#include "core/trap_dispatch.h"

struct Arg {
  int size;  // 2 or 4 bytes
  uint32_t value;
};

constexpr uint32_t ARGS_AT = 0x8000;  // where the last argument lies

// The first argument lies highest and the last at ARGS_AT. The 8 bytes above the arguments, where a
// function result goes, are filled with $EE so that a result not written shows.
inline TrapCall push_args(uint32_t trap, const std::vector<Arg>& args) {
  uint32_t total = 0;
  for (const Arg& a : args) total += a.size;
  for (uint32_t i = 0; i < 8; i++) wb(ARGS_AT + total + i, 0xEE);
  uint32_t at = ARGS_AT + total;
  for (const Arg& a : args) {
    at -= a.size;
    if (a.size == 2) ww(at, a.value); else wl(at, a.value);
  }
  return TrapCall{trap, 0x4000, ARGS_AT, 0, 1};
}

// Writes a Pascal string at addr.
inline void put_pstr(uint32_t addr, const char* s) {
  uint32_t n = 0;
  while (s[n]) { wb(addr + 1 + n, static_cast<uint8_t>(s[n])); n++; }
  wb(addr, n);
}
