// Menu records and the Menu Manager's traps: the exact bytes of MenuInfo records, AppendMenu's
// metacharacters, item editing, the bar table, the MENU and MBAR readers on damaged resources, and the
// argument bytes every trap word pops.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/resource_fork.h"
#include "tests/menus/menu_fixture.h"
#include "tests/resources/fork_test_util.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes record(const std::string& name, uint8_t icon, uint8_t key, uint8_t mark, uint8_t style) {
  Bytes b(1, uint8_t(name.size()));
  for (char c : name) b.push_back(uint8_t(c));
  for (uint8_t attr : {icon, key, mark, style}) b.push_back(attr);
  return b;
}

// The item records of a menu, between its title and its end byte.
// The block's last byte, where the item list's end byte belongs.
uint32_t last_byte(uint32_t menu) { return rb(mdata(menu) + mm_handlesize(menu) - 1); }

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& b : parts) out.insert(out.end(), b.begin(), b.end());
  return out;
}

Bytes items_of(uint32_t menu) {
  uint32_t p = mdata(menu), start = MENU_TITLE + 1 + rb(p + MENU_TITLE), size = mm_handlesize(menu);
  return Bytes(g_ram + p + start, g_ram + p + size - 1);
}

using MenuRecords = MenuTest;

TEST_F(MenuRecords, NewMenuHoldsExactlyTheRecordBytes) {
  uint32_t m = new_menu(128, "File");
  Bytes expect = {0x00, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 4, 'F', 'i', 'l', 'e', 0};
  EXPECT_EQ(bytes_of(m), expect);
}

struct AppendCase {
  const char* text;
  std::vector<Bytes> records;
  uint32_t enableBits;  // bits 1 .. n of enableFlags after appending to a fresh menu
};

TEST_F(MenuRecords, AppendMenuMetacharacters) {
  const AppendCase cases[] = {
      {"Open/O", {record("Open", 0, 'O', 0, 0)}, 0b10},
      {"(Undo", {record("Undo", 0, 0, 0, 0)}, 0b00},
      {"Bold<B!x", {record("Bold", 0, 0, 'x', 1)}, 0b10},
      {"Pic^1", {record("Pic", 1, 0, 0, 0)}, 0b10},
      {"Wow!", {record("Wow!", 0, 0, 0, 0)}, 0b10},
      {"Cut/", {record("Cut/", 0, 0, 0, 0)}, 0b10},
      {"x<I<U<S<O<b", {record("x", 0, 0, 0, 2 | 4 | 16 | 8)}, 0b10},
      {"-", {record("-", 0, 0, 0, 0)}, 0b10},
      {"(-", {record("-", 0, 0, 0, 0)}, 0b00},
      {"New/N;(-;Quit/Q", {record("New", 0, 'N', 0, 0), record("-", 0, 0, 0, 0), record("Quit", 0, 'Q', 0, 0)},
       0b1010},
      {"A\rB", {record("A", 0, 0, 0, 0), record("B", 0, 0, 0, 0)}, 0b110},
      {"A;", {record("A", 0, 0, 0, 0)}, 0b10},
      {";;", {record(" ", 0, 0, 0, 0), record(" ", 0, 0, 0, 0)}, 0b110},
      {"(", {record(" ", 0, 0, 0, 0)}, 0b00},
  };
  for (const AppendCase& c : cases) {
    SCOPED_TRACE(c.text);
    uint32_t m = new_menu(1, "M");
    append(m, c.text);
    Bytes expect;
    for (const Bytes& r : c.records) expect = concat({expect, r});
    EXPECT_EQ(items_of(m), expect);
    EXPECT_EQ(last_byte(m), 0u);
    uint32_t mask = (1u << (c.records.size() + 1)) - 2;
    EXPECT_EQ(enable_flags(m) & mask, c.enableBits);
    EXPECT_EQ(rw(mdata(m) + MENU_HEIGHT), 16 * c.records.size());
  }
}

TEST_F(MenuRecords, MenuWidthCountsTheCommandKeyColumn) {
  uint32_t m = new_menu(1, "M");
  append(m, "New/N;(-;Quit/Q");
  int expect = std::max({text_width("New") + 60, text_width("-") + 30, text_width("Quit") + 60});
  EXPECT_EQ(rw(mdata(m) + MENU_WIDTH), uint32_t(expect));
  uint32_t empty = new_menu(2, "E");
  call_trap(menu_trap, 0xA948, {L(empty)});  // CalcMenuSize
  EXPECT_EQ(rw(mdata(empty) + MENU_WIDTH), 0u);
}

