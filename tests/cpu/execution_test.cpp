// Exceptions and their stack frames, the instruction hook, nesting from inside the hook, ending a
// slice, cycle counters and context save/restore. Programs are a few hand-encoded words.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cpu/m68k.h"
#include "test_bus.h"

namespace {

constexpr uint32_t PROG = 0x2000;
constexpr uint32_t HANDLER = 0x3000;
constexpr uint32_t ISP = 0x8000;
constexpr uint32_t USP = 0x5000;

void place(uint32_t addr, const std::vector<uint16_t>& words) {
  for (uint16_t w : words) {
    poke16(addr, w);
    addr += 2;
  }
}

class Cpu : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool inited = false;
    if (!inited) m68k_init();
    inited = true;
    std::memset(g_test_mem, 0, 0x10000);
    m68k_pulse_reset();
    m68k_set_instr_hook_callback(nullptr);
    for (unsigned v = 2; v < 64; ++v) poke32(v * 4, HANDLER + v * 0x10);  // each vector its own handler
    supervisor_at(PROG);
  }
  static void supervisor_at(uint32_t pc, uint32_t sr = 0x2700) {
    m68k_set_reg(M68K_REG_SR, sr);
    m68k_set_reg(M68K_REG_SP, ISP);
    m68k_set_reg(M68K_REG_PC, pc);
  }
  static void user_at(uint32_t pc, uint32_t sr = 0x0000) {
    m68k_set_reg(M68K_REG_SR, sr);
    m68k_set_reg(M68K_REG_SP, USP);
    m68k_set_reg(M68K_REG_ISP, ISP);
    m68k_set_reg(M68K_REG_PC, pc);
  }
  static unsigned reg(int id) { return m68k_get_reg(nullptr, id); }
  static void step() { m68k_execute(1); }
};

// ---- exceptions ----

struct FrameCase {
  const char* what;
  std::vector<uint16_t> code;  // at PROG
  uint32_t d0;                 // initial D0
  uint32_t sr;                 // initial SR (supervisor)
  unsigned vector;
  unsigned format;
  uint32_t frame_pc;           // PC saved in the frame
};

TEST_F(Cpu, ExceptionsPushThe68020Frames) {
  const FrameCase cases[] = {
      {"A-line word", {0xA9F4}, 0, 0x2704, 10, 0, PROG},
      {"ILLEGAL", {0x4AFC}, 0, 0x2700, 4, 0, PROG},
      {"unassigned word", {0x4E7C}, 0, 0x2700, 4, 0, PROG},
      {"MOVE.B from source mode 7/5", {0x103D}, 0, 0x2700, 4, 0, PROG},
      {"MOVE.L from source mode 7/7", {0x203F}, 0, 0x2700, 4, 0, PROG},
      {"F-line word (no FPU)", {0xF200, 0x0000}, 0, 0x2700, 11, 0, PROG},
      {"BKPT", {0x484F}, 0, 0x2700, 4, 0, PROG},
      {"CALLM", {0x06D0, 0x0000}, 0, 0x2700, 4, 0, PROG},
      {"TRAP #3", {0x4E43}, 0, 0x2700, 35, 0, PROG + 2},
      {"DIVU.W #0,D0", {0x80FC, 0x0000}, 100, 0x2700, 5, 2, PROG + 4},
      {"DIVS.L #0,D0", {0x4C7C, 0x0800, 0x0000, 0x0000}, 100, 0x2700, 5, 2, PROG + 8},
      {"CHK.W #10,D0 above", {0x41BC, 0x000A}, 11, 0x2700, 6, 2, PROG + 4},
      {"CHK.L #10,D0 negative", {0x413C, 0x0000, 0x000A}, 0xFFFFFFFF, 0x2700, 6, 2, PROG + 6},
      {"TRAPV with V", {0x4E76}, 0, 0x2702, 7, 2, PROG + 2},
      {"TRAPEQ.W with Z", {0x57FA, 0x1234}, 0, 0x2704, 7, 2, PROG + 4},
      {"CHK2.W (A0),D0 outside", {0x02D0, 0x0800}, 30, 0x2700, 6, 2, PROG + 4},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    place(PROG, c.code);
    place(0x6000, {10, 20});  // CHK2 bounds
    m68k_set_reg(M68K_REG_A0, 0x6000);
    m68k_set_reg(M68K_REG_D0, c.d0);
    supervisor_at(PROG, c.sr);
    step();
    unsigned size = c.format == 2 ? 12 : 8;
    uint32_t sp = ISP - size;
    EXPECT_EQ(reg(M68K_REG_SP), sp);
    EXPECT_EQ(reg(M68K_REG_PC), HANDLER + c.vector * 0x10);
    EXPECT_EQ(peek16(sp) & 0xFFE0, c.sr & 0xFFE0) << "saved SR";
    EXPECT_EQ(peek32(sp + 2), c.frame_pc) << "saved PC";
    EXPECT_EQ(peek16(sp + 6), (c.format << 12) | (c.vector * 4)) << "format/vector word";
    if (c.format == 2) {
      EXPECT_EQ(peek32(sp + 8), PROG) << "instruction address";
    }
  }
}

