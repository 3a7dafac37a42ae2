// The Resource Manager traps over a temporary save folder: other resource files the game creates and
// opens, the chain and the current file, adding, removing and numbering resources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/memory_manager.h"
#include "core/resource_files.h"
#include "core/resource_fork.h"
#include "os/file_manager.h"
#include "tests/resources/fork_test_util.h"
#include "tests/resources/trap_call.h"

namespace fs = std::filesystem;

constexpr uint32_t NAME = 0x2000;   // a Pascal string argument
constexpr uint32_t NAME2 = 0x2200;
constexpr uint32_t OUT = 0x2400;    // VAR results

// What fill_almost leaves of 16 MB: 64 KB less the header and empty map (288), the type 'DATA' (8) and
// the two resources' references and length words (2 x 16).
constexpr uint32_t ALMOST_LEFT = (64 << 10) - 288 - 8 - 2 * 16;

class ResourceTraps : public ::testing::Test {
 protected:
  fs::path dir;

  void SetUp() override {
    memset(g_ram, 0, 0x10000);
    dir = make_temp_dir();
    fs_init(dir.c_str(), "");
    restart();
  }
  void TearDown() override {
    rs_reset();
    fs::remove_all(dir);
  }
  // The next start: a fresh heap, and the game opened again with the settings file laid over it.
  void restart() {
    mm_init();
    rs_reset();
    std::vector<ForkItem> game = {item("STR ", 128, "", "game"), item("DATA", 5, "", "five")};
    std::vector<uint8_t> f;
    fork_build(game.data(), game.size(), 0, &f);
    testing::internal::CaptureStderr();
    ASSERT_EQ(rs_open_app_mem(f.data(), uint32_t(f.size()), (dir / "VDR Settings.rsrc").c_str()), 1);
    testing::internal::GetCapturedStderr();
  }

  int16_t open(const std::string& name) { return int16_t(call_trap(rs_trap, 0xA997, {L(put_pstr(NAME, name))}, 2)); }
  void create(const std::string& name) { call_trap(rs_trap, 0xA9B1, {L(put_pstr(NAME, name))}); }
  void close(int16_t ref) { call_trap(rs_trap, 0xA99A, {W(ref)}); }
  void use(int16_t ref) { call_trap(rs_trap, 0xA998, {W(ref)}); }
  void update(int16_t ref) { call_trap(rs_trap, 0xA999, {W(ref)}); }
  int16_t cur() { return int16_t(call_trap(rs_trap, 0xA994, {}, 2)); }
  uint32_t get(const char* type, int16_t id) { return uint32_t(call_trap(rs_trap, 0xA9A0, {L(fourcc(type)), W(id)}, 4)); }
  uint32_t get1(const char* type, int16_t id) { return uint32_t(call_trap(rs_trap, 0xA81F, {L(fourcc(type)), W(id)}, 4)); }
  int16_t count1(const char* type) { return int16_t(call_trap(rs_trap, 0xA80D, {L(fourcc(type))}, 2)); }
  void add(uint32_t h, const char* type, int16_t id, const std::string& name) {
    call_trap(rs_trap, 0xA9AB, {L(h), L(fourcc(type)), W(id), L(put_pstr(NAME2, name))});
  }
  static uint32_t new_handle(const std::string& bytes) { return mm_newhandle_from(bytes.data(), uint32_t(bytes.size())); }
  std::string fork_of(const std::string& name) { return (dir / ".rsrc" / name).string(); }
  // Fills the current file to ALMOST_LEFT bytes short of 16 MB with 'DATA' 1 and 3, whose handle goes
  // back to the heap: a large file without large handles.
  void fill_almost() {
    uint32_t h = mm_newhandle(8 << 20, 0);
    add(h, "DATA", 1, "");
    call_trap(rs_trap, 0xA992, {L(h)});
    ASSERT_EQ(mm_sethandlesize(h, (8 << 20) - (64 << 10)), 0);
    add(h, "DATA", 3, "");
    call_trap(rs_trap, 0xA992, {L(h)});
    mm_disposhandle(h);
    ASSERT_EQ(res_err(), 0);
  }
};

