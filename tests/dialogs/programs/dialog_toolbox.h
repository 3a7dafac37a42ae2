/* What the dialog test programs share beside the Dialog and Control Manager calls of
   game/runtime/toolbox.h and the reporting of tests/fixtures/c_report.h: the Toolbox start-up. */
#ifndef DIALOG_TOOLBOX_H
#define DIALOG_TOOLBOX_H

#include "c_report.h"
#include "toolbox.h"

static inline void start_toolbox(void) {
  InitGraf(&vdr_qd()->thePort);
  InitFonts();
  InitWindows();
  TEInit();
  InitDialogs(0);
  InitCursor();
}

#endif