TEST_F(Cpu, ChkSetsNForNegativeAndClearsItAboveBound) {
  place(PROG, {0x41BC, 0x000A});
  m68k_set_reg(M68K_REG_D0, 0xFFFF);  // -1 as a word
  step();
  EXPECT_TRUE(reg(M68K_REG_SR) & 8);
  SetUp();
  place(PROG, {0x41BC, 0x000A});
  m68k_set_reg(M68K_REG_D0, 11);
  step();
  EXPECT_FALSE(reg(M68K_REG_SR) & 8);
}

TEST_F(Cpu, ExceptionFromUserModeUsesTheInterruptStack) {
  place(PROG, {0xA9F4});
  user_at(PROG, 0x0011);
  step();
  EXPECT_EQ(reg(M68K_REG_SR) & 0x2000, 0x2000u);
  EXPECT_EQ(reg(M68K_REG_SP), ISP - 8);
  EXPECT_EQ(reg(M68K_REG_USP), USP);
  EXPECT_EQ(peek16(ISP - 8), 0x0011u);
  // RTE returns to user mode and to the user stack.
  place(HANDLER + 10 * 0x10, {0x4E73});
  step();
  EXPECT_EQ(reg(M68K_REG_PC), PROG);
  EXPECT_EQ(reg(M68K_REG_SR), 0x0011u);
  EXPECT_EQ(reg(M68K_REG_SP), USP);
  EXPECT_EQ(reg(M68K_REG_ISP), ISP);
}

TEST_F(Cpu, PrivilegedInstructionsTrapInUserMode) {
  const std::vector<uint16_t> words[] = {{0x4E73}, {0x46FC, 0x2700}, {0x40C0}, {0x4E7A, 0x0801},
                                         {0x4E72, 0x2700}, {0x007C, 0x0700}, {0x4E60}};
  for (const auto& w : words) {
    SCOPED_TRACE(w[0]);
    SetUp();
    place(PROG, w);
    user_at(PROG);
    step();
    EXPECT_EQ(reg(M68K_REG_PC), HANDLER + 8 * 0x10);
    EXPECT_EQ(peek32(ISP - 6), PROG);
    EXPECT_EQ(peek16(ISP - 2), 0x0020u);
    EXPECT_EQ(reg(M68K_REG_USP), USP);
  }
}

TEST_F(Cpu, VectorsAreReadThroughVbr) {
  poke32(0x4000 + 4 * 4, 0x5550);
  m68k_set_reg(M68K_REG_VBR, 0x4000);
  place(PROG, {0x4AFC});
  step();
  EXPECT_EQ(reg(M68K_REG_PC), 0x5550u);
}

TEST_F(Cpu, RteHonoursTheFrameFormat) {
  place(PROG, {0x4E73});
  // Format 2 frame: 12 bytes.
  place(ISP, {0x2015, 0x0000, 0x4444, 0x2018, 0x0000, 0x2000});
  step();
  EXPECT_EQ(reg(M68K_REG_PC), 0x4444u);
  EXPECT_EQ(reg(M68K_REG_SP), ISP + 12);
  EXPECT_EQ(reg(M68K_REG_SR), 0x2015u);
  // An unknown format takes the format-error exception and leaves the stack.
  SetUp();
  place(PROG, {0x4E73});
  place(ISP, {0x2015, 0x0000, 0x4444, 0x7000});
  step();
  EXPECT_EQ(reg(M68K_REG_PC), HANDLER + 14 * 0x10);
  EXPECT_EQ(reg(M68K_REG_SP), ISP - 8);
}

