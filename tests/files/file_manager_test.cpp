// The File Manager over a temporary save folder, called as the dispatcher calls it: A0 = the parameter
// block, the result in ioResult and D0.
#include "tests/files/file_fixture.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "core/resource_files.h"
#include "tests/host/child_process.h"
#include "tests/resources/trap_call.h"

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

  // Read-only permission: writes fail and the file stays as it was; a SetEOF that cannot cut or
  // extend the file says so (ioErr) instead of reporting a length the file does not have.
  write_file((save() / "Doc").string(), "data");
  memset(g_ram + PB, 0, 80);
  name(NAME, "Doc");
  wl(PB + 18, NAME);
  wb(PB + 27, 1);
  ASSERT_EQ(again(Open), 0);
  int16_t ro = refnum();
  EXPECT_NE(io(Write, ro, 4), 0);
  for (uint32_t eof : {0u, 2u, 10u}) EXPECT_EQ(ref_call(SetEOF, ro, eof), -36) << eof;
  EXPECT_EQ(ref_call(GetEOF, ro), 0);
  EXPECT_EQ(rl(PB + 28), 4u);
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

// On a full disk (here: a file-size limit of 0 bytes, so the empty data file can be made but the 16
// bytes of Finder information cannot be written) Create answers dskFulErr and leaves no file behind.
TEST_F(FileManager, CreateOnAFullDiskReportsItAndLeavesNothing) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = {0, 0};
    setrlimit(RLIMIT_FSIZE, &lim);
    _exit(call(Create, "Notes") == -34 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "Create did not answer dskFulErr";
  EXPECT_FALSE(fs::exists(save() / "Notes"));
  EXPECT_FALSE(fs::exists(save() / ".finf" / "Notes"));
  EXPECT_EQ(call(Create, "Notes"), 0);  // with room again, the name is free
}

// Only a regular file (or a link to one) is a file of the volume. A named pipe, a socket, a device or a
// folder under a file's name is answered at once as no file (Create: as a name taken) and stays as it
// is. Each call runs in a child stopped after 10 seconds, so a call that waits (opening a pipe to read
// waits for a writer) fails instead of holding up the tests; the child's status is the result negated.
TEST_F(FileManager, WhatIsNoRegularFileIsNoFileAndIsAnsweredAtOnce) {
  const fs::path outside_pipe = dir / "outside pipe";
  ASSERT_TRUE(make_pipe(outside_pipe));
  auto link_to = [](const char* target) {
    return [target](const fs::path& p) { return symlink(target, p.c_str()) == 0; };
  };
  struct Kind {
    const char* what;
    std::function<bool(const fs::path&)> make;
  };
  const Kind kinds[] = {
      {"a named pipe", make_pipe},
      {"a socket", make_socket},
      {"a link to a named pipe", link_to(outside_pipe.c_str())},
      {"a link to a device", link_to("/dev/zero")},
      {"a folder", [](const fs::path& p) { return fs::create_directory(p); }},
  };
  auto rename_entry = [this] {
    memset(g_ram + PB, 0, 80);
    name(NAME, "Entry");
    name(NEWNAME, "Moved");
    wl(PB + 18, NAME);
    wl(PB + 28, NEWNAME);
    return again(Rename);
  };
  auto open_to_read = [this] {
    memset(g_ram + PB, 0, 80);
    name(NAME, "Entry");
    wl(PB + 18, NAME);
    wb(PB + 27, 1);
    return again(Open);
  };
  struct Op {
    const char* what;
    std::function<int16_t()> call;
    int16_t result;
  };
  const Op ops[] = {
      {"Open to read", open_to_read, -43},
      {"Open to read and write", [this] { return call(Open, "Entry"); }, -43},
      {"OpenRF", [this] { return call(OpenRF, "Entry"); }, -43},
      {"GetFileInfo", [this] { return call(0xA00C, "Entry"); }, -43},
      {"Delete", [this] { return call(Delete, "Entry"); }, -43},
      {"Rename", rename_entry, -43},
      {"Create", [this] { return call(Create, "Entry"); }, -48},
  };
  const fs::path entry = save() / "Entry";
  for (const Kind& k : kinds) {
    for (const Op& op : ops) {
      std::string label = std::string(op.what) + " of " + k.what;
      for (const fs::path& p : {entry, save() / "Moved", save() / ".rsrc" / "Entry"}) fs::remove(p);
      ASSERT_TRUE(k.make(entry)) << label;
      fs::file_type type = fs::symlink_status(entry).type();
      int status = run_in_child([&] { return -op.call(); }, 1 << 20, OverLimit::Fails);
      EXPECT_EQ(status, -op.result) << label << " (-1: the call waited)";
      EXPECT_EQ(fs::symlink_status(entry).type(), type) << label;
      EXPECT_FALSE(fs::exists(fs::symlink_status(save() / "Moved"))) << label;
      EXPECT_FALSE(fs::exists(save() / ".rsrc" / "Entry")) << label;
    }
  }
}

// A named pipe in the place of a file's resource fork or Finder information is never opened: the
// File Manager and the Resource Manager answer at once, as for a fork or information that is not
// there, and CreateResFile puts a real empty fork in the pipe's place. Each call runs in a child
// stopped after 10 seconds; its status is the File Manager's result or ResError, negated.
TEST_F(FileManager, APipeInASidecarsPlaceIsNeverOpened) {
  write_file((save() / "Doc").string(), "data");
  ASSERT_TRUE(make_pipe(save() / ".rsrc" / "Doc"));
  ASSERT_TRUE(make_pipe(save() / ".finf" / "Doc"));
  ASSERT_TRUE(make_pipe(save() / ".finf" / "New"));
  auto resource_call = [this](uint32_t trap) {
    call_trap(rs_trap, trap, {L(put_pstr(NAME, "Doc"))}, trap == 0xA997 ? 2 : 0);
    return res_err();
  };
  struct Case {
    const char* what;
    std::function<int16_t()> call;
    int16_t result;
  };
  const Case cases[] = {
      {"GetFileInfo", [this] { return call(0xA00C, "Doc"); }, 0},
      {"OpenRF", [this] { return call(OpenRF, "Doc"); }, -43},
      {"Create", [this] { return call(Create, "New"); }, 0},
      {"OpenResFile", [&] { return resource_call(0xA997); }, -43},
      {"CreateResFile", [&] { return resource_call(0xA9B1); }, 0},
  };
  for (const Case& c : cases) {
    int status = run_in_child([&] { return -c.call(); }, 1 << 20, OverLimit::Fails);
    EXPECT_EQ(status, -c.result) << c.what << " (-1: the call waited)";
  }
  EXPECT_TRUE(fs::is_regular_file(save() / "New"));
  EXPECT_EQ(fs::file_size(save() / "New"), 0u);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(save() / ".rsrc" / "Doc"))) << "CreateResFile's fork";
}
