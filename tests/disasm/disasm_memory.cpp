/*
 * Backs the disassembler with the flat array in g_dmem: tests lay words there, disasm_at runs
 * m68k_disassemble over them, and its reads come back through the callbacks, which all end in
 * read_byte. The read marks widen until forget_reads resets them, so call it before a decode whose
 * range matters.
 */
#include <string>

#include "disasm_memory.h"
#include "m68k.h"

DisasmMemory g_dmem;

void DisasmMemory::put16(uint32_t address, uint16_t value) {
  bytes[address & (bytes.size() - 1)] = static_cast<uint8_t>(value >> 8);
  bytes[(address + 1) & (bytes.size() - 1)] = static_cast<uint8_t>(value);
}

void DisasmMemory::put_words(uint32_t address, const std::vector<uint16_t>& words) {
  for (uint16_t w : words) {
    put16(address, w);
    address += 2;
  }
}

static unsigned read_byte(uint32_t address) {
  // The marks take the address before the wrap: $1000002 reads bytes[2] but is recorded as
  // $1000002.
  if (address < g_dmem.lowest_read) g_dmem.lowest_read = address;
  if (address > g_dmem.highest_read) g_dmem.highest_read = address;
  return g_dmem.bytes[address & (g_dmem.bytes.size() - 1)];
}

unsigned m68k_read_disassembler_8(unsigned address) { return read_byte(address); }
unsigned m68k_read_disassembler_16(unsigned address) {
  return read_byte(address) << 8 | read_byte(address + 1);
}
unsigned m68k_read_disassembler_32(unsigned address) {
  return m68k_read_disassembler_16(address) << 16 | m68k_read_disassembler_16(address + 2);
}

std::string disasm_at(uint32_t pc, unsigned& length) {
  char buffer[100];
  length = m68k_disassemble(buffer, pc, M68K_CPU_TYPE_68020);
  return buffer;
}
