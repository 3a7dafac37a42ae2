// What every fork fuzz target checks after the reader has run: an accepted fork's resources lie inside
// the buffer, and writing them out and reading them back gives the same resources.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/resource_fork.h"

inline void fuzz_check_fork(const uint8_t* buf, uint32_t len) {
  ForkContents c;
  if (!fork_parse(buf, len, &c)) {
    if (!c.items.empty()) abort();
    return;
  }
  for (const ForkItem& it : c.items) {
    if (it.length && (it.data < buf || it.data + it.length > buf + len)) abort();
  }
  std::vector<uint8_t> again;
  if (fork_build(c.items.data(), c.items.size(), c.attributes, &again) != 0) return;
  ForkContents d;
  if (!fork_parse(again.data(), uint32_t(again.size()), &d)) abort();
  if (d.items.size() != c.items.size() || d.attributes != (c.attributes & 0xFFFF)) abort();
  // The writer groups by type in first-seen order; the reader already gave them grouped, so the order
  // is the same unless one type appears in two separate type entries.
  for (size_t i = 0; i < c.items.size(); i++) {
    const ForkItem& a = c.items[i];
    bool found = false;
    for (size_t j = 0; j < d.items.size() && !found; j++) {
      const ForkItem& b = d.items[j];
      found = a.type == b.type && a.id == b.id && a.attributes == b.attributes && a.length == b.length &&
              memcmp(a.name, b.name, 1 + a.name[0]) == 0 &&
              (a.length == 0 || memcmp(a.data, b.data, a.length) == 0);
    }
    if (!found) abort();
  }
}

// Unwraps a copy of the input the way the program unwraps every file, then checks the fork.
inline void fuzz_unwrap_and_check(const uint8_t* data, size_t size) {
  if (size > 0x1000000) return;
  std::vector<uint8_t> buf(data, data + size);
  uint32_t len = uint32_t(size);
  if (len) fork_unwrap(buf.data(), &len);
  if (len > size) abort();
  buf.resize(len);  // the checks below see exactly the unwrapped bytes, so ASan catches any overread
  fuzz_check_fork(buf.data(), len);
}
