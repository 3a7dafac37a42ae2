// The last handler of the Toolbox trap chain: the Sound Manager words and the packages (Standard File,
// SANE, number conversion) and the Printing Manager's glue trap.
#include "core/trap_dispatch.h"
#include "os/number_strings.h"
#include "os/print_glue.h"
#include "os/sane.h"
#include "os/sound.h"
#include "os/standard_file.h"

void pack_trap(uint32_t trap, TrapCall* tc) {
  tc->handled = 1;
  switch (trap) {
    case 0xA801: case 0xA802: case 0xA803: case 0xA804: case 0xA805: case 0xA806: case 0xA807:
      snd_trap(trap, tc);
      break;
    case 0xA8FD: print_glue(tc); break;
    case 0xA9EA: sf_pack3(tc); break;
    case 0xA9EB: sane_fp68k(tc); break;
    case 0xA9EE: num_pack7(tc); break;
    default:
      tc->handled = 0;
      break;
  }
}
