// Reading menu bytes that come from outside: a MenuInfo record (the bytes of a 'MENU' resource), the
// item text AppendMenu takes, and an 'MBAR' resource. Every walk stays inside the bytes it is given:
// a damaged record yields what is whole in it and nothing past its end is ever read.
#pragma once

#include <cstdint>

// MenuInfo offsets (big-endian).
enum : uint32_t {
  MENU_ID = 0,
  MENU_WIDTH = 2,
  MENU_HEIGHT = 4,
  MENU_PROC = 6,
  MENU_ENABLE = 10,
  MENU_TITLE = 14,
};
constexpr uint32_t MENU_HEADER = 14;    // the fixed fields before the title
constexpr uint32_t ITEM_ATTRS = 4;      // icon, key, mark, style after each item's name
constexpr uint8_t CHECK_MARK = 0x12;    // the check-mark character of the system font
constexpr uint8_t COMMAND_MARK = 0x11;  // the command-key symbol of the system font

// Where things lie in a MenuInfo's bytes.
struct MenuLayout {
  uint32_t size;        // bytes of the record
  uint32_t titleLen;    // title characters present: the length byte, cut at the end of the record
  int32_t headerWhole;  // the fixed fields, the title's length byte and its characters all lie inside
  int32_t count;        // whole item records before the end byte (or before the record's end)
  uint32_t endPos;      // offset just past the last whole item: where the end byte lies or belongs
  int32_t endByte;      // 1 when a zero byte lies at endPos
};

void menu_scan(const uint8_t* bytes, uint32_t size, MenuLayout* out);
// Offset of item k's record (its name's length byte), or 0 when the record has no whole item k. Only
// the records before item k are walked, so finding an item costs no more in a long record than in a
// short one.
uint32_t menu_item_offset(const uint8_t* bytes, uint32_t size, int k);

// One item of AppendMenu's text, its metacharacters applied.
struct MenuItemText {
  uint8_t name[256];  // Pascal string, never empty (an empty name becomes " ")
  uint8_t icon, key, mark, style;
  int32_t disabled;   // "(" was present
};

// Parses the item text that starts at pos in data (len bytes) into out and returns the position of
// the next item text; pos == len means there is none. Items end at ";" or a carriage return.
uint32_t menu_parse_item(const uint8_t* data, uint32_t len, uint32_t pos, MenuItemText* out);

// The number of menu IDs an 'MBAR' resource of size bytes really holds: its count word, cut to the IDs
// that lie inside it; -1 when it has no count word or the count is negative.
int32_t mbar_count(const uint8_t* bytes, uint32_t size);
inline int16_t mbar_id(const uint8_t* bytes, int32_t i) {
  return static_cast<int16_t>((bytes[2 + 2 * i] << 8) | bytes[3 + 2 * i]);
}
