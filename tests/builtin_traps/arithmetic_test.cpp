// Fixed-point and bit arithmetic: the functions over their corner cases, then each trap's argument
// order, result slot and pop through misc_trap on a crafted stack.
#include <gtest/gtest.h>

#include "core/builtin_traps.h"
#include "core/fixed_math.h"
#include "trap_stack.h"

namespace {

// Checks the arithmetic at two levels. Tables of operands and expected bit patterns go straight to
// the fixed-point and bit functions, which pins down rounding, sign and overflow. The trap tests
// then lay arguments out in emulated memory with push_args, run misc_trap on the TrapCall it
// returns, and read the answer either just above the popped bytes or at an address that was passed
// in.
struct FixCase {
  const char* what;
  uint32_t a, b, expected;
};

TEST(FixedMath, DivMulRatioRound) {
  // The quotient is (a << 16) / b, cut toward zero: -1 / 3 is -21845.33, so -21845 = $FFFFAAAB,
  // where rounding down would give $FFFFAAAA. Division by zero gives $7FFFFFFF whatever the
  // dividend's sign, unlike FixRatio below.
  const FixCase div[] = {
      {"1 / 2", 0x00010000, 0x00020000, 0x00008000},
      {"-1 / 2 truncates toward zero", 0xFFFF0000, 0x00020000, 0xFFFF8000},
      {"1 / 3", 0x00010000, 0x00030000, 0x00005555},
      {"-1 / 3 truncates toward zero", 0xFFFF0000, 0x00030000, 0xFFFFAAAB},
      {"by zero", 0x00010000, 0, 0x7FFFFFFF},
      {"negative by zero", 0xFFFF0000, 0, 0x7FFFFFFF},
      {"most negative by -1 keeps the low 32 bits", 0x80000000, 0xFFFFFFFF, 0x00000000},
      {"integer dividend", 3, 2, 0x00018000},
  };
  for (const FixCase& c : div) EXPECT_EQ(fix_div(c.a, c.b), c.expected) << "FixDiv " << c.what;

  // The signed 64-bit product is shifted right by 16 and rounds down, unlike the division: -1 >>
  // 16 stays -1. Overflow is not clamped: $7FFFFFFF squared is 2^62 - 2^32 + 1, which shifts to
  // 2^46 - 2^16, and its low long is $FFFF0000.
  const FixCase mul[] = {
      {"1.5 x 2", 0x00018000, 0x00020000, 0x00030000},
      {"-1.5 x 2", 0xFFFE8000, 0x00020000, 0xFFFD0000},
      {"smallest fractions shift out", 0x00000001, 0x00000001, 0},
      {"-tiny x tiny rounds toward minus infinity", 0xFFFFFFFF, 0x00000001, 0xFFFFFFFF},
      {"most negative squared keeps the low 32 bits", 0x80000000, 0x80000000, 0x00000000},
      {"32767.99 x 32767.99 keeps the low 32 bits", 0x7FFFFFFF, 0x7FFFFFFF, 0xFFFF0000},
  };
  for (const FixCase& c : mul) EXPECT_EQ(fix_mul(c.a, c.b), c.expected) << "FixMul " << c.what;

  // Operands are 16-bit patterns, made signed by the casts in the loop, so $FFFF is -1. Here a
  // zero denominator follows the numerator's sign, and 0 / 0 counts as positive.
  const FixCase ratio[] = {
      {"1 / 3", 1, 3, 0x00005555},
      {"-1 / 3", 0xFFFF, 3, 0xFFFFAAAB},
      {"-32768 / -1", 0x8000, 0xFFFF, 0x80000000},
      {"1 / 0", 1, 0, 0x7FFFFFFF},
      {"0 / 0", 0, 0, 0x7FFFFFFF},
      {"-1 / 0", 0xFFFF, 0, 0x80000000},
  };
  for (const FixCase& c : ratio)
    EXPECT_EQ(fix_ratio(static_cast<int16_t>(c.a), static_cast<int16_t>(c.b)), c.expected)
        << "FixRatio " << c.what;

  // Rounding adds $8000 and takes the high word, so halves go up: -1.5 is $FFFE8000, the sum
  // $FFFF0000, the result -1. Expected values are the 16-bit result without sign extension.
  const FixCase round[] = {
      {"1.5 rounds up", 0x00018000, 0, 2},
      {"1.49 rounds down", 0x00017FFF, 0, 1},
      {"-0.5 rounds to 0", 0xFFFF8000, 0, 0},
      {"-1.5 rounds to -1", 0xFFFE8000, 0, 0xFFFF},
      {"the largest value does not overflow", 0x7FFFFFFF, 0, 0x8000},
  };
  for (const FixCase& c : round) EXPECT_EQ(fix_round(c.a), c.expected) << "FixRound " << c.what;
}

TEST(FixedMath, ShiftAndLongMul) {
  // The count is a signed 16-bit word: positive shifts left, negative right. $FFFF is therefore
  // -1, while $00FF is +255 and shifts left by 255 & 31 = 31.
  EXPECT_EQ(bit_shift(1, 0xFFFF), 0u) << "right by 1";
  EXPECT_EQ(bit_shift(1, 33), 2u) << "left by 33 & 31";
  EXPECT_EQ(bit_shift(0x80000000, 0xFFE1), 1u) << "-31: right by 31";
  EXPECT_EQ(bit_shift(0x80000000, 0xFFFF), 0x40000000u) << "right shifts are logical";
  EXPECT_EQ(bit_shift(0x00000003, 31), 0x80000000u);
  EXPECT_EQ(bit_shift(0x12345678, 0x00FF), 0u) << "count 255 shifts left by 31";
  EXPECT_EQ(bit_shift(0x12345678, 0), 0x12345678u);

  // Both factors are signed: $FFFFFFFE x 3 is -6, and -1 x -1 is 1, where an unsigned product
  // would be $FFFFFFFE00000001.
  EXPECT_EQ(long_mul(0xFFFFFFFE, 3), 0xFFFFFFFFFFFFFFFAull);
  EXPECT_EQ(long_mul(0x80000000, 0x80000000), 0x4000000000000000ull);
  EXPECT_EQ(long_mul(0x7FFFFFFF, 0x80000000), 0xC000000080000000ull);
  EXPECT_EQ(long_mul(0xFFFFFFFF, 0xFFFFFFFF), 1ull);
}

struct StackCase {
  const char* name;
  uint32_t trap;
  // The list does not own its elements. They live as long as the cases array that is initialised
  // with them, so rows copied into a longer-lived container would dangle.
  std::initializer_list<Arg> args;  // in Pascal order
  uint32_t pop;
  int result_size;  // 2 or 4, at args + pop
  uint32_t expected;
};

TEST(ArithmeticTraps, ResultAboveArgumentsAndPop) {
  const StackCase cases[] = {
      {"FixDiv(1.0, 2.0)", 0xA84D, {{4, 0x00010000}, {4, 0x00020000}}, 8, 4, 0x00008000},
      {"FixDiv(x, 0)", 0xA84D, {{4, 0x00050000}, {4, 0}}, 8, 4, 0x7FFFFFFF},
      {"FixMul(1.5, 2.0)", 0xA868, {{4, 0x00018000}, {4, 0x00020000}}, 8, 4, 0x00030000},
      {"FixRatio(1, 3)", 0xA869, {{2, 1}, {2, 3}}, 4, 4, 0x00005555},
      {"FixRatio(-1, 0)", 0xA869, {{2, 0xFFFF}, {2, 0}}, 4, 4, 0x80000000},
      {"FixRatio(3, 0)", 0xA869, {{2, 3}, {2, 0}}, 4, 4, 0x7FFFFFFF},
      {"FixRound(1.5)", 0xA86C, {{4, 0x00018000}}, 4, 2, 2},
      {"FixRound(-0.5)", 0xA86C, {{4, 0xFFFF8000}}, 4, 2, 0},
      {"HiWord", 0xA86A, {{4, 0x12345678}}, 4, 2, 0x1234},
      {"LoWord", 0xA86B, {{4, 0x12345678}}, 4, 2, 0x5678},
      {"BitAnd", 0xA858, {{4, 0xFF00FF00}, {4, 0x0FF00FF0}}, 8, 4, 0x0F000F00},
      {"BitXor", 0xA859, {{4, 0xFF00FF00}, {4, 0x0FF00FF0}}, 8, 4, 0xF0F0F0F0},
      {"BitOr", 0xA85B, {{4, 0xFF00FF00}, {4, 0x0FF00FF0}}, 8, 4, 0xFFF0FFF0},
      {"BitNot", 0xA85A, {{4, 0x0000FFFF}}, 4, 4, 0xFFFF0000},
      {"BitShift(1, -1)", 0xA85C, {{4, 1}, {2, 0xFFFF}}, 6, 4, 0},
      {"BitShift(1, 33)", 0xA85C, {{4, 1}, {2, 33}}, 6, 4, 2},
      {"BitShift($100, -4)", 0xA85C, {{4, 0x100}, {2, 0xFFFC}}, 6, 4, 0x10},
  };
  for (const StackCase& c : cases) {
    TrapCall tc = push_args(c.trap, c.args);
    ASSERT_EQ(misc_trap(c.trap, &tc), 1) << c.name;
    EXPECT_EQ(tc.pop, c.pop) << c.name;
    // A word result needs rw, since rl would take in the two bytes after the slot as well.
    uint32_t got = c.result_size == 2 ? rw(ARGS_AT + c.pop) : rl(ARGS_AT + c.pop);
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(ArithmeticTraps, BitTstSetClrNumberFromTheTopBitOfTheFirstByte) {
  constexpr uint32_t bytes = 0x5000;
  ww(bytes, 0x8001);  // bit 0 and bit 15 set
  const struct { uint32_t bit; uint32_t expected; } tst[] = {
      {0, 1}, {1, 0}, {7, 0}, {8, 0}, {14, 0}, {15, 1}};
  for (const auto& c : tst) {
    TrapCall tc = push_args(0xA85D, {{4, bytes}, {4, c.bit}});
    misc_trap(0xA85D, &tc);
    EXPECT_EQ(tc.pop, 8u);
    // A Boolean fills the high byte of its result word, so true reads as $0100 and not 1.
    EXPECT_EQ(rw(ARGS_AT + 8), c.expected ? 0x0100u : 0u) << "BitTst bit " << c.bit;
  }

  // Bit 9 is bit 1 of the second byte, mask $80 >> 1 = $40, which turns $8001 into $8041. The
  // BitClr step below starts from that value, so the order of the two matters.
  TrapCall tc = push_args(0xA85E, {{4, 0xAB000000 | bytes}, {4, 9}});  // high byte of the address ignored
  misc_trap(0xA85E, &tc);
  EXPECT_EQ(tc.pop, 8u);
  EXPECT_EQ(rw(bytes), 0x8041u) << "BitSet 9 is $40 of the second byte";
  EXPECT_EQ(rl(ARGS_AT + 8), 0xEEEEEEEEu) << "BitSet has no result";

  tc = push_args(0xA85F, {{4, bytes}, {4, 0}});
  misc_trap(0xA85F, &tc);
  EXPECT_EQ(tc.pop, 8u);
  EXPECT_EQ(rw(bytes), 0x0041u) << "BitClr 0 is the top bit";
}

TEST(ArithmeticTraps, LongMulStoresHighThenLowLong) {
  constexpr uint32_t dest = 0x5100;
  // The destination is the last argument, and the product -6 goes there as 64 bits. All 12 bytes
  // popped are arguments, with no result slot above them.
  TrapCall tc = push_args(0xA867, {{4, 0xFFFFFFFE}, {4, 3}, {4, dest}});
  ASSERT_EQ(misc_trap(0xA867, &tc), 1);
  EXPECT_EQ(tc.pop, 12u);
  EXPECT_EQ(rl(dest), 0xFFFFFFFFu);
  EXPECT_EQ(rl(dest + 4), 0xFFFFFFFAu);
}

}  // namespace
