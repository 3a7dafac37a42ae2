// File and volume information over a temporary save folder: the lengths and Finder information each
// file reports, the indexed listing, the volume "VDR" and the working-directory selectors.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <set>

#include "core/resource_fork.h"
#include "host/folder_listing.h"
#include "host/host_input.h"
#include "host/platform_files.h"
#include "tests/files/file_fixture.h"
#include "tests/host/child_process.h"
#include "tests/host/folder_stamps.h"

namespace {

enum : uint32_t { GetVolInfo = 0xA007, HGetVInfo = 0xA207, GetFileInfo = 0xA00C, SetFileInfo = 0xA00D,
                  GetVol = 0xA014, SetVol = 0xA015 };

constexpr uint32_t MAC_EPOCH_OFFSET = 2082844800u;

class FileInfo : public FileManager {
 protected:
  void TearDown() override {
    unpin_folder_stamps();
    FileManager::TearDown();
  }
  // Sets Finder information through the trap.
  int16_t set_info(const std::string& file, const std::string& finfo, uint32_t trap = SetFileInfo,
                   uint32_t d0 = 0) {
    memset(g_ram + PB, 0, 80);
    name(NAME, file);
    wl(PB + 18, NAME);
    memcpy(g_ram + PB + 32, finfo.data(), 16);
    return again(trap, d0);
  }
  int16_t get_indexed(int16_t index) {
    memset(g_ram + PB, 0, 80);
    memset(g_ram + NAME, 0xEE, 256);
    wl(PB + 18, NAME);
    ww(PB + 28, uint16_t(index));
    return again(GetFileInfo);
  }
  // A call with the block filled with `fill` and ioNamePtr at an empty name buffer.
  int16_t named_call(uint32_t trap, uint8_t fill, uint32_t d0 = 0) {
    memset(g_ram + PB, fill, 100);
    memset(g_ram + NAME, 0, 8);
    wl(PB + 18, NAME);
    return again(trap, d0);
  }
  // The names indexed GetFileInfo lists, checked against GetVolInfo's count.
  std::set<std::string> indexed_names() {
    std::set<std::string> names;
    for (int16_t i = 1; get_indexed(i) == 0; i++) names.insert(pstring(NAME));
    memset(g_ram + PB, 0, 100);
    EXPECT_EQ(again(GetVolInfo), 0);
    EXPECT_EQ(rw(PB + 40), names.size());
    return names;
  }
  std::string finfo() const { return std::string(reinterpret_cast<const char*>(g_ram + PB + 32), 16); }
  std::string pstring(uint32_t at) const {
    return std::string(reinterpret_cast<const char*>(g_ram + at + 1), g_ram[at]);
  }
};

const std::string TEXT_FINFO("TEXTVdro\x01\x00\x00\x10\x00\x20\x00\x00", 16);

// Files of 0, 1, 512 and 513 bytes: logical and physical lengths of both forks.
TEST_F(FileInfo, LengthsOfBothForks) {
  struct Case {
    const char* name;
    size_t data, rsrc;  // rsrc of SIZE_MAX: no ".rsrc" file
    uint32_t data_py, rsrc_py;
  };
  constexpr size_t NONE = SIZE_MAX;
  const Case cases[] = {
      {"empty", 0, NONE, 0, 0},
      {"one", 1, 1, 512, 512},
      {"block", 512, 0, 512, 0},
      {"block and one", 513, 513, 1024, 1024},
  };
  for (const Case& c : cases) {
    write_file((save() / c.name).string(), std::string(c.data, 'd'));
    if (c.rsrc != NONE) write_file((save() / ".rsrc" / c.name).string(), std::string(c.rsrc, 'r'));
    memset(g_ram + PB + 80, 0x77, 40);  // catalog fields beyond 80 stay as the caller left them
    ASSERT_EQ(call(GetFileInfo, c.name), 0) << c.name;
    EXPECT_EQ(rl(PB + 48), 1u) << c.name;  // ioFlNum
    EXPECT_EQ(rl(PB + 54), c.data) << c.name;
    EXPECT_EQ(rl(PB + 58), c.data_py) << c.name;
    EXPECT_EQ(rl(PB + 64), c.rsrc == NONE ? 0 : c.rsrc) << c.name;
    EXPECT_EQ(rl(PB + 68), c.rsrc_py) << c.name;
    EXPECT_EQ(finfo(), std::string(16, '\0')) << c.name;
    int64_t size, ctime, mtime;
    ASSERT_EQ(plat_stat((save() / c.name).c_str(), &size, &ctime, &mtime), 0);
    EXPECT_EQ(rl(PB + 72), uint32_t(ctime) + MAC_EPOCH_OFFSET) << c.name;
    EXPECT_EQ(rl(PB + 76), uint32_t(mtime) + MAC_EPOCH_OFFSET) << c.name;
    EXPECT_EQ(call(0xA260, c.name, 9), 0) << "GetCatInfo";
    EXPECT_EQ(rl(PB + 54), c.data) << c.name;
    for (uint32_t i = 80; i < 120; i++) ASSERT_EQ(g_ram[PB + i], 0x77) << c.name << " byte " << i;
  }
  // OpenRF makes an empty fork file: still 0.
  ASSERT_EQ(call(Create, "made"), 0);
  ASSERT_EQ(call(OpenRF, "made"), 0);
  ASSERT_EQ(call(GetFileInfo, "made"), 0);
  EXPECT_EQ(rl(PB + 64), 0u);
  EXPECT_EQ(rl(PB + 54), 0u);
}

// A fork longer than the File Manager addresses (its lengths and positions are signed 32-bit numbers)
// is seen as $7FFFFFFF bytes long: no length or position the game is given is ever negative, reads end
// there with eofErr, and no write goes beyond it. The files are sparse, so they take no room on the
// disk.
TEST_F(FileInfo, AForkLongerThanTheFileManagerAddressesIsSeenAsItsLongestLength) {
  constexpr uint32_t MAX = 0x7FFFFFFF;
  for (uint64_t size : {uint64_t(MAX), uint64_t(MAX) + 1, uint64_t(3) << 30, (uint64_t(4) << 30) + 1}) {
    std::string label = std::to_string(size) + " bytes";
    for (const fs::path& p : {save() / "Huge", save() / ".rsrc" / "Huge"}) {
      write_file(p.string(), "");
      fs::resize_file(p, size);
    }
    ASSERT_EQ(call(GetFileInfo, "Huge"), 0) << label;
    for (uint32_t field : {54u, 58u, 64u, 68u}) EXPECT_EQ(rl(PB + field), MAX) << label << ", field at " << field;

    int16_t ref = open_file("Huge");
    ASSERT_EQ(ref_call(GetEOF, ref), 0) << label;
    EXPECT_EQ(rl(PB + 28), MAX) << label;
    EXPECT_EQ(io(SetFPos, ref, 0, 2, -10), 0) << label;  // fsFromLEOF
    memset(g_ram + BUF, 0xEE, 100);
    EXPECT_EQ(io(Read, ref, 100, 0), -39) << label;  // eofErr
    EXPECT_EQ(rl(PB + 40), 10u) << label;
    EXPECT_EQ(rl(PB + 46), MAX) << label;
    EXPECT_EQ(g_ram[BUF + 9], 0) << label;
    EXPECT_EQ(g_ram[BUF + 10], 0xEE) << label;
    EXPECT_EQ(io(Write, ref, 1, 0), -34) << label;  // dskFulErr: nothing beyond the last byte
    EXPECT_EQ(rl(PB + 40), 0u) << label;
    EXPECT_EQ(io(SetFPos, ref, 0, 3, 1), -40) << label;  // posErr: fsFromMark past the last byte
    ASSERT_EQ(ref_call(GetFPos, ref), 0) << label;
    EXPECT_EQ(rl(PB + 46), MAX) << label;
    EXPECT_EQ(fs::file_size(save() / "Huge"), size) << label;
    EXPECT_EQ(ref_call(Close, ref), 0);
  }
}

// SetEOF to the length GetEOF gave, as a game saving in place does, keeps a fork longer than the File
// Manager addresses as it is: at or beyond the length the game is shown, nothing changes and the bytes
// beyond stay; a shorter length cuts as asked. A fork that is not longer still cannot be given a length
// beyond the reach (dskFulErr). The last byte of each file is marked, so a cut shows.
TEST_F(FileInfo, SetEOFKeepsAForkLongerThanTheFileManagerAddresses) {
  constexpr uint64_t MAX = 0x7FFFFFFF;
  constexpr uint64_t GB3 = uint64_t(3) << 30, GB4_1 = (uint64_t(4) << 30) + 1;
  struct Case {
    uint64_t size;
    uint32_t eof;
    int16_t result;
    uint64_t after;
  };
  const Case cases[] = {
      {GB3, MAX, 0, GB3},           {GB3, MAX + 1, 0, GB3},       {GB3, 0xFFFFFFFF, 0, GB3},
      {GB4_1, MAX, 0, GB4_1},       {MAX + 1, MAX, 0, MAX + 1},   {MAX + 1, MAX + 1, 0, MAX + 1},
      {GB3, MAX - 1, 0, MAX - 1},   {GB4_1, 10, 0, 10},           {MAX, MAX, 0, MAX},
      {MAX, MAX + 1, -34, MAX},     {MAX, MAX - 1, 0, MAX - 1},   {10, MAX, 0, MAX},
      {10, MAX + 1, -34, 10},       {10, 0xFFFFFFFF, -34, 10},
  };
  const fs::path huge = save() / "Huge";
  for (const Case& c : cases) {
    std::string label = std::to_string(c.size) + " bytes, SetEOF " + std::to_string(c.eof);
    write_file(huge.string(), "");
    fs::resize_file(huge, c.size - 1);
    std::ofstream(huge, std::ios::binary | std::ios::app) << 'E';
    int16_t ref = open_file("Huge");
    EXPECT_EQ(ref_call(SetEOF, ref, c.eof), c.result) << label;
    ASSERT_EQ(ref_call(GetEOF, ref), 0) << label;
    EXPECT_EQ(rl(PB + 28), std::min(c.after, MAX)) << label;
    EXPECT_EQ(ref_call(Close, ref), 0);
    EXPECT_EQ(fs::file_size(huge), c.after) << label;
    if (c.after == c.size) {
      std::ifstream in(huge, std::ios::binary);
      in.seekg(std::streamoff(c.size - 1));
      EXPECT_EQ(in.get(), 'E') << label;
    }
  }
}

TEST_F(FileInfo, FinderInformationIsKeptVerbatim) {
  ASSERT_EQ(call(Create, "Doc"), 0);
  ASSERT_EQ(call(GetFileInfo, "Doc"), 0);
  EXPECT_EQ(finfo(), std::string(16, '\0'));
  ASSERT_EQ(set_info("Doc", TEXT_FINFO), 0);
  EXPECT_EQ(read_file((save() / ".finf" / "Doc").string()), TEXT_FINFO);
  memset(g_ram + PB, 0xAB, 80);
  name(NAME, "Doc");
  wl(PB + 18, NAME);
  ww(PB + 28, 0);
  ASSERT_EQ(again(GetFileInfo), 0);
  EXPECT_EQ(finfo(), TEXT_FINFO);
  EXPECT_EQ(g_ram[PB + 30], 0);  // ioFlAttrib and the rest of 30..79 were cleared
  EXPECT_EQ(rw(PB + 24), 0u);    // ioFRefNum
  EXPECT_EQ(rw(PB + 52), 0u);

  // SetCatInfo writes the same way; a short ".finf" file reads with the rest zero.
  ASSERT_EQ(set_info("Doc", std::string("APPL????", 8) + std::string(8, '\0'), 0xA260, 10), 0);
  EXPECT_EQ(read_file((save() / ".finf" / "Doc").string()).substr(0, 8), "APPL????");
  write_file((save() / ".finf" / "Doc").string(), "TE");
  ASSERT_EQ(call(GetFileInfo, "Doc"), 0);
  EXPECT_EQ(finfo(), std::string("TE") + std::string(14, '\0'));

  // No data fork: fnfErr, even with sidecars of that name; nothing is written for it.
  write_file((save() / ".rsrc" / "Ghost").string(), "fork");
  write_file((save() / ".finf" / "Ghost").string(), TEXT_FINFO);
  EXPECT_EQ(call(GetFileInfo, "Ghost"), -43);
  EXPECT_EQ(set_info("Nobody", TEXT_FINFO), -43);
  EXPECT_FALSE(fs::exists(save() / ".finf" / "Nobody"));
  EXPECT_EQ(call(GetFileInfo, ""), -43);
  EXPECT_EQ(set_info("..", TEXT_FINFO), -37);
}

// A failed write of the Finder information is reported, and the old bytes stay.
TEST_F(FileInfo, SetFileInfoReportsAFailedWriteAndKeepsTheOldBytes) {
  ASSERT_EQ(call(Create, "Doc"), 0);
  ASSERT_EQ(set_info("Doc", TEXT_FINFO), 0);

  g_fork_fwrite = [](const void*, size_t, FILE*) -> size_t {
    errno = ENOSPC;
    return 0;
  };
  EXPECT_EQ(set_info("Doc", std::string(16, 'X')), -34);  // dskFulErr for a full disk
  g_fork_fwrite = [](const void* p, size_t n, FILE* f) { return fwrite(p, 1, n, f); };
  EXPECT_EQ(read_file((save() / ".finf" / "Doc").string()), TEXT_FINFO);

  // The Finder-information folder replaced by a plain file: nothing can be written there (ioErr).
  fs::remove_all(save() / ".finf");
  write_file((save() / ".finf").string(), "in the way");
  EXPECT_EQ(set_info("Doc", TEXT_FINFO), -36);
  EXPECT_EQ(read_file((save() / ".finf").string()), "in the way");
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(save())) left.insert(e.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{".finf", ".rsrc", "Doc"})) << "no temporary file is left";
}

