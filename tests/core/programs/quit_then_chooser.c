/* Delay, then SFGetFile: a player who quit during the wait is not shown the file chooser. */
#include "quit_in_delay.h"

int main(void) {
  change_preference_and_wait();
  SFReply reply;
  Point where = {80, 80};
  SFGetFile(where, (const unsigned char*)"", NULL, -1, NULL, NULL, &reply);
  say("chooser answered");
  return 0;
}
