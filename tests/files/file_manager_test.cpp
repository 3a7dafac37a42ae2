// The File Manager over a temporary save folder, called as the dispatcher calls it: A0 = the parameter
// block, the result in ioResult and D0.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/memory.h"
#include "cpu/m68k.h"
#include "os/file_manager.h"
#include "tests/resources/fork_test_util.h"

namespace fs = std::filesystem;

constexpr uint32_t PB = 0x3000;
constexpr uint32_t NAME = 0x3100;
constexpr uint32_t NEWNAME = 0x3200;
constexpr uint32_t BUF = 0x4000;

enum : uint32_t { Open = 0xA000, Close = 0xA001, Read = 0xA002, Write = 0xA003, Control = 0xA004,
                  Status = 0xA005, KillIO = 0xA006, Create = 0xA008, Delete = 0xA009, OpenRF = 0xA00A,
                  Rename = 0xA00B, GetEOF = 0xA011, SetEOF = 0xA012, GetFPos = 0xA018, SetFPos = 0xA044,
                  HFSDispatch = 0xA260 };

class FileManager : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    memset(g_ram, 0, 0x20000);
    dir = make_temp_dir();
    fs_init((dir / "save").c_str(), "");
  }
  void TearDown() override {
    fs_reset();
    fs::remove_all(dir);
  }
  fs::path save() const { return dir / "save"; }

  static void name(uint32_t at, const std::string& s) {
    wb(at, uint32_t(s.size()));
    for (size_t i = 0; i < s.size(); i++) wb(at + 1 + uint32_t(i), uint8_t(s[i]));
  }
  // Runs one call on a fresh parameter block naming the file; returns the result (checked in both places).
  int16_t call(uint32_t trap, const std::string& file = "", uint32_t d0 = 0) {
    memset(g_ram + PB, 0, 80);
    if (!file.empty()) {
      name(NAME, file);
      wl(PB + 18, NAME);
    }
    return again(trap, d0);
  }
  // Runs a call on the parameter block as it stands.
  int16_t again(uint32_t trap, uint32_t d0 = 0) {
    m68k_set_reg(M68K_REG_A0, PB);
    m68k_set_reg(M68K_REG_D0, d0);
    fs_os_trap(trap);
    int16_t r = int16_t(m68k_get_reg(nullptr, M68K_REG_D0));
    EXPECT_EQ(int16_t(rw(PB + 16)), r);
    return r;
  }
  int16_t refnum() const { return int16_t(rw(PB + 24)); }
  int16_t open_file(const std::string& file, uint32_t trap = Open) {
    EXPECT_EQ(call(trap, file), 0) << file;
    return refnum();
  }
  int16_t io(uint32_t trap, int16_t ref, uint32_t count, uint16_t mode = 0, int32_t offset = 0,
             uint32_t buf = BUF) {
    memset(g_ram + PB, 0, 80);
    ww(PB + 24, uint16_t(ref));
    wl(PB + 32, buf);
    wl(PB + 36, count);
    ww(PB + 44, mode);
    wl(PB + 46, uint32_t(offset));
    return again(trap);
  }
  int16_t ref_call(uint32_t trap, int16_t ref, uint32_t misc = 0) {
    memset(g_ram + PB, 0, 80);
    ww(PB + 24, uint16_t(ref));
    wl(PB + 28, misc);
    return again(trap);
  }
};

TEST_F(FileManager, CreateWriteReadSeekAndEOF) {
  EXPECT_EQ(call(Create, "Notes"), 0);
  EXPECT_EQ(read_file((save() / ".finf" / "Notes").string()), std::string(16, '\0'));
  EXPECT_FALSE(fs::exists(save() / ".rsrc" / "Notes"));
  EXPECT_EQ(call(Create, "Notes"), -48);

  int16_t ref = open_file("Notes");
  EXPECT_EQ(ref, 100);
  memcpy(g_ram + BUF, "hello, world", 12);
  EXPECT_EQ(io(Write, ref, 12), 0);
  EXPECT_EQ(rl(PB + 40), 12u);
  EXPECT_EQ(rl(PB + 46), 12u);
  EXPECT_EQ(read_file((save() / "Notes").string()), "hello, world");

  // A read of 10 bytes from 5 before the end moves 5, answers eofErr and leaves the mark at the end.
  memset(g_ram + BUF, 0, 16);
  EXPECT_EQ(io(Read, ref, 10, 2 /* fsFromLEOF */, -5), -39);
  EXPECT_EQ(rl(PB + 40), 5u);
  EXPECT_EQ(rl(PB + 46), 12u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(g_ram + BUF), 5), "world");

  EXPECT_EQ(io(SetFPos, ref, 0, 1, -1), -40);  // before the start
  EXPECT_EQ(io(SetFPos, ref, 0, 0x81 /* high bits ignored */, 7), 0);
  EXPECT_EQ(ref_call(GetFPos, ref), 0);
  EXPECT_EQ(rl(PB + 46), 7u);
  EXPECT_EQ(io(Read, ref, 2, 3 /* fsFromMark */, -2), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(g_ram + BUF), 2), ", ");

  // Past the end: a write fills the gap with zeros; SetEOF cuts and extends.
  memcpy(g_ram + BUF, "!", 1);
  EXPECT_EQ(io(Write, ref, 1, 1, 14), 0);
  EXPECT_EQ(read_file((save() / "Notes").string()), std::string("hello, world\0\0!", 15));
  EXPECT_EQ(ref_call(SetEOF, ref, 20), 0);
  EXPECT_EQ(ref_call(GetEOF, ref), 0);
  EXPECT_EQ(rl(PB + 28), 20u);
  EXPECT_EQ(ref_call(SetEOF, ref, 5), 0);
  EXPECT_EQ(read_file((save() / "Notes").string()), "hello");

  EXPECT_EQ(ref_call(Close, ref), 0);
  EXPECT_EQ(ref_call(Close, ref), -51);
  EXPECT_EQ(ref_call(Close, 99), -51);
  EXPECT_EQ(ref_call(Close, -7), 0);
  EXPECT_EQ(io(Read, ref, 1), -51);
  EXPECT_EQ(ref_call(GetEOF, 124), -51);
}

