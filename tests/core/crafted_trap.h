// Runs the trap dispatcher on a crafted exception frame, with a register file standing in for the CPU
// core, so a trap returns the way the game would see it: registers, condition codes and stack.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "core/cpu_access.h"
#include "core/host_tick.h"
#include "core/memory.h"
#include "core/memory_manager.h"
#include "core/trap_dispatch.h"
#include "core/trap_internal.h"
#include "cpu/m68k.h"

inline uint32_t g_regs[32];

class CraftedTrap : public ::testing::Test {
 protected:
  static constexpr uint32_t SP = 0xDFFF00;
  static constexpr uint32_t PC = 0x4000;
  static constexpr uint32_t N = 0x8, Z = 0x4;

  void SetUp() override {
    memset(g_ram, 0, RAM_SIZE);
    memset(g_regs, 0, sizeof g_regs);
    cpu_set_access(get, set);
    trap_init();
    mm_init();
    g_quit = 0;
  }
  void TearDown() override {
    cpu_set_access(nullptr, nullptr);
    g_quit = 0;
  }
  // The game executes `word` at PC with the stack at SP; the CPU pushed the format-0 frame with `sr`.
  void trap(uint32_t word, uint32_t sr = 0x2700) {
    ww(PC, word);
    g_regs[M68K_REG_A7] = SP;
    ww(SP, sr);
    wl(SP + 2, PC);
    ww(SP + 6, 0x0028);
    on_aline();
  }
  uint32_t sp() { return g_regs[M68K_REG_A7]; }
  uint32_t frame_sr() { return rw(sp()); }
  uint32_t frame_pc() { return rl(sp() + 2); }

 private:
  static uint32_t get(int id) { return g_regs[id == M68K_REG_SP ? M68K_REG_A7 : id]; }
  static void set(int id, uint32_t v) { g_regs[id == M68K_REG_SP ? M68K_REG_A7 : id] = v; }
};
