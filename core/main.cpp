// Program entry: start-up, the main loop of CPU slices and host ticks, shutdown.
#include <cstdio>
#include <exception>
#include <new>

#include "core/startup.h"

// A host allocation that fails anywhere below (in a trap, a nested 68k run, a host tick) unwinds to
// here, through the CPU core, whose state is not needed any more: the program saves what the game
// changed and stops, instead of aborting and losing it.
int main(int argc, char** argv) {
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