TEST_F(Cpu, MasterStackWhenMIsSet) {
  place(PROG, {0x46FC, 0x3700, 0x4AFC});  // MOVE #$3700,SR then ILLEGAL
  m68k_set_reg(M68K_REG_MSP, 0x7000);
  step();
  EXPECT_EQ(reg(M68K_REG_SP), 0x7000u);
  EXPECT_EQ(reg(M68K_REG_ISP), ISP);
  step();
  EXPECT_EQ(reg(M68K_REG_MSP), 0x7000u - 8);
  EXPECT_EQ(reg(M68K_REG_ISP), ISP);
}

// ---- the instruction hook ----

std::vector<unsigned> g_seen;
void (*g_on_pc)(unsigned) = nullptr;
void recording_hook(unsigned pc) {
  g_seen.push_back(pc);
  if (g_on_pc) g_on_pc(pc);
}

TEST_F(Cpu, HookRunsBeforeFetchAndMayRewriteCodeAndPc) {
  place(PROG, {0x4E71, 0x4E71, 0x4E71, 0x4E71});
  place(0x4000, {0x7007, 0x4E71});  // MOVEQ #7,D0
  g_seen.clear();
  g_on_pc = [](unsigned pc) {
    if (pc == PROG + 2) poke16(PROG + 2, 0x7205);  // becomes MOVEQ #5,D1 before it is fetched
    if (pc == PROG + 4) m68k_set_reg(M68K_REG_PC, 0x4000);
  };
  m68k_set_instr_hook_callback(recording_hook);
  for (int i = 0; i < 4; ++i) m68k_execute(1);
  // The redirected instruction at $4000 runs without a second hook call.
  EXPECT_EQ(g_seen, (std::vector<unsigned>{PROG, PROG + 2, PROG + 4, 0x4002}));
  EXPECT_EQ(reg(M68K_REG_D1), 5u);
  EXPECT_EQ(reg(M68K_REG_D0), 7u);
  EXPECT_EQ(reg(M68K_REG_PPC), 0x4002u);
  g_on_pc = nullptr;
}

// With hook ranges, the hook runs before exactly the instructions inside them (given in any order,
// overlapping ones merged), sees the previous instruction as PPC, and keeps its powers there: it
// redirects the PC and ends the slice. Installing a hook again brings back the call everywhere.
std::vector<unsigned> g_ppc_seen;
TEST_F(Cpu, HookRangesCallTheHookExactlyInsideThem) {
  for (uint32_t a = PROG; a < PROG + 64; a += 2) poke16(a, 0x4E71);
  for (uint32_t a = 0x4000; a < 0x4040; a += 2) poke16(a, 0x4E71);
  int nop = m68k_execute(1);
  for (bool direct : {false, true}) {
    SCOPED_TRACE(direct ? "direct memory" : "memory callbacks");
    m68k_set_fast_memory(direct ? g_test_mem : nullptr, TEST_MEM_MASK);
    supervisor_at(PROG);
    g_seen.clear();
    g_ppc_seen.clear();
    g_on_pc = [](unsigned) { g_ppc_seen.push_back(m68k_get_reg(nullptr, M68K_REG_PPC)); };
    m68k_set_instr_hook_callback(recording_hook);
    const M68kAddressRange ranges[] = {
        {PROG + 8, PROG + 9}, {PROG + 2, PROG + 4}, {PROG + 3, PROG + 5}, {PROG + 20, PROG + 20}};
    m68k_set_instr_hook_ranges(ranges, 4);
    EXPECT_EQ(m68k_execute(16 * nop), 16 * nop);
    EXPECT_EQ(g_seen, (std::vector<unsigned>{PROG + 2, PROG + 4, PROG + 8, PROG + 20}));
    EXPECT_EQ(g_ppc_seen, (std::vector<unsigned>{PROG, PROG + 2, PROG + 6, PROG + 18}));
    EXPECT_EQ(reg(M68K_REG_PC), PROG + 32);

    // Redirected at PROG+4 to $4000, outside the ranges: the rest of the budget runs there.
    supervisor_at(PROG);
    g_seen.clear();
    g_on_pc = [](unsigned pc) {
      if (pc == PROG + 4) m68k_set_reg(M68K_REG_PC, 0x4000);
    };
    EXPECT_EQ(m68k_execute(10 * nop), 10 * nop);
    EXPECT_EQ(g_seen, (std::vector<unsigned>{PROG + 2, PROG + 4}));
    EXPECT_EQ(reg(M68K_REG_PC), 0x4000u + 2 * 8) << "eight instructions from $4000 after the two before";

    supervisor_at(PROG);
    g_on_pc = [](unsigned pc) {
      if (pc == PROG + 8) m68k_end_timeslice();
    };
    EXPECT_EQ(m68k_execute(100000), 5 * nop) << "ends after the instruction at which the slice was ended";
    EXPECT_EQ(reg(M68K_REG_PC), PROG + 10);

    supervisor_at(PROG);
    g_seen.clear();
    g_on_pc = nullptr;
    m68k_set_instr_hook_callback(recording_hook);
    m68k_execute(3 * nop);
    EXPECT_EQ(g_seen, (std::vector<unsigned>{PROG, PROG + 2, PROG + 4})) << "no ranges: every instruction";
  }
  m68k_set_fast_memory(nullptr, 0);
}

