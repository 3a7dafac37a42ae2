// Fuzz target: AppleDouble unwrapping followed by the fork reader. The magic number is forced, so every
// input of four bytes or more exercises the AppleDouble path.
#include "fuzz/fork_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x1000000) return 0;
  std::vector<uint8_t> buf(data, data + size);
  const uint8_t magic[4] = {0x00, 0x05, 0x16, 0x07};
  if (size) memcpy(buf.data(), magic, size < 4 ? size : 4);
  fuzz_unwrap_and_check(buf.data(), buf.size());
  return 0;
}