TEST_F(ResourceTraps, CreateAddWriteCloseAndReopen) {
  create("Scores");
  EXPECT_EQ(res_err(), 0);
  EXPECT_TRUE(fs::exists(dir / "Scores"));  // the data fork that makes it a file
  EXPECT_EQ(fs::file_size(fork_of("Scores")), 288u);

  int16_t ref = open("Scores");
  EXPECT_EQ(ref, 20);
  EXPECT_EQ(cur(), 20);
  EXPECT_EQ(rw(LM_CURMAP), 20u);
  uint32_t h = new_handle("top ten");
  add(h, "HISC", 1, "best");
  EXPECT_EQ(res_err(), 0);
  EXPECT_EQ(rb(h) & 0x20, 0x20u);
  EXPECT_EQ(count1("HISC"), 1);
  close(ref);
  EXPECT_EQ(res_err(), 0);
  EXPECT_EQ(cur(), APP_REFNUM);  // the first file of the chain

  // Reopened, it is a new file with a new refNum and its resource read back.
  int16_t again = open("Scores");
  EXPECT_EQ(again, 21);
  uint32_t back = get1("HISC", 1);
  ASSERT_NE(back, 0u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(g_ram + (rl(back) & ADDR_MASK)), 7), "top ten");
  call_trap(rs_trap, 0xA9A8, {L(back), L(OUT), L(OUT + 4), L(OUT + 8)});  // GetResInfo
  EXPECT_EQ(rw(OUT), 1u);
  EXPECT_EQ(rl(OUT + 4), fourcc("HISC"));
  EXPECT_EQ(rb(OUT + 8), 4u);
  EXPECT_EQ(call_trap(rs_trap, 0xA9A4, {L(back)}, 2), again);  // HomeResFile
}

TEST_F(ResourceTraps, OpeningRules) {
  // The program's own name is the game's file, and the current file stays.
  EXPECT_EQ(open("veldramo"), APP_REFNUM);
  EXPECT_EQ(open("Veldramo 0.1"), APP_REFNUM);
  EXPECT_EQ(cur(), APP_REFNUM);

  EXPECT_EQ(open("Nothing"), -1);
  EXPECT_EQ(res_err(), -43);
  // Names that would reach the folder structure never open a file.
  for (const char* bad : {".", "..", ".rsrc", ".finf", "Disk:.."}) {
    EXPECT_EQ(open(bad), -1) << bad;
    EXPECT_EQ(res_err(), -37) << bad;
  }

  create("Data");
  create("data");
  int16_t upper = open("Data");
  int16_t lower = open("data");
  EXPECT_NE(upper, lower);  // two host files, two files
  EXPECT_EQ(open("Data"), upper);  // already open: the same refNum, current again
  EXPECT_EQ(cur(), upper);

  write_file(fork_of("Broken"), "this is not a resource fork");
  write_file((dir / "Broken").string(), "");
  EXPECT_EQ(open("Broken"), -1);
  EXPECT_EQ(res_err(), -39);

  // Game and two files are open: 13 more fit in the 16 slots, the next is refused.
  for (int i = 0; i < 13; i++) {
    std::string n = "F" + std::to_string(i);
    create(n);
    EXPECT_GT(open(n), 0) << n;
  }
  create("One too many");
  EXPECT_EQ(open("One too many"), -1);
  EXPECT_EQ(res_err(), -42);
}

// A fork file larger than emulated memory is refused without being read; one of exactly 16 MB (an
// empty fork followed by zero bytes, as SetEOF leaves it) still opens.
TEST_F(ResourceTraps, AForkLargerThanMemoryIsNotOpened) {
  struct Case {
    const char* name;
    uintmax_t size;
    bool opens;
  };
  for (const Case& c : {Case{"Edge", RAM_SIZE, true}, Case{"Over", RAM_SIZE + 1u, false}}) {
    create(c.name);
    fs::resize_file(fork_of(c.name), c.size);
    testing::internal::CaptureStderr();
    int16_t ref = open(c.name);
    std::string log = testing::internal::GetCapturedStderr();
    if (c.opens) {
      EXPECT_GT(ref, 0) << c.name;
      EXPECT_EQ(res_err(), 0) << c.name;
      EXPECT_EQ(log, "") << c.name;
    } else {
      EXPECT_EQ(ref, -1) << c.name;
      EXPECT_EQ(res_err(), -43) << c.name;
      EXPECT_EQ(log, "[rsrc] " + fork_of(c.name) + " is larger than the 16 MB of emulated memory; not opened\n");
    }
  }
}

TEST_F(ResourceTraps, CloseAndUseOfSpecialAndUnknownFiles) {
  rs_set_err(5);
  close(APP_REFNUM);
  EXPECT_EQ(res_err(), 0);
  close(77);
  EXPECT_EQ(res_err(), -193);
  use(0);  // no System file
  EXPECT_EQ(res_err(), -193);
  use(APP_REFNUM);
  EXPECT_EQ(res_err(), 0);
  EXPECT_EQ(rw(LM_CURMAP), uint32_t(APP_REFNUM));
}

static size_t failing_write(const void*, size_t, FILE*) { return 0; }