// Runs of instructions that only go on to the next one stop where the hook is wanted: in a range
// below the stretch the chain came from, reached by a jump, and in one that a run reaches by
// wrapping round the top of the address space.
TEST_F(Cpu, HookRangesStopStraightRunsFromBelowAndAcrossTheTop) {
  for (bool direct : {false, true}) {
    SCOPED_TRACE(direct ? "direct memory" : "memory callbacks");
    SetUp();
    m68k_set_fast_memory(direct ? g_test_mem : nullptr, TEST_MEM_MASK);
    for (uint32_t a = PROG; a < PROG + 16; a += 2) poke16(a, 0x4E71);  // NOPs
    place(PROG + 0x20, {0x4EF9, 0x0000, uint16_t(PROG)});                // JMP PROG
    g_seen.clear();
    g_on_pc = nullptr;
    m68k_set_instr_hook_callback(recording_hook);
    const M68kAddressRange below[] = {{PROG, PROG + 7}};
    m68k_set_instr_hook_ranges(below, 1);
    supervisor_at(PROG + 0x20);
    m68k_execute(7 * 4);
    EXPECT_EQ(g_seen, (std::vector<unsigned>{PROG, PROG + 2, PROG + 4, PROG + 6}));

    // MOVEQ #1,D0 and MOVEQ #2,D1 in the last four bytes of the address space, STOP at 0.
    place(0xFFFFFC, {0x7001, 0x7202});
    place(0, {0x4E72, 0x2704});
    g_seen.clear();
    const M68kAddressRange ends[] = {{0, 0xFF}, {0xFFFFFFFF, 0xFFFFFFFF}};
    m68k_set_instr_hook_ranges(ends, 2);
    supervisor_at(0xFFFFFFFC);
    m68k_execute(100000);
    EXPECT_EQ(g_seen, (std::vector<unsigned>{0}));
    EXPECT_EQ(reg(M68K_REG_D1), 2u);
    m68k_set_fast_memory(nullptr, 0);
    m68k_set_instr_hook_callback(nullptr);
  }
}

// Code the program writes is what runs next, within one slice and on both memory paths: a loop
// whose body the loop itself rewrites on its first pass. With the hook on every instruction and with
// the hook only at the end, where the loop runs as one chain of instructions.
TEST_F(Cpu, CodeWrittenByTheProgramRunsAtOnce) {
  for (int variant = 0; variant < 4; ++variant) {
    bool direct = variant & 1, ranged = variant & 2;
    SCOPED_TRACE(direct ? "direct memory" : "memory callbacks");
    SCOPED_TRACE(ranged ? "hook only at the end" : "hook everywhere");
    supervisor_at(PROG);
    // loop: ADDQ.W #1,D0 / MOVE.W #$5341,loop.W (SUBQ.W #1,D1 over the ADDQ) / DBRA D2,loop / NOP
    place(PROG, {0x5240, 0x31FC, 0x5341, uint16_t(PROG), 0x51CA, 0xFFF6, 0x4E71});
    m68k_set_reg(M68K_REG_D0, 0);
    m68k_set_reg(M68K_REG_D1, 0);
    m68k_set_reg(M68K_REG_D2, 3);
    g_on_pc = [](unsigned pc) {
      if (pc == PROG + 12) m68k_end_timeslice();
    };
    m68k_set_instr_hook_callback(recording_hook);
    const M68kAddressRange end{PROG + 12, PROG + 12};
    if (ranged) m68k_set_instr_hook_ranges(&end, 1);
    m68k_set_fast_memory(direct ? g_test_mem : nullptr, TEST_MEM_MASK);
    m68k_execute(100000);
    m68k_set_fast_memory(nullptr, 0);
    g_on_pc = nullptr;
    EXPECT_EQ(reg(M68K_REG_D0), 1u) << "the ADDQ ran once, before it was overwritten";
    EXPECT_EQ(reg(M68K_REG_D1), 0xFFFDu) << "the SUBQ that replaced it ran on the three later passes";
    EXPECT_EQ(reg(M68K_REG_PC), PROG + 14);
  }
}

