// NumToString and StringToNum. The operands travel in registers: D0 holds the number, A0 the string.
#include "os/number_strings.h"

#include <cstdio>

#include "core/cpu_access.h"
#include "core/log.h"
#include "core/memory.h"
#include "cpu/m68k.h"

namespace {

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void num_to_string() {
  char text[32];
  int n = snprintf(text, sizeof text, "%d", int32_t(cpu_reg(M68K_REG_D0)));
  uint32_t at = cpu_reg(M68K_REG_A0);
  wb(at, uint32_t(n));
  for (int i = 0; i < n; i++) wb(at + 1 + uint32_t(i), uint8_t(text[i]));
}

void string_to_num() {
  std::string s;
  uint32_t at = cpu_reg(M68K_REG_A0) & ADDR_MASK;
  if (at)
    for (uint32_t i = 0, n = rb(at); i < n; i++) s.push_back(char(rb(at + 1 + i)));
  cpu_set_reg(M68K_REG_D0, num_from_string(s));
}

}  // namespace

uint32_t num_from_string(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && is_space(s[i])) i++;
  bool negative = i < s.size() && s[i] == '-';
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) i++;
  uint32_t v = 0;  // unsigned: a number too large for 32 bits wraps instead of overflowing
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; i++) v = v * 10 + uint32_t(s[i] - '0');
  return negative ? 0u - v : v;
}

void num_pack7(TrapCall* tc) {
  int16_t selector = int16_t(rw(tc->args));
  switch (selector) {
    case 0: num_to_string(); break;
    case 1: string_to_num(); break;
    default: logf_("[pack7] selector %d\n", selector); break;
  }
  tc->pop = 2;
}
