// A-line trap dispatch: the record each manager's trap function receives, and the chain of managers.
#pragma once

#include <cstdint>

// Handed to every stack-based Toolbox trap. args is the game's stack pointer before the trap, where the
// last Pascal argument lies; a handler writes its result above the arguments and sets pop to their size.
struct TrapCall {
  uint32_t trap;    // the trap word with bit 10 (auto-pop) cleared
  uint32_t pc;      // address of the trap word
  uint32_t args;    // SP + 8, above the exception frame
  uint32_t pop;     // bytes of arguments to remove; 0 on entry
  int32_t handled;  // 1 on entry; a chain handler sets 0 for a word it does not serve
};

void trap_init();

// The chain, asked in this order; each sets handled = 1 on entry and 0 for a word it does not serve.
void qd_trap(uint32_t trap, TrapCall* tc);
void wm_trap(uint32_t trap, TrapCall* tc);
void menu_trap(uint32_t trap, TrapCall* tc);
void dlg_trap(uint32_t trap, TrapCall* tc);
void ctl_trap(uint32_t trap, TrapCall* tc);
void evt_trap(uint32_t trap, TrapCall* tc);
void rs_trap(uint32_t trap, TrapCall* tc);
void pack_trap(uint32_t trap, TrapCall* tc);

// The File Manager's OS traps: arguments in registers (A0 = parameter block, D0), result in D0.
void fs_os_trap(uint32_t trap);
