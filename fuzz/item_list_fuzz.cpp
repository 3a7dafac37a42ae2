// Fuzz target: the dialog item-list walker and ParamText expansion. The input's first byte says how
// many of the following bytes form the item list (scaled to the input); the rest gives up to four
// ParamText strings. Each piece lives in a buffer of its exact size, so any read past it is caught.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "toolbox/item_list.h"

namespace {

void check(bool ok) {
  if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0x10000) return 0;
  size_t rest = size - 1;
  size_t listLen = data[0] == 255 ? rest : rest * data[0] / 255;
  std::vector<uint8_t> list(data + 1, data + 1 + listLen);

  std::vector<std::vector<uint8_t>> strings;
  size_t at = 1 + listLen;
  while (strings.size() < 4 && at < size) {
    size_t n = data[at];
    if (n > size - at - 1) n = size - at - 1;
    std::vector<uint8_t> s(1 + n);
    s[0] = static_cast<uint8_t>(n);
    for (size_t i = 0; i < n; i++) s[1 + i] = data[at + 1 + i];
    strings.push_back(std::move(s));
    at += 1 + n;
  }
  const uint8_t* params[4] = {};
  for (size_t i = 0; i < strings.size(); i++) params[i] = strings[i].data();

  const uint8_t* bytes = list.empty() ? nullptr : list.data();
  uint32_t len = static_cast<uint32_t>(list.size());
  int count = ditl_count(bytes, len);
  check(count >= 0);
  check(ditl_offset(bytes, len, 0) == -1 && ditl_offset(bytes, len, count + 1) == -1);
  int32_t last = 1;
  for (int n = 1; n <= count; n++) {
    int32_t off = ditl_offset(bytes, len, n);
    check(off > last);
    uint32_t span = item_span(list[off + ITEM_LENGTH]);
    check(static_cast<uint64_t>(off) + span <= len);
    uint8_t kind = list[off + ITEM_TYPE] & 0x7F;
    if (kind == 8 || kind == 16) {
      std::vector<uint8_t> text(list.begin() + off + ITEM_DATA, list.begin() + off + ITEM_DATA + list[off + ITEM_LENGTH]);
      uint8_t out[EXPAND_MAX];
      int n_out = expand_params(text.data(), static_cast<int>(text.size()), params, out);
      check(n_out >= 0 && n_out <= EXPAND_MAX);
    }
    last = off;
  }
  // The whole input as one text: expansion stays within its output however many markers it holds.
  uint8_t out[EXPAND_MAX];
  int n_out = expand_params(data, static_cast<int>(size), params, out);
  check(n_out >= 0 && n_out <= EXPAND_MAX);
  return 0;
}
