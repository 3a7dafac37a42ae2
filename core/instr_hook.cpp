// The instruction hook: sees instruction addresses before they run. It catches the two native entry
// points (the A-line entry and the return of a native-to-68k call), stops on a jump to an address where
// no code can be, and writes the optional instruction log. Unless that log is on, the core calls it
// only at the addresses where it has something to do (instr_hook_install).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/cpu_access.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/trap_internal.h"
#include "cpu/m68k.h"

namespace {

// Code may run from $3000 up to the heap end $D00000, and from A5 $E80000 to the top of the 24-bit
// space; below lie the low-memory globals, between lie the stack and the application globals.
constexpr M68kAddressRange NO_CODE[] = {{0, 0x2FFF}, {0xD00000, 0xE7FFFF}, {0x1000000, 0xFFFFFFFF}};

bool is_bad_pc(uint32_t pc) {
  for (const M68kAddressRange& r : NO_CODE)
    if (pc >= r.first && pc <= r.last) return true;
  return false;
}

// The last good instruction is the one that jumped: the previous instruction, which the core keeps.
[[noreturn]] void report_bad_jump(uint32_t pc) {
  char text[128] = "";
  uint32_t last_good = cpu_reg(M68K_REG_PPC);
  m68k_disassemble(text, last_good, M68K_CPU_TYPE_68020);
  logf_("\n*** bad jump to %08X (last good %06X: %s)\nrecent traps:", pc, last_good, text);
  int count = g_tracen < 24 ? g_tracen : 24;
  for (int i = g_tracen - count; i < g_tracen; i++) logf_(" %04X@%06X", g_tracebuf[i & 63], g_tracepc[i & 63]);
  uint32_t sp = cpu_reg(M68K_REG_SP);
  logf_("\nA5=%06X SP=%06X A6=%06X A7(0..3)=%08X %08X %08X %08X", cpu_reg(M68K_REG_A5), sp,
        cpu_reg(M68K_REG_A6), rl(sp), rl(sp + 4), rl(sp + 8), rl(sp + 12));
  logf_("\n");
  fatal("The game jumped to an invalid address (%08X). See the log for details.", pc);
}

// VDR_PCLOG=FROM[,N]: log N instructions (200 without N) once FROM traps have been dispatched.
void log_instruction(uint32_t pc) {
  static int64_t from = -2, n = 0;
  if (from == -2) {
    const char* v = getenv("VDR_PCLOG");
    from = -1;
    if (v) {
      from = atol(v);
      const char* comma = strchr(v, ',');
      n = comma ? atol(comma + 1) : 200;
    }
  }
  if (from < 0 || g_tracen < from || n <= 0) return;
  n--;
  char text[128] = "";
  m68k_disassemble(text, pc, M68K_CPU_TYPE_68020);
  logf_("  %06X  %-40s D0=%08X D1=%08X A0=%08X A1=%08X SP=%06X\n", pc, text, cpu_reg(M68K_REG_D0),
        cpu_reg(M68K_REG_D1), cpu_reg(M68K_REG_A0), cpu_reg(M68K_REG_A1), cpu_reg(M68K_REG_SP));
}

}  // namespace

void instr_hook(unsigned pc) {
  if (pc == RETURN_SENTINEL) {
    if (g_cb_depth > 0) g_cb_done[g_cb_depth] = 1;
    m68k_end_timeslice();
    return;
  }
  if (pc == ALINE_ENTRY) {
    on_aline();
    return;
  }
  if (is_bad_pc(pc)) report_bad_jump(pc);
  log_instruction(pc);
}

void instr_hook_install() {
  m68k_set_instr_hook_callback(instr_hook);
  // The instruction log needs every address; otherwise the hook acts only where no code can be and at
  // the two entry points.
  if (getenv("VDR_PCLOG")) return;
  const M68kAddressRange ranges[] = {NO_CODE[0], NO_CODE[1], NO_CODE[2], {ALINE_ENTRY, ALINE_ENTRY},
                                     {RETURN_SENTINEL, RETURN_SENTINEL}};
  m68k_set_instr_hook_ranges(ranges, sizeof ranges / sizeof ranges[0]);
}
