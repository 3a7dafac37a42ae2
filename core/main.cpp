// Program entry: start-up, the main loop of CPU slices and host ticks, shutdown.
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>

#include "core/startup.h"

// A host allocation that fails anywhere below (in a trap, a nested 68k run, a host tick) unwinds to
// here, through the CPU core, whose state is not needed any more: the program saves what the game
// changed and stops, instead of aborting and losing it.
int main(int argc, char** argv) {
  // A log read through a pipe that closes (a viewer quit early, `| head`) must cost only the lines that
  // cannot be written: a write to it then fails with EPIPE instead of ending the program unsaved.
  signal(SIGPIPE, SIG_IGN);
  try {
    hle_start(argc, argv);
    hle_run();
    return hle_shutdown();
  } catch (const std::bad_alloc&) {
    hle_stop_on_host_failure("Host memory ran out");
  } catch (const std::exception& e) {
    char what[300];
    snprintf(what, sizeof what, "A host error stopped the program (%s)", e.what());
    hle_stop_on_host_failure(what);
  }
}
