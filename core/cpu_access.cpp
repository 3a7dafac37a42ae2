/*
 * Two replaceable function pointers carry all register access; each is tested on its own, and a
 * null one falls back to the CPU core.
 */
#include "core/cpu_access.h"

#include "cpu/m68k.h"

static uint32_t (*g_get)(int) = nullptr;
static void (*g_set)(int, uint32_t) = nullptr;

uint32_t cpu_reg(int id) { return g_get ? g_get(id) : m68k_get_reg(nullptr, id); }

void cpu_set_reg(int id, uint32_t value) {
  if (g_set) {
    g_set(id, value);
  } else {
    m68k_set_reg(id, value);
  }
}

void cpu_set_access(uint32_t (*get)(int), void (*set)(int, uint32_t)) {
  g_get = get;
  g_set = set;
}
