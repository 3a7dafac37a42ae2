// The item-list walker on whole and damaged lists, and ParamText expansion.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/memory_manager.h"
#include "toolbox/dialogs.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds one item record as it lies in a 'DITL': a 14-byte header, the data, and a zero pad byte
// if the data is odd, so "Hello" spans 14 + 5 + 1 = 20 bytes. Handle and rectangle stay zero. The
// length field is one byte, so data over 255 bytes would get a wrong length.
Bytes item(int type, const std::string& data) {
  Bytes b(item_span(static_cast<uint32_t>(data.size())), 0);
  b[ITEM_TYPE] = static_cast<uint8_t>(type);
  b[ITEM_LENGTH] = static_cast<uint8_t>(data.size());
  for (size_t i = 0; i < data.size(); i++) b[ITEM_DATA + i] = static_cast<uint8_t>(data[i]);
  return b;
}

// The big-endian count word holds the number of items minus one. It is passed separately from the
// items so that a test can make the two disagree.
Bytes list(int16_t countWord, std::initializer_list<Bytes> items) {
  Bytes b = {static_cast<uint8_t>(countWord >> 8), static_cast<uint8_t>(countWord)};
  for (const Bytes& i : items) b.insert(b.end(), i.begin(), i.end());
  return b;
}

// Takes its list by value, so the caller's bytes stay whole. n must not exceed the size, or the
// unsigned subtraction wraps.
Bytes cut(Bytes b, size_t n) {
  b.resize(b.size() - n);
  return b;
}

TEST(ItemList, DamagedListsGiveTheirWholeItems) {
  // 2 + 16 + 20 + 18 = 56 bytes. With 2 cut off, the third item would still need to end at 56 but
  // only 54 are there, so two items count.
  Bytes three = list(2, {item(4, "OK"), item(8, "Hello"), item(16, "abcd")});
  struct Case { const char* what; Bytes bytes; int count; };
  const Case cases[] = {
      {"whole", three, 3},
      {"empty list", list(-1, {}), 0},
      {"count below -1", list(-2, {item(4, "OK")}), 0},
      {"count -32768", list(-32768, {item(4, "OK")}), 0},
      {"count above the items", list(40, {item(4, "OK"), item(5, "Box")}), 2},
      {"last item's data cut", cut(three, 2), 2},
      {"last item's header cut", cut(list(1, {item(4, "OK"), item(0, "")}), 3), 1},
      {"odd length without its pad byte", cut(list(0, {item(8, "abc")}), 1), 0},
      {"only the count", list(0, {}), 0},
      {"one byte", Bytes{0}, 0},
      {"nothing", Bytes{}, 0},
  };
  for (const Case& c : cases) {
    // An empty list is passed as a null pointer with length 0, so the walker has to check the
    // length before it reads the count word.
    const uint8_t* p = c.bytes.empty() ? nullptr : c.bytes.data();
    uint32_t n = static_cast<uint32_t>(c.bytes.size());
    EXPECT_EQ(ditl_count(p, n), c.count) << c.what;
    // Items are numbered from 1: both the number after the last whole item and 0 must give -1.
    EXPECT_EQ(ditl_offset(p, n, c.count + 1), -1) << c.what;
    EXPECT_EQ(ditl_offset(p, n, 0), -1) << c.what;
  }
  EXPECT_EQ(ditl_offset(three.data(), three.size(), 1), 2);
  EXPECT_EQ(ditl_offset(three.data(), three.size(), 2), 2 + 16);
  EXPECT_EQ(ditl_offset(three.data(), three.size(), 3), 2 + 16 + 20);
}

TEST(ItemList, ParamTextExpansion) {
  const uint8_t p0[] = "\x05World";
  const uint8_t empty[] = "\x00";
  // An empty string and a null pointer both expand to nothing.
  const uint8_t* params[4] = {p0, empty, nullptr, p0};
  struct Case { std::string in, out; };
  // Only ^0 to ^3 are replaced. Any other caret is copied as it is, so in "^^0" the first one
  // stays and the second starts the parameter.
  const Case cases[] = {
      {"Hello ^0!", "Hello World!"},
      {"^1^2gone", "gone"},
      {"^3^0", "WorldWorld"},
      {"^4 and ^", "^4 and ^"},
      {"^^0", "^World"},
      {"", ""},
  };
  for (const Case& c : cases) {
    uint8_t out[EXPAND_MAX];
    int n = expand_params(reinterpret_cast<const uint8_t*>(c.in.data()), static_cast<int>(c.in.size()), params, out);
    // The output has no terminator, so the returned length bounds the string.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), c.out) << c.in;
  }
  uint8_t out[EXPAND_MAX];
  EXPECT_EQ(expand_params(reinterpret_cast<const uint8_t*>("x"), -3, params, out), 0);
  // The output stops at 1024 bytes, also inside a parameter string.
  std::string many = "abc";
  for (int i = 0; i < 300; i++) many += "^0";
  int n = expand_params(reinterpret_cast<const uint8_t*>(many.data()), static_cast<int>(many.size()), params, out);
  EXPECT_EQ(n, EXPAND_MAX);
  EXPECT_EQ(out[EXPAND_MAX - 1], 'W');  // 3 + 204 x 5 = 1023 bytes: the 205th "World" stops after its 'W'
}

