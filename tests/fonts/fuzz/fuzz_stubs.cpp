// What the fuzz targets need from the rest of the program when built alone with clang.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/memory.h"

const uint8_t* rs_sysdata(uint32_t, int16_t, uint32_t*) { return nullptr; }
uint32_t g_rs_generation = 0;
uint32_t g_qdg = 0;
uint32_t qd_port() { return g_qdg ? rl(g_qdg) : 0; }
void hle_dirty() {}
void logf_(const char*, ...) {}
void fatal(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::vfprintf(stderr, format, ap);
  va_end(ap);
  std::abort();
}
