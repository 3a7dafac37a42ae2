/* Host memory running out in a trap: the program changes its preference, then calls SysBeep, which
   the test's VDR_OOMTRAP makes fail as if host memory had run out inside it. The program must stop
   with the changed preference saved; the line after SysBeep is never reached. */
#include "c_report.h"

int main(void) {
  Handle pref = GetResource(0x50524546UL, 128);  /* 'PREF' */
  if (!pref) return 0;
  **pref = 7;
  ChangedResource(pref);
  put_text("changed");
  report();
  SysBeep(1);
  put_text("after SysBeep");
  report();
  return 0;
}
