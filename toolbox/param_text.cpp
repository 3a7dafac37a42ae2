// ParamText: the four strings a dialog's static texts show in place of ^0 to ^3.
#include "core/memory.h"
#include "core/memory_manager.h"
#include "toolbox/dialogs.h"

uint32_t g_param[4] = {};

namespace {

constexpr uint32_t DA_STRINGS = 0xAA0;

// The Pascal string a ParamText handle holds, its length bounded by the handle's size.
void param_string(uint32_t h, uint8_t out[256]) {
  out[0] = 0;
  if (!mm_is_handle(h)) return;
  uint32_t p = rl(h) & ADDR_MASK, size = mm_handlesize(h);
  if (!p || !size) return;
  uint32_t n = rb(p);
  if (n > size - 1) n = size - 1;
  out[0] = static_cast<uint8_t>(n);
  ram_read(out + 1, p + 1, n);
}

}  // namespace

void param_text(const uint32_t strings[4]) {
  for (int i = 0; i < 4; i++) {
    if (!g_param[i]) g_param[i] = mm_newhandle(0, 0);
    if (!g_param[i]) continue;
    uint32_t s = strings[i] & ADDR_MASK, n = s ? rb(s) : 0;
    if (mm_sethandlesize(g_param[i], n + 1) != 0) continue;
    uint32_t p = rl(g_param[i]) & ADDR_MASK;
    wb(p, n);
    if (n) ram_move(p + 1, s + 1, n);
    wl(DA_STRINGS + 4 * i, g_param[i]);
  }
}

int expand(const uint8_t* text, int length, uint8_t out[EXPAND_MAX]) {
  uint8_t strings[4][256];
  const uint8_t* params[4];
  for (int i = 0; i < 4; i++) {
    param_string(g_param[i], strings[i]);
    params[i] = strings[i];
  }
  return expand_params(text, length, params, out);
}
