// The host tick and the state it shares with every native wait loop.
#pragma once

#include <cstdint>

extern int g_quit;   // 1 ends the main loop, every native wait and every nested 68k run; never cleared
extern int g_trace;  // 1 when VDR_TRACE is set: every trap is logged
extern int g_scr_w, g_scr_h, g_scr_rb;  // 512, 342, 64: the emulated screen at $F00000

constexpr uint32_t SCREEN_BASE = 0xF00000;

void hle_idle(int sleep_ms);                            // one host tick
// 1 once a quit is pending: the quit flag, or a quit the host was asked for (a signal, the window
// closed) that no tick has seen yet, which then sets the flag. Cheap enough to call from the inner
// loops of traps that can run long, which stop early on it.
int hle_quit_pending();
// The same for the dispatcher, which asks at every trap: SDL's queue is looked into only every few calls.
int hle_quit_pending_at_trap();
void hle_dirty();                                       // the screen changed
int hle_screen_pending();  // 1 while a change of the screen waits to be presented
void hle_defer(uint32_t proc, uint32_t a0, uint32_t due);  // queue a deferred 68k call
uint32_t app_a5();                                      // the long at CurrentA5
