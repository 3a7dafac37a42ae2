#include "core/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void logf_(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  vfprintf(stderr, format, ap);
  va_end(ap);
  fflush(stderr);
}

void fatal(const char* format, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, format);
  vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  fprintf(stderr, "FATAL: %s\n", buf);
  fflush(stderr);
  exit(1);
}
