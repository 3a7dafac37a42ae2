// Program entry: start-up, the main loop of CPU slices and host ticks, shutdown.
#include "core/startup.h"

int main(int argc, char** argv) {
  hle_start(argc, argv);
  hle_run();
  return hle_shutdown();
}