TEST_F(ResourceTraps, CloseThatCannotWriteKeepsFileOpenAndChanges) {
  create("Log");
  int16_t ref = open("Log");
  add(new_handle("entry"), "LOGE", 1, "");
  std::string before = read_file(fork_of("Log"));
  auto real = g_fork_fwrite;
  g_fork_fwrite = failing_write;
  testing::internal::CaptureStderr();
  close(ref);
  g_fork_fwrite = real;
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[rsrc] could not write " + fork_of("Log") + "\n");
  EXPECT_EQ(res_err(), -36);
  EXPECT_EQ(read_file(fork_of("Log")), before);
  g_fork_fwrite = failing_write;
  testing::internal::CaptureStderr();
  create("Never");  // the empty fork of a new resource file cannot be written either
  testing::internal::GetCapturedStderr();
  g_fork_fwrite = real;
  EXPECT_EQ(res_err(), -36);
  EXPECT_FALSE(fs::exists(fork_of("Never")));
  EXPECT_EQ(count1("LOGE"), 1);  // still open and current
  close(ref);
  EXPECT_EQ(res_err(), 0);
  EXPECT_EQ(file_by_ref(ref), -1);
  EXPECT_EQ(open("Log") > 0 && count1("LOGE") == 1, true);
}

TEST_F(ResourceTraps, AddResourceReplacesAndRefusesAHandleThatIsAResource) {
  uint32_t h = new_handle("FIVE");
  add(h, "DATA", 5, "");
  EXPECT_EQ(res_err(), 0);
  EXPECT_EQ(get("DATA", 5), h);
  EXPECT_EQ(count1("DATA"), 1);

  add(h, "DATA", 6, "");  // the same handle as a second resource
  EXPECT_EQ(res_err(), -194);
  add(get("STR ", 128), "STR ", 129, "");
  EXPECT_EQ(res_err(), -194);
  EXPECT_EQ(count1("STR "), 1);
  add(0x123456, "DATA", 7, "");  // no handle at all
  EXPECT_EQ(res_err(), -194);

  // Removed: never found again and never written.
  call_trap(rs_trap, 0xA9AD, {L(h)});
  EXPECT_EQ(rb(h) & 0x20, 0u);
  EXPECT_EQ(get("DATA", 5), 0u);
  EXPECT_EQ(res_err(), -192);
  rs_flush_all();
  std::vector<uint8_t> buf;
  ASSERT_EQ(fork_read_file((dir / "VDR Settings.rsrc").c_str(), &buf), 0);
  ForkContents c;
  ASSERT_EQ(fork_parse(buf.data(), uint32_t(buf.size()), &c), 1);
  EXPECT_TRUE(c.items.empty());
}

// A game that saves a large resource by adding it again over the old one (detaching the handle to
// keep it), or by adding and removing it, must not leave a native copy behind each time.
TEST_F(ResourceTraps, ReplacedAndRemovedResourcesLeaveNoCopyBehind) {
  constexpr uint32_t BIG = 256 * 1024;
  auto held = [] {
    size_t n = 0;
    for (const ResourceEntry& e : g_f[g_app].entries) n += e.data.capacity();
    return n;
  };
  uint32_t h = new_handle(std::string(BIG, 'a'));
  for (char round = 'a'; round < 'e'; round++) {
    g_ram[rl(h) & ADDR_MASK] = uint8_t(round);
    add(h, "DATA", 5, "");
    EXPECT_EQ(res_err(), 0);
    call_trap(rs_trap, 0xA992, {L(h)});  // DetachResource
    EXPECT_EQ(res_err(), 0);
  }
  EXPECT_LT(held(), 2 * BIG);
  EXPECT_EQ(count1("DATA"), 1);
  uint32_t again = get("DATA", 5);
  ASSERT_NE(again, 0u);
  EXPECT_EQ(rb(rl(again) & ADDR_MASK), uint32_t('d'));  // the last round's bytes

  uint32_t extra = new_handle(std::string(BIG, 'x'));
  add(extra, "DATA", 6, "");
  call_trap(rs_trap, 0xA9AD, {L(extra)});  // RmveResource
  EXPECT_EQ(res_err(), 0);
  EXPECT_LT(held(), 2 * BIG);
  EXPECT_EQ(get("DATA", 6), 0u);
  EXPECT_EQ(get("DATA", 5), again);
}