TEST_F(MenuRecords, ItemsAbove31AreAlwaysEnabled) {
  uint32_t m = new_menu(1, "M");
  for (int i = 0; i < 33; i++) append(m, "(x");
  EXPECT_EQ(enable_flags(m), 1u);  // items 1 to 31 disabled, the menu enabled
  call_trap(menu_trap, 0xA93A, {L(m), W(32)});  // DisableItem 32: nothing
  EXPECT_EQ(enable_flags(m), 1u);
  EXPECT_TRUE(menu_item_enabled(enable_flags(m), 32));
  call_trap(menu_trap, 0xA93A, {L(m), W(0)});  // the whole menu
  EXPECT_EQ(enable_flags(m), 0u);
  EXPECT_FALSE(menu_item_enabled(enable_flags(m), 32));
  call_trap(menu_trap, 0xA939, {L(m), W(0)});
  call_trap(menu_trap, 0xA939, {L(m), W(5)});
  EXPECT_EQ(enable_flags(m), 0b100001u);
}

// Deleting item k keeps the bits below k, moves those above it down one place and sets bit 31, so every
// item keeps its own enable state; above 31 the flags stay.
TEST_F(MenuRecords, DelMenuItemMovesTheEnableBitsOfLaterItems) {
  struct Case {
    uint32_t flags;
    int item;
    uint32_t expect;
  };
  const Case cases[] = {
      {0xFFFFFFF7, 2, 0xFFFFFFFB},  // item 3 disabled: as the new item 2 it stays disabled
      {0x00000005, 1, 0x80000003},
      {0x7FFFFFFF, 31, 0xFFFFFFFF},
      {0x0001FFFF, 16, 0x8000FFFF},
      {0x12345679, 32, 0x12345679},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    uint32_t m = new_menu(1, "M");
    for (int i = 1; i <= 33; i++) append(m, "I" + std::to_string(i));
    wl(mdata(m) + MENU_ENABLE, c.flags);
    call_trap(menu_trap, 0xA952, {L(m), W(c.item)});  // DelMenuItem
    EXPECT_EQ(enable_flags(m), c.expect);
    EXPECT_EQ(call_trap(menu_trap, 0xA950, {L(m)}, 2), 32);  // CountMItems
    EXPECT_EQ(item_name(m, c.item), "I" + std::to_string(c.item + 1));
  }
}

TEST_F(MenuRecords, DelMenuItemOfNoItemChangesNothing) {
  uint32_t m = new_menu(1, "M");
  append(m, "A;B");
  Bytes before = bytes_of(m);
  call_trap(menu_trap, 0xA952, {L(m), W(3)});
  call_trap(menu_trap, 0xA952, {L(m), W(0)});
  EXPECT_EQ(bytes_of(m), before);
}

TEST_F(MenuRecords, SetItemResizesTheRecordAndKeepsTheAttributes) {
  uint32_t m = new_menu(1, "M");
  append(m, "Open/O!x;Close/W");
  call_trap(menu_trap, 0xA947, {L(m), W(1), L(put_pstr(TEXT, "Open Again..."))});
  EXPECT_EQ(items_of(m), concat({record("Open Again...", 0, 'O', 'x', 0), record("Close", 0, 'W', 0, 0)}));
  call_trap(menu_trap, 0xA947, {L(m), W(2), L(put_pstr(TEXT, "C"))});
  EXPECT_EQ(item_name(m, 2), "C");
  EXPECT_EQ(rb(menu_item_attr(m, 2, ATTR_KEY)), uint32_t('W'));
  EXPECT_EQ(last_byte(m), 0u);
  EXPECT_EQ(mm_handlesize(m), 17u + 18 + 6);  // header and title, then the two records, end byte
  // An empty name would end the item list there; it becomes a single space.
  call_trap(menu_trap, 0xA947, {L(m), W(1), L(put_pstr(TEXT, ""))});
  EXPECT_EQ(item_name(m, 1), " ");
  EXPECT_EQ(item_name(m, 2), "C");
}