// The indexed listing and the volume's file count describe the same plain files: dot files and the
// sidecar folders and any subfolder are skipped.
TEST_F(FileInfo, IndexedListingMatchesTheVolumeFileCount) {
  for (const char* n : {"alpha", "beta", "gamma"}) write_file((save() / n).string(), n);
  write_file((save() / ".hidden").string(), "dot");
  fs::create_directory(save() / "sub");
  write_file((save() / "sub" / "inner").string(), "inside");

  std::set<std::string> seen;
  int16_t i = 1;
  for (; get_indexed(i) == 0; i++) {
    std::string n = pstring(NAME);
    seen.insert(n);
    EXPECT_EQ(rl(PB + 54), n.size()) << n;  // each file holds its own name
  }
  EXPECT_EQ(i, 4);
  EXPECT_EQ(seen, (std::set<std::string>{"alpha", "beta", "gamma"}));
  EXPECT_EQ(get_indexed(4), -43);
  EXPECT_EQ(g_ram[NAME], 0xEE) << "nothing is written for an index past the last";

  memset(g_ram + PB, 0, 120);
  wl(PB + 18, NAME);
  ASSERT_EQ(again(GetVolInfo), 0);
  EXPECT_EQ(rw(PB + 40), 3u);

  // A negative index names the file by ioNamePtr.
  name(NAME, "beta");
  ww(PB + 28, 0xFFFF);
  EXPECT_EQ(again(GetFileInfo), 0);
  EXPECT_EQ(rl(PB + 54), 4u);
}