// A resource whose handle shrank gives the host memory of its larger bytes back, whichever call takes
// the handle's bytes: a game that saves a large resource and then a small one in its place, over and
// over, would otherwise hold every large copy until it quits. A settings file's small version of a
// large game resource takes only its own size too.
TEST_F(ResourceTraps, AResourceThatShrankGivesItsHostMemoryBack) {
  constexpr uint32_t BIG = 256 * 1024;
  struct Case {
    const char* call;
    uint16_t trap;  // taking the handle as its one argument; 0 for UpdateResFile of the game's file
  };
  const Case cases[] = {{"ChangedResource", 0xA9AA}, {"DetachResource", 0xA992}, {"ReleaseResource", 0xA9A3},
                        {"WriteResource", 0xA9B0},   {"UpdateResFile", 0}};
  int16_t id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    uint32_t h = mm_newhandle(BIG, 0);
    add(h, "SHRK", id, "");
    ASSERT_EQ(res_err(), 0);
    ASSERT_EQ(mm_sethandlesize(h, 1), 0);
    g_ram[rl(h) & ADDR_MASK] = 's';
    if (c.trap)
      call_trap(rs_trap, c.trap, {L(h)});
    else
      update(APP_REFNUM);
    const ResourceEntry* e = find_entry(g_app, fourcc("SHRK"), id++);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->length, 1u);
    EXPECT_EQ(e->data[0], 's');
    EXPECT_LT(e->data.capacity(), 64u);
  }

  rs_reset();
  std::vector<ForkItem> game = {item("BIGR", 1, "", std::string(BIG, 'g'))};
  std::vector<uint8_t> f;
  ASSERT_EQ(fork_build(game.data(), game.size(), 0, &f), 0);
  std::vector<ForkItem> small = {item("BIGR", 1, "", "s")};
  std::vector<uint8_t> settings;
  ASSERT_EQ(fork_build(small.data(), small.size(), 0, &settings), 0);
  write_file((dir / "VDR Settings.rsrc").string(), std::string(settings.begin(), settings.end()));
  testing::internal::CaptureStderr();
  ASSERT_EQ(rs_open_app_mem(f.data(), uint32_t(f.size()), (dir / "VDR Settings.rsrc").c_str()), 1);
  testing::internal::GetCapturedStderr();
  const ResourceEntry* e = find_entry(g_app, fourcc("BIGR"), 1);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->length, 1u);
  EXPECT_LT(e->data.capacity(), 64u);
}

// AddResource takes a resource only while the file it goes into can still be written and read back
// (16 MB, counted as the writer lays it out: header, map, a type entry per type, a reference, a length
// word and the name per resource). A resource that would make the file a byte larger is refused with
// memFullErr and leaves nothing behind, not even in place of the one it would have replaced.
TEST_F(ResourceTraps, AddResourceStopsWhereTheFileCouldNoLongerBeReadBack) {
  constexpr uint32_t MAX = 0x1000000;
  constexpr uint32_t FIRST = 8 << 20;
  auto detach = [](uint32_t h) {
    call_trap(rs_trap, 0xA992, {L(h)});
    mm_disposhandle(h);
  };
  call_trap(rs_trap, 0xA9AA, {L(get("DATA", 5))});  // the game's "five" now goes to the settings file
  uint32_t h = mm_newhandle(FIRST, 0);
  add(h, "DATA", 1, "");
  EXPECT_EQ(res_err(), 0);
  detach(h);
  uint32_t used = 288 + 8 + (16 + 4) + (16 + FIRST);  // empty fork, type DATA, 'DATA' 5 and 'DATA' 1
  uint32_t room = MAX - used - 8 - 16 - 5;           // what a new type's resource named "name" may hold

  uint32_t big = mm_newhandle(room + 1, 0);
  add(big, "BIGG", 1, "name");
  EXPECT_EQ(res_err(), -108);
  EXPECT_EQ(count1("BIGG"), 0);
  EXPECT_EQ(rb(big) & 0x20, 0u);
  ASSERT_EQ(mm_sethandlesize(big, room), 0);
  add(big, "BIGG", 1, "name");
  EXPECT_EQ(res_err(), 0);
  detach(big);

  // The file at the limit is written and read back whole.
  std::string settings = (dir / "VDR Settings.rsrc").string();
  ASSERT_EQ(rs_flush_all(), 0);
  EXPECT_EQ(fs::file_size(settings), MAX);
  std::vector<uint8_t> buf;
  ASSERT_EQ(slurp(settings.c_str(), &buf), 0);
  ForkContents c;
  ASSERT_EQ(fork_parse(buf.data(), uint32_t(buf.size()), &c), 1);
  EXPECT_EQ(c.items.size(), 3u);

  // A replacement counts without the resource it replaces: the same size fits, a byte more does not,
  // and then the old one stays.
  uint32_t again = mm_newhandle(room + 1, 0);
  add(again, "BIGG", 1, "name");
  EXPECT_EQ(res_err(), -108);
  ASSERT_NE(find_entry(g_app, fourcc("BIGG"), 1), nullptr);
  EXPECT_EQ(find_entry(g_app, fourcc("BIGG"), 1)->length, room);
  ASSERT_EQ(mm_sethandlesize(again, room), 0);
  add(again, "BIGG", 1, "name");
  EXPECT_EQ(res_err(), 0);
  EXPECT_EQ(count1("BIGG"), 1);
}

