/* Adds a resource, asks for a file (the test's stand-in chooser cancels) and then logs 20,000 lines:
   run with its log into a pipe that closes early, it must still end with its exit save. */
#include "c_report.h"

int main(void) {
  static const unsigned char no_name[1] = {0};
  Handle h = NewHandle(4);
  if (!h) return 0;
  (*h)[0] = 'k';
  (*h)[1] = 'e';
  (*h)[2] = 'p';
  (*h)[3] = 't';
  AddResource(h, 0x4C4F4750UL, 128, no_name); /* 'LOGP' */
  SFReply reply;
  Point where = {80, 80};
  SFGetFile(where, (const unsigned char*)"", NULL, -1, NULL, NULL, &reply);
  for (long i = 1; i <= 20000; i++) {
    put_text("line ");
    put_number(i);
    report();
  }
  return 0;
}
