#include "toolbox/menu_parse.h"

namespace {

// A record is whole when its name and its four attribute bytes lie inside; the item list ends at the
// end byte, at the end of the bytes, or at a record cut short.
bool whole_item(const uint8_t* bytes, uint32_t size, uint32_t p) {
  return p < size && bytes[p] != 0 && p + 1 + bytes[p] + ITEM_ATTRS <= size;
}

}  // namespace

void menu_scan(const uint8_t* bytes, uint32_t size, MenuLayout* out) {
  *out = MenuLayout{size, 0, 0, 0, size, 0};
  if (size <= MENU_TITLE) return;
  uint32_t t = bytes[MENU_TITLE];
  uint32_t p = MENU_TITLE + 1 + t;
  if (p > size) {
    out->titleLen = size - MENU_TITLE - 1;
    return;
  }
  out->titleLen = t;
  out->headerWhole = 1;
  while (whole_item(bytes, size, p)) {
    p += 1 + bytes[p] + ITEM_ATTRS;
    out->count++;
  }
  out->endPos = p;
  out->endByte = p < size && bytes[p] == 0;
}

uint32_t menu_item_offset(const uint8_t* bytes, uint32_t size, int k) {
  if (k < 1 || size <= MENU_TITLE) return 0;
  uint32_t p = MENU_TITLE + 1 + bytes[MENU_TITLE];
  for (int i = 1; whole_item(bytes, size, p); i++) {
    if (i == k) return p;
    p += 1 + bytes[p] + ITEM_ATTRS;
  }
  return 0;
}

namespace {

uint8_t style_bit(uint8_t c) {
  switch (c) {
    case 'B': return 1;
    case 'I': return 2;
    case 'U': return 4;
    case 'O': return 8;
    case 'S': return 16;
    default: return 0;
  }
}

bool ends_item(uint8_t c) { return c == ';' || c == 0x0D; }

}  // namespace

uint32_t menu_parse_item(const uint8_t* data, uint32_t len, uint32_t pos, MenuItemText* out) {
  *out = MenuItemText{};
  uint32_t end = pos;
  while (end < len && !ends_item(data[end])) end++;
  uint32_t n = 0;
  for (uint32_t i = pos; i < end; i++) {
    uint8_t c = data[i];
    // "!", "/", "<" and "^" take the next character as their argument; as the item's last character
    // they are ordinary characters.
    bool has_arg = i + 1 < end;
    if (c == '(') {
      out->disabled = 1;
    } else if (has_arg && c == '!') {
      out->mark = data[++i];
    } else if (has_arg && c == '/') {
      out->key = data[++i];
    } else if (has_arg && c == '<') {
      out->style |= style_bit(data[++i]);
    } else if (has_arg && c == '^') {
      out->icon = static_cast<uint8_t>(data[++i] - '0');
    } else if (n < 255) {
      out->name[++n] = c;
    }
  }
  if (n == 0) out->name[++n] = ' ';
  out->name[0] = static_cast<uint8_t>(n);
  return end < len ? end + 1 : end;
}

int32_t mbar_count(const uint8_t* bytes, uint32_t size) {
  if (size < 2) return -1;
  int32_t count = static_cast<int16_t>((bytes[0] << 8) | bytes[1]);
  if (count < 0) return -1;
  int32_t present = static_cast<int32_t>((size - 2) / 2);
  return count < present ? count : present;
}
