// Runs 68k loops of cheap traps through the program's own dispatcher and prints the time of one pass:
// a stack trap (BitAnd), a register trap (StripAddress), and the same loop with a NOP in place of the
// trap. Everything is set up as start-up does it (SDL video on the dummy driver, the CPU core with the
// trap hook), and the slices run as in the main loop: 100,000 cycles, then a host tick.
// Usage: trap_bench [passes (default 20000000) [repeats (default 3)]]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <vector>

#include "core/host_tick.h"
#include "core/memory.h"
#include "core/memory_manager.h"
#include "core/ticks.h"
#include "core/trap_dispatch.h"
#include "cpu/m68k.h"
#include "host/host_window.h"

namespace {

constexpr uint32_t CODE = 0x10000;

struct Loop {
  const char* name;
  std::vector<uint16_t> body;  // runs with the pass count in D7; the branch back is added
};

// move.l #passes,d7; body; subq.l #1,d7; bne.s body; ExitToShell.
void load(const Loop& loop, uint32_t passes) {
  uint32_t a = CODE;
  ww(a, 0x2E3C);
  wl(a + 2, passes);
  a += 6;
  uint32_t top = a;
  for (uint16_t w : loop.body) {
    ww(a, w);
    a += 2;
  }
  ww(a, 0x5387);
  ww(a + 2, 0x6600 | ((top - (a + 4)) & 0xFF));
  ww(a + 4, 0xA9F4);
}

double cpu_seconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct Timing {
  double cpu, wall;
};

Timing run(const Loop& loop, uint32_t passes) {
  load(loop, passes);
  g_quit = 0;
  m68k_set_reg(M68K_REG_SP, 0xE00000);
  m68k_set_reg(M68K_REG_PC, CODE);
  double c0 = cpu_seconds();
  auto t0 = std::chrono::steady_clock::now();
  while (!g_quit) {
    m68k_execute(100000);
    hle_idle(0);
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return {cpu_seconds() - c0, wall};
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t passes = argc > 1 ? uint32_t(strtoul(argv[1], nullptr, 10)) : 20000000;
  int repeats = argc > 2 ? atoi(argv[2]) : 3;
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("VDR_HIDDEN", "1", 0);
  m68k_init();
  m68k_set_cpu_type(M68K_CPU_TYPE_68020);
  m68k_pulse_reset();
  m68k_set_fast_memory(g_ram, ADDR_MASK);
  m68k_set_reg(M68K_REG_SR, 0x2700);
  m68k_set_reg(M68K_REG_ISP, 0xE00000);
  trap_init();
  mm_init();
  host_init(512, 342, 1, "trap_bench");
  hle_tick_start();

  const Loop loops[] = {
      // clr.l -(sp); move.l d7,-(sp) twice; BitAnd; addq.l #4,sp
      {"stack trap (BitAnd)", {0x42A7, 0x2F07, 0x2F07, 0xA858, 0x588F}},
      // move.l d7,d0; StripAddress
      {"register trap (StripAddress)", {0x2007, 0xA055}},
      // move.l d7,d0; nop
      {"no trap (NOP)", {0x2007, 0x4E71}},
  };
  printf("%u passes of each loop, best of %d runs (CPU time of the thread; wall time)\n", passes, repeats);
  for (const Loop& loop : loops) {
    Timing best = {1e30, 1e30};
    for (int i = 0; i < repeats; i++) {
      Timing t = run(loop, passes);
      if (t.cpu < best.cpu) best = t;
    }
    printf("  %-30s %7.1f ns a pass (wall %7.1f ns)\n", loop.name, best.cpu * 1e9 / passes,
           best.wall * 1e9 / passes);
  }
  return 0;
}
