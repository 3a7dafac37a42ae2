// Runs a CPU-bound 68k workload through the core with an instruction hook installed, the way the
// program does (slices of 100,000 cycles, a hook comparing the PC with two addresses, called only at
// the addresses the program names when the core can be told them), and prints emulated instructions
// and cycles per second, and the workload's D0 at the end as a checksum. The workload image is
// chosen at build time (cpu_bench: workload.s, cpu_c_bench: compiled C).
// Usage: cpu_bench [repeats [iterations [callbacks|direct]]]
// CPU_BENCH_HOOK_EVERY=1 calls the hook before every instruction instead. The timed runs are all
// inside timed_runs(), so that an instruction counter can be limited to them.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "m68k.h"

namespace {

constexpr uint32_t MASK = 0xFFFFFF;
constexpr uint32_t LOAD = 0x10000;
constexpr uint32_t END = 0xFFF010;
uint8_t g_mem[MASK + 1];
bool g_done = false;
uint32_t g_iterations = 0;  // 0: the workload's own count
long long g_count = 0;

uint32_t rb(uint32_t a) { return g_mem[a & MASK]; }
uint32_t rw(uint32_t a) { return (rb(a) << 8) | rb(a + 1); }

// The program's hook tests its two addresses first; this one does the same and nothing else.
void hook(unsigned pc) {
  if (pc == END) {
    g_done = true;
    m68k_end_timeslice();
  } else if (pc == 0xFFF000) {
    g_done = true;
  }
}
#ifdef HOOK_RANGES
// The program names the addresses where its hook acts: below $3000, the gap between heap and A5 world,
// its two entry points, and above the 24-bit space.
constexpr M68kAddressRange PROGRAM_HOOK_RANGES[] = {
    {0, 0x2FFF}, {0xD00000, 0xE7FFFF}, {0xFFF000, 0xFFF000}, {0xFFF010, 0xFFF010}, {0x1000000, 0xFFFFFFFF}};
#endif

void counting_hook(unsigned pc) {
  ++g_count;
  hook(pc);
}

void start() {
  m68k_pulse_reset();
  m68k_set_reg(M68K_REG_SR, 0x2700);
  m68k_set_reg(M68K_REG_SP, 0xE00000);
  m68k_set_reg(M68K_REG_ISP, 0xE00000);
  m68k_set_reg(M68K_REG_PC, LOAD);
  m68k_set_reg(M68K_REG_D7, g_iterations);
  g_done = false;
}

// CPU time of this thread: on a shared machine it leaves out the time the thread waited for a core.
double cpu_seconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct Timing {
  double cpu, wall;
  long long cycles;
};

// Runs the workload to its end.
Timing run() {
  start();
  long long cycles = 0;
  double c0 = cpu_seconds();
  auto t0 = std::chrono::steady_clock::now();
  while (!g_done) cycles += m68k_execute(100000);
  auto t1 = std::chrono::steady_clock::now();
  return {cpu_seconds() - c0, std::chrono::duration<double>(t1 - t0).count(), cycles};
}

// The timed runs on one memory path; returns the fastest.
[[gnu::noinline]] Timing timed_runs(int repeats) {
  Timing best{1e9, 1e9, 0};
  for (int i = 0; i < repeats; ++i) {
    Timing t = run();
    if (t.cpu < best.cpu) best = t;
  }
  return best;
}

}  // namespace

unsigned m68k_read_memory_8(unsigned a) { return rb(a); }
unsigned m68k_read_memory_16(unsigned a) { return rw(a); }
unsigned m68k_read_memory_32(unsigned a) { return (rw(a) << 16) | rw(a + 2); }
void m68k_write_memory_8(unsigned a, unsigned v) { g_mem[a & MASK] = uint8_t(v); }
void m68k_write_memory_16(unsigned a, unsigned v) {
  m68k_write_memory_8(a, v >> 8);
  m68k_write_memory_8(a + 1, v);
}
void m68k_write_memory_32(unsigned a, unsigned v) {
  m68k_write_memory_16(a, v >> 16);
  m68k_write_memory_16(a + 2, v);
}
unsigned m68k_read_disassembler_8(unsigned a) { return rb(a); }
unsigned m68k_read_disassembler_16(unsigned a) { return rw(a); }
unsigned m68k_read_disassembler_32(unsigned a) { return m68k_read_memory_32(a); }

int main(int argc, char** argv) {
  int repeats = argc > 1 ? std::atoi(argv[1]) : 3;
  g_iterations = argc > 2 ? uint32_t(std::atoi(argv[2])) : 0;
  std::ifstream f(WORKLOAD_BIN, std::ios::binary);
  std::vector<char> image((std::istreambuf_iterator<char>(f)), {});
  if (image.empty()) {
    std::fprintf(stderr, "cannot read %s\n", WORKLOAD_BIN);
    return 1;
  }
  for (size_t i = 0; i < image.size(); ++i) g_mem[LOAD + i] = uint8_t(image[i]);
  m68k_init();
  m68k_set_cpu_type(M68K_CPU_TYPE_68020);

  m68k_set_instr_hook_callback(counting_hook);
  run();
  long long instructions = g_count;
  std::printf("checksum (D0 at the end): %08X\n", m68k_get_reg(nullptr, M68K_REG_D0));
  m68k_set_instr_hook_callback(hook);
#ifdef HOOK_RANGES
  if (!getenv("CPU_BENCH_HOOK_EVERY"))
    m68k_set_instr_hook_ranges(PROGRAM_HOOK_RANGES, sizeof PROGRAM_HOOK_RANGES / sizeof PROGRAM_HOOK_RANGES[0]);
#endif

  std::string only = argc > 3 ? argv[3] : "";
  for (int fast = 0; fast < 2; ++fast) {
    if ((only == "callbacks" && fast) || (only == "direct" && !fast)) continue;
    m68k_set_fast_memory(fast ? g_mem : nullptr, MASK);
    Timing best = timed_runs(repeats);
    std::printf("%-18s %lld instructions in %.3f s of CPU time (%.3f s wall): %.1f million instructions/s, "
                "%.1f million cycles/s\n",
                fast ? "direct memory:" : "memory callbacks:", instructions, best.cpu, best.wall,
                instructions / best.cpu / 1e6, best.cycles / best.cpu / 1e6);
  }
  return 0;
}
