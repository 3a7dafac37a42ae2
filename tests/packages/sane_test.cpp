// FP68K over operands in emulated memory, checked byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "os/sane.h"
#include "tests/builtin_traps/trap_stack.h"

namespace {

// Each test writes big-endian operands at DST and SRC, runs one operation through fp68k, and
// compares the bytes left at DST and the number of stack bytes popped. The operation word carries
// the source or destination format from bit 11 up and the operation in its low bits. Conversions
// between double and the ten-byte extended format are checked first, since ext_bytes and ext_put
// build operands and expected values for the later tests. The environment word outlives a call, so
// the steps of its test depend on their order.
constexpr uint32_t DST = 0x5000, SRC = 0x5100;

using Bytes = std::vector<uint8_t>;

void put(uint32_t at, const Bytes& b) {
  for (size_t i = 0; i < b.size(); i++) wb(at + uint32_t(i), b[i]);
}
Bytes get(uint32_t at, size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; i++) b[i] = uint8_t(rb(at + uint32_t(i)));
  return b;
}
// Converts at a scratch address away from DST and SRC, so operands already in place there are not
// disturbed.
Bytes ext_bytes(double x) {
  ext_put(0x5800, x);
  return get(0x5800, 10);
}

// Runs FP68K with the operation word; returns the pop.
uint32_t fp68k(uint32_t op) {
  // The operation word ends up on top, with DST's address next and SRC's below it. A one-operand
  // operation therefore pops 2 + 4 = 6 bytes and leaves SRC's address, while a two-operand one
  // pops all 10.
  TrapCall tc = push_args(0xA9EB, {{4, SRC}, {4, DST}, {2, op}});
  pack_trap(0xA9EB, &tc);
  EXPECT_EQ(tc.handled, 1);
  return tc.pop;
}

const Bytes EXT_ONE = {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0};
const Bytes EXT_TWO = {0x40, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0};
const Bytes EXT_NAN = {0x7F, 0xFF, 0x40, 0, 0, 0, 0, 0, 0, 0};
const Bytes EXT_INF = {0x7F, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};

