// The 68010/68020 additions and addressing modes that the 68000 vectors do not reach, run as small
// routines assembled from snippets.s. Expected values are worked out from the architecture definition.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cpu/m68k.h"
#include "test_bus.h"

namespace {

constexpr uint32_t BASE = 0x10000;      // where snippets.bin is loaded
constexpr uint32_t STACK = 0x8000;
constexpr uint32_t SENTINEL = 0xFF0000;  // return address of every routine; the hook stops there

std::map<std::string, uint32_t> g_symbols;
std::vector<uint8_t> g_image;
bool g_done = false;

void stop_at_sentinel(unsigned pc) {
  if (pc == SENTINEL) {
    g_done = true;
    m68k_end_timeslice();
  }
}

void load_program() {
  if (!g_image.empty()) return;
  std::ifstream bin(SNIPPETS_BIN, std::ios::binary);
  g_image.assign(std::istreambuf_iterator<char>(bin), {});
  std::ifstream sym(SNIPPETS_SYM);
  std::string line;
  while (std::getline(sym, line)) {
    std::istringstream ss(line);
    uint32_t addr;
    std::string kind, name;
    if (ss >> std::hex >> addr >> kind >> name) g_symbols[name] = addr;
  }
}

// Runs the routine at `label` in supervisor mode until it returns to the sentinel, through the
// memory callbacks or the direct view of memory.
void run_routine(const std::string& label, bool direct = false) {
  load_program();
  ASSERT_FALSE(g_image.empty()) << "cannot read " << SNIPPETS_BIN;
  ASSERT_TRUE(g_symbols.count(label)) << "no routine " << label;
  static bool inited = false;
  if (!inited) m68k_init();
  inited = true;
  m68k_pulse_reset();
  for (size_t i = 0; i < g_image.size(); ++i) poke8(BASE + uint32_t(i), g_image[i]);
  poke16(SENTINEL, 0x4E71);
  m68k_set_reg(M68K_REG_SR, 0x2700);
  m68k_set_reg(M68K_REG_SP, STACK - 4);
  poke32(STACK - 4, SENTINEL);
  for (int r = 0; r < 15; ++r) m68k_set_reg(M68K_REG_D0 + r, 0xDEAD0000u + unsigned(r));
  m68k_set_reg(M68K_REG_PC, g_symbols[label]);
  m68k_set_instr_hook_callback(stop_at_sentinel);
  g_done = false;
  m68k_set_fast_memory(direct ? g_test_mem : nullptr, TEST_MEM_MASK);
  for (int slice = 0; slice < 100 && !g_done; ++slice) m68k_execute(1000);
  m68k_set_fast_memory(nullptr, 0);
  m68k_set_instr_hook_callback(nullptr);
  ASSERT_TRUE(g_done) << label << " did not return";
}

struct Expect {
  int reg;  // register id, or -1 for a long in memory at `label`
  uint32_t value;
  const char* label = nullptr;
};

struct Case {
  const char* routine;
  std::vector<Expect> expect;
  const char* ccr;  // X N Z V C: upper case set, lower case clear, '-' not checked
};

void check_on(const Case& c, bool direct) {
  SCOPED_TRACE(std::string(c.routine) + (direct ? " (direct)" : " (callbacks)"));
  run_routine(c.routine, direct);
  for (const Expect& e : c.expect) {
    if (e.reg >= 0) {
      char name[8];
      std::snprintf(name, sizeof name, "%c%d", e.reg < 8 ? 'D' : 'A', e.reg & 7);
      EXPECT_EQ(m68k_get_reg(nullptr, e.reg), e.value) << std::hex << name;
    } else {
      EXPECT_EQ(peek32(g_symbols[e.label]), e.value) << std::hex << "long at " << e.label;
    }
  }
  unsigned sr = m68k_get_reg(nullptr, M68K_REG_SR);
  for (int i = 0; i < 5; ++i) {
    char f = c.ccr[i];
    if (f == '-') continue;
    bool want = f >= 'A' && f <= 'Z';
    EXPECT_EQ(((sr >> (4 - i)) & 1) != 0, want) << "flag " << "XNZVC"[i] << " in SR " << std::hex << sr;
  }
}

// Checks a routine's results through both memory paths.
void check(const Case& c) {
  for (bool direct : {false, true}) check_on(c, direct);
}

constexpr int D0 = M68K_REG_D0, D1 = M68K_REG_D1, D2 = M68K_REG_D2, D3 = M68K_REG_D3, D4 = M68K_REG_D4,
              A0 = M68K_REG_A0, A1 = M68K_REG_A1, A6 = M68K_REG_A6;

TEST(BitFields, RegisterAndMemoryFields) {
  const Case cases[] = {
      {"bfextu_reg", {{D1, 0x23}}, "-nzvc"},
      {"bfextu_wrap", {{D1, 0x81}}, "-Nzvc"},
      {"bfexts_reg", {{D1, 0xFFFFFFFF}}, "-Nzvc"},
      {"bfins_reg", {{D0, 0xFFF5FFFF}}, "-nzvc"},
      {"bfins_dynamic", {{D0, 0x000000AB}}, "-Nzvc"},
      {"bfset_mem", {{-1, 0x0FFF0000, "bfdata"}}, "-nZvc"},
      {"bfset_negative_offset", {{-1, 0x0000000F, "bfdata"}, {-1, 0xF0000000, "bfdata2"}}, "-nZvc"},
      {"bfextu_five_bytes", {{D1, 0x23456789}}, "-nzvc"},
      {"bfchg_mem", {{-1, 0xFFFF0000, "bfdata"}}, "-nzvc"},
      {"bfffo_reg", {{D1, 11}}, "-nzvc"},
      {"bfffo_none", {{D1, 12}}, "-nZvc"},
      {"bftst_top_bit", {}, "-Nzvc"},
  };
  for (const Case& c : cases) check(c);
}

TEST(LongMultiplyDivide, ResultsAndOverflow) {
  const Case cases[] = {
      {"mulu_l_overflow", {{D3, 0}}, "-nZVc"},
      {"mulu_l_quad", {{D4, 1}, {D3, 0}}, "-nzvc"},
      {"muls_l_quad", {{D4, 0xFFFFFFFF}, {D3, 0x80000000}}, "-Nzvc"},
      {"muls_l_long", {{D3, 0xFFFFFFEB}}, "-Nzvc"},
      {"divul_l", {{D3, 14}, {D4, 2}}, "-nzvc"},
      {"divu_l_quad", {{D3, 0x80000000}, {D4, 0}}, "-Nzvc"},
      {"divu_l_overflow", {{D3, 0}, {D4, 1}}, "---Vc"},
      {"divsl_l", {{D3, 0xFFFFFFFD}, {D4, 0xFFFFFFFF}}, "-Nzvc"},
      {"divs_l_quotient_only", {{D3, 0xFFFFFFF6}}, "-Nzvc"},
  };
  for (const Case& c : cases) check(c);
}

TEST(Additions68020, MiscellaneousInstructions) {
  const Case cases[] = {
      {"extb_l", {{D0, 0xFFFFFF80}}, "-Nzvc"},
      {"link_l", {{D0, 0xFFFEFFFC}, {D1, 0xFFFFFFFC}, {A6, 0x1234}}, "-----"},
      {"bra_l", {{D0, 0}}, "-----"},
      {"bsr_l", {{D0, 6}}, "-----"},
      {"rtd_pops", {{D0, 0}}, "-----"},
      {"move_from_ccr", {{D0, 0x1F}}, "XNZVC"},
      {"tst_an", {}, "-nZvc"},
      {"movec_vbr", {{D1, 0x1000}}, "-----"},
  };
  for (const Case& c : cases) check(c);
}

TEST(Additions68020, MovemPredecrementStoresTheDecrementedRegister) {
  run_routine("movem_predec_self");
  uint32_t dst = g_symbols["movemdst"];
  EXPECT_EQ(peek32(dst), 7u);
  EXPECT_EQ(peek32(dst + 4), dst + 4);
  EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_A2), dst);
}

