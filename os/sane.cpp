// SANE's FP68K over host doubles. Every extended operand is rounded to 53 bits on the way in and
// stored exactly on the way out; no exception flag is raised and the environment word is only kept.
#include "os/sane.h"

#include <bit>
#include <cfloat>
#include <cmath>

#include "core/log.h"
#include "core/memory.h"

namespace {

uint16_t g_sane_env = 0;

constexpr double TWO_31 = 2147483648.0;
constexpr double TWO_63 = 9223372036854775808.0;
constexpr uint32_t LONG_NAN = 0x80000000u;
constexpr uint64_t COMP_NAN = 0x8000000000000000ull;
constexpr int EXT_BIAS_TO_INTEGER = 16383 + 63;  // exponent bias, and the significand as an integer

uint64_t rq(uint32_t a) { return (uint64_t(rl(a)) << 32) | rl(a + 4); }
void wq(uint32_t a, uint64_t v) {
  wl(a, uint32_t(v >> 32));
  wl(a + 4, uint32_t(v));
}

// Halfway cases round up (2.5 to 3, -2.5 to -2). x - floor(x) is exact for every double, so a value
// just below a half never rounds up the way floor(x + 0.5) would make it.
double round_half_up(double x) {
  double f = std::floor(x);
  return x - f >= 0.5 ? f + 1 : f;
}

// A double rounded to single precision without leaving float's range: past the largest float's
// rounding midpoint it becomes infinity, as IEEE rounding does.
float to_single(double x) {
  if (std::isnan(x) || std::fabs(x) <= FLT_MAX) return float(x);
  constexpr double MIDPOINT = 0x1.ffffffp127;
  float big = std::fabs(x) < MIDPOINT ? FLT_MAX : INFINITY;
  return x < 0 ? -big : big;
}

// The operands each operation takes, for the pop of an operation not served here: FOB2D has three
// (decform, source, destination), the binary operations two, the rest one.
constexpr uint8_t OPERANDS[] = {
    2, 1, 2, 1, 2, 1, 2, 1,  // FOADD FOSETENV FOSUB FOGETENV FOMUL FOSETHV FODIV FOGETHV
    2, 2, 2, 3, 2, 1, 2, 1,  // FOCMP FOD2B FOCPX FOB2D FOREM FONEG FOZ2X FOABS
    2, 2, 1, 2, 1, 1, 1, 1,  // FOX2Z FOCPYSGN FOSQRT FONEXT FORTI FOSETXCP FOTTI FOPROCENTRY
    2, 1, 1, 1, 2,           // FOSCALB FOPROCEXIT FOLOGB FOTESTXCP FOCLASS
};

uint32_t pop_of(uint32_t code) {
  if (code < sizeof OPERANDS) return 2 + 4 * OPERANDS[code];
  return code & 1 ? 6 : 10;
}

void store(uint32_t dst, double x, int format) {
  switch (format) {
    case SANE_EXT: ext_put(dst, x); break;
    case SANE_DBL: wq(dst, std::bit_cast<uint64_t>(x)); break;
    case SANE_SGL: wl(dst, std::bit_cast<uint32_t>(to_single(x))); break;
    case SANE_INT: case SANE_LONG: case SANE_COMP: sane_put_integer(dst, x, format); break;
    default: break;  // formats 3 and 7 hold nothing
  }
}

// The two-operand arithmetic: dst (extended) = dst op src (in format z). False for another code.
bool arithmetic(uint32_t code, uint32_t dst, uint32_t src, int z) {
  double a = ext_get(dst), b;
  switch (code) {
    case 0x00: b = a + fmt_get(src, z); break;  // FOADD
    case 0x02: b = a - fmt_get(src, z); break;  // FOSUB
    case 0x04: b = a * fmt_get(src, z); break;  // FOMUL
    case 0x06: b = a / fmt_get(src, z); break;  // FODIV
    case 0x0C: b = std::remainder(a, fmt_get(src, z)); break;  // FOREM
    case 0x0E: b = fmt_get(src, z); break;      // FOZ2X
    case 0x12: b = std::sqrt(a); break;         // FOSQRT
    case 0x14: b = std::nearbyint(a); break;    // FORTI: the current rounding, ties to even
    case 0x16: b = std::trunc(a); break;        // FOTTI
    case 0x0D: b = -a; break;                   // FONEG
    case 0x0F: b = std::fabs(a); break;         // FOABS
    default: return false;
  }
  ext_put(dst, b);
  return true;
}

// The environment and the operations that keep nothing. False for another code.
bool environment(uint32_t code, uint32_t dst) {
  switch (code) {
    case 0x01: case 0x19: g_sane_env = uint16_t(rw(dst)); return true;  // FOSETENV, FOPROCEXIT
    case 0x03: ww(dst, g_sane_env); return true;                        // FOGETENV
    case 0x17: ww(dst, g_sane_env); g_sane_env = 0; return true;        // FOPROCENTRY
    case 0x05: case 0x07: case 0x15: case 0x1B: return true;  // FOSETHV FOGETHV FOSETXCP FOTESTXCP
    default: return false;
  }
}

}  // namespace

