// Program entry. Start-up, the main loop and shutdown are built on the CPU core and the managers.
#include "cpu/m68k.h"

int main(int, char**) {
  m68k_init();
  m68k_set_cpu_type(M68K_CPU_TYPE_68020);
  m68k_pulse_reset();
  return 0;
}
