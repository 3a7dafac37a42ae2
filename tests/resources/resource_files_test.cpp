// The open resource files: the game with its settings layer, lookups, and writing changes back safely.
#include <gtest/gtest.h>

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

// EXPECT is used here because ASSERT needs a void function, so after a failed build the caller
// still gets whatever bytes are in the vector.
static std::vector<uint8_t> make_fork(const std::vector<ForkItem>& items) {
  std::vector<uint8_t> f;
  EXPECT_EQ(fork_build(items.data(), items.size(), 0, &f), 0);
  return f;
}

// The iterator-pair constructor keeps the zero bytes inside a fork, where a C string would stop at
// the first one.
static std::string fork_string(const std::vector<ForkItem>& items) {
  std::vector<uint8_t> f = make_fork(items);
  return std::string(f.begin(), f.end());
}

// A handle points to a master pointer whose top byte holds flags, so the mask must come before the
// result is used as an index into g_ram. The handle must be one that was found, as 0 is not
// checked.
static std::string handle_bytes(uint32_t h) {
  uint32_t at = rl(h) & ADDR_MASK;
  return std::string(reinterpret_cast<const char*>(g_ram + at), mm_handlesize(h));
}

// The contents of a fork file as "TYPE id=bytes" lines, in file order.
static std::string fork_listing(const std::string& path) {
  std::vector<uint8_t> buf;
  // Failures come back as marker text, so a comparison with the expected listing fails and shows
  // which step went wrong.
  if (fork_read_file(path.c_str(), &buf) != 0) return "<unreadable>";
  ForkContents c;
  if (!fork_parse(buf.data(), uint32_t(buf.size()), &c)) return "<refused>";
  std::string out;
  for (const ForkItem& it : c.items) {
    // The type code is split from its highest byte down: 0x44415441 gives "DATA", and the fifth
    // byte ends the string.
    char type[5] = {char(it.type >> 24), char(it.type >> 16), char(it.type >> 8), char(it.type), 0};
    out += std::string(type) + " " + std::to_string(it.id) + "=" + bytes_of(it) + "\n";
  }
  return out;
}

// Gives each test cleared RAM, a fresh heap and its own folder. SetUp does not open the game: a
// test first writes the settings file it wants, because open_game is what reads it.
class ResourceFiles : public ::testing::Test {
 protected:
  fs::path dir;
  std::string settings;
  std::vector<uint8_t> game = make_fork({item("STR ", 128, "", "game text"), item("DATA", 1, "one", "first"),
                                         item("FONT", 12, "", "game font"), item("DATA", 2, "", "second")});

  void SetUp() override {
    memset(g_ram, 0, RAM_SIZE);
    mm_init();
    rs_reset();
    dir = make_temp_dir();
    fs_init(dir.c_str(), "");
    settings = (dir / "VDR Settings.rsrc").string();
  }
  void TearDown() override {
    rs_reset();
    fs::remove_all(dir);
  }
  // The path is taken from the field at the time of the call, so a test may point it elsewhere
  // beforehand. A failed ASSERT leaves only this helper, not the test.
  void open_game() { ASSERT_EQ(rs_open_app_mem(game.data(), uint32_t(game.size()), settings.c_str()), 1); }
  // Trap 0xA9AA is ChangedResource, which marks the resource to be written at the next flush.
  static void changed(uint32_t h) { call_trap(rs_trap, 0xA9AA, {L(h)}); }
};

TEST_F(ResourceFiles, SettingsLayerOverridesAndAddsAcrossRuns) {
  write_file(settings, fork_string({item("STR ", 128, "", "saved text"), item("PREF", 0, "", "p")}));
  testing::internal::CaptureStderr();
  open_game();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[rsrc] settings loaded from " + settings + "\n");
  EXPECT_EQ(handle_bytes(rs_get(fourcc("STR "), 128)), "saved text");
  EXPECT_EQ(handle_bytes(rs_get(fourcc("PREF"), 0)), "p");
  EXPECT_EQ(handle_bytes(rs_get(fourcc("DATA"), 1)), "first");

  // The game changes one of its own resources; a second one it only scribbles on without telling.
  uint32_t h = rs_get(fourcc("DATA"), 2);
  // "second" is cut from 6 bytes to 3 before the copy, so the resource is exactly "new". The
  // master pointer is read again afterwards, since resizing may move a block.
  ASSERT_EQ(mm_sethandlesize(h, 3), 0);
  memcpy(g_ram + (rl(h) & ADDR_MASK), "new", 3);
  changed(h);
  uint32_t untold = rs_get(fourcc("DATA"), 1);
  memcpy(g_ram + (rl(untold) & ADDR_MASK), "XXXXX", 5);
  // In the expected listing, resources the game also has come first and PREF, known only from the
  // settings file, comes last. 'DATA' 1 must be absent although its bytes in RAM are now "XXXXX".
  rs_flush_all();
  // Only what the settings file held and what was marked changed is written; never the game's fork.
  EXPECT_EQ(fork_listing(settings), "STR  128=saved text\nDATA 2=new\nPREF 0=p\n");

  // The next run finds the change.
  rs_reset();
  // A new heap makes the first run's handles meaningless, so the bytes checked below can only come
  // from the settings file or the game's fork.
  mm_init();
  open_game();
  EXPECT_EQ(handle_bytes(rs_get(fourcc("DATA"), 2)), "new");
  EXPECT_EQ(handle_bytes(rs_get(fourcc("DATA"), 1)), "first");
}