TEST(Additions68020, TasTestsThenSetsBit7) {
  check({"tas_sets_bit7", {}, "-nZvc"});
  EXPECT_EQ(peek8(g_symbols["tasbyte"]), 0x80u);
}

TEST(CompareAndSwap, CasAndCas2) {
  const Case cases[] = {
      {"cas_equal", {{D0, 5}, {-1, 9, "casdata"}}, "-nZvc"},
      {"cas_differ", {{D0, 5}, {-1, 5, "casdata"}}, "-nzvc"},
      {"cas2_equal", {{D0, 1}, {D1, 2}, {-1, 7, "casdata"}}, "-nZvc"},
      {"cas2_second_differs", {{D0, 1}, {D1, 3}, {-1, 1, "casdata"}}, "-nzvc"},
  };
  for (const Case& c : cases) check(c);
}

TEST(CompareBounds, Cmp2AndChk2WithinBounds) {
  const Case cases[] = {
      {"cmp2_inside", {}, "--z-c"},
      {"cmp2_on_upper", {}, "--Z-c"},
      {"cmp2_above", {}, "--z-C"},
      {"cmp2_signed_below", {}, "--z-C"},
      {"cmp2_signed_inside", {}, "--z-c"},
      {"cmp2_address_inside", {}, "--z-c"},
      {"cmp2_address_outside", {}, "--z-C"},
      {"chk2_inside", {{D1, 1}}, "-----"},
  };
  for (const Case& c : cases) check(c);
}