// The embedder's trap path: A-line -> vector at $FFF000 (an RTE). The hook there pops a 4-byte
// argument by moving the frame up, sets Z in the saved SR and returns after the trap word; at $FFF010
// it ends the slice.
void trap_dispatch_hook(unsigned pc) {
  if (pc == 0xFFF010) {
    m68k_end_timeslice();
    return;
  }
  if (pc != 0xFFF000) return;
  uint32_t sp = m68k_get_reg(nullptr, M68K_REG_SP);
  uint32_t trap_pc = peek32(sp + 2);
  for (int i = 7; i >= 0; --i) poke8(sp + 4 + uint32_t(i), peek8(sp + uint32_t(i)));
  poke32(sp + 4 + 2, trap_pc + 2);
  poke16(sp + 4, peek16(sp + 4) | 4);
  m68k_set_reg(M68K_REG_SP, sp + 4);
}

TEST_F(Cpu, TrapFrameRewrittenByTheHookIsHonouredByRte) {
  place(PROG, {0x2F3C, 0x1234, 0x5678, 0xA9F4, 0x4EF9, 0x00FF, 0xF010});  // MOVE.L #,-(SP); trap; JMP $FFF010
  place(0xFFF000, {0x4E73});
  place(0xFFF010, {0x4E71, 0x4E71});
  poke32(0x28, 0xFFF000);
  m68k_set_instr_hook_callback(trap_dispatch_hook);
  supervisor_at(PROG, 0x2700);
  m68k_execute(100000);
  EXPECT_EQ(reg(M68K_REG_PC), 0xFFF012u) << "the NOP at $FFF010 still runs";
  EXPECT_EQ(reg(M68K_REG_PPC), 0xFFF010u);
  EXPECT_EQ(reg(M68K_REG_SP), ISP) << "argument popped";
  EXPECT_EQ(reg(M68K_REG_SR), 0x2704u);
}

TEST_F(Cpu, BudgetEndTimesliceAndCycleCount) {
  for (uint32_t a = PROG; a < PROG + 64; a += 2) poke16(a, 0x4E71);
  int one = m68k_execute(1);  // a budget below one instruction still runs one
  EXPECT_GT(one, 0);
  EXPECT_EQ(reg(M68K_REG_PC), PROG + 2);
  EXPECT_EQ(m68k_execute(0), one);
  EXPECT_EQ(reg(M68K_REG_PC), PROG + 4);
  EXPECT_EQ(m68k_execute(3 * one), 3 * one);
  EXPECT_EQ(reg(M68K_REG_PC), PROG + 10);

  supervisor_at(PROG);
  g_on_pc = [](unsigned pc) {
    if (pc == PROG + 4) m68k_end_timeslice();
  };
  m68k_set_instr_hook_callback(recording_hook);
  EXPECT_EQ(m68k_execute(100000), 3 * one) << "ends after the instruction at which the slice was ended";
  EXPECT_EQ(reg(M68K_REG_PC), PROG + 6);
  g_on_pc = nullptr;
}