TEST_F(ResourceFiles, DamagedSettingsFileIsKeptAsideNotOverwritten) {
  // The explicit length is needed because the text starts with a zero byte: 8 bytes of escapes and
  // 23 characters make 31.
  const std::string damaged("\x00\x00\x01\x00\x00\x00\x10\x00 this is no fork at all", 31);
  write_file(settings, damaged);
  testing::internal::CaptureStderr();
  open_game();
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.find("settings loaded"), std::string::npos) << log;
  EXPECT_NE(log.find("is damaged; kept as " + settings + ".damaged"), std::string::npos) << log;
  EXPECT_EQ(handle_bytes(rs_get(fourcc("STR "), 128)), "game text");
  // Marking is enough to have a resource written, even with unchanged bytes. This forces a new
  // settings file while the damaged one must stay intact beside it.
  changed(rs_get(fourcc("STR "), 128));
  rs_flush_all();
  EXPECT_EQ(read_file(settings + ".damaged"), damaged);
  EXPECT_EQ(fork_listing(settings), "STR  128=game text\n");
}

// Reports one byte fewer than asked, as a full disk might, and writes nothing. A length of 0 is
// answered with 0, because subtracting 1 would wrap around to a huge count.
static size_t failing_write(const void*, size_t len, FILE*) { return len ? len - 1 : 0; }

TEST_F(ResourceFiles, FailedWriteKeepsOldFileChangesAndReportsIt) {
  write_file(settings, fork_string({item("PREF", 0, "", "old")}));
  testing::internal::CaptureStderr();
  open_game();
  testing::internal::GetCapturedStderr();
  uint32_t h = rs_get(fourcc("PREF"), 0);
  memcpy(g_ram + (rl(h) & ADDR_MASK), "new", 3);
  changed(h);
  std::string before = read_file(settings);

  // The write hook is global, so it must be put back before the test ends. Only non-fatal EXPECT
  // checks stand in between, so a failed check cannot skip the restore.
  auto real = g_fork_fwrite;
  g_fork_fwrite = failing_write;
  // The error is cleared before each call, so -36 proves that this very call reported it.
  rs_set_err(0);
  testing::internal::CaptureStderr();
  call_trap(rs_trap, 0xA999, {W(APP_REFNUM)});  // UpdateResFile
  EXPECT_EQ(res_err(), -36);
  rs_set_err(0);
  call_trap(rs_trap, 0xA9B0, {L(h)});  // WriteResource
  EXPECT_EQ(res_err(), -36);
  rs_flush_all();
  g_fork_fwrite = real;
  // One line is expected for each of the three attempts: UpdateResFile, WriteResource and the
  // flush.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[rsrc] could not write " + settings + "\n" +
                "[rsrc] could not write " + settings + "\n" + "[rsrc] could not write " + settings + "\n");
  EXPECT_EQ(read_file(settings), before);
  // Besides the two folders only the settings file may remain; a partly written temporary file
  // would make the count 4.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);  // + .rsrc, .finf

  // The change is still pending and reaches the disk once writing works again.
  EXPECT_EQ(g_f[g_app].dirty, 1);
  // The resource is not marked again, so this write depends on the failed attempts having left the
  // dirty state in place.
  rs_flush_all();
  EXPECT_EQ(fork_listing(settings), "PREF 0=new\n");
}

TEST_F(ResourceFiles, SettingsFolderThatIsAFileFailsLoudly) {
  write_file((dir / "blocker").string(), "plain file");
  // The path runs through a plain file as if it were a folder, so the settings file can be neither
  // read nor created.
  settings = (dir / "blocker" / "VDR Settings.rsrc").string();
  open_game();
  changed(rs_get(fourcc("DATA"), 1));
  testing::internal::CaptureStderr();
  rs_flush_all();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[rsrc] could not write " + settings + "\n");
  EXPECT_EQ(read_file((dir / "blocker").string()), "plain file");
}