// The IDs Unique1ID would draw first are taken: it must keep drawing, never hand one of them out.
// The collisions are forced through the state rather than predicted: the current file holds every ID
// of the range but one, so whatever the drawing gives, only that one can come back; and an ID held
// only by a file further down the chain stays free for Unique1ID.
TEST_F(ResourceTraps, UniqueIDSkipsIDsInUse) {
  constexpr int32_t FREE = 128;
  for (int32_t id = 129; id <= 32127; id++) {
    ResourceEntry* e = add_entry(g_cur);
    e->type = fourcc("TAKN");
    e->id = id;
  }
  for (uint32_t word : {0xA810u, 0xA9C1u}) {  // Unique1ID, UniqueID
    EXPECT_EQ(int16_t(call_trap(rs_trap, word, {L(fourcc("TAKN"))}, 2)), FREE) << std::hex << word;
    EXPECT_EQ(res_err(), -192);
  }
  create("Extra");
  open("Extra");  // now current; the game's file with its TAKN resources lies below it
  int other = 0;  // a search down the chain could only ever answer FREE
  for (int i = 0; i < 20; i++) {
    int16_t id = int16_t(call_trap(rs_trap, 0xA810, {L(fourcc("TAKN"))}, 2));
    EXPECT_GE(id, 128);
    EXPECT_LE(id, 32127);
    other += id != FREE;
  }
  EXPECT_GT(other, 0);
}

TEST_F(ResourceTraps, IndexedAccessAndCounts) {
  create("Extra");
  int16_t ref = open("Extra");
  add(new_handle("x"), "DATA", 9, "");
  add(new_handle("y"), "DATA", 5, "");  // same ID as the game's: counted once over the chain
  EXPECT_EQ(call_trap(rs_trap, 0xA99C, {L(fourcc("DATA"))}, 2), 2);  // CountResources
  EXPECT_EQ(call_trap(rs_trap, 0xA99E, {}, 2), 2);                     // CountTypes: DATA, STR
  EXPECT_EQ(call_trap(rs_trap, 0xA81C, {}, 2), 1);                     // Count1Types
  EXPECT_EQ(call_trap(rs_trap, 0xA99D, {L(fourcc("DATA")), W(0)}, 4), 0);
  EXPECT_EQ(call_trap(rs_trap, 0xA99D, {L(fourcc("DATA")), W(3)}, 4), 0);
  EXPECT_NE(call_trap(rs_trap, 0xA99D, {L(fourcc("DATA")), W(2)}, 4), 0);
  call_trap(rs_trap, 0xA99F, {L(OUT), W(2)});  // GetIndType
  EXPECT_EQ(rl(OUT), fourcc("STR "));
  call_trap(rs_trap, 0xA99F, {L(OUT), W(3)});
  EXPECT_EQ(rl(OUT), 0u);
  use(APP_REFNUM);
  EXPECT_EQ(count1("DATA"), 1);
  close(ref);
}

TEST_F(ResourceTraps, WriteResourceSyncsEvenWhenNothingIsWritten) {
  uint32_t h = get("DATA", 5);
  memcpy(g_ram + (rl(h) & ADDR_MASK), "FIVE", 4);
  call_trap(rs_trap, 0xA9B0, {L(h)});  // WriteResource: the game slot is not dirty
  EXPECT_FALSE(fs::exists(dir / "VDR Settings.rsrc"));
  int slot;
  ResourceEntry* e = entry_of_handle(h, &slot);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::string(e->data.begin(), e->data.begin() + e->length), "FIVE");
  // The fixed-size no-ops remove their arguments and nothing else.
  call_trap(rs_trap, 0xA9AC, {L(0), L(0), W(0)});
  call_trap(rs_trap, 0xA9AE, {L(0)});
  TrapCall tc{0xA9FF, 0, 0x3000, 0, 1};
  rs_trap(0xA9FF, &tc);
  EXPECT_EQ(tc.handled, 0);
}

TEST_F(ResourceTraps, InformationAndChangesOfOneResource) {
  uint32_t h = get("DATA", 5);
  // SetResInfo renumbers and renames; the change is the settings file's to keep.
  call_trap(rs_trap, 0xA9A9, {L(h), W(77), L(put_pstr(NAME, "Renamed"))});
  EXPECT_EQ(get("DATA", 77), h);
  EXPECT_EQ(get("DATA", 5), 0u);
  wl(OUT + 8, 0);
  call_trap(rs_trap, 0xA9A8, {L(h), L(0), L(0), L(OUT + 8)});  // only the name is asked for
  EXPECT_EQ(std::string(reinterpret_cast<char*>(g_ram + OUT + 9), rb(OUT + 8)), "Renamed");
  rs_set_err(0);
  call_trap(rs_trap, 0xA9A8, {L(0x777777), L(0), L(0), L(0)});
  EXPECT_EQ(res_err(), -192);

  call_trap(rs_trap, 0xA9A7, {L(h), W(0x1050)});  // SetResAttrs takes the low byte
  EXPECT_EQ(call_trap(rs_trap, 0xA9A6, {L(h)}, 2), 0x50);
  ASSERT_EQ(mm_sethandlesize(h, 100), 0);
  EXPECT_EQ(call_trap(rs_trap, 0xA9A5, {L(h)}, 4), 100);  // SizeRsrc: the handle's size
  EXPECT_EQ(call_trap(rs_trap, 0xA821, {L(h)}, 4), 4);    // MaxSizeRsrc: the native copy's
  EXPECT_EQ(call_trap(rs_trap, 0xA9A5, {L(0x777777)}, 4), -1);

  // Detached, the handle is the game's alone; the next GetResource makes a new one from its bytes.
  call_trap(rs_trap, 0xA992, {L(h)});
  EXPECT_EQ(rb(h) & 0x20, 0u);
  uint32_t again = get("DATA", 77);
  EXPECT_NE(again, h);
  EXPECT_EQ(mm_handlesize(again), 100u);
  EXPECT_EQ(rb(again) & 0xE0, 0xA0u);  // a resource handle, locked: the attributes $50 hold resLocked
}