// A nested run from inside the hook, the way the embedder calls 68k code: save the counters and the
// context, run the routine until it returns to $FFF010, restore the context, then the counters.
bool g_nested_done = false;
int g_nested_used = 0;
void nesting_hook(unsigned pc) {
  if (pc == 0xFFF010) {
    g_nested_done = true;
    m68k_end_timeslice();
    return;
  }
  if (pc != PROG + 8) return;
  int remaining = m68ki_remaining_cycles, initial = m68ki_initial_cycles;
  std::vector<uint8_t> ctx(m68k_context_size());
  m68k_get_context(ctx.data());
  uint32_t sp = m68k_get_reg(nullptr, M68K_REG_SP) - 128 - 4;
  poke32(sp, 0xFFF010);
  m68k_set_reg(M68K_REG_SP, sp);
  m68k_set_reg(M68K_REG_PC, 0x4000);
  g_nested_done = false;
  g_nested_used = 0;
  while (!g_nested_done) g_nested_used += m68k_execute(200000);
  m68k_set_context(ctx.data());
  m68ki_remaining_cycles = remaining;
  m68ki_initial_cycles = initial;
}

TEST_F(Cpu, NestedRunInsideTheHookResumesTheOuterSlice) {
  for (uint32_t a = PROG; a < PROG + 64; a += 2) poke16(a, 0x4E71);
  place(0x4000, {0x7209, 0x23C1, 0x0000, 0x6000, 0x4E75});  // MOVEQ #9,D1; MOVE.L D1,$6000; RTS
  place(0xFFF010, {0x4E71, 0x4E71});
  int nop = m68k_execute(1);
  supervisor_at(PROG);
  m68k_set_reg(M68K_REG_D1, 0x1111);
  m68k_set_instr_hook_callback(nesting_hook);
  EXPECT_EQ(m68k_execute(10 * nop), 10 * nop);
  EXPECT_TRUE(g_nested_done);
  EXPECT_GT(g_nested_used, 0);
  EXPECT_EQ(reg(M68K_REG_PC), PROG + 20) << "the outer slice ran its own ten instructions";
  EXPECT_EQ(reg(M68K_REG_D1), 0x1111u) << "registers come back with the context";
  EXPECT_EQ(reg(M68K_REG_SP), ISP);
  EXPECT_EQ(peek32(0x6000), 9u) << "memory written by the nested routine stays";
}

// ---- registers and context ----

TEST_F(Cpu, ContextRestoreContinuesExactlyWhereItWas) {
  // MOVEQ #3,D0; ADD.L D0,D0; MOVE #$0000,SR (to user mode); MOVEQ #1,D2; ADDQ.L #1,D2
  place(PROG, {0x7003, 0xD080, 0x46FC, 0x0000, 0x7401, 0x5282, 0x4E71});
  m68k_set_reg(M68K_REG_USP, USP);
  step();
  std::vector<uint8_t> ctx(m68k_context_size());
  EXPECT_EQ(m68k_get_context(ctx.data()), ctx.size());
  for (int i = 0; i < 4; ++i) step();
  EXPECT_EQ(reg(M68K_REG_SP), USP);
  EXPECT_EQ(reg(M68K_REG_D2), 2u);
  m68k_set_context(ctx.data());
  EXPECT_EQ(reg(M68K_REG_PC), PROG + 2);
  EXPECT_EQ(reg(M68K_REG_SR), 0x2700u);
  EXPECT_EQ(reg(M68K_REG_SP), ISP);
  EXPECT_EQ(reg(M68K_REG_USP), USP);
  EXPECT_EQ(m68k_get_reg(ctx.data(), M68K_REG_D0), 3u);
  EXPECT_EQ(m68k_get_reg(ctx.data(), M68K_REG_PC), PROG + 2);
  for (int i = 0; i < 4; ++i) step();
  EXPECT_EQ(reg(M68K_REG_D0), 6u);
  EXPECT_EQ(reg(M68K_REG_D2), 2u);
  EXPECT_EQ(reg(M68K_REG_SP), USP);
  EXPECT_EQ(reg(M68K_REG_ISP), ISP);
}

TEST_F(Cpu, SettingSrDoesNotExchangeStackPointers) {
  m68k_set_reg(M68K_REG_SR, 0x0000);
  EXPECT_EQ(reg(M68K_REG_SP), ISP);
  EXPECT_EQ(reg(M68K_REG_USP), ISP) << "A7 is now the user stack pointer";
  m68k_set_reg(M68K_REG_SR, 0x2700);
  m68k_set_reg(M68K_REG_SP, 0xE00000);
  m68k_set_reg(M68K_REG_ISP, 0xE00000);
  EXPECT_EQ(reg(M68K_REG_SP), 0xE00000u);
  EXPECT_EQ(reg(M68K_REG_ISP), 0xE00000u);
}

