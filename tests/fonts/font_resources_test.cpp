// Font choice over FONT resources of the System file and the game, and the font cache's life with
// the Resource Manager: the System file wins, malformed data is no font, changed data is seen.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/memory.h"
#include "core/memory_manager.h"
#include "core/resource_files.h"
#include "core/trap_dispatch.h"
#include "quickdraw/font_manager.h"

namespace {

constexpr uint32_t FONT = 0x464F4E54;

// A copy of a built-in font whose ascent marks which resource was chosen.
std::vector<uint8_t> marked_font(int ascent) {
  uint32_t len = 0;
  const uint8_t* d = font_builtin(521, &len);
  std::vector<uint8_t> b(d, d + len);
  b[18] = 0, b[19] = static_cast<uint8_t>(ascent);
  return b;
}

class FontResources : public ::testing::Test {
 protected:
  int sys = -1, app = -1;
  void SetUp() override {
    rs_reset();
    sys = new_file();
    app = new_file();
    g_sys = sys;
    g_app = app;
  }
  void TearDown() override { rs_reset(); }
  ResourceEntry* put(int slot, int id, const std::vector<uint8_t>& bytes) {
    ResourceEntry* e = find_entry(slot, FONT, id);
    if (!e) e = add_entry(slot);
    e->type = FONT;
    e->id = id;
    e->data = bytes;
    e->length = static_cast<uint32_t>(bytes.size());
    ++g_rs_generation;
    return e;
  }
  int ascent(int family, int size) {
    FontMetrics m{};
    font_metrics(family, size, 0, &m);
    return m.ascent;
  }
};

TEST_F(FontResources, NearestSizeWithinAFamily) {
  put(app, 20 * 128 + 14, marked_font(14));
  put(app, 20 * 128 + 18, marked_font(18));
  EXPECT_EQ(ascent(20, 15), 14);  // both cost 3: the earlier candidate stays
  EXPECT_EQ(ascent(20, 16), 18);  // 2 against 5
  EXPECT_EQ(ascent(20, 14), 14);
  EXPECT_EQ(ascent(20, 30), 18);
  EXPECT_EQ(ascent(20, 9), 14);   // larger sizes are preferred: 14 costs 5, nothing smaller exists
  put(app, 20 * 128 + 40, marked_font(40));
  EXPECT_EQ(ascent(20, 40), 40);  // the exact size, even when it is not a standard one
}

TEST_F(FontResources, SystemFileWinsAndBuiltinsComeLast) {
  put(app, 12, marked_font(30));
  EXPECT_EQ(ascent(0, 12), 30);  // the game's font replaces the built-in one
  put(sys, 12, marked_font(31));
  EXPECT_EQ(ascent(0, 12), 31);  // the System file's wins over the game's
  put(app, 3 * 128 + 12, marked_font(32));
  EXPECT_EQ(ascent(1, 12), 32);  // family 1 is the application font, family 3
  EXPECT_EQ(ascent(4, 9), 9);    // untouched IDs still reach the built-in fonts
}

TEST_F(FontResources, MalformedFontIsNoFontWithoutFallback) {
  std::vector<uint8_t> bad = marked_font(20);
  bad[16] = 0x80, bad[17] = 0;  // owTLoc negative: the table would lie before the resource
  put(app, 12, bad);
  FontMetrics m{};
  EXPECT_EQ(font_metrics(0, 12, 0, &m), 0);
  EXPECT_EQ(m.ascent, 9);
  EXPECT_EQ(font_char_width(0, 12, 0, 'A'), 7);
  put(app, 12, std::vector<uint8_t>(20, 0));  // shorter than a header
  EXPECT_EQ(font_metrics(0, 12, 0, &m), 0);
}

TEST_F(FontResources, CacheSeesReplacedAndRemovedData) {
  put(app, 12, marked_font(21));
  EXPECT_EQ(ascent(0, 12), 21);
  put(app, 12, marked_font(22));  // same ID, new bytes (e.g. a settings file or WriteResource)
  EXPECT_EQ(ascent(0, 12), 22);
  drop_entry(app, find_entry(app, FONT, 12));
  EXPECT_EQ(ascent(0, 12), 12);  // back to the built-in font
  rs_reset();                    // every file closed: nothing dangles
  EXPECT_EQ(ascent(0, 12), 12);
}

TEST_F(FontResources, RemovedOrRenumberedThroughTheTrapsIsSeen) {
  memset(g_ram, 0, RAM_SIZE);
  wl(0x2AA, 0x100000);
  mm_init();
  chain_insert_front(app);
  g_cur = app;
  put(app, 12, marked_font(23));
  put(app, 521, marked_font(24));
  EXPECT_EQ(ascent(0, 12), 23);
  EXPECT_EQ(ascent(4, 9), 24);
  constexpr uint32_t SP = 0x80000;
  auto trap = [&](uint32_t word) {
    TrapCall tc{word, 0, SP, 0, 1};
    rs_trap(word, &tc);
    EXPECT_EQ(tc.handled, 1);
  };
  wl(SP, rs_get(FONT, 12));
  trap(0xA9AD);  // RmveResource
  EXPECT_EQ(ascent(0, 12), 12);
  wl(SP + 6, rs_get(FONT, 521));  // SetResInfo(handle, 600, nil name)
  ww(SP + 4, 600);
  wl(SP, 0);
  trap(0xA9A9);
  EXPECT_EQ(ascent(4, 9), 9);  // ID 521 is the built-in font again
}

TEST_F(FontResources, SixtyFifthFontEmptiesTheCache) {
  for (int k = 0; k < 65; ++k) put(app, 40 * 128 + k + 1, marked_font(k + 1));
  for (int k = 0; k < 65; ++k) EXPECT_EQ(ascent(40, k + 1), k + 1);
  for (int k = 0; k < 65; ++k) EXPECT_EQ(ascent(40, k + 1), k + 1);
}

TEST(FontBuiltinOnly, ResourcesAreNeverConsulted) {
  // Runs in its own process (see CMakeLists.txt) with VDR_BUILTIN_FONTS set.
  if (!getenv("VDR_BUILTIN_FONTS")) GTEST_SKIP() << "needs VDR_BUILTIN_FONTS";
  rs_reset();
  int app = new_file();
  g_app = app;
  ResourceEntry* e = add_entry(app);
  e->type = FONT;
  e->id = 12;
  e->data = marked_font(33);
  e->length = static_cast<uint32_t>(e->data.size());
  ++g_rs_generation;
  FontMetrics m{};
  font_metrics(0, 12, 0, &m);
  EXPECT_EQ(m.ascent, 12);
  uint32_t len = 0;
  EXPECT_EQ(font_data(12, &len), font_builtin(12, &len));  // RealFont's lookup too
  rs_reset();
}

}  // namespace