// An entry that is no regular file (a named pipe, a socket, a device) or cannot be examined (a dangling
// link, a loop of links) is no file of the volume: a pass of indexed GetFileInfo sees every file, and
// GetVolInfo counts those same files. A link to a file is a file.
TEST_F(FileInfo, OnlyRegularFilesAreInTheListingAndTheCount) {
  std::set<std::string> files;
  for (int i = 0; i < 40; i++) {
    std::string n = "file " + std::to_string(i);
    write_file((save() / n).string(), n);
    files.insert(n);
  }
  fs::create_symlink("nowhere", save() / "dangling");
  fs::create_symlink("loop b", save() / "loop a");
  fs::create_symlink("loop a", save() / "loop b");
  fs::create_symlink("itself", save() / "itself");
  fs::create_symlink("file 7", save() / "link to a file");
  files.insert("link to a file");
  ASSERT_TRUE(make_pipe(save() / "pipe"));
  ASSERT_TRUE(make_socket(save() / "socket"));
  fs::create_symlink("pipe", save() / "link to a pipe");
  fs::create_symlink("/dev/zero", save() / "link to a device");
  EXPECT_EQ(indexed_names(), files);
}

// The save folder's stamps do not move when the target of a link in it goes or turns into a folder or
// a pipe, so the kept listing cannot tell. A link that no longer leads to a regular file is left out as
// soon as a call reaches it, by a pass and by the count alike, whichever comes first; a link that still
// leads to one stays.
TEST_F(FileInfo, ALinkWhoseTargetWentIsLeftOutOfTheKeptListing) {
  struct Change {
    const char* what;
    std::function<void(const fs::path&)> apply;
  };
  const Change changes[] = {
      {"removed", [](const fs::path& p) { fs::remove(p); }},
      {"replaced by a folder", [](const fs::path& p) { fs::remove(p), fs::create_directory(p); }},
      {"replaced by a named pipe", [](const fs::path& p) { fs::remove(p), make_pipe(p); }},
  };
  const fs::path target = dir / "outside", kept = dir / "kept outside";
  write_file(kept.string(), "stays");
  for (const Change& c : changes) {
    for (bool count_first : {false, true}) {
      std::string label = std::string("target ") + c.what;
      label += count_first ? ", counted first" : ", passed first";
      for (const auto& e : fs::directory_iterator(save()))
        if (e.path().filename().string()[0] != '.') fs::remove(e.path());
      fs::remove_all(target);
      write_file(target.string(), "goes");
      std::set<std::string> files = {"link that stays"};
      for (int i = 0; i < 20; i++) {
        files.insert("file " + std::to_string(i));
        write_file((save() / ("file " + std::to_string(i))).string(), "");
      }
      fs::create_symlink(target, save() / "link one");
      fs::create_symlink(target, save() / "link two");
      fs::create_symlink(kept, save() / "link that stays");
      pin_folder_stamps(stamp_ago(3600 * SECOND_NS, false));
      std::set<std::string> with_links = files;
      with_links.insert({"link one", "link two"});
      ASSERT_EQ(indexed_names(), with_links) << label;

      c.apply(target);
      if (count_first) {
        memset(g_ram + PB, 0, 100);
        ASSERT_EQ(again(GetVolInfo), 0);
        EXPECT_EQ(rw(PB + 40), files.size()) << label;
      }
      EXPECT_EQ(indexed_names(), files) << label;
    }
  }
}