TEST_F(ResourceTraps, ResLoadOffHandsOutEmptyHandles) {
  call_trap(rs_trap, 0xA99B, {W(0)});  // SetResLoad(false): the byte is the high half of the word
  EXPECT_EQ(rb(LM_RESLOAD), 0u);
  uint32_t h = get1("DATA", 5);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(mm_handlesize(h), 0u);
  rs_set_err(-192);  // left by an earlier failed lookup: a handle handed out clears it
  EXPECT_EQ(get("DATA", 5), h);
  EXPECT_EQ(res_err(), 0);
  call_trap(rs_trap, 0xA99B, {W(0x0100)});
  EXPECT_EQ(rb(LM_RESLOAD), 1u);
  EXPECT_EQ(get1("DATA", 99), 0u);
  EXPECT_EQ(res_err(), -192);
}

// The settings file filled to exactly 16 MB: 'DATA' 1 and 3, and 'FILL' 2 taking every byte left, whose
// handle the game keeps. Each call below would make the file larger: it answers memFullErr and keeps
// nothing of its change, and the file written at exit is still exactly 16 MB, with each resource as it
// was when last counted.
TEST_F(ResourceTraps, ACallTheFullFileCannotTakeKeepsNothingOfItsChange) {
  fill_almost();
  uint32_t room = ALMOST_LEFT - (8 + 16);  // a resource of a new type
  uint32_t fill = mm_newhandle(room + 16, 0);  // room to grow in place
  ASSERT_EQ(mm_sethandlesize(fill, room), 0);
  add(fill, "FILL", 2, "");
  ASSERT_EQ(res_err(), 0);
  uint32_t five = get("DATA", 5);  // the game's own, not yet in the settings file
  std::string settings = (dir / "VDR Settings.rsrc").string();

  testing::internal::CaptureStderr();
  ASSERT_EQ(mm_sethandlesize(five, 5), 0);
  call_trap(rs_trap, 0xA9AA, {L(five)});  // ChangedResource: 'DATA' 5 would join the file
  EXPECT_EQ(res_err(), -108);
  call_trap(rs_trap, 0xA9A9, {L(fill), W(9), L(put_pstr(NAME, "x"))});  // SetResInfo: a name costs bytes
  EXPECT_EQ(res_err(), -108);
  ASSERT_EQ(mm_sethandlesize(fill, room + 1), 0);
  call_trap(rs_trap, 0xA9AA, {L(fill)});  // ChangedResource of a handle one byte longer
  EXPECT_EQ(res_err(), -108);
  call_trap(rs_trap, 0xA9B0, {L(fill)});  // WriteResource of it
  EXPECT_EQ(res_err(), -108);
  EXPECT_FALSE(fs::exists(settings));
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("[rsrc] SetResInfo of 'FILL' 2 refused: " + settings +
                     " would be larger than the 16 MB the program reads back\n"),
            std::string::npos)
      << log;

  ResourceEntry* e5 = entry_of_handle(five, nullptr);
  ASSERT_NE(e5, nullptr);
  EXPECT_EQ(e5->persist + e5->changed, 0);
  EXPECT_EQ(e5->length, 4u);
  ResourceEntry* ef = entry_of_handle(fill, nullptr);
  ASSERT_NE(ef, nullptr);
  EXPECT_EQ(ef->id, 2);
  EXPECT_EQ(ef->name[0], 0);
  EXPECT_EQ(call_trap(rs_trap, 0xA821, {L(fill)}, 4), int32_t(room));  // MaxSizeRsrc: the counted copy

  // Detached, the grown handle leaves the resource all the same; the resource keeps its counted bytes.
  testing::internal::CaptureStderr();
  call_trap(rs_trap, 0xA992, {L(fill)});
  EXPECT_EQ(res_err(), -108);
  EXPECT_EQ(rb(fill) & 0x20, 0u);
  ASSERT_EQ(rs_flush_all(), 0);
  log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("[rsrc] 'FILL' 2 held back at its earlier " + std::to_string(room) + " bytes: its handle's " +
                     std::to_string(room + 1) + " would make " + settings +
                     " larger than the 16 MB the program reads back\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(fs::file_size(settings), RS_MAX_FORK);
  std::vector<uint8_t> buf;
  ASSERT_EQ(slurp(settings.c_str(), &buf), 0);
  ForkContents c;
  ASSERT_EQ(fork_parse(buf.data(), uint32_t(buf.size()), &c), 1);
  ASSERT_EQ(c.items.size(), 3u);
  EXPECT_EQ(c.items[2].id, 2);
  EXPECT_EQ(c.items[2].length, room);
}

