/*
 * Both operator new forms go through allocate, which notes the largest request while
 * largest_allocation_during has g_probing set.
 */
#include "tests/core/allocation_probe.h"

#include <cstdlib>
#include <new>

namespace {

bool g_probing = false;
size_t g_largest = 0;

void* allocate(size_t n) {
  // A peak, not a sum: requests of 100, 300 and 40 bytes leave 300.
  if (g_probing && n > g_largest) g_largest = n;
  // malloc(0) may return null, which would throw here for a valid zero-size new.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(size_t n) { return allocate(n); }
void* operator new[](size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

size_t largest_allocation_during(const std::function<void()>& run) {
  g_largest = 0;
  g_probing = true;
  run();
  g_probing = false;
  return g_largest;
}