// A quit stops a pass of indexed GetFileInfo over a huge folder that has to be read again at every call
// (its stamps lie in the future, so no listing of it is kept): from the call after the quit on, every
// call answers fnfErr at once, as past the last file, and GetVolInfo counts no file. It runs in a
// child, where the quit reaches no other test; the child is stopped after 10 seconds.
TEST_F(FileInfo, AQuitEndsAPassOverAHugeFolderAtOnce) {
  constexpr int FILES = 20000;
  constexpr int QUIT_AT = 40;  // the call during which SIGTERM comes
  for (int i = 0; i < FILES; i++) write_file((save() / ("Saved game " + std::to_string(i))).string(), "");
  int seen = run_in_child([this] {
    host_catch_quit_signals();
    pin_folder_stamps(stamp_ago(-3600 * SECOND_NS, false));
    g_plat_folder_stat = [](const char* path, struct stat* st) {
      static int calls;
      if (++calls == QUIT_AT) raise(SIGTERM);
      return pinned_folder_stat(path, st);
    };
    int n = 0;
    while (get_indexed(int16_t(n + 1)) == 0) n++;
    memset(g_ram + PB, 0, 100);
    again(GetVolInfo);
    return rw(PB + 40) == 0 ? n : 255;
  }, 1 << 20, OverLimit::Fails);
  EXPECT_EQ(seen, QUIT_AT - 1) << "-1: the pass went on after the quit; 255: GetVolInfo counted files";
}

