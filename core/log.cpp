#include "core/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "host/host_window.h"

void logf_(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  vfprintf(stderr, format, ap);
  va_end(ap);
  fflush(stderr);
}

// Nothing is written back first: resources changed since the last write are lost.
void fatal(const char* format, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, format);
  vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  fprintf(stderr, "FATAL: %s\n", buf);
  fflush(stderr);
  host_message("Veldramo", buf);
  exit(1);
}
