// What the fuzz targets need from the rest of the program when built alone with clang.
#include <cstdint>

const uint8_t* rs_sysdata(uint32_t, int16_t, uint32_t*) { return nullptr; }
uint32_t g_rs_generation = 0;
