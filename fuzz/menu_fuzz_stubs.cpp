// What the menu fuzz target needs from the rest of the program when built alone with clang: no
// resources, no drawing, no log.
#include <cstdint>
#include <cstdlib>

uint32_t rs_get(uint32_t, int16_t) { return 0; }
void calc_size(uint32_t) {}
void logf_(const char*, ...) {}
void fatal(const char*, ...) { std::abort(); }
