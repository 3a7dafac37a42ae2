// The stack-based Toolbox words the dispatcher serves itself: fixed-point and bit arithmetic, the
// cursor level, the small resource getters, NewString and SetString, TickCount, the system, desk
// accessory, segment and package words that have nothing to do here, SysBeep, ExitToShell,
// GetAppParms and the debugger words. Arguments are read at tc->args (the last Pascal argument at +0),
// the result is written above them and tc->pop says how many argument bytes go.
#include "core/builtin_traps.h"
#include "core/fixed_math.h"
#include "core/host_tick.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/memory_manager.h"
#include "core/resource_files.h"
#include "core/utility_traps.h"
#include "host/audio.h"
#include "host/host_window.h"

int g_cursor_level = 0;

int misc_hide_cursor() {
  int was_shown = g_cursor_level > 0;
  g_cursor_level -= 1;
  return was_shown;
}

int misc_show_cursor() {
  if (g_cursor_level < 0) {
    g_cursor_level += 1;
    return g_cursor_level == 0;
  }
  return 1;
}

namespace {

constexpr uint32_t os_type(const char (&s)[5]) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
         (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}

uint32_t addr24(uint32_t a) { return a & ADDR_MASK; }

// Copies count bytes between emulated addresses one byte at a time, so a range that runs past
// $FFFFFF wraps to $000000 like every other access and never leaves emulated memory.
void copy_bytes(uint32_t from, uint32_t to, uint32_t count) {
  for (uint32_t i = 0; i < count; i++) wb(to + i, rb(from + i));
}

// The product name as a Pascal string.
void pstr_put(uint32_t addr) {
  static constexpr char name[] = "Veldramo";
  wb(addr, sizeof name - 1);
  for (uint32_t i = 0; i + 1 < sizeof name; i++) wb(addr + 1 + i, static_cast<uint8_t>(name[i]));
}

// TickCount. A game that polls TickCount waiting for it to change would spin without time passing,
// since only host ticks advance Ticks: from the ninth call in a row that finds the same value, each
// call runs a host tick with a 1 ms sleep first.
uint32_t g_last_t = 0;
uint32_t g_spins = 0;

uint32_t tick_count() {
  uint32_t t = rl(TICKS);
  if (t != g_last_t) {
    g_spins = 0;
    g_last_t = t;
  } else if (++g_spins >= 9) {
    g_misc_idle(1);
    t = rl(TICKS);
  }
  return t;
}

// BitTst, BitSet and BitClr number bits from the most significant bit of the first byte.
uint32_t bit_byte(TrapCall* tc) { return addr24(rl(tc->args + 4)) + (rl(tc->args) >> 3); }
uint32_t bit_mask(TrapCall* tc) { return 0x80u >> (rl(tc->args) & 7); }

void new_string(TrapCall* tc) {
  uint32_t s = addr24(rl(tc->args));
  uint32_t len = rb(s) + 1;
  uint32_t h = mm_newhandle(len, 0);
  if (h) copy_bytes(s, addr24(rl(h)), len);
  wl(tc->args + 4, h);
}

void set_string(TrapCall* tc) {
  uint32_t s = addr24(rl(tc->args));
  uint32_t h = rl(tc->args + 4);
  if (!mm_is_handle(h)) return;
  uint32_t len = rb(s) + 1;
  if (mm_sethandlesize(h, len) == 0) copy_bytes(s, addr24(rl(h)), len);
}

void set_cursor(uint32_t cursor) {
  uint8_t shape[68];
  for (uint32_t i = 0; i < sizeof shape; i++) shape[i] = static_cast<uint8_t>(rb(cursor + i));
  host_cursor(shape, -1);
}

void get_resource(TrapCall* tc, uint32_t type) {
  wl(tc->args + 2, rs_get(type, static_cast<int16_t>(rw(tc->args))));
  tc->pop = 2;
}

void get_app_parms(TrapCall* tc) {
  uint32_t param = rl(tc->args), ref_num = rl(tc->args + 4), name = rl(tc->args + 8);
  if (addr24(name)) pstr_put(name);
  if (addr24(ref_num)) ww(ref_num, 3);  // the game file's reference number
  if (addr24(param)) wl(param, rl(APP_PARM_HANDLE));
}

void debug_str(uint32_t s) {
  char text[256];
  uint32_t len = addr24(s) ? rb(s) : 0;
  for (uint32_t i = 0; i < len; i++) text[i] = static_cast<char>(rb(s + 1 + i));
  text[len] = 0;
  logf_("[DebugStr] %s\n", text);
}

// Writes a long result at +at and pops the at bytes of arguments below it.
void result_long(TrapCall* tc, uint32_t at, uint32_t value) {
  wl(tc->args + at, value);
  tc->pop = at;
}

void result_word(TrapCall* tc, uint32_t at, uint32_t value) {
  ww(tc->args + at, value);
  tc->pop = at;
}

}  // namespace