TEST_F(Cpu, StopEndsTheSliceAndExecutionResumesAfterIt) {
  place(PROG, {0x4E71, 0x4E72, 0x2704, 0x7003, 0x4E71});  // NOP; STOP #$2704; MOVEQ #3,D0
  int nop = m68k_execute(1);
  supervisor_at(PROG);
  m68k_set_reg(M68K_REG_D0, 0);
  int used = m68k_execute(100000);
  EXPECT_EQ(reg(M68K_REG_PC), PROG + 6);
  EXPECT_EQ(reg(M68K_REG_SR), 0x2704u);
  EXPECT_GT(used, nop) << "the NOP and the STOP";
  EXPECT_LT(used, 1000) << "the slice ended at the STOP";
  EXPECT_EQ(reg(M68K_REG_D0), 0u);
  m68k_execute(1);
  EXPECT_EQ(reg(M68K_REG_D0), 3u);
}

TEST_F(Cpu, MovecReachesTheStackPointersAndCacheRegisters) {
  // MOVEC D0,USP; MOVEC D1,CACR; MOVEC CACR,D2; MOVEC ISP,D3; MOVEC D0,$FFF (unknown) -> illegal
  place(PROG, {0x4E7B, 0x0800, 0x4E7B, 0x1002, 0x4E7A, 0x2002, 0x4E7A, 0x3804, 0x4E7B, 0x0FFF});
  m68k_set_reg(M68K_REG_D0, 0x1230);
  m68k_set_reg(M68K_REG_D1, 0xFFFFFFFF);
  for (int i = 0; i < 4; ++i) step();
  EXPECT_EQ(reg(M68K_REG_USP), 0x1230u);
  EXPECT_EQ(reg(M68K_REG_D2), 0x3u) << "only the enable and freeze bits read back";
  EXPECT_EQ(reg(M68K_REG_D3), ISP);
  step();
  EXPECT_EQ(reg(M68K_REG_PC), HANDLER + 4 * 0x10);
}

TEST_F(Cpu, DirectMemoryWrapsAtTheEndOfMemoryLikeTheCallbacks) {
  // MOVE.L D0,$FFFFFE.L; MOVE.L $FFFFFF.L,D1; MOVE.W $FFFFFF.L,D2
  place(PROG, {0x23C0, 0x00FF, 0xFFFE, 0x2239, 0x00FF, 0xFFFF, 0x3439, 0x00FF, 0xFFFF});
  m68k_set_fast_memory(g_test_mem, TEST_MEM_MASK);
  m68k_set_reg(M68K_REG_D0, 0x11223344);
  m68k_set_reg(M68K_REG_D2, 0);
  for (int i = 0; i < 3; ++i) step();
  m68k_set_fast_memory(nullptr, 0);
  EXPECT_EQ(peek8(0xFFFFFE), 0x11u);
  EXPECT_EQ(peek8(0xFFFFFF), 0x22u);
  EXPECT_EQ(peek8(0x000000), 0x33u);
  EXPECT_EQ(peek8(0x000001), 0x44u);
  EXPECT_EQ(reg(M68K_REG_D1), 0x22334400u | peek8(2));
  EXPECT_EQ(reg(M68K_REG_D2), 0x2233u);
}

// Code at odd addresses, at the end of memory, where its words wrap to address 0, and in memory's copy
// above its size. The direct path reads the instruction stream from the base of the block of
// memory's size it runs in, without a wrap test, and hands the last bytes of each block to the
// callbacks, so each program must end the same way on both paths.
std::vector<std::pair<uint32_t, uint8_t>> straight_run_to_the_end() {
  std::vector<std::pair<uint32_t, uint8_t>> bytes;
  for (uint32_t a = 0xFFFFD0; a < 0xFFFFFC; a += 2) bytes.insert(bytes.end(), {{a, 0x52}, {a + 1, 0x84}});
  bytes.insert(bytes.end(), {{0xFFFFFC, 0x06}, {0xFFFFFD, 0x84}, {0xFFFFFE, 0x00}, {0xFFFFFF, 0x00}, {0, 0x01},
                             {1, 0x00}, {2, 0x4E}, {3, 0x72}, {4, 0x27}, {5, 0x04}});
  return bytes;
}