TEST_F(ResourceFiles, LookupsLoadOnceAndSystemFontsWin) {
  std::string sys = (dir / "System").string();
  // 'FONT' 12 is in both files with different bytes, so the text returned shows which file
  // answered.
  std::vector<uint8_t> sysfork = make_fork({item("FONT", 12, "", "system font"), item("snd ", 1, "", "beep")});
  write_file(sys, std::string(sysfork.begin(), sysfork.end()));
  ASSERT_EQ(rs_open_system(sys.c_str()), 1);
  open_game();
  EXPECT_EQ(rw(LM_SYSMAP), 2u);
  ASSERT_EQ(g_nchain, 2);
  EXPECT_EQ(g_chain[0], g_app);

  uint32_t len = 0;
  const uint8_t* font = rs_sysdata(fourcc("FONT"), 12, &len);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(font), len), "system font");
  EXPECT_EQ(rs_sysdata(fourcc("FONT"), 99, &len), nullptr);
  // GetResource searches the chain from the game down: the game's FONT, the System's sound.
  EXPECT_EQ(handle_bytes(rs_get(fourcc("FONT"), 12)), "game font");
  EXPECT_EQ(handle_bytes(rs_get(fourcc("snd "), 1)), "beep");

  uint32_t h = rs_get(fourcc("DATA"), 1);
  EXPECT_EQ(rb(h) & 0x20, 0x20u);
  memcpy(g_ram + (rl(h) & ADDR_MASK), "FIRST", 5);
  // The second lookup must return the same handle without reloading it; a reload would bring back
  // "first" over the edited bytes.
  EXPECT_EQ(rs_get(fourcc("DATA"), 1), h);
  EXPECT_EQ(handle_bytes(h), "FIRST");
  EXPECT_EQ(res_err(), 0);
  EXPECT_EQ(rs_get(fourcc("DATA"), 77), 0u);
  EXPECT_EQ(res_err(), -192);

  // A Pascal string: the length 3, then the characters. The resource is named "one", so finding it
  // also shows that case is ignored.
  uint8_t name[] = {3, 'O', 'N', 'E'};
  EXPECT_EQ(rs_get_named(fourcc("DATA"), name), h);
  // The System file is never written, whatever is marked.
  changed(rs_get(fourcc("snd "), 1));
  std::string before = read_file(sys);
  rs_flush_all();
  EXPECT_EQ(read_file(sys), before);
}

TEST_F(ResourceFiles, ProbesAndRefusals) {
  std::string p = (dir / "probe").string();
  write_file(p, std::string(game.begin(), game.end()));
  EXPECT_EQ(rs_file_has(p.c_str(), fourcc("FONT")), 1);
  EXPECT_EQ(rs_file_has(p.c_str(), fourcc("Vdro")), 0);
  EXPECT_EQ(rs_file_has((dir / "absent").c_str(), fourcc("FONT")), 0);
  // A valid fork without resources must answer 0 like a missing file, not count as an error.
  std::vector<uint8_t> empty = make_fork({});
  write_file(p, std::string(empty.begin(), empty.end()));
  EXPECT_EQ(rs_file_has(p.c_str(), fourcc("FONT")), 0);
  // A damaged game fork cannot be opened; the slot it took is given back.
  std::vector<uint8_t> cut(game.begin(), game.end() - 3);
  EXPECT_EQ(rs_open_app_mem(cut.data(), uint32_t(cut.size()), settings.c_str()), 0);
  EXPECT_EQ(g_f[0].inUse, 0);
  EXPECT_EQ(rs_open_app((dir / "absent").c_str(), settings.c_str()), 0);

  // A game file wrapped as AppleDouble is probed and opened through its resource fork.
  std::string ad(26 + 12, '\0');
  // A minimal AppleDouble header: the magic number 0x00051607, whose first byte is already zero,
  // and an entry count of 1 in the low byte at offset 25.
  ad[1] = 0x05, ad[2] = 0x16, ad[3] = 0x07, ad[25] = 1;
  // The single entry has ID 2, the resource fork, then its offset and length. The offset is 26 +
  // 12 = 38, right behind the header, where the game's fork is appended.
  put_be32(reinterpret_cast<uint8_t*>(ad.data()) + 26, 2);
  put_be32(reinterpret_cast<uint8_t*>(ad.data()) + 30, uint32_t(ad.size()));
  put_be32(reinterpret_cast<uint8_t*>(ad.data()) + 34, uint32_t(game.size()));
  write_file(p, ad + std::string(game.begin(), game.end()));
  EXPECT_EQ(rs_file_has(p.c_str(), fourcc("FONT")), 1);
  ASSERT_EQ(rs_open_app(p.c_str(), settings.c_str()), 1);
  EXPECT_EQ(handle_bytes(rs_get(fourcc("STR "), 128)), "game text");
}