int misc_trap(uint32_t trap, TrapCall* tc) {
  uint32_t a = tc->args;
  switch (trap) {
    // Fixed-point and bit arithmetic.
    case 0xA84D: result_long(tc, 8, fix_div(rl(a + 4), rl(a))); break;               // FixDiv
    case 0xA858: result_long(tc, 8, rl(a) & rl(a + 4)); break;                        // BitAnd
    case 0xA859: result_long(tc, 8, rl(a) ^ rl(a + 4)); break;                        // BitXor
    case 0xA85A: result_long(tc, 4, ~rl(a)); break;                                   // BitNot
    case 0xA85B: result_long(tc, 8, rl(a) | rl(a + 4)); break;                        // BitOr
    case 0xA85C: result_long(tc, 6, bit_shift(rl(a + 2), rw(a))); break;              // BitShift
    case 0xA85D:                                                                      // BitTst
      ww(a + 8, (rb(bit_byte(tc)) & bit_mask(tc)) ? 0x0100 : 0);
      tc->pop = 8;
      break;
    case 0xA85E: wb(bit_byte(tc), rb(bit_byte(tc)) | bit_mask(tc)); tc->pop = 8; break;   // BitSet
    case 0xA85F: wb(bit_byte(tc), rb(bit_byte(tc)) & ~bit_mask(tc)); tc->pop = 8; break;  // BitClr
    case 0xA867: {                                                                    // LongMul
      uint64_t p = long_mul(rl(a + 8), rl(a + 4));
      uint32_t dst = addr24(rl(a));
      wl(dst, static_cast<uint32_t>(p >> 32));
      wl(dst + 4, static_cast<uint32_t>(p));
      tc->pop = 12;
      break;
    }
    case 0xA868: result_long(tc, 8, fix_mul(rl(a), rl(a + 4))); break;               // FixMul
    case 0xA869:                                                                      // FixRatio
      result_long(tc, 4, fix_ratio(static_cast<int16_t>(rw(a + 2)), static_cast<int16_t>(rw(a))));
      break;
    case 0xA86A: result_word(tc, 4, rl(a) >> 16); break;                              // HiWord
    case 0xA86B: result_word(tc, 4, rl(a) & 0xFFFF); break;                           // LoWord
    case 0xA86C: result_word(tc, 4, fix_round(rl(a))); break;                         // FixRound

    // The cursor: the host cursor keeps its shape while hidden.
    case 0xA850: g_cursor_level = 0; host_cursor(nullptr, 1); break;                 // InitCursor
    case 0xA851: set_cursor(rl(a)); tc->pop = 4; break;                               // SetCursor
    case 0xA852: host_cursor(nullptr, misc_hide_cursor()); break;                     // HideCursor
    case 0xA853: host_cursor(nullptr, misc_show_cursor()); break;                     // ShowCursor
    case 0xA855: tc->pop = 8; break;                                                  // ShieldCursor
    case 0xA856: break;                                                               // ObscureCursor

    // Strings and resources.
    case 0xA906: new_string(tc); tc->pop = 4; break;                                  // NewString
    case 0xA907: set_string(tc); tc->pop = 8; break;                                  // SetString
    case 0xA9B8: get_resource(tc, os_type("PAT ")); break;                            // GetPattern
    case 0xA9B9: get_resource(tc, os_type("CURS")); break;                            // GetCursor
    case 0xA9BA: get_resource(tc, os_type("STR ")); break;                            // GetString
    case 0xA9BB: get_resource(tc, os_type("ICON")); break;                            // GetIcon
    case 0xA9BC: get_resource(tc, os_type("PICT")); break;                            // GetPicture

    // Time.
    case 0xA975: wl(a, tick_count()); break;                                          // TickCount
    case 0xA9B4: g_misc_idle(0); break;                                               // SystemTask

    // System, desk accessory, segment and package words with nothing to do.
    case 0xA9B2: result_word(tc, 4, 0); break;                                        // SystemEvent
    case 0xA9B3: tc->pop = 8; break;                                                  // SystemClick
    case 0xA9B5: tc->pop = 4; break;                                                  // SystemMenu
    case 0xA9B6: result_word(tc, 4, 0); break;                                        // OpenDeskAcc
    case 0xA9B7: tc->pop = 2; break;                                                  // CloseDeskAcc
    case 0xA9C2: result_word(tc, 2, 0); break;                                        // SysEdit
    case 0xA9E0: result_long(tc, 24, 0); break;                                       // Munger
    case 0xA9E5: tc->pop = 2; break;                                                  // InitPack
    case 0xA9E6: break;                                                               // InitAllPacks
    case 0xA9F0: tc->pop = 2; break;  // LoadSeg: every segment is loaded and locked at start-up
    case 0xA9F1: tc->pop = 4; break;                                                  // UnloadSeg

    case 0xA9C8: host_beep(); tc->pop = 2; break;                                     // SysBeep
    case 0xA9F4: g_quit = 1; break;  // ExitToShell: the dispatcher then ends the CPU slice
    case 0xA9F5: get_app_parms(tc); tc->pop = 12; break;                              // GetAppParms
    case 0xA9FF: logf_("[Debugger]\n"); break;                                        // Debugger
    case 0xABFF: debug_str(rl(a)); tc->pop = 4; break;                                // DebugStr
    default:
      return 0;
  }
  tc->handled = 1;
  return 1;
}