TEST_F(Cpu, CodeAtOddAddressesAtTheEndOfMemoryAndAboveItRunsAlikeOnBothPaths) {
  struct Case {
    const char* what;
    uint32_t start;
    std::vector<std::pair<uint32_t, uint8_t>> bytes;
    int reg;
    uint32_t value;
  };
  const Case cases[] = {
      // MOVE.W #$1234,D0 in the last word of memory, its immediate at 0; STOP #$2704 at 2.
      {"even, last word", 0xFFFFFE, {{0xFFFFFE, 0x30}, {0xFFFFFF, 0x3C}, {0, 0x12}, {1, 0x34},
                                     {2, 0x4E}, {3, 0x72}, {4, 0x27}, {5, 0x04}}, M68K_REG_D0, 0x1234},
      // MOVEQ #5,D1; ADD.W #$100,D1; BRA.S to the even STOP #$2704.
      {"odd, mid memory", PROG + 1, {{PROG + 1, 0x72}, {PROG + 2, 0x05}, {PROG + 3, 0x06}, {PROG + 4, 0x41},
                                     {PROG + 5, 0x01}, {PROG + 6, 0x00}, {PROG + 7, 0x60}, {PROG + 8, 0x01},
                                     {PROG + 10, 0x4E}, {PROG + 11, 0x72}, {PROG + 12, 0x27}, {PROG + 13, 0x04}},
       M68K_REG_D1, 0x105},
      // JMP to MOVE.W #$1234,D3 at the odd address before the last word, its immediate in the last
      // byte and byte 0; NOP at 1; STOP #$2704 at 3.
      {"odd, immediate wraps", PROG, {{PROG, 0x4E}, {PROG + 1, 0xF9}, {PROG + 2, 0x00}, {PROG + 3, 0xFF},
                                      {PROG + 4, 0xFF}, {PROG + 5, 0xFD}, {0xFFFFFD, 0x36}, {0xFFFFFE, 0x3C}, {0xFFFFFF, 0x12}, {0, 0x34},
                                          {1, 0x4E}, {2, 0x71}, {3, 0x4E}, {4, 0x72}, {5, 0x27}, {6, 0x04}},
       M68K_REG_D3, 0x1234},
      // MOVEQ #7,D2 in the last byte of memory and byte 0; NOP at 1; STOP #$2704 at 3.
      {"odd, last byte", 0xFFFFFF, {{0xFFFFFF, 0x74}, {0, 0x07}, {1, 0x4E}, {2, 0x71}, {3, 0x4E}, {4, 0x72},
                                    {5, 0x27}, {6, 0x04}}, M68K_REG_D2, 7},
      // A straight run into the last word of memory: 22 times ADDQ.L #1,D4, then ADD.L #$100,D4 in
      // the second last word with its immediate wrapping to 0; STOP #$2704 at 2.
      {"straight run to the end", 0xFFFFD0, straight_run_to_the_end(), M68K_REG_D4, 22 + 0x100},
      // The same program as memory's copy at 16 MB: MOVEQ #3,D0; loop: ADD.L #$10000,D1;
      // DBRA D0,loop; STOP #$2704.
      {"above memory", 0x3000000 + PROG, {{PROG, 0x70}, {PROG + 1, 0x03}, {PROG + 2, 0x06}, {PROG + 3, 0x81},
                                          {PROG + 4, 0x00}, {PROG + 5, 0x01}, {PROG + 6, 0x00}, {PROG + 7, 0x00},
                                          {PROG + 8, 0x51}, {PROG + 9, 0xC8}, {PROG + 10, 0xFF}, {PROG + 11, 0xF8},
                                          {PROG + 12, 0x4E}, {PROG + 13, 0x72}, {PROG + 14, 0x27}, {PROG + 15, 0x04}},
       M68K_REG_D1, 0x40000},
  };
  for (const Case& c : cases) {
    for (bool direct : {false, true}) {
      SetUp();
      for (auto [addr, byte] : c.bytes) poke8(addr, byte);
      supervisor_at(c.start);
      m68k_set_reg(c.reg, 0);
      if (direct) m68k_set_fast_memory(g_test_mem, TEST_MEM_MASK);
      m68k_execute(100000);
      m68k_set_fast_memory(nullptr, 0);
      EXPECT_EQ(reg(c.reg), c.value) << c.what << (direct ? " (direct)" : " (callbacks)");
      EXPECT_EQ(reg(M68K_REG_SR), 0x2704u) << c.what << ": ended at its STOP";
    }
  }
}

}  // namespace
