// Fuzz target: MacBinary unwrapping followed by the fork reader. The input's header bytes that make a
// file MacBinary are forced, so every input exercises the MacBinary path.
#include "fuzz/fork_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x1000000) return 0;
  std::vector<uint8_t> buf(data, data + size);
  if (size > 82) {
    buf[0] = 0;
    buf[1] = uint8_t(1 + buf[1] % 63);
    buf[74] = 0;
    buf[82] = 0;
  }
  fuzz_unwrap_and_check(buf.data(), buf.size());
  return 0;
}
