// Fuzz target: the plain resource-fork reader.
#include "fuzz/fork_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x1000000) return 0;
  std::vector<uint8_t> buf(data, data + size);  // an exact-size copy, so ASan sees any overread
  fuzz_check_fork(buf.data(), uint32_t(size));
  return 0;
}
