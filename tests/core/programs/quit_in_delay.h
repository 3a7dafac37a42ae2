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

/* The change the exit save must write: 'PREF' 128 becomes 7. */
static inline int change_preference(void) {
  Handle pref = GetResource(0x50524546UL, 128); /* 'PREF' */
  if (!pref) return 0;
  **pref = 7;
  ChangedResource(pref);
  return 1;
}

static inline void change_preference_and_wait(void) {
  if (!change_preference()) return;
  say("waiting");
  Delay(3600);
}

#endif
