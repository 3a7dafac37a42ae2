// Dialog tests: the control fixture's memory, CPU and sleeping clock, plus InitWindows, an empty
// resource chain (or one made of the given resources), and item lists built in handles.
#pragma once

#include <deque>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "builtin_traps/trap_stack.h"
#include "controls/control_fixture.h"
#include "core/resource_files.h"
#include "core/resource_fork.h"
#include "toolbox/dialogs.h"
#include "toolbox/window_manager.h"

using Bytes = std::vector<uint8_t>;

// One entry for ditl(): the type byte, the rectangle and the bytes that follow the length byte.
struct TestItem {
  int type;
  PackedRect rect;
  std::string data;
};

class DialogTest : public ControlTest {
 protected:
  // Stays empty unless open_resources ran, which tells TearDown whether there is a folder to
  // remove.
  std::filesystem::path dir;

  // The base fixture goes first because the managers reset here work in the memory it prepares.
  void SetUp() override {
    ControlTest::SetUp();
    rs_reset();
    wm_reset();
    wm_init();
    for (uint32_t& h : g_param) h = 0;
    g_dlg_beeps = 0;
  }
  void TearDown() override {
    rs_reset();
    if (!dir.empty()) std::filesystem::remove_all(dir);
    ControlTest::TearDown();
  }

  // The game's file holding these resources (type, id, bytes).
  void open_resources(const std::vector<std::tuple<const char*, int16_t, std::string>>& resources) {
    // The fork items point into these strings, so each must stay at its address until the fork is
    // built.
    static std::deque<std::string> keep;  // never moves a string it holds
    std::vector<ForkItem> items;
    for (const auto& [type, id, data] : resources) {
      keep.push_back(data);
      ForkItem it{};
      // Packs the type big-endian, so "DITL" becomes 0x4449544C. The uint8_t casts stop characters
      // above 0x7F from sign-extending into the higher bytes.
      it.type = (uint32_t(uint8_t(type[0])) << 24) | (uint32_t(uint8_t(type[1])) << 16) |
                (uint32_t(uint8_t(type[2])) << 8) | uint8_t(type[3]);
      it.id = id;
      it.data = reinterpret_cast<const uint8_t*>(keep.back().data());
      it.length = static_cast<uint32_t>(keep.back().size());
      items.push_back(it);
    }
    std::vector<uint8_t> fork;
    fork_build(items.data(), items.size(), 0, &fork);
    // The process id keeps test programs running at the same time out of each other's folder.
    dir = std::filesystem::temp_directory_path() / ("vdr-dlg-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // Keeps what opening the file prints out of the test output.
    testing::internal::CaptureStderr();
    ASSERT_EQ(rs_open_app_mem(fork.data(), static_cast<uint32_t>(fork.size()), (dir / "settings").c_str()), 1);
    testing::internal::GetCapturedStderr();
  }

  // Builds an item list in its resource layout. One item with the data "OK" takes 2 + 4 + 8 + 1 +
  // 1 + 2 = 18 bytes. The length is a single byte, so data must not exceed 255 bytes.
  static std::string ditl(const std::vector<TestItem>& items) {
    std::string b;
    auto word = [&](int v) {
      b += static_cast<char>((v >> 8) & 0xFF);
      b += static_cast<char>(v & 0xFF);
    };
    // The count word holds the number of items less one; an empty list gives 0xFFFF.
    word(static_cast<int>(items.size()) - 1);
    for (const TestItem& i : items) {
      b += std::string(4, '\0');
      word(rect_top(i.rect));
      word(rect_left(i.rect));
      word(rect_bottom(i.rect));
      word(rect_right(i.rect));
      b += static_cast<char>(i.type);
      b += static_cast<char>(i.data.size());
      b += i.data;
      // Pads odd data so that the next item starts at an even offset.
      if (i.data.size() % 2) b += '\0';
    }
    return b;
  }
  static uint32_t list_handle(const std::vector<TestItem>& items) {
    std::string b = ditl(items);
    return mm_newhandle_from(b.data(), static_cast<uint32_t>(b.size()));
  }

  // A dialog at global (60, 100)-(200, 400) made from the caller's list.
  uint32_t dialog(const std::vector<TestItem>& items, int visible = 1) {
    // A Pascal string of length zero.
    const uint8_t title[1] = {0};
    return make_dialog(0, rect_make(60, 100, 200, 400), title, visible, 1, 0xFFFFFFFF, 0, 0, list_handle(items),
                       true);
  }
  uint32_t text_of(uint32_t d, int n) { return rl(item_rec(d, n) + ITEM_HANDLE); }
  std::string text(uint32_t d, int n) {
    uint32_t h = text_of(d, n);
    // The length comes from the handle, as the text has no terminator.
    return std::string(reinterpret_cast<char*>(g_ram + (rl(h) & ADDR_MASK)), mm_handlesize(h));
  }
  // Resizing may move the block, so the master pointer is read only afterwards.
  void set_text(uint32_t d, int n, const std::string& s) {
    uint32_t h = text_of(d, n);
    mm_sethandlesize(h, static_cast<uint32_t>(s.size()));
    ram_write(rl(h) & ADDR_MASK, s.data(), static_cast<uint32_t>(s.size()));
  }
  // A keyDown EventRecord at REC.
  static constexpr uint32_t REC = 0x6000;
  // Fills in just the event kind, message and modifiers. Both event builders share REC, so a new
  // event overwrites the last.
  uint32_t key_event(int ch, int modifiers = 0) {
    ww(REC, 3);
    wl(REC + 2, static_cast<uint32_t>(ch));
    ww(REC + 14, static_cast<uint32_t>(modifiers));
    return REC;
  }
  // A mouseDown. The arguments are h then v, but a Point in memory stores v first.
  uint32_t click_event(int h, int v) {
    ww(REC, 1);
    wl(REC + 2, 0);
    ww(REC + 10, static_cast<uint32_t>(v));
    ww(REC + 12, static_cast<uint32_t>(h));
    ww(REC + 14, 0);
    return REC;
  }
  // Calls the dialog trap handler directly with the arguments pushed, and fails the test if it
  // does not take the word.
  TrapCall call(uint32_t word, std::initializer_list<Arg> args) {
    TrapCall tc = push_args(word, args);
    dlg_trap(word, &tc);
    EXPECT_EQ(tc.handled, 1) << std::hex << word;
    return tc;
  }
};

inline Arg L(uint32_t v) { return {4, v}; }
// The mask lets negative words be passed: -1 becomes 0xFFFF.
inline Arg W(uint32_t v) { return {2, v & 0xFFFF}; }