// The program's own Create, Rename and Delete (and the data file CreateResFile makes) are seen by the
// next indexed call even where the save folder's stamps do not move, as when the change falls within
// the tick of a listing already trusted.
TEST_F(FileInfo, TheProgramsOwnChangesAreSeenByTheNextIndexedCall) {
  for (const char* n : {"alpha", "beta"}) write_file((save() / n).string(), n);
  pin_folder_stamps(stamp_ago(3600 * SECOND_NS, false));
  ASSERT_EQ(indexed_names(), (std::set<std::string>{"alpha", "beta"}));

  ASSERT_EQ(call(Create, "gamma"), 0);
  EXPECT_EQ(indexed_names(), (std::set<std::string>{"alpha", "beta", "gamma"})) << "Create";
  memset(g_ram + PB, 0, 80);
  name(NAME, "alpha");
  wl(PB + 18, NAME);
  name(NEWNAME, "delta");
  wl(PB + 28, NEWNAME);
  ASSERT_EQ(again(Rename), 0);
  EXPECT_EQ(indexed_names(), (std::set<std::string>{"beta", "gamma", "delta"})) << "Rename";
  ASSERT_EQ(call(Delete, "beta"), 0);
  EXPECT_EQ(indexed_names(), (std::set<std::string>{"gamma", "delta"})) << "Delete";
  name(NAME, "Tiles");
  std::string fork;
  ASSERT_EQ(fs_rsrc_path(NAME, 0, &fork, 1), 0);
  EXPECT_EQ(indexed_names(), (std::set<std::string>{"gamma", "delta", "Tiles"})) << "CreateResFile";
}