TEST_F(FileManager, OpeningRulesDriversAndLimits) {
  EXPECT_EQ(call(Open, "Missing"), -43);
  for (const char* sound : {".Sound", ".sound", ".SOUND"}) {
    EXPECT_EQ(call(Open, sound), 0) << sound;
    EXPECT_EQ(refnum(), -4);
  }
  EXPECT_EQ(call(Open, ".Print"), -43);
  write_file((save() / ".hidden").string(), "x");
  EXPECT_EQ(call(Open, ".hidden"), -43);  // a leading '.' names a driver
  EXPECT_EQ(call(HFSDispatch, "Missing", 26), -43);
  EXPECT_EQ(call(HFSDispatch, "Missing", 27), -50);

  // OpenRF of a file with only a data fork makes an empty fork file and opens it.
  ASSERT_EQ(call(Create, "Doc"), 0);
  int16_t rf = open_file("Doc", OpenRF);
  EXPECT_EQ(fs::file_size(save() / ".rsrc" / "Doc"), 0u);
  EXPECT_EQ(ref_call(GetEOF, rf), 0);
  EXPECT_EQ(rl(PB + 28), 0u);
  EXPECT_EQ(call(HFSDispatch, "Doc", 26), 0);

  // Read-only permission: writes fail and the file stays as it was.
  write_file((save() / "Doc").string(), "data");
  memset(g_ram + PB, 0, 80);
  name(NAME, "Doc");
  wl(PB + 18, NAME);
  wb(PB + 27, 1);
  ASSERT_EQ(again(Open), 0);
  int16_t ro = refnum();
  EXPECT_NE(io(Write, ro, 4), 0);
  EXPECT_EQ(read_file((save() / "Doc").string()), "data");

  // 24 open files at most, refNums 100 to 123.
  fs_reset();
  for (int i = 0; i < 24; i++) EXPECT_EQ(open_file("Doc"), 100 + i);
  EXPECT_EQ(call(Open, "Doc"), -42);
}

TEST_F(FileManager, SoundDriverNeedsNoOpen) {
  for (uint32_t trap : {Write, Read}) {
    EXPECT_EQ(io(trap, -4, 300), 0);
    EXPECT_EQ(rl(PB + 40), 300u);
  }
  EXPECT_EQ(ref_call(Control, -4), 0);
  EXPECT_EQ(ref_call(Status, -2), -17);
  EXPECT_EQ(ref_call(Control, 100), -51);
  EXPECT_EQ(ref_call(KillIO, -4), 0);
}

// Names map to exactly one host file in the save folder; a name that would mean the folder itself, its
// parent or a sidecar folder is refused and nothing outside the file it names is touched.
TEST_F(FileManager, HostNamesAndDangerousNames) {
  EXPECT_EQ(call(Create, "Disk:Folder:Game 1"), 0);
  EXPECT_TRUE(fs::exists(save() / "Game 1"));
  EXPECT_EQ(call(Create, "a/b"), 0);
  EXPECT_TRUE(fs::exists(save() / "a_b"));
  EXPECT_EQ(call(Create, "a_b"), -48);
  EXPECT_EQ(call(Create, std::string("t\x01*?<>|\"\\", 9)), 0);
  EXPECT_TRUE(fs::exists(save() / "t________"));

  write_file((dir / "outside").string(), "keep");
  for (const char* bad : {"Disk:..", "Disk:.", "Disk:.rsrc", "Disk:.finf", "..", ".rsrc"}) {
    EXPECT_EQ(call(Create, bad), -37) << bad;
    EXPECT_EQ(call(Delete, bad), -37) << bad;
    EXPECT_EQ(call(OpenRF, std::string("x:") + bad), -37) << bad;
    memset(g_ram + PB, 0, 80);
    name(NAME, "Game 1");
    name(NEWNAME, bad);
    wl(PB + 18, NAME);
    wl(PB + 28, NEWNAME);
    EXPECT_EQ(again(Rename), -37) << bad;
  }
  EXPECT_EQ(call(Create, "Disk:"), -37);  // empty after the last ':'
  EXPECT_EQ(call(Delete, ""), -43);
  EXPECT_TRUE(fs::is_directory(save() / ".rsrc"));
  EXPECT_TRUE(fs::is_directory(save() / ".finf"));
  EXPECT_TRUE(fs::exists(save() / "Game 1"));
  EXPECT_EQ(read_file((dir / "outside").string()), "keep");
}