TEST(PackUnpack, RegisterAndMemoryForms) {
  const Case cases[] = {
      {"pack_reg", {{D1, 0x35}}, "-----"},
      {"pack_ascii", {{D1, 0x67}}, "-----"},
      {"unpk_reg", {{D1, 0x3437}}, "-----"},
      {"unpk_mem", {{-1, 0x34370000, "packdst"}}, "-----"},
  };
  for (const Case& c : cases) check(c);
  run_routine("pack_mem");
  EXPECT_EQ(peek8(g_symbols["packdst"] + 1), 0x35u);
  EXPECT_EQ(m68k_get_reg(nullptr, A0), g_symbols["packsrc"]);
  EXPECT_EQ(m68k_get_reg(nullptr, A1), g_symbols["packdst"] + 1);
}

TEST(AddressingModes, FullFormatAndScaledIndex) {
  const Case cases[] = {
      {"full_pre_indexed", {{D2, 0x11223344}}, "-nzvc"},
      {"full_post_indexed", {{D2, 0x11223344}}, "-nzvc"},
      {"brief_scaled", {{D2, 0x55667788}}, "-nzvc"},
      {"pc_memory_indirect", {{D2, 0x11223344}}, "-nzvc"},
      {"base_suppressed_indirect", {{D2, 0x11223344}}, "-nzvc"},
      {"pc_brief_index", {{D2, 0x55667788}}, "-nzvc"},
      {"cmpi_pc_relative", {}, "-nZvc"},
      {"negative_index_word", {{D2, 0x55667788}}, "-nzvc"},
  };
  for (const Case& c : cases) check(c);
}

// Everything a routine leaves behind: registers and SR (the first STATE_REGISTERS values), then the
// bytes of the loaded image.
constexpr size_t STATE_REGISTERS = 17;
std::vector<uint32_t> machine_state() {
  std::vector<uint32_t> state;
  for (int r = M68K_REG_D0; r <= M68K_REG_A7; ++r) state.push_back(m68k_get_reg(nullptr, r));
  state.push_back(m68k_get_reg(nullptr, M68K_REG_SR));
  for (size_t i = 0; i < g_image.size(); ++i) state.push_back(peek8(BASE + uint32_t(i)));
  return state;
}

// The direct path runs an instruction whose indexed operands are all brief without the code for the
// full format, after a look at the extension words where its family keeps them. Every family that
// takes that path, and MOVE with indexed source, destination or both, runs here on full-format
// operands, so a look at the wrong word would decode a full-format word as brief.
TEST(AddressingModes, FullFormatOperandsOfEveryFamilyRunAlikeOnBothPaths) {
  run_routine("full_format_families", false);
  const std::vector<uint32_t> callbacks = machine_state();
  EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_D7), 0x107u) << "called through the table once";
  EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_A2), g_symbols["ixval"] + 8);
  run_routine("full_format_families", true);
  const std::vector<uint32_t> direct = machine_state();
  ASSERT_EQ(callbacks.size(), direct.size());
  for (size_t i = 0; i < callbacks.size(); ++i) {
    if (i < STATE_REGISTERS) EXPECT_EQ(direct[i], callbacks[i]) << "register " << i << " (D0-D7, A0-A7, SR)";
    else EXPECT_EQ(direct[i], callbacks[i]) << std::hex << "byte at " << BASE + i - STATE_REGISTERS;
  }
}

}  // namespace
