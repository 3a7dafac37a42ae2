// A test memory for the disassembler: the disassembler callbacks read it big-endian and record the
// lowest and highest byte they touched.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DisasmMemory {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(1 << 24);  // 16 MB, addresses wrap
  uint32_t lowest_read = 0xFFFFFFFF;
  uint32_t highest_read = 0;

  void put16(uint32_t address, uint16_t value);
  void put_words(uint32_t address, const std::vector<uint16_t>& words);
  void forget_reads() { lowest_read = 0xFFFFFFFF; highest_read = 0; }
};

extern DisasmMemory g_dmem;

// Disassembles at `pc`; returns the text and sets `length`.
std::string disasm_at(uint32_t pc, unsigned& length);
