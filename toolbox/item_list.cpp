// Walking a dialog item list and expanding ParamText markers, bounded by the bytes that exist.
#include "toolbox/item_list.h"

namespace {

int16_t declared_count(const uint8_t* list) { return static_cast<int16_t>((list[0] << 8) | list[1]); }

// Walks the whole items from the start: calls stop(offset, index) for each until it returns true.
// Returns the number of whole items passed.
template <typename Stop>
int walk(const uint8_t* list, uint32_t size, Stop stop) {
  int k = 0;
  for (int32_t off = ditl_next(list, size, 0, 0); off >= 0;
       off = ditl_next(list, size, k, static_cast<uint32_t>(off)))
    if (stop(static_cast<uint32_t>(off), ++k)) break;
  return k;
}

}  // namespace

int32_t ditl_next(const uint8_t* list, uint32_t size, int n, uint32_t off) {
  if (!list || size < 2) return -1;
  if (n >= declared_count(list) + 1) return -1;  // a count below -1 is damage: no items
  uint32_t next = n == 0 ? 2 : off + item_span(list[off + ITEM_LENGTH]);
  if (next > size || size - next < ITEM_DATA || size - next < item_span(list[next + ITEM_LENGTH])) return -1;
  return static_cast<int32_t>(next);
}

int ditl_count(const uint8_t* list, uint32_t size) {
  return walk(list, size, [](uint32_t, int) { return false; });
}

int32_t ditl_offset(const uint8_t* list, uint32_t size, int n) {
  if (n < 1) return -1;
  int32_t found = -1;
  walk(list, size, [&](uint32_t off, int k) {
    if (k != n) return false;
    found = static_cast<int32_t>(off);
    return true;
  });
  return found;
}

int expand_params(const uint8_t* text, int length, const uint8_t* const params[4], uint8_t out[EXPAND_MAX]) {
  int n = 0;
  for (int i = 0; i < length && n < EXPAND_MAX; i++) {
    uint8_t c = text[i];
    if (c == '^' && i + 1 < length && text[i + 1] >= '0' && text[i + 1] <= '3') {
      const uint8_t* p = params[text[i + 1] - '0'];
      for (int j = 0; p && j < p[0] && n < EXPAND_MAX; j++) out[n++] = p[1 + j];
      i++;
      continue;
    }
    out[n++] = c;
  }
  return n;
}
