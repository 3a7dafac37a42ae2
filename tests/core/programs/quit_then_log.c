/* Delay, then DebugStr: after a quit during the wait the line is not logged. */
#include "quit_in_delay.h"

int main(void) {
  change_preference_and_wait();
  say("after the wait");
  return 0;
}