// GetVolInfo's file count is a 16-bit field: from 65,535 files on it shows 65,535, never the count cut
// to 16 bits. Most files are hard links to an empty file, the quickest to make (at most 50,000 links
// to one file: some file systems allow no more).
TEST_F(FileInfo, TheVolumesFileCountStopsAt65535) {
  struct Case {
    int files;
    uint16_t count;
  };
  std::string base;
  int made = 0;
  for (Case c : {Case{65535, 65535}, Case{65536, 65535}, Case{70002, 65535}}) {
    for (; made < c.files; made++) {
      std::string file = (save() / ("f" + std::to_string(made))).string();
      if (made % 50000 == 0) write_file(base = file, "");
      else ASSERT_EQ(link(base.c_str(), file.c_str()), 0) << file;
    }
    memset(g_ram + PB, 0, 100);
    ASSERT_EQ(again(GetVolInfo), 0);
    EXPECT_EQ(rw(PB + 40), c.count) << c.files << " files";
  }
}

// The long host name is handed back whole (the name buffer is a Str255).
TEST_F(FileInfo, IndexedNamesAreTheHostNamesUpTo255Characters) {
  std::string long_name(200, 'n');
  write_file((save() / long_name).string(), "");
  ASSERT_EQ(get_indexed(1), 0);
  EXPECT_EQ(pstring(NAME), long_name);
  EXPECT_EQ(g_ram[NAME + 201], 0xEE);
}

TEST_F(FileInfo, TheVolumeIsVDRWithRefNumMinusOne) {
  write_file((save() / "one").string(), "1");
  for (uint32_t trap : {GetVolInfo, HGetVInfo}) {
    ASSERT_EQ(named_call(trap, 0xCC), 0);
    EXPECT_EQ(pstring(NAME), "VDR");
    EXPECT_EQ(int16_t(rw(PB + 22)), -1);
    uint32_t now = uint32_t(time(nullptr)) + MAC_EPOCH_OFFSET;
    EXPECT_LE(now - rl(PB + 30), 2u);
    EXPECT_EQ(rw(PB + 40), 1u);
    const std::pair<uint32_t, uint32_t> words[] = {{34, 0}, {36, 0}, {38, 0}, {42, 0}, {44, 0},
                                                   {46, 0xFFFF}, {48, 0}, {50, 16384}, {52, 0},
                                                   {54, 16384}, {56, 0}, {58, 0}, {60, 100}, {62, 0x8000}};
    for (auto [at, want] : words) EXPECT_EQ(rw(PB + at), want) << std::hex << trap << " at " << std::dec << at;
    if (trap == HGetVInfo) {
      const std::pair<uint32_t, uint32_t> hfs[] = {{64, 0}, {66, 0}, {68, 1}, {70, 0}, {72, 0},
                                                   {74, 0xFFFF}, {76, 2}, {78, 0}, {80, 0}};
      for (auto [at, want] : hfs) EXPECT_EQ(rw(PB + at), want) << "HGetVInfo at " << at;
    } else {
      for (uint32_t at = 64; at < 82; at++) EXPECT_EQ(g_ram[PB + at], 0xCC) << "GetVolInfo at " << at;
    }
    EXPECT_EQ(g_ram[PB + 82], 0xCC) << "nothing beyond offset 81";
  }
  // No name pointer: nothing is written for the name.
  memset(g_ram + PB, 0, 100);
  g_ram[0] = 0x5A;
  ASSERT_EQ(again(GetVolInfo), 0);
  EXPECT_EQ(g_ram[0], 0x5A);

  ASSERT_EQ(named_call(GetVol, 0), 0);
  EXPECT_EQ(pstring(NAME), "VDR");
  EXPECT_EQ(int16_t(rw(PB + 22)), -1);
  EXPECT_EQ(again(SetVol), 0);
}

TEST_F(FileInfo, WorkingDirectorySelectors) {
  struct Case {
    uint32_t selector;
    int16_t result;
  };
  for (Case c : {Case{1, 0}, Case{2, 0}, Case{7, 0}, Case{8, -50}, Case{3, -50}, Case{27, -50}}) {
    EXPECT_EQ(named_call(0xA260, 0xCC, c.selector), c.result) << c.selector;
    if (c.selector == 1) {
      EXPECT_EQ(int16_t(rw(PB + 22)), -1);
    }
    if (c.selector == 7) {
      EXPECT_EQ(pstring(NAME), "VDR");
      EXPECT_EQ(rl(PB + 28), 0u);
      EXPECT_EQ(int16_t(rw(PB + 32)), -1);
      EXPECT_EQ(rl(PB + 48), 2u);
    }
  }
}

}  // namespace