TEST_F(FileManager, DeleteAndRenameMoveAllThreeHostFiles) {
  ASSERT_EQ(call(Create, "Old"), 0);
  write_file((save() / ".rsrc" / "Old").string(), "fork");
  auto rename_to = [&](const std::string& from, const std::string& to) {
    memset(g_ram + PB, 0, 80);
    name(NAME, from);
    name(NEWNAME, to);
    wl(PB + 18, NAME);
    wl(PB + 28, NEWNAME);
    return again(Rename);
  };
  EXPECT_EQ(rename_to("Old", "New"), 0);
  EXPECT_FALSE(fs::exists(save() / "Old"));
  EXPECT_TRUE(fs::exists(save() / "New"));
  EXPECT_EQ(read_file((save() / ".rsrc" / "New").string()), "fork");
  EXPECT_TRUE(fs::exists(save() / ".finf" / "New"));
  EXPECT_FALSE(fs::exists(save() / ".rsrc" / "Old"));

  ASSERT_EQ(call(Create, "Other"), 0);
  EXPECT_EQ(rename_to("New", "Other"), -48);
  EXPECT_TRUE(fs::exists(save() / ".rsrc" / "New"));
  EXPECT_EQ(rename_to("Ghost", "Spirit"), 0);  // nothing there: nothing changes
  EXPECT_FALSE(fs::exists(save() / "Spirit"));

  // When the data fork cannot move, the sidecars stay with it and the game is told.
  g_fs_rename = [](const char*, const char*) { return -1; };
  EXPECT_EQ(rename_to("New", "Moved"), -36);
  g_fs_rename = rename;
  EXPECT_TRUE(fs::exists(save() / "New"));
  EXPECT_TRUE(fs::exists(save() / ".rsrc" / "New"));
  EXPECT_TRUE(fs::exists(save() / ".finf" / "New"));
  EXPECT_FALSE(fs::exists(save() / ".finf" / "Moved"));

  EXPECT_EQ(call(Delete, "New"), 0);
  EXPECT_FALSE(fs::exists(save() / "New"));
  EXPECT_FALSE(fs::exists(save() / ".rsrc" / "New"));
  EXPECT_FALSE(fs::exists(save() / ".finf" / "New"));
  write_file((save() / ".rsrc" / "Orphan").string(), "fork only");
  EXPECT_EQ(call(Delete, "Orphan"), -43);
  EXPECT_TRUE(fs::exists(save() / ".rsrc" / "Orphan"));
}

// Transfers never reach past the 16 MB: a buffer near the top takes only what fits.
TEST_F(FileManager, TransfersStayInsideEmulatedMemory) {
  ASSERT_EQ(call(Create, "Big"), 0);
  write_file((save() / "Big").string(), std::string(64, 'b'));
  int16_t ref = open_file("Big");
  g_ram[0] = 0x5A;
  EXPECT_EQ(io(Read, ref, 0xFFFFFFFF, 1, 0, 0xFFFFF0), -39);
  EXPECT_EQ(rl(PB + 40), 16u);
  EXPECT_EQ(g_ram[0xFFFFFF], 'b');
  EXPECT_EQ(g_ram[0], 0x5A);  // nothing wrapped around to low memory
  EXPECT_EQ(io(Write, ref, 0x7FFFFFFF, 1, 0, 0xFFFFF8), -34);
  EXPECT_EQ(rl(PB + 40), 8u);
  EXPECT_EQ(read_file((save() / "Big").string()).size(), 64u);
}

TEST_F(FileManager, AsynchronousCallsQueueTheirCompletion) {
  // The result is there at once for both kinds of call; unhandled words answer paramErr.
  ASSERT_EQ(call(Create, "A"), 0);
  memset(g_ram + PB, 0, 80);
  name(NAME, "A");
  wl(PB + 18, NAME);
  wl(PB + 12, 0x5000);
  EXPECT_EQ(again(Open | 0x400), 0);
  EXPECT_EQ(refnum(), 100);
  EXPECT_EQ(call(0xA0FF), -50);
}
