/* Three SFGetFile calls in a row: a quit while the first chooser is open ends the program there, with
   the exit save; the chooser is not shown again and no answer is reported. */
#include "quit_in_delay.h"

int main(void) {
  if (!change_preference()) return 0;
  for (int round = 0; round < 3; round++) {
    SFReply reply;
    Point where = {80, 80};
    SFGetFile(where, (const unsigned char*)"", NULL, -1, NULL, NULL, &reply);
    say(reply.good ? "open answered" : "open cancelled");
  }
  return 0;
}