// Handles that grew after they were marked changed, on a file with room for some of the growth: the
// writer takes the smaller growth and holds back the larger, never a resource that did not grow.
TEST_F(ResourceTraps, TheWriterHoldsBackOnlyWhatGrew) {
  fill_almost();
  uint32_t small = new_handle("s"), large = new_handle("l");
  add(small, "GROW", 1, "");
  add(large, "GROW", 2, "");
  uint32_t room = ALMOST_LEFT - 8 - 2 * 17;  // after the type 'GROW' and its two 1-byte resources
  ASSERT_EQ(mm_sethandlesize(large, 1 + room), 0);
  ASSERT_EQ(mm_sethandlesize(small, 1 + room / 2), 0);
  testing::internal::CaptureStderr();
  ASSERT_EQ(rs_flush_all(), 0);
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("'GROW' 2 held back at its earlier 1 bytes"), std::string::npos) << log;
  EXPECT_EQ(log.find("'GROW' 1 held back"), std::string::npos) << log;
  std::vector<uint8_t> buf;
  ASSERT_EQ(slurp((dir / "VDR Settings.rsrc").c_str(), &buf), 0);
  ForkContents c;
  ASSERT_EQ(fork_parse(buf.data(), uint32_t(buf.size()), &c), 1);
  ASSERT_EQ(c.items.size(), 4u);
  EXPECT_EQ(c.items[1].length, (8u << 20) - (64 << 10));
  EXPECT_EQ(c.items[2].length, 1 + room / 2);
  EXPECT_EQ(c.items[3].length, 1u);
  EXPECT_EQ(c.items[3].data[0], 'l');
}

// The game's named resource joins the settings file only when its map has room for the name: at the
// last offset a name may have, ChangedResource is refused, and SetResInfo that drops the name is taken.
// AddResource past the map answers addResFailed and leaves the resource it would replace.
TEST_F(ResourceTraps, TheSettingsMapRefusesANameItCannotList) {
  rs_reset();
  std::vector<ForkItem> game = {item("STR ", 128, "title", "game")};
  std::vector<uint8_t> f;
  ASSERT_EQ(fork_build(game.data(), game.size(), 0, &f), 0);
  ASSERT_EQ(rs_open_app_mem(f.data(), uint32_t(f.size()), (dir / "VDR Settings.rsrc").c_str()), 1);
  testing::internal::CaptureStderr();
  add(new_handle("x"), "NAME", 0, std::string(253, 's'));
  for (int i = 1; i <= 256; i++) add(new_handle("x"), "NAME", int16_t(i), std::string(255, 'n'));
  ASSERT_EQ(res_err(), 0);  // the last name now starts at $FFFE

  uint32_t over = new_handle("y");
  add(over, "NAME", 0, std::string(254, 't'));  // in place of the first: one byte more
  EXPECT_EQ(res_err(), -194);
  EXPECT_EQ(rb(over) & 0x20, 0u);
  ASSERT_NE(find_entry(g_app, fourcc("NAME"), 0), nullptr);
  EXPECT_EQ(find_entry(g_app, fourcc("NAME"), 0)->name[0], 253);
  add(over, "NAME", 0, std::string(252, 't'));
  EXPECT_EQ(res_err(), 0);

  uint32_t title = get("STR ", 128);
  add(new_handle("z"), "NAME", 999, "zz");  // the byte given back above, and one more
  EXPECT_EQ(res_err(), -194);
  call_trap(rs_trap, 0xA9AA, {L(title)});  // ChangedResource: "title" would join the name list
  EXPECT_EQ(res_err(), -108);
  EXPECT_EQ(entry_of_handle(title, nullptr)->persist, 0);
  call_trap(rs_trap, 0xA9A9, {L(title), W(128), L(put_pstr(NAME, ""))});  // SetResInfo without the name
  EXPECT_EQ(res_err(), 0);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(rs_flush_all(), 0);
  std::vector<uint8_t> buf;
  ASSERT_EQ(slurp((dir / "VDR Settings.rsrc").c_str(), &buf), 0);
  ForkContents c;
  ASSERT_EQ(fork_parse(buf.data(), uint32_t(buf.size()), &c), 1);
  ASSERT_EQ(c.items.size(), 258u);  // 'STR ' 128 and 'NAME' 0 to 256
  EXPECT_EQ(c.items[0].type, fourcc("STR "));
  EXPECT_EQ(c.items[0].name[0], 0);
}

