// NumToString and StringToNum through Pack7 with the registers of a crafted CPU, and the printing glue.
#include <gtest/gtest.h>

#include <string>

#include "core/cpu_access.h"
#include "cpu/m68k.h"
#include "os/number_strings.h"
#include "tests/builtin_traps/trap_stack.h"

namespace {

// Calls pack_trap directly on arguments laid out in emulated memory, then checks the pop count and
// what was written. Pack7 takes its operands in registers: the fixture points the CPU accessors at
// this array, a test sets D0 and A0, and the answer comes back in D0 or as a length-prefixed
// string at STR. The printing test uses no registers and reads the result just past the popped
// bytes.
uint32_t g_regs[32];
uint32_t get_reg(int id) { return g_regs[id]; }
void set_reg(int id, uint32_t v) { g_regs[id] = v; }

class Pack7 : public ::testing::Test {
 protected:
  static constexpr uint32_t STR = 0x6000;
  void SetUp() override {
    memset(g_regs, 0, sizeof g_regs);
    cpu_set_access(get_reg, set_reg);
  }
  // Detaches the accessors so that later tests in the same binary do not reach g_regs.
  void TearDown() override { cpu_set_access(nullptr, nullptr); }
  uint32_t pack7(uint16_t selector) {
    TrapCall tc = push_args(0xA9EE, {{2, selector}});
    pack_trap(0xA9EE, &tc);
    EXPECT_EQ(tc.handled, 1);
    return tc.pop;
  }
  std::string pstring() const {
    return std::string(reinterpret_cast<const char*>(g_ram + STR + 1), g_ram[STR]);
  }
};

TEST_F(Pack7, NumToString) {
  // INT32_MIN is the edge case: its magnitude, 2147483648, does not fit in an int32_t.
  for (auto [n, text] : {std::pair<int32_t, const char*>{-42, "-42"}, {0, "0"}, {7, "7"},
                         {INT32_MIN, "-2147483648"}, {INT32_MAX, "2147483647"}}) {
    g_regs[M68K_REG_D0] = uint32_t(n);
    g_regs[M68K_REG_A0] = STR;
    EXPECT_EQ(pack7(0), 2u);
    EXPECT_EQ(pstring(), text);
  }
}

TEST_F(Pack7, StringToNum) {
  struct Case {
    const char* text;
    uint32_t value;
  };
  // Digits accumulate modulo 2^32 and the sign is applied last: 4294967295 is 0xFFFFFFFF, whose
  // negation is 1.
  const Case cases[] = {
      {"123abc", 123},        {"", 0},           {"  -17", 0xFFFFFFEF},    {"\t+5", 5},
      {"x12", 0},             {"-", 0},          {"2147483648", 0x80000000},
      {"4294967297", 1},      {"99999999999999999999", 0x630FFFFF},     {"-4294967295", 1},
  };
  for (const Case& c : cases) {
    put_pstr(STR, c.text);
    g_regs[M68K_REG_A0] = STR;
    // A junk value shows that a result of 0 was really stored.
    g_regs[M68K_REG_D0] = 0xDEADBEEF;
    EXPECT_EQ(pack7(1), 2u);
    EXPECT_EQ(g_regs[M68K_REG_D0], c.value) << c.text;
  }
  g_regs[M68K_REG_A0] = 0;  // no string: 0
  pack7(1);
  EXPECT_EQ(g_regs[M68K_REG_D0], 0u);
}

TEST_F(Pack7, OtherSelectorsAreLoggedAndChangeNothing) {
  g_regs[M68K_REG_D0] = 5;
  g_regs[M68K_REG_A0] = STR;
  testing::internal::CaptureStderr();
  EXPECT_EQ(pack7(2), 2u);
  EXPECT_EQ(pack7(0xFFFF), 2u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[pack7] selector 2\n[pack7] selector -1\n");
  EXPECT_EQ(g_regs[M68K_REG_D0], 5u);
}

// Every print job is cancelled: PrintErr is iPrAbort after each call.
TEST(PrGlue, EveryCallAnswersAsACancelledJob) {
  struct Case {
    uint32_t selector;
    uint32_t pop;
    int width;       // bytes of the result at A + pop (0: none)
    uint32_t value;
  };
  const Case cases[] = {
      {0xBA000000, 4, 2, 128},   // PrError
      {0x32040488, 8, 2, 0},     // PrJobDialog
      {0x04000C00, 16, 4, 0},    // PrOpenDoc
      {0x2A040484, 8, 2, 0},     // PrStlDialog
      {0x3C04040C, 8, 4, 0},     // PrStlInit
      {0x9A000000, 4, 2, 0},     // PrDrvrVers
      {0xC8000000, 4, 0, 0},     // PrOpen: nothing written
      {0x08000484, 8, 0, 0},     // PrCloseDoc
  };
  for (const Case& c : cases) {
    TrapCall tc = push_args(0xA8FD, {{4, c.selector}});
    // Marks everything above the selector, so a call without a result must leave 0xEEEE in the
    // slot.
    for (uint32_t i = 4; i < 24; i++) wb(ARGS_AT + i, 0xEE);
    // Cleared each time, so the 128 read back comes from this call.
    ww(0x944, 0);
    pack_trap(0xA8FD, &tc);
    EXPECT_EQ(tc.pop, c.pop) << std::hex << c.selector;
    EXPECT_EQ(rw(0x944), 128u);
    uint32_t result = c.width == 4 ? rl(ARGS_AT + c.pop) : rw(ARGS_AT + c.pop);
    EXPECT_EQ(result, c.width ? c.value : 0xEEEEu) << std::hex << c.selector;
  }
}

}  // namespace
