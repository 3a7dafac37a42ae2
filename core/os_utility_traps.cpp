// The OS traps the dispatcher answers itself (registers in, D0 out) and the register-based date words
// Secs2Date and Date2Secs. The dispatcher sets the condition codes from D0 afterwards.
#include "core/builtin_traps.h"
#include "core/cpu_access.h"
#include "core/date_time.h"
#include "core/host_tick.h"
#include "core/memory.h"
#include "core/ticks.h"
#include "core/trap_internal.h"
#include "core/utility_traps.h"
#include "cpu/m68k.h"
#include "toolbox/event_queue.h"

void (*g_misc_idle)(int sleep_ms) = hle_idle;

namespace {

// Delay: waits in host ticks of 5 ms until count ticks have passed. Ticks wraps at 4,294,967, so the
// ticks waited are summed reading by reading modulo the wrap, and a wait that spans it ends after its
// count like any other. A count that
// is 0 or negative returns at once. Returns Ticks at the end.
uint32_t delay(uint32_t count) {
  uint32_t now = rl(TICKS);
  if (static_cast<int32_t>(count) <= 0) return now;
  uint64_t waited = 0;
  while (waited < count && !hle_quit_pending()) {
    g_misc_idle(5);
    uint32_t next = rl(TICKS);
    waited += ticks_between(now, next);
    now = next;
  }
  return now;
}

uint32_t upper(uint32_t c) { return (c >= 'a' && c <= 'z') ? c - 0x20 : c; }

// CmpString: D0 holds the two lengths (first in the high word). Bit 10 of the trap word compares case
// exactly; otherwise only a-z are folded to A-Z. Bit 9 (diacritical marks) has no effect.
uint32_t cmp_string(uint32_t a, uint32_t b, uint32_t lengths, uint32_t word) {
  uint32_t len = lengths >> 16;
  if (len != (lengths & 0xFFFF)) return 1;
  int exact = (word & 0x400) != 0;
  for (uint32_t i = 0; i < len; i++) {
    uint32_t ca = rb(a + i), cb = rb(b + i);
    if (!exact) ca = upper(ca), cb = upper(cb);
    if (ca != cb) return 1;
  }
  return 0;
}

// GetTrapAddress: every trap word has its own stub, so the address of any trap, served or not, differs
// from that of the Unimplemented trap and the game's "is this trap there" checks succeed.
uint32_t trap_address(uint32_t d0, uint32_t word) {
  bool toolbox;
  if ((d0 & 0xE000) >= 0xA000) {
    toolbox = (d0 & 0x800) != 0;  // a whole trap word
  } else if (word & 0x200) {
    toolbox = (word & 0x400) != 0;  // the newer form names the table in the trap word
  } else {
    toolbox = (d0 & 0x800) || ((d0 & 0x3F0) >= 0x50 && (d0 & 0xF000) == 0);
  }
  return toolbox ? TOOLBOX_STUBS + 4 * (d0 & 0x3FF) : OS_STUBS + 4 * (d0 & 0xFF);
}

// SysEnvirons: a 68020 Macintosh without FPU or Color QuickDraw, booted from volume -1.
void sys_environs(uint32_t rec) {
  ww(rec + 0, 1);       // environsVersion
  ww(rec + 2, 6);       // machineType
  ww(rec + 4, 0x0608);  // systemVersion
  ww(rec + 6, 3);       // processor: 68020
  wb(rec + 8, 0);       // hasFPU
  wb(rec + 9, 0);       // hasColorQD
  ww(rec + 10, 5);      // keyBoardType
  ww(rec + 12, 0);      // atDrvrVersNum
  ww(rec + 14, 0xFFFF); // sysVRefNum -1
}

void secs2date(uint32_t secs, uint32_t rec) {
  DateTime d;
  if (!secs_to_date(secs, &d)) return;
  const int16_t fields[7] = {d.year, d.month, d.day, d.hour, d.minute, d.second, d.day_of_week};
  for (int i = 0; i < 7; i++) ww(rec + 2 * i, static_cast<uint16_t>(fields[i]));
}

uint32_t date2secs(uint32_t rec) {
  auto field = [rec](int i) { return static_cast<int16_t>(rw(rec + 2 * i)); };
  DateTime d{field(0), field(1), field(2), field(3), field(4), field(5), 0};
  return date_to_secs(d);
}

}  // namespace

int misc_os_regs(uint32_t word, OsRegs* r) {
  switch (word & 0xFF) {
    case 0x2F:  // PostEvent: the Event Manager fills in the mouse position and modifiers
      evt_post(static_cast<int16_t>(r->a0 & 0xFFFF), static_cast<int32_t>(r->d0), 0, 0, 0);
      r->d0 = 0;
      return 1;
    case 0x30:  // OSEventAvail
      r->d0 = evt_get(r->d0 & 0xFFFF, r->a0, 0) ? 0 : 0xFFFFFFFF;
      return 1;
    case 0x31:  // GetOSEvent
      r->d0 = evt_get(r->d0 & 0xFFFF, r->a0, 1) ? 0 : 0xFFFFFFFF;
      return 1;
    case 0x32:  // FlushEvents: event mask in the low word, stop mask in the high word
      evt_flush(r->d0 & 0xFFFF, r->d0 >> 16);
      r->d0 = 0;
      return 1;
    case 0x39:  // ReadDateTime
      wl(r->a0, rl(TIME));
      r->d0 = 0;
      return 1;
    case 0x3B:  // Delay
      r->d0 = delay(r->a0);
      return 1;
    case 0x3C:  // CmpString
      r->d0 = cmp_string(r->a0, r->a1, r->d0, word);
      return 1;
    case 0x46:  // GetTrapAddress
      r->a0 = trap_address(r->d0, word);
      r->d0 = 0;
      return 1;
    case 0x90:  // SysEnvirons
      sys_environs(r->a0);
      r->d0 = 0;
      return 1;
    // No vertical-retrace or Time Manager task ever runs, the clock is never set and the trap table
    // cannot be patched: these answer noErr and do nothing.
    case 0x33: case 0x34:              // VInstall, VRemove
    case 0x3A:                         // SetDateTime
    case 0x47:                         // SetTrapAddress
    case 0x58: case 0x59: case 0x5A:   // InsTime, RmvTime, PrimeTime
    case 0x5B:                         // PowerOff
    case 0x93:                         // Microseconds
    case 0x98:                         // HWPriv
      r->d0 = 0;
      return 1;
    default:
      return 0;
  }
}

int misc_reg_regs(uint32_t word, OsRegs* r) {
  switch (word & 0xFBFF) {
    case 0xA9C6:  // Secs2Date: D0 is left as it was
      secs2date(r->d0, r->a0);
      return 1;
    case 0xA9C7:  // Date2Secs
      r->d0 = date2secs(r->a0);
      return 1;
    default:
      return 0;
  }
}

namespace {

int run_on_cpu(int (*trap)(uint32_t, OsRegs*), uint32_t word) {
  OsRegs r{cpu_reg(M68K_REG_D0), cpu_reg(M68K_REG_A0), cpu_reg(M68K_REG_A1)};
  if (!trap(word, &r)) return 0;
  cpu_set_reg(M68K_REG_D0, r.d0);
  cpu_set_reg(M68K_REG_A0, r.a0);
  return 1;
}

}  // namespace

int misc_os_trap(uint32_t word) { return run_on_cpu(misc_os_regs, word); }
int misc_reg_trap(uint32_t word) { return run_on_cpu(misc_reg_regs, word); }