TEST_F(MenuRecords, ItemGettersAndSetters) {
  uint32_t m = new_menu(1, "M");
  append(m, "A;B");
  call_trap(menu_trap, 0xA940, {L(m), W(1), W(0x0700)});  // SetItemIcon: the high byte
  call_trap(menu_trap, 0xA942, {L(m), W(1), W(0x0300)});  // SetItemStyle: the high byte
  call_trap(menu_trap, 0xA944, {L(m), W(2), W(0x00A5)});  // SetItemMark: the low byte
  call_trap(menu_trap, 0xA945, {L(m), W(1), W(0x0100)});  // CheckItem TRUE
  EXPECT_EQ(items_of(m), concat({record("A", 7, 0, 0x12, 3), record("B", 0, 0, 0xA5, 0)}));
  wl(OUT, 0xFFFFFFFF);
  call_trap(menu_trap, 0xA93F, {L(m), W(1), L(OUT)});  // GetItemIcon: a word
  EXPECT_EQ(rl(OUT), 0x0007FFFFu);
  call_trap(menu_trap, 0xA941, {L(m), W(1), L(OUT)});  // GetItemStyle: one byte
  EXPECT_EQ(rl(OUT), 0x0307FFFFu);
  call_trap(menu_trap, 0xA943, {L(m), W(2), L(OUT)});  // GetItemMark: a word
  EXPECT_EQ(rl(OUT), 0x00A5FFFFu);
  call_trap(menu_trap, 0xA943, {L(m), W(3), L(OUT)});  // no item 3: 0
  EXPECT_EQ(rl(OUT), 0x0000FFFFu);
  call_trap(menu_trap, 0xA945, {L(m), W(1), W(0)});    // CheckItem FALSE
  EXPECT_EQ(rb(menu_item_attr(m, 1, ATTR_MARK)), 0u);
  EXPECT_EQ(item_name(m, 0), "");
  EXPECT_EQ(item_name(m, 3), "");
  EXPECT_EQ(call_trap(menu_trap, 0xA950, {L(0)}, 2), 0);  // CountMItems of a nil handle
}

TEST_F(MenuRecords, InsertMenuCases) {
  uint32_t a = new_menu(1, "A"), b = new_menu(2, "B"), c = new_menu(3, "C");
  insert(a, 0);
  insert(b, 0);
  EXPECT_EQ(bar_ids(), (std::vector<int16_t>{1, 2}));
  insert(c, 2);  // before menu 2
  EXPECT_EQ(bar_ids(), (std::vector<int16_t>{1, 3, 2}));
  insert(new_menu(2, "again"), 0);  // the ID is in the bar already
  insert(new_menu(4, "D"), -1);     // -1: nothing
  EXPECT_EQ(bar_ids(), (std::vector<int16_t>{1, 3, 2}));
  insert(new_menu(5, "E"), 99);  // an ID not in the bar: appended
  EXPECT_EQ(bar_ids(), (std::vector<int16_t>{1, 3, 2, 5}));
  for (int id = 10; g_nmenus < MENU_BAR_MAX; id++) insert(new_menu(int16_t(id), "x"), 0);
  insert(new_menu(99, "full"), 0);  // a 33rd menu is refused
  EXPECT_EQ(g_nmenus, MENU_BAR_MAX);
  EXPECT_EQ(call_trap(menu_trap, 0xA949, {W(99)}, 4), 0);  // GetMHandle
  EXPECT_EQ(uint32_t(call_trap(menu_trap, 0xA949, {W(3)}, 4)), c);
}

TEST_F(MenuRecords, BarEditsAndMenuBarLists) {
  uint32_t a = new_menu(1, "A"), b = new_menu(2, "B");
  insert(a, 0);
  insert(b, 0);
  insert(new_menu(3, "C"), 0);
  uint32_t list = uint32_t(call_trap(menu_trap, 0xA93B, {}, 4));  // GetMenuBar
  ASSERT_EQ(mm_handlesize(list), 14u);
  EXPECT_EQ(rw(mdata(list)), 3u);
  EXPECT_EQ(rl(mdata(list) + 2), a);
  call_trap(menu_trap, 0xA936, {W(7)});  // DeleteMenu of an absent ID
  call_trap(menu_trap, 0xA936, {W(2)});
  EXPECT_EQ(bar_ids(), (std::vector<int16_t>{1, 3}));
  call_trap(menu_trap, 0xA932, {L(a)});  // DisposeMenu: out of the bar, the block stays
  EXPECT_EQ(bar_ids(), (std::vector<int16_t>{3}));
  EXPECT_EQ(menu_id(a), 1);
  call_trap(menu_trap, 0xA934, {});  // ClearMenuBar
  EXPECT_EQ(g_nmenus, 0);
  call_trap(menu_trap, 0xA93C, {L(list)});  // SetMenuBar
  EXPECT_EQ(bar_ids(), (std::vector<int16_t>{1, 2, 3}));
  // A list whose count claims more handles than it holds gives only those it holds.
  ww(mdata(list), 30);
  call_trap(menu_trap, 0xA93C, {L(list)});
  EXPECT_EQ(g_nmenus, 3);
  ww(mdata(list), 0xFFFF);
  call_trap(menu_trap, 0xA93C, {L(list)});
  EXPECT_EQ(g_nmenus, 0);
}

