/* Quitting while the game waits in Delay: the program changes its preference, announces the wait in
   the log (so the test knows when to quit it) and waits a minute; what it does after the wait is each
   program's own. Once the quit has come, no trap may do that again and again (nor at all), and the
   changed preference is saved at exit. */
#ifndef QUIT_IN_DELAY_H
#define QUIT_IN_DELAY_H

#include "c_report.h"

static void say(const char* text) {
  put_text(text);
  report();
}

static void change_preference_and_wait(void) {
  Handle pref = GetResource(0x50524546UL, 128); /* 'PREF' */
  if (!pref) return;
  **pref = 7;
  ChangedResource(pref);
  say("waiting");
  Delay(3600);
}

#endif
