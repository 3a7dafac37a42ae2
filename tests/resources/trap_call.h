// Calls a stack-based trap handler natively, the way the dispatcher does: Pascal arguments pushed left
// to right below the function result, the handler given the address of the last one.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "core/memory.h"
#include "core/trap_dispatch.h"

struct Arg {
  uint32_t value;
  int size;  // 2 or 4
};
inline Arg W(int32_t v) { return {uint32_t(v) & 0xFFFF, 2}; }
inline Arg L(uint32_t v) { return {v, 4}; }

constexpr uint32_t TEST_STACK_TOP = 0xD80000;

// Returns the function result (result_size 0, 2 or 4 bytes; a word is sign-extended) and checks that
// the handler served the word and popped exactly the arguments.
inline int32_t call_trap(void (*handler)(uint32_t, TrapCall*), uint32_t trap, std::initializer_list<Arg> args,
                         int result_size = 0) {
  uint32_t sp = TEST_STACK_TOP - result_size;
  wl(sp, 0xA5A5A5A5);
  int arg_bytes = 0;
  for (const Arg& a : args) {
    sp -= a.size;
    arg_bytes += a.size;
    if (a.size == 2) ww(sp, a.value); else wl(sp, a.value);
  }
  TrapCall tc{trap, 0x1000, sp, 0, 1};
  handler(trap, &tc);
  EXPECT_EQ(tc.handled, 1) << std::hex << trap;
  EXPECT_EQ(tc.pop, uint32_t(arg_bytes)) << std::hex << trap;
  uint32_t r = sp + arg_bytes;
  if (result_size == 2) return int16_t(rw(r));
  if (result_size == 4) return int32_t(rl(r));
  return 0;
}

// A Pascal string placed in emulated memory at addr; returns addr.
inline uint32_t put_pstr(uint32_t addr, const std::string& s) {
  wb(addr, uint32_t(s.size()));
  for (size_t i = 0; i < s.size(); i++) wb(addr + 1 + uint32_t(i), uint8_t(s[i]));
  return addr;
}

inline int16_t res_err() { return int16_t(rw(0xA60)); }