double ext_get(uint32_t a) {
  uint32_t se = rw(a);
  uint64_t sig = rq(a + 2);
  bool negative = se & 0x8000;
  int exponent = int(se & 0x7FFF);
  double v;
  if (exponent == 0x7FFF)
    v = (sig << 1) ? NAN : INFINITY;  // the integer bit alone makes no NaN
  else
    v = std::ldexp(double(sig), exponent - EXT_BIAS_TO_INTEGER);
  return negative ? -v : v;
}

void ext_put(uint32_t a, double x) {
  uint16_t sign = std::signbit(x) ? 0x8000 : 0;
  uint64_t sig = 0;
  uint16_t se;
  if (std::isnan(x)) {
    se = 0x7FFF;
    sig = 0x4000000000000000ull;
  } else if (std::isinf(x)) {
    se = sign | 0x7FFF;
  } else if (x == 0) {
    se = sign;
  } else {
    int e;
    double m = std::frexp(std::fabs(x), &e);  // 0.5 <= m < 1
    se = uint16_t(sign | (e + 16382));
    sig = uint64_t(std::ldexp(m, 64));
  }
  ww(a, se);
  wq(a + 2, sig);
}

double fmt_get(uint32_t a, int format) {
  switch (format) {
    case SANE_EXT: return ext_get(a);
    case SANE_DBL: return std::bit_cast<double>(rq(a));
    case SANE_SGL: return std::bit_cast<float>(uint32_t(rl(a)));
    case SANE_INT: return int16_t(rw(a));
    case SANE_LONG: return int32_t(rl(a));
    case SANE_COMP: return double(int64_t(rq(a)));  // the comp NaN reads as -2^63
    default: return 0.0;
  }
}

void sane_put_integer(uint32_t a, double x, int format) {
  double r = round_half_up(x);  // a NaN stays a NaN and fails both range tests
  if (format == SANE_COMP) {
    wq(a, r >= -TWO_63 && r < TWO_63 ? uint64_t(int64_t(r)) : COMP_NAN);
    return;
  }
  uint32_t v = r >= -TWO_31 && r < TWO_31 ? uint32_t(int32_t(r)) : LONG_NAN;
  if (format == SANE_INT)
    ww(a, v);  // its low 16 bits
  else
    wl(a, v);
}

void sane_fp68k(TrapCall* tc) {
  uint32_t a = tc->args;
  uint32_t op = rw(a);
  uint32_t code = op & 0xFF;
  int z = int((op >> 11) & 7);
  uint32_t dst = rl(a + 2) & ADDR_MASK;
  uint32_t src = rl(a + 6) & ADDR_MASK;
  tc->pop = pop_of(code);
  if (code == 0x10) {  // FOX2Z: the extended source stored at dst in format z
    store(dst, ext_get(src), z);
    return;
  }
  if (arithmetic(code, dst, src, z) || environment(code, dst)) return;
  logf_("[sane] unhandled op %04X\n", op);
}