class DialogItems : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(g_ram, 0, RAM_SIZE);
    wl(0x2AA, 0x100000);
    mm_init();
    // g_param lies outside g_ram and survives the wipe. A handle left from an earlier test would
    // point into the old heap, and param_text would reuse it.
    for (uint32_t& h : g_param) h = 0;
  }
  // Sets only the window kind and the item list, which is all these walks need; no controls or
  // text handles are made for the items.
  uint32_t dialog_with(const Bytes& bytes) {
    uint32_t d = mm_newptr(DIALOG_SIZE, 1);
    ww(d + WIN_KIND, DIALOG_KIND);
    wl(d + DLG_ITEMS, mm_newhandle_from(bytes.data(), static_cast<uint32_t>(bytes.size())));
    return d;
  }
};

// The list is checked on every walk: a handle made smaller after the dialog was built loses its cut items.
TEST_F(DialogItems, EveryWalkChecksTheListsCurrentSize) {
  uint32_t d = dialog_with(list(2, {item(4, "OK"), item(8, "Hello"), item(16, "abcd")}));
  EXPECT_EQ(item_count(d), 3);
  EXPECT_NE(item_rec(d, 3), 0u);
  // Item 1 ends at 2 + 16 = 18 and item 2 would end at 38, so 30 bytes leave one whole item
  // although the count word still says three.
  mm_sethandlesize(rl(d + DLG_ITEMS), 30);
  EXPECT_EQ(item_count(d), 1);
  EXPECT_EQ(item_rec(d, 2), 0u);
  EXPECT_EQ(item_rec(d, 1), (rl(rl(d + DLG_ITEMS)) & ADDR_MASK) + 2);
  wl(d + DLG_ITEMS, 0);
  EXPECT_EQ(item_count(d), 0);
  wl(d + DLG_ITEMS, 0x12345);  // not a handle
  EXPECT_EQ(item_rec(d, 1), 0u);
}

// A walk over the items takes one step per item and finds the list again at every step: a list moved
// (grown past its block) or cut between two steps is read where and as it is now.
TEST_F(DialogItems, AWalkFollowsTheListWhenItMovesOrShrinks) {
  uint32_t d = dialog_with(list(3, {item(4, "OK"), item(8, "Hello"), item(16, "abcd"), item(0, "")}));
  uint32_t h = rl(d + DLG_ITEMS);
  ItemWalk walk = item_walk(d);
  EXPECT_EQ(item_next(&walk), item_rec(d, 1));
  EXPECT_EQ(item_next(&walk), item_rec(d, 2));
  uint32_t block = rl(h);
  ASSERT_EQ(mm_sethandlesize(h, 200), 0);
  // Without a real move the next step would prove nothing about finding the list again.
  ASSERT_NE(rl(h), block);
  EXPECT_EQ(item_next(&walk), item_rec(d, 3));
  EXPECT_EQ(walk.n, 3);
  // 56 bytes end exactly after item 3, so the walk stops there despite a count word of 3, which
  // promises four items.
  mm_sethandlesize(h, 2 + 16 + 20 + 18);  // item 4 is cut
  EXPECT_EQ(item_next(&walk), 0u);
}

TEST_F(DialogItems, FindItemGrowsEditTextByThree) {
  Bytes edit = item(16, "abc"), button = item(4, "OK");
  // Writes top, left, bottom, right as big-endian words, so 16400 becomes the bytes 0x40, 0x10.
  auto place = [](Bytes& b, int t, int l, int bo, int r) {
    for (int i = 0, v[4] = {t, l, bo, r}; i < 4; i++) {
      b[ITEM_RECT + 2 * i] = static_cast<uint8_t>(v[i] >> 8);
      b[ITEM_RECT + 2 * i + 1] = static_cast<uint8_t>(v[i]);
    }
  };
  place(edit, 10, 10, 26, 100);
  place(button, 40, 10, 60, 100);
  Bytes hidden = button;
  // A left edge of 16400 is 16 + 16384, the sideways shift that hides an item; a point at its old
  // place must miss.
  place(hidden, 70, 16400, 90, 16490);
  uint32_t d = dialog_with(list(2, {edit, button, hidden}));
  struct Case { int h, v, item; };
  // The edit text at 10..100 by 10..26 answers from 7 up to, but not including, 103 and 29: h 102
  // hits and 103 misses. The button is not grown, so 10,40 hits its corner and 100,50 misses.
  for (Case c : {Case{8, 8, 1}, Case{102, 28, 1}, Case{103, 20, 0}, Case{10, 40, 2}, Case{9, 39, 0},
                 Case{100, 50, 0}, Case{50, 80, 0}}) {
    EXPECT_EQ(find_item(d, c.h, c.v), c.item) << c.h << "," << c.v;
  }
}

TEST_F(DialogItems, ParamTextKeepsItsHandlesAndFillsDAStrings) {
  uint32_t s0 = 0x9000, s2 = 0x9100;
  memcpy(g_ram + s0, "\x04Jane", 5);
  memcpy(g_ram + s2, "\x02ok", 3);
  uint32_t strings[4] = {s0, 0, s2, 0};
  param_text(strings);
  uint32_t first = g_param[0];
  for (int i = 0; i < 4; i++) EXPECT_EQ(rl(0xAA0 + 4 * i), g_param[i]);
  // A null string still gets a handle, holding just a zero length byte.
  EXPECT_EQ(mm_handlesize(g_param[1]), 1u);
  uint8_t out[EXPAND_MAX];
  const char* text = "^0 says ^2^1.";
  int n = expand(reinterpret_cast<const uint8_t*>(text), static_cast<int>(strlen(text)), out);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), "Jane says ok.");
  // The literal is split because "\x03B" would be read as one longer hex escape.
  memcpy(g_ram + s0, "\x03" "Bob", 4);
  param_text(strings);
  EXPECT_EQ(g_param[0], first);  // reused, never disposed
  n = expand(reinterpret_cast<const uint8_t*>(text), static_cast<int>(strlen(text)), out);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), "Bob says ok.");
}

}  // namespace
