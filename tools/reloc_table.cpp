// reloc_table AT_ZERO.bin AT_DELTA.bin DELTA OUTPUT.bin: makes a code segment that relocates itself.
// The same program linked at address 0 and at address DELTA differs exactly in the longs that hold
// link-time addresses; their offsets become the table that the start-up code (game/runtime/start.s)
// applies at the segment's load address. The table replaces the image's last long (the count 0 the
// linker script puts at _reloc_table): the count, then one long offset per relocation.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/resource_fork.h"

namespace {

uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

void put32(std::vector<uint8_t>* b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b->push_back(uint8_t(v >> shift));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: reloc_table AT_ZERO.bin AT_DELTA.bin DELTA OUTPUT.bin\n");
    return 2;
  }
  std::vector<uint8_t> a, b;
  if (fork_read_file(argv[1], &a) != 0 || fork_read_file(argv[2], &b) != 0) {
    fprintf(stderr, "reloc_table: cannot read %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  uint32_t delta = uint32_t(strtoul(argv[3], nullptr, 0));
  if (a.size() != b.size() || a.size() < 8 || a.size() % 4 != 0 || get32(a, a.size() - 4) != 0) {
    fprintf(stderr, "reloc_table: the two links differ in size or lack the table's place\n");
    return 1;
  }
  // Instructions and their absolute operands are word aligned, so a relocated long starts at an
  // even offset. Any other difference means code that depends on its address in a way no table of
  // long offsets can mend (a 16-bit absolute address, say): refuse it rather than run it wrong.
  std::vector<uint32_t> offsets;
  const size_t end = a.size() - 4;
  for (size_t at = 0; at + 2 <= end;) {
    if (at + 4 <= end && get32(b, at) - get32(a, at) == delta) {
      offsets.push_back(uint32_t(at));
      at += 4;
    } else if (a[at] != b[at] || a[at + 1] != b[at + 1]) {
      fprintf(stderr, "reloc_table: offset %zu depends on the link address but is no long address\n", at);
      return 1;
    } else {
      at += 2;
    }
  }
  std::vector<uint8_t> out(a.begin(), a.end() - 4);
  put32(&out, uint32_t(offsets.size()));
  for (uint32_t o : offsets) put32(&out, o);
  if (fork_save(argv[4], out.data(), out.size()) != 0) {
    fprintf(stderr, "reloc_table: cannot write %s\n", argv[4]);
    return 1;
  }
  return 0;
}
