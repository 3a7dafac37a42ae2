/* Alerts over the stage nibbles of 'ALRT' 200-204: shown or not, the default item, a missing 'DITL' and
   a missing 'ALRT', and a stop alert with its icon. The input script answers each shown alert with
   Return; every result is reported through DebugStr. */
#include "dialog_toolbox.h"

static void show(const char* what, short id, short result) {
  put_text(what);
  put_text(" ");
  put_number(id);
  put_text(": ");
  put_number(result);
  report();
}

int main(void) {
  start_toolbox();
  ParamText((const unsigned char*)"\010Careful!", 0, 0, 0);
  static const short ids[] = {200, 201, 202, 203, 999};
  for (unsigned i = 0; i < sizeof ids / sizeof ids[0]; i++) show("alert", ids[i], Alert(ids[i], 0));
  show("stop", 204, StopAlert(204, 0));
  ExitToShell();
  return 0;
}