TEST(SaneFormats, ExtendedConversions) {
  EXPECT_EQ(ext_bytes(1.0), EXT_ONE);
  EXPECT_EQ(ext_bytes(2.0), EXT_TWO);
  EXPECT_EQ(ext_bytes(-0.0), (Bytes{0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ext_bytes(0.0), (Bytes(10, 0)));
  EXPECT_EQ(ext_bytes(-INFINITY), (Bytes{0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ext_bytes(NAN), EXT_NAN);
  // The exponent bias is 16383, so 2^-1074 has exponent 16383 - 1074 = 15309, or 0x3BCD. Extended
  // has range enough to hold it as a normal number with the integer bit set.
  EXPECT_EQ(ext_bytes(0x1p-1074), (Bytes{0x3B, 0xCD, 0x80, 0, 0, 0, 0, 0, 0, 0}));  // the least denormal
  EXPECT_EQ(ext_bytes(1.0 + 0x1p-52), (Bytes{0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0x08, 0}));
  put(DST, {0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0});  // the integer bit alone is no NaN
  EXPECT_EQ(ext_get(DST), INFINITY);
  put(DST, {0xFF, 0xFF, 0x00, 0, 0, 0, 0, 0, 0, 1});
  EXPECT_TRUE(std::isnan(ext_get(DST)));
  put(DST, {0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_TRUE(std::signbit(ext_get(DST)));
  put(DST, {0x7F, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});  // beyond double: infinity
  EXPECT_EQ(ext_get(DST), INFINITY);
  // Every double fits exactly in extended, even the denormal 1e-310, so the round trip is compared
  // for equality and not for closeness.
  for (double x : {3.5, -1e300, 1e-310, 0.1, 12345.678}) {
    ext_put(DST, x);
    EXPECT_EQ(ext_get(DST), x);
  }
}

// The arithmetic on each source format: dst (extended) op src, result exact in extended.
TEST(Sane, ArithmeticOnEveryFormat) {
  struct Case {
    const char* what;
    uint32_t op;
    Bytes dst, src, want;
    uint32_t pop;
  };
  // FOREM takes the quotient to the nearest integer, ties to even: 7 / 2 = 3.5 goes to 4 and
  // leaves 7 - 8 = -1, while 5 / 2 = 2.5 goes to 2 and leaves 1. The comp pattern 0x80 followed by
  // zeros is read as the plain number -2^63, giving exponent 16383 + 63 = 0x403E, or 0xC03E with
  // the sign.
  const Case cases[] = {
      {"FOADD single", 0x1000, EXT_TWO, {0x3F, 0xC0, 0, 0}, {0x40, 0x00, 0xE0, 0, 0, 0, 0, 0, 0, 0}, 10},
      {"FOSUB extended", 0x0002, EXT_TWO, EXT_ONE, EXT_ONE, 10},
      {"FOMUL double", 0x0804, EXT_TWO, {0x40, 0x08, 0, 0, 0, 0, 0, 0}, {0x40, 0x01, 0xC0, 0, 0, 0, 0, 0, 0, 0}, 10},
      {"FODIV integer by 0", 0x2006, EXT_ONE, {0, 0}, EXT_INF, 10},
      {"FODIV 0/0", 0x2006, Bytes(10, 0), {0, 0}, EXT_NAN, 10},
      {"FOREM longint ties to even", 0x280C, ext_bytes(7), {0, 0, 0, 2}, ext_bytes(-1), 10},
      {"FOREM 5 by 2", 0x280C, ext_bytes(5), {0, 0, 0, 2}, EXT_ONE, 10},
      {"FOZ2X comp NaN", 0x300E, EXT_ONE, {0x80, 0, 0, 0, 0, 0, 0, 0}, {0xC0, 0x3E, 0x80, 0, 0, 0, 0, 0, 0, 0}, 10},
      {"FOZ2X integer", 0x200E, EXT_ONE, {0xFF, 0xFE}, {0xC0, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0}, 10},
      {"FOZ2X format 3", 0x180E, EXT_ONE, {}, Bytes(10, 0), 10},
      {"FOSQRT", 0x0012, ext_bytes(4), {}, EXT_TWO, 6},
      {"FORTI 2.5", 0x0014, ext_bytes(2.5), {}, EXT_TWO, 6},
      {"FORTI 3.5", 0x0014, ext_bytes(3.5), {}, ext_bytes(4), 6},
      {"FOTTI -2.7", 0x0016, ext_bytes(-2.7), {}, ext_bytes(-2), 6},
      {"FONEG", 0x000D, EXT_TWO, {}, {0xC0, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0}, 6},
      {"FOABS", 0x000F, ext_bytes(-2), {}, EXT_TWO, 6},
  };
  for (const Case& c : cases) {
    put(DST, c.dst);
    put(SRC, c.src);
    EXPECT_EQ(fp68k(c.op), c.pop) << c.what;
    EXPECT_EQ(get(DST, 10), c.want) << c.what;
  }
}

// FOX2Z stores the extended source in the destination's format; halfway cases round up, and NaNs and
// values out of range give each integer format's NaN without an undefined conversion.
TEST(Sane, StoringInEveryFormat) {
  struct Case {
    double x;
    int format;
    Bytes want;
  };
  // Halves go toward positive infinity, so 2.5 gives 3 but -2.5 gives -2. The value just below 0.5
  // must give 0: adding 0.5 to it in double arithmetic rounds to 1.0, so a plain floor(x + 0.5)
  // would fail. The 16-bit format keeps the low word, as 70000 = 0x11170 is stored as 0x1170. For
  // longint the range is tested after rounding: -2147483648.5 rounds to the minimum and fits.
  const Case cases[] = {
      {2.5, SANE_INT, {0x00, 0x03}},
      {-2.5, SANE_INT, {0xFF, 0xFE}},
      {70000, SANE_INT, {0x11, 0x70}},
      {0.49999999999999994, SANE_INT, {0, 0}},
      {-0.5, SANE_INT, {0, 0}},
      {NAN, SANE_INT, {0, 0}},
      {0.49999999999999994, SANE_LONG, {0, 0, 0, 0}},
      {2147483647.4, SANE_LONG, {0x7F, 0xFF, 0xFF, 0xFF}},
      {2147483647.5, SANE_LONG, {0x80, 0, 0, 0}},
      {-2147483648.5, SANE_LONG, {0x80, 0, 0, 0}},
      {-2147483648.6, SANE_LONG, {0x80, 0, 0, 0}},
      {NAN, SANE_LONG, {0x80, 0, 0, 0}},
      {-INFINITY, SANE_LONG, {0x80, 0, 0, 0}},
      {1e10, SANE_LONG, {0x80, 0, 0, 0}},
      {-2.5, SANE_COMP, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}},
      {4294967296.5, SANE_COMP, {0, 0, 0, 1, 0, 0, 0, 1}},
      {NAN, SANE_COMP, {0x80, 0, 0, 0, 0, 0, 0, 0}},
      {9223372036854775808.0, SANE_COMP, {0x80, 0, 0, 0, 0, 0, 0, 0}},
      {INFINITY, SANE_COMP, {0x80, 0, 0, 0, 0, 0, 0, 0}},
      {1.5, SANE_DBL, {0x3F, 0xF8, 0, 0, 0, 0, 0, 0}},
      {1.5, SANE_SGL, {0x3F, 0xC0, 0, 0}},
      {1e39, SANE_SGL, {0x7F, 0x80, 0, 0}},
      {-3.4028235e38, SANE_SGL, {0xFF, 0x7F, 0xFF, 0xFF}},  // just past the largest float, before the midpoint
      {0x1.ffffffp127, SANE_SGL, {0x7F, 0x80, 0, 0}},      // the midpoint rounds to infinity
      {3.5, SANE_EXT, {0x40, 0x00, 0xE0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ext_put(SRC, c.x);
    // Twelve marked bytes exceed the longest format, ten bytes, so the byte after the result can
    // show a store that is too wide.
    memset(g_ram + DST, 0xEE, 12);
    EXPECT_EQ(fp68k(0x0010 | (c.format << 11)), 10u);
    EXPECT_EQ(get(DST, c.want.size()), c.want) << c.x << " in format " << c.format;
    EXPECT_EQ(rb(DST + uint32_t(c.want.size())), 0xEEu) << c.x << " in format " << c.format;
  }
  memset(g_ram + DST, 0xEE, 12);
  EXPECT_EQ(fp68k(0x0010 | (7 << 11)), 10u);  // formats 3 and 7 store nothing
  EXPECT_EQ(rb(DST), 0xEEu);
}

// DST is overwritten between a set and the following get, so the value read back has to come from
// the kept word and not from the operand left in memory.
TEST(Sane, EnvironmentWordIsOnlyKept) {
  put(DST, {0x12, 0x34});
  EXPECT_EQ(fp68k(0x0001), 6u);  // FOSETENV
  put(DST, {0, 0});
  EXPECT_EQ(fp68k(0x0003), 6u);  // FOGETENV
  EXPECT_EQ(rw(DST), 0x1234u);
  put(DST, {0, 0});
  EXPECT_EQ(fp68k(0x0017), 6u);  // FOPROCENTRY: returns it and clears it
  EXPECT_EQ(rw(DST), 0x1234u);
  // DST still holds 0x1234 here, so reading 0 proves both that the word was cleared and that this
  // call stored it.
  fp68k(0x0003);
  EXPECT_EQ(rw(DST), 0u);
  put(DST, {0x56, 0x78});
  EXPECT_EQ(fp68k(0x0019), 6u);  // FOPROCEXIT sets it
  put(DST, {0, 0});
  fp68k(0x0003);
  EXPECT_EQ(rw(DST), 0x5678u);
  // These operations take one address but must leave the operand as it was.
  for (uint32_t op : {0x0005u, 0x0007u, 0x0015u, 0x001Bu}) {
    put(DST, {0xAB, 0xCD});
    EXPECT_EQ(fp68k(op), 6u) << op;
    EXPECT_EQ(rw(DST), 0xABCDu) << op;
  }
}

// Operations not served change nothing and pop their operands: FOB2D has three, FOD2B, FOCPYSGN and
// FONEXT two, FOLOGB one.
TEST(Sane, UnservedOperationsPopTheirOperands) {
  struct Case {
    uint32_t op, pop;
  };
  // The expected 14 for 0x000B exceeds the 10 bytes fp68k pushes. That does no harm here, because
  // the pop is only a reported count and the test never moves a stack pointer by it.
  const Case cases[] = {{0x0008, 10}, {0x000A, 10}, {0x0009, 10}, {0x000B, 14}, {0x0011, 10},
                        {0x0013, 10}, {0x0018, 10}, {0x001A, 6},  {0x001C, 10}, {0x001D, 6},
                        {0x001E, 10}, {0x10FF, 6}};
  for (const Case& c : cases) {
    put(DST, EXT_TWO);
    put(SRC, EXT_ONE);
    testing::internal::CaptureStderr();
    EXPECT_EQ(fp68k(c.op), c.pop) << std::hex << c.op;
    char line[64];
    // The whole operation word is logged, format bits included, as four hex digits: 0x0008 appears
    // as 0008.
    snprintf(line, sizeof line, "[sane] unhandled op %04X\n", c.op);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line);
    EXPECT_EQ(get(DST, 10), EXT_TWO);
    EXPECT_EQ(get(SRC, 10), EXT_ONE);
  }
}

}  // namespace