// A damaged MENU resource: the walk stops at the end of the block and gives the whole items.
TEST_F(MenuRecords, DamagedRecordsGiveTheirWholeItems) {
  Bytes head = {0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 'T'};
  Bytes a = record("Alpha", 0, 0, 0, 0), b = record("Beta", 0, 'B', 0, 0);
  struct Case {
    const char* what;
    Bytes bytes;
    int count;
  };
  Bytes cut = concat({head, a, Bytes(b.begin(), b.end() - 2)});  // Beta's last attribute bytes are missing
  Bytes no_end = concat({head, a});
  Bytes long_title = {0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 200, 'T'};
  const Case cases[] = {{"cut short", cut, 1}, {"no end byte", no_end, 1}, {"title past the end", long_title, 0},
                        {"header only", Bytes(head.begin(), head.begin() + 8), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t m = mm_newhandle_from(c.bytes.data(), uint32_t(c.bytes.size()));
    EXPECT_EQ(call_trap(menu_trap, 0xA950, {L(m)}, 2), c.count);
    EXPECT_EQ(item_name(m, 2), "");
    testing::internal::CaptureStderr();
    append(m, "Gamma");
    testing::internal::GetCapturedStderr();
    if (c.count == 0) {
      EXPECT_EQ(bytes_of(m), c.bytes);  // too short for its own title: takes no items
      continue;
    }
    // The end byte is added after the whole items before anything is appended.
    EXPECT_EQ(call_trap(menu_trap, 0xA950, {L(m)}, 2), 2);
    EXPECT_EQ(item_name(m, 1), "Alpha");
    EXPECT_EQ(item_name(m, 2), "Gamma");
    EXPECT_EQ(last_byte(m), 0u);
  }
}

class MenuResources : public MenuTest {
 protected:
  struct Res {
    const char* type;
    int16_t id;
    std::string data;
  };
  void open_game(const std::vector<Res>& res) {
    std::vector<ForkItem> items;
    for (const Res& r : res) {
      ForkItem it{};
      it.type = fourcc(r.type);
      it.id = r.id;
      it.data = reinterpret_cast<const uint8_t*>(r.data.data());
      it.length = uint32_t(r.data.size());
      items.push_back(it);
    }
    std::vector<uint8_t> f;
    fork_build(items.data(), items.size(), 0, &f);
    ASSERT_EQ(rs_open_app_mem(f.data(), uint32_t(f.size()), "/nonexistent/VDR Settings.rsrc"), 1);
  }
  static std::string menu_bytes(int16_t id, const std::string& title, const std::string& items) {
    std::string s{char(id >> 8), char(id), 0, 0, 0, 0, 0, 0, 0, 0, char(0xFF), char(0xFF), char(0xFF), char(0xFF)};
    s += char(title.size()) + title + items + '\0';
    return s;
  }
  static std::vector<int32_t> list_ids(uint32_t list) {
    std::vector<int32_t> ids;
    for (uint32_t i = 0; i < rw(mdata(list)); i++) {
      uint32_t m = rl(mdata(list) + 2 + 4 * i);
      ids.push_back(m ? menu_id(m) : -1);
    }
    return ids;
  }
};

TEST_F(MenuResources, GetMenuAndGetNewMBar) {
  std::string quit = std::string("\x04Quit", 5) + std::string("\0Q\0\0", 4);
  open_game({{"MENU", 128, menu_bytes(128, "File", quit)}, {"MENU", 129, menu_bytes(129, "Edit", "")},
             {"MBAR", 1, std::string("\0\x03\0\x80\0\x82\0\x81", 8)},  // 128, an absent 130, 129
             {"MBAR", 2, std::string("\0\x05\0\x80\0\x81\0", 7)},       // 5 claimed, 2 whole IDs
             {"MBAR", 3, std::string("\xFF\xFF", 2)}, {"MBAR", 4, std::string("\x00", 1)}});
  uint32_t file = uint32_t(call_trap(menu_trap, 0xA9BF, {W(128)}, 4));  // GetMenu
  ASSERT_NE(file, 0u);
  EXPECT_EQ(rw(mdata(file) + MENU_WIDTH), uint32_t(text_width("Quit") + 60));
  EXPECT_EQ(rw(mdata(file) + MENU_HEIGHT), 16u);
  EXPECT_EQ(call_trap(menu_trap, 0xA9BF, {W(5)}, 4), 0);
  uint32_t list = uint32_t(call_trap(menu_trap, 0xA9C0, {W(1)}, 4));  // GetNewMBar
  EXPECT_EQ(list_ids(list), (std::vector<int32_t>{128, -1, 129}));
  EXPECT_EQ(rl(mdata(list) + 2), file);  // the resource handle itself
  EXPECT_EQ(g_nmenus, 0);                // the bar is not changed
  testing::internal::CaptureStderr();
  list = uint32_t(call_trap(menu_trap, 0xA9C0, {W(2)}, 4));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[menu] MBAR 2 lists 5 menus but holds only 2\n");
  EXPECT_EQ(mm_handlesize(list), 10u);
  EXPECT_EQ(list_ids(list), (std::vector<int32_t>{128, 129}));
  EXPECT_EQ(call_trap(menu_trap, 0xA9C0, {W(3)}, 4), 0);  // a negative count
  EXPECT_EQ(call_trap(menu_trap, 0xA9C0, {W(4)}, 4), 0);  // no count word
  EXPECT_EQ(call_trap(menu_trap, 0xA9C0, {W(9)}, 4), 0);  // no such MBAR
}

// Every word the Menu Manager serves, with its argument bytes; words of the range it does not serve go
// on along the chain.
TEST_F(MenuRecords, EveryWordPopsItsArguments) {
  uint32_t m = new_menu(1, "M");
  append(m, "A/A;B");
  insert(m, 0);
  struct Word {
    uint32_t trap;
    std::vector<Arg> args;
    int result;
  };
  const Word words[] = {
      {0xA930, {}, 0}, {0xA931, {W(2), L(put_pstr(TEXT, "T"))}, 4}, {0xA932, {L(0)}, 0},
      {0xA933, {L(m), L(put_pstr(TEXT, "C"))}, 0}, {0xA934, {}, 0}, {0xA935, {L(m), W(0)}, 0},
      {0xA936, {W(9)}, 0}, {0xA937, {}, 0}, {0xA938, {W(0)}, 0}, {0xA939, {L(m), W(1)}, 0},
      {0xA93A, {L(m), W(1)}, 0}, {0xA93B, {}, 4}, {0xA93C, {L(0)}, 0}, {0xA93D, {L(0)}, 4}, {0xA93E, {W('A')}, 4},
      {0xA93F, {L(m), W(1), L(OUT)}, 0}, {0xA940, {L(m), W(1), W(0)}, 0}, {0xA941, {L(m), W(1), L(OUT)}, 0},
      {0xA942, {L(m), W(1), W(0)}, 0}, {0xA943, {L(m), W(1), L(OUT)}, 0}, {0xA944, {L(m), W(1), W(0)}, 0},
      {0xA945, {L(m), W(1), W(0)}, 0}, {0xA946, {L(m), W(1), L(OUT)}, 0},
      {0xA947, {L(m), W(1), L(put_pstr(TEXT, "A"))}, 0}, {0xA948, {L(m)}, 0}, {0xA949, {W(1)}, 4},
      {0xA94A, {W(0)}, 0}, {0xA94C, {W(0)}, 0}, {0xA94D, {L(m), L(0)}, 0}, {0xA950, {L(m)}, 2},
      {0xA951, {L(m), L(0), W(0)}, 0}, {0xA952, {L(m), W(9)}, 0}, {0xA9BF, {W(9)}, 4}, {0xA9C0, {W(9)}, 4},
  };
  for (const Word& w : words) {
    SCOPED_TRACE(testing::Message() << std::hex << w.trap);
    uint32_t sp = TEST_STACK_TOP - w.result;
    int bytes = 0;
    for (const Arg& a : w.args) {
      sp -= a.size;
      bytes += a.size;
      if (a.size == 2) ww(sp, a.value); else wl(sp, a.value);
    }
    TrapCall tc{w.trap, 0x1000, sp, 0, 1};
    menu_trap(w.trap, &tc);
    EXPECT_EQ(tc.handled, 1);
    EXPECT_EQ(tc.pop, uint32_t(bytes));
  }
  for (uint32_t word : {0xA94Bu, 0xA94Eu, 0xA94Fu, 0xA953u, 0xA9BEu, 0xA9C1u, 0xA850u}) {
    TrapCall tc{word, 0x1000, TEST_STACK_TOP, 0, 1};
    menu_trap(word, &tc);
    EXPECT_EQ(tc.handled, 0) << std::hex << word;
  }
}

}  // namespace