// A fork of `count` resources of one type, IDs from 1, whose references all share one name (none when
// empty) and one block of `length` bytes 'o'. The writer lays each resource out with bytes and a name
// of its own, so the file it would write is far larger, or has a far longer map, than this one.
static std::string shared_fork(const char* type, int count, const std::string& name, uint32_t length) {
  std::string data(4 + length, 'o');
  put_be32(reinterpret_cast<uint8_t*>(data.data()), length);
  // Map header (28 bytes), the name list, then the type list: the name list's offset stays below 64 KB
  // however many references follow.
  std::string names = name.empty() ? "" : char(name.size()) + name;
  uint32_t tl = 28 + uint32_t(names.size());
  std::string map(tl + 2 + 8 + 12 * count, '\0');
  uint8_t* m = reinterpret_cast<uint8_t*>(map.data());
  m[24] = uint8_t(tl >> 8), m[25] = uint8_t(tl);
  m[26] = 0, m[27] = 28;
  memcpy(m + 28, names.data(), names.size());
  put_be32(m + tl + 2, fourcc(type));
  m[tl + 6] = uint8_t((count - 1) >> 8), m[tl + 7] = uint8_t(count - 1);
  m[tl + 9] = 10;  // the references follow the one type entry
  for (int i = 0; i < count; i++) {
    uint8_t* r = m + tl + 10 + 12 * i;
    r[0] = uint8_t((i + 1) >> 8), r[1] = uint8_t(i + 1);
    r[2] = r[3] = name.empty() ? 0xFF : 0;  // every name at offset 0; all data at offset 0
  }
  std::string header(256, '\0');
  uint8_t* h = reinterpret_cast<uint8_t*>(header.data());
  put_be32(h, 256);
  put_be32(h + 4, 256 + uint32_t(data.size()));
  put_be32(h + 8, uint32_t(data.size()));
  put_be32(h + 12, uint32_t(map.size()));
  return header + data + map;
}

// A settings file read from disk that is already past a limit as the writer would lay it out (more
// types than a game may add, a map or a last name offset past 16 bits, bytes past 16 MB). Replacing one
// of its resources with AddResource either works, so the next start reads the new bytes, or is refused
// with the old resource kept; it never answers noErr and leaves the resource empty.
TEST_F(ResourceTraps, ReplacingAResourceOfAFileReadPastALimit) {
  std::vector<ForkItem> many_types;
  char type_codes[300][5];
  for (int i = 0; i < 300; i++) {
    snprintf(type_codes[i], 5, "T%03d", i);
    many_types.push_back(item(type_codes[i], 1, "", "four"));
  }
  std::vector<uint8_t> types_fork;
  ASSERT_EQ(fork_build(many_types.data(), many_types.size(), 0, &types_fork), 0);
  const std::string long_name(255, 'n');
  constexpr uint32_t NINE_MB = 9 << 20;
  struct Case {
    const char* label;
    std::string settings;
    const char* type;      // the resource replaced, ID 1, and its new name and length
    std::string name;
    uint32_t length;
    int16_t err;           // what AddResource answers
    uint32_t next;         // the length the next start reads
  };
  const Case cases[] = {
      {"300 types", std::string(types_fork.begin(), types_fork.end()), "T000", "", 10, 0, 10},
      {"5,500 references", shared_fork("MANY", 5500, "", 1), "MANY", "", 10, 0, 10},
      {"300 shared names", shared_fork("NAME", 300, long_name, 4), "NAME", long_name, 10, 0, 10},
      {"27 MB of shared bytes", shared_fork("BIGD", 3, "", NINE_MB), "BIGD", "", 10, 0, 10},
      {"27 MB, a byte larger", shared_fork("BIGD", 3, "", NINE_MB), "BIGD", "", NINE_MB + 1, -108, NINE_MB},
  };
  std::string settings = (dir / "VDR Settings.rsrc").string();
  // Each case in a function of its own, so a failed assertion ends only its case.
  auto run = [&](const Case& c) {
    write_file(settings, c.settings);
    restart();
    uint32_t h = mm_newhandle(c.length, 0);
    ASSERT_NE(h, 0u);
    memset(g_ram + (rl(h) & ADDR_MASK), 'r', c.length);
    testing::internal::CaptureStderr();
    add(h, c.type, 1, c.name);
    EXPECT_EQ(res_err(), c.err);
    update(APP_REFNUM);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("held back"), std::string::npos) << log.substr(0, 2000);
    EXPECT_EQ(log.find("could not write"), std::string::npos) << log.substr(0, 2000);

    restart();
    uint32_t back = get1(c.type, 1);
    ASSERT_NE(back, 0u);
    ASSERT_EQ(mm_handlesize(back), c.next);
    const uint8_t* bytes = g_ram + (rl(back) & ADDR_MASK);
    char fill = c.err ? 'o' : 'r';
    EXPECT_EQ(bytes[0], fill);
    EXPECT_EQ(bytes[c.next - 1], fill);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    run(c);
  }
}
