// Fuzz target: menu bytes from outside. One input gives three things: byte 0 is the length of an
// AppendMenu item text that follows it, the rest is a MENU resource, and the whole input is read as an
// MBAR resource. The readers work on exact-size copies, so AddressSanitizer catches any read past the
// end; then the item text is appended to the MENU in emulated memory, an item is deleted and one
// renamed, and after each step the record must still be a well-formed item list.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/memory.h"
#include "core/memory_manager.h"
#include "toolbox/menu_parse.h"
#include "toolbox/menu_records.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

void check_mbar(const std::vector<uint8_t>& b) {
  int32_t count = mbar_count(b.data(), uint32_t(b.size()));
  if (count < 0) return;
  require(2 + 2 * size_t(count) <= b.size());
  int32_t sum = 0;
  for (int32_t i = 0; i < count; i++) sum += mbar_id(b.data(), i);
  require(sum != 0x7FFFFFFF);
}

int check_item_text(const std::vector<uint8_t>& t) {
  int items = 0;
  for (uint32_t pos = 0; pos < t.size(); items++) {
    MenuItemText it;
    uint32_t next = menu_parse_item(t.data(), uint32_t(t.size()), pos, &it);
    require(next > pos && next <= t.size() && it.name[0] >= 1);
    pos = next;
  }
  return items;
}

void check_layout(const std::vector<uint8_t>& m) {
  MenuLayout l;
  menu_scan(m.data(), uint32_t(m.size()), &l);
  require(l.endPos <= l.size && l.titleLen <= 255);
  for (int k = 1; k <= l.count; k++) {
    uint32_t off = menu_item_offset(m.data(), l.size, k);
    require(off > MENU_TITLE && off + 1 + m[off] + ITEM_ATTRS <= l.endPos && m[off] != 0);
  }
  require(menu_item_offset(m.data(), l.size, l.count + 1) == 0);
}

// The record in emulated memory after an edit: the list ends with its end byte as the last byte.
void require_closed(uint32_t menu, int count) {
  MenuLayout l;
  menu_layout(menu, &l);
  require(l.endByte && l.endPos + 1 == l.size && l.count == count);
}

void check_edits(const std::vector<uint8_t>& m, const std::vector<uint8_t>& text, int items) {
  mm_init();
  uint32_t menu = mm_newhandle(uint32_t(m.size()), 1);
  uint32_t str = mm_newptr(256, 1);
  if (!menu || !str) return;
  for (size_t i = 0; i < m.size(); i++) wb(mdata(menu) + uint32_t(i), m[i]);
  wb(str, uint32_t(text.size()));
  for (size_t i = 0; i < text.size(); i++) wb(str + 1 + uint32_t(i), text[i]);
  MenuLayout before;
  menu_layout(menu, &before);
  menu_append(menu, str);
  if (!before.headerWhole || text.empty()) {
    MenuLayout after;
    menu_layout(menu, &after);
    require(after.size == before.size && after.count == before.count);
    return;
  }
  int count = before.count + items;
  require_closed(menu, count);
  menu_delete_item(menu, 1);
  require_closed(menu, count - 1);
  menu_set_item(menu, count - 1, str);
  require_closed(menu, count - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  std::vector<uint8_t> all(data, data + size);
  check_mbar(all);
  if (size == 0) return 0;
  size_t text_len = std::min<size_t>(data[0], size - 1);
  std::vector<uint8_t> text(data + 1, data + 1 + text_len);
  std::vector<uint8_t> menu(data + 1 + text_len, data + size);
  int items = check_item_text(text);
  check_layout(menu);
  check_edits(menu, text, items);
  return 0;
}
