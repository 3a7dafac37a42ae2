// Standard File with the stand-in chooser: what the chooser is asked, what the reply says, and what is
// placed in the save folder so that the File Manager opens the chosen file under the reply's name.
#include "tests/standard_file/sf_fixture.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <set>

#include "host/file_dialog.h"
#include "host/host_input.h"
#include "os/standard_file.h"

namespace {

using Args = std::vector<std::string>;

TEST_F(StandardFile, CancelGivesAnEmptyReplyAndPopsTheWholeCall) {
  memset(g_ram + REPLY, 0xAA, 74);
  cancel();
  EXPECT_EQ(sf_get_file(), 28u);
  EXPECT_EQ(chooser_args(), (Args{"--file-selection", "--title=Open", "--filename=" + save().string() + "/"}));
  for (uint32_t i = 0; i < 74; i++) ASSERT_EQ(g_ram[REPLY + i], 0) << i;
  memset(g_ram + REPLY, 0xAA, 74);
  EXPECT_EQ(sfp_get_file(), 34u);
  EXPECT_EQ(sf_put_file("Save it:", "Game"), 22u);
  EXPECT_EQ(sfp_put_file("Save it:", "Game"), 28u);
  for (uint32_t i = 0; i < 74; i++) ASSERT_EQ(g_ram[REPLY + i], 0) << i;
  // A chooser that exits 0 with an empty first line, or exits non-zero after printing, also cancels.
  pick("");
  EXPECT_EQ(sf_get_file(), 28u);
  EXPECT_EQ(good(), 0);
  write_file((save() / "Doc").string(), "x");
  pick((save() / "Doc").string());
  setenv("SF_TEST_STATUS", "5", 1);
  EXPECT_EQ(sf_get_file(), 28u);
  EXPECT_EQ(good(), 0);
}

// Every Open chooser shows "Open", whatever prompt the game passes; its type list is not consulted.
TEST_F(StandardFile, PickInTheSaveFolderNeedsNoCopy) {
  write_file((save() / "Doc").string(), "mine");
  write_file((save() / ".finf" / "Doc").string(), std::string("TEXTVdro", 8) + std::string(8, '\0'));
  ino_t before = inode(save() / "Doc");
  fs::create_directory_symlink(save(), dir / "link");
  for (const fs::path& p : {save() / "Doc", dir / "link" / "Doc", save() / "." / "Doc"}) {
    put_pstr(PROMPT, "Choose a game:");
    pick(p.string());
    EXPECT_EQ(sf_get_file(PROMPT), 28u);
    EXPECT_EQ(chooser_args()[1], "--title=Open");
    EXPECT_EQ(good(), 1) << p;
    EXPECT_EQ(vrefnum(), -1);
    EXPECT_EQ(reply_name(), "Doc");
    EXPECT_EQ(ftype(), 0x54455854u) << "fType from the Finder information: 'TEXT'";
    EXPECT_EQ(inode(save() / "Doc"), before) << p << " was copied onto itself";
  }
  EXPECT_EQ(read_file((save() / "Doc").string()), "mine");
}

// A file from another folder is copied into the save folder. A folder whose name differs from the
// save folder's only in case is another folder on this host.
TEST_F(StandardFile, PickElsewhereCopiesIntoTheSaveFolder) {
  fs::create_directory(dir / "other");
  fs::create_directory(dir / "SAVE");
  write_file((dir / "other" / "Letter").string(), "from elsewhere");
  write_file((dir / "SAVE" / "Doc").string(), "from SAVE");
  write_file((dir / "other" / ".finf").string(), "");  // nothing of the other folder's sidecars is used

  pick((dir / "other" / "Letter").string());
  EXPECT_EQ(sfp_get_file(), 34u);
  EXPECT_EQ(good(), 1);
  EXPECT_EQ(reply_name(), "Letter");
  EXPECT_EQ(ftype(), 0u);
  EXPECT_EQ(read_file((save() / "Letter").string()), "from elsewhere");
  EXPECT_EQ(warning_args(), Args{});

  pick((dir / "SAVE" / "Doc").string());
  EXPECT_EQ(sf_get_file(), 28u);
  EXPECT_EQ(good(), 1);
  EXPECT_EQ(read_file((save() / "Doc").string()), "from SAVE");
}

// A different document already of that name is kept, with its forks and Finder information, under the
// first of "NAME (old)", "NAME (old 2)"... that is free in the save folder and both sidecar folders;
// the copy comes without Finder information. The same bytes chosen again are not kept twice.
TEST_F(StandardFile, ADifferentDocumentOfThatNameIsKeptUnderAnotherName) {
  const std::string finf = std::string("RVSGVdro", 8) + std::string(8, '\0');
  write_file((save() / "Doc").string(), "first");
  write_file((save() / ".rsrc" / "Doc").string(), "its fork");
  write_file((save() / ".finf" / "Doc").string(), finf);
  write_file((save() / ".rsrc" / "Doc (old 2)").string(), "a fork left alone");
  const char* versions[] = {"second", "third"};
  for (const char* v : versions) {
    fs::create_directories(dir / v);
    write_file((dir / v / "Doc").string(), v);
  }

  testing::internal::CaptureStderr();
  pick((dir / "second" / "Doc").string());
  sf_get_file();
  EXPECT_EQ(good(), 1);
  EXPECT_EQ(reply_name(), "Doc");
  EXPECT_EQ(ftype(), 0u);
  pick((dir / "third" / "Doc").string());
  sf_get_file();
  EXPECT_EQ(good(), 1);
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(read_file((save() / "Doc").string()), "third");
  EXPECT_EQ(read_file((save() / "Doc (old)").string()), "first");
  EXPECT_EQ(read_file((save() / ".rsrc" / "Doc (old)").string()), "its fork");
  EXPECT_EQ(read_file((save() / ".finf" / "Doc (old)").string()), finf);
  EXPECT_FALSE(fs::exists(save() / "Doc (old 2)")) << "its sidecar name is taken";
  EXPECT_EQ(read_file((save() / ".rsrc" / "Doc (old 2)").string()), "a fork left alone");
  EXPECT_EQ(read_file((save() / "Doc (old 3)").string()), "second");
  EXPECT_FALSE(fs::exists(save() / ".finf" / "Doc"));
  EXPECT_NE(log.find("[sf] the save folder's older Doc is kept as Doc (old)\n"), std::string::npos) << log;
  EXPECT_NE(log.find("[sf] the save folder's older Doc is kept as Doc (old 3)\n"), std::string::npos) << log;

  // The same bytes again, from yet another folder: nothing new is kept.
  fs::create_directories(dir / "again");
  write_file((dir / "again" / "Doc").string(), "third");
  pick((dir / "again" / "Doc").string());
  sf_get_file();
  EXPECT_EQ(good(), 1);
  EXPECT_FALSE(fs::exists(save() / "Doc (old 4)"));
  EXPECT_EQ(read_file((save() / "Doc").string()), "third");
}

// The settings file, the damaged settings files set aside beside it and the manual are the program's:
// a file of such a name from elsewhere (also through the game's name mapping) is answered as a cancel,
// logged and told to the player, and the program's file stays as it was. The program's file itself
// may be chosen: it is opened as it is.
TEST_F(StandardFile, TheProgramsOwnFilesAreNeverReplaced) {
  struct Case {
    std::string picked, kept;
  };
  const Case cases[] = {
      {"VDR Settings.rsrc", "VDR Settings.rsrc"},
      {"Disk:VDR Settings.rsrc", "VDR Settings.rsrc"},
      {"VDR Settings.rsrc.damaged", "VDR Settings.rsrc.damaged"},
      {"VDR Settings.rsrc.damaged-2", "VDR Settings.rsrc.damaged-2"},
      {"Veldramo Manual.txt", "Veldramo Manual.txt"},
  };
  fs::create_directory(dir / "other");
  for (const Case& c : cases) {
    write_file((save() / c.kept).string(), "the program's");
    write_file((dir / "other" / c.picked).string(), "a stranger");
    pick((dir / "other" / c.picked).string());
    memset(g_ram + REPLY, 0xAA, 74);
    testing::internal::CaptureStderr();
    EXPECT_EQ(sf_get_file(), 28u);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(good(), 0) << c.picked;
    EXPECT_EQ(reply_name(), "");
    EXPECT_EQ(read_file((save() / c.kept).string()), "the program's") << c.picked;
    EXPECT_FALSE(fs::exists(save() / (c.kept + " (old)"))) << c.picked;
    EXPECT_NE(log.find("[sf] " + (save() / c.kept).string() + " is the program's own file"), std::string::npos)
        << log;
    EXPECT_EQ(not_told(0, c.kept), "") << c.picked;
  }
  pick((save() / "VDR Settings.rsrc").string());
  sf_get_file();
  EXPECT_EQ(good(), 1);
  EXPECT_EQ(warning_args(), Args{});
  EXPECT_EQ(reply_name(), "VDR Settings.rsrc");
  EXPECT_EQ(read_file((save() / "VDR Settings.rsrc").string()), "the program's");
}

// The reply's name opens the copy through the File Manager's name mapping: a backslash is part of a
// Linux file name, and the copy takes the host name the reply's name maps to.
TEST_F(StandardFile, TheCopyTakesTheHostNameOfTheReply) {
  fs::create_directory(dir / "other");
  struct Case {
    std::string file, reply, copy;
  };
  const Case cases[] = {
      {"a\\b", "a\\b", "a_b"},
      {"what?*", "what?*", "what__"},
      {"Disk:Doc", "Disk:Doc", "Doc"},
      {std::string(80, 'L'), std::string(63, 'L'), std::string(63, 'L')},
  };
  for (const Case& c : cases) {
    write_file((dir / "other" / c.file).string(), c.file);
    pick((dir / "other" / c.file).string());
    sf_get_file();
    EXPECT_EQ(good(), 1) << c.file;
    EXPECT_EQ(reply_name(), c.reply);
    EXPECT_EQ(read_file((save() / c.copy).string()), c.file);
    EXPECT_EQ(fs_host_name(reply_name()), c.copy);
  }
  // A backslash picked in the save folder itself is still copied to the name the game will open.
  write_file((save() / "x\\y").string(), "in place");
  pick((save() / "x\\y").string());
  sf_get_file();
  EXPECT_EQ(good(), 1);
  EXPECT_EQ(reply_name(), "x\\y");
  EXPECT_EQ(read_file((save() / "x_y").string()), "in place");
}

// No game name opens a file whose name starts with '.' (it names a driver), nor the sidecar folders; the
// player is told.
TEST_F(StandardFile, NamesNoGameCanOpenAreRefused) {
  fs::create_directory(dir / "other");
  for (const char* name : {".hidden", ".rsrc", "Disk:.."}) {
    write_file((dir / "other" / name).string(), "x");
    pick((dir / "other" / name).string());
    memset(g_ram + REPLY, 0xAA, 74);
    EXPECT_EQ(sf_get_file(), 28u);
    EXPECT_EQ(good(), 0) << name;
    EXPECT_EQ(reply_name(), "") << name;
    EXPECT_EQ(not_told(0, name), "") << name;
  }
  EXPECT_TRUE(fs::is_directory(save() / ".rsrc"));
  EXPECT_FALSE(fs::exists(save() / ".hidden"));
}

// A Save never names one of the program's own files, nor a name the game could not open again (a name
// beginning with '.' opens a driver): whatever folder was picked, and also through the game's name
// mapping. It is logged, the player is told why, it is answered as a cancel, and nothing is asked.
TEST_F(StandardFile, TheSaveChooserNeverNamesTheProgramsOwnFiles) {
  struct Case {
    std::string picked, log;
    std::string told;  // the name the player is told about
  };
  const std::string own = " is the program's own file and is not replaced by a save; answered as a cancel\n";
  const std::string unusable = ": no file name of the game can open it; answered as a cancel\n";
  fs::create_directory(dir / "other");
  for (const fs::path& folder : {dir / "other", save()}) {
    const Case cases[] = {
        {"VDR Settings.rsrc", (save() / "VDR Settings.rsrc").string() + own, "VDR Settings.rsrc"},
        {"Disk:VDR Settings.rsrc", (save() / "VDR Settings.rsrc").string() + own, "VDR Settings.rsrc"},
        {"VDR Settings.rsrc.damaged-2", (save() / "VDR Settings.rsrc.damaged-2").string() + own,
         "VDR Settings.rsrc.damaged-2"},
        {"Veldramo Manual.txt", (save() / "Veldramo Manual.txt").string() + own, "Veldramo Manual.txt"},
        {".hidden", (folder / ".hidden").string() + unusable, ".hidden"},
        {".rsrc", (folder / ".rsrc").string() + unusable, ".rsrc"},
    };
    for (const Case& c : cases) {
      write_file((save() / "VDR Settings.rsrc").string(), "");
      pick((folder / c.picked).string());
      memset(g_ram + REPLY, 0xAA, 74);
      testing::internal::CaptureStderr();
      EXPECT_EQ(sf_put_file("Save as:", "Game"), 22u);
      std::string log = testing::internal::GetCapturedStderr();
      EXPECT_EQ(good(), 0) << folder / c.picked;
      EXPECT_EQ(reply_name(), "");
      EXPECT_NE(log.find("[sf] " + c.log), std::string::npos) << log;
      EXPECT_EQ(question_args(), Args{});
      EXPECT_EQ(not_told(1, c.told), "") << folder / c.picked;
    }
  }
}

// Saving onto a document already in the save folder asks first, as the classic Save dialog did, and No
// is a cancel; that document is the only one asked about, and once. A name picked elsewhere, or one
// the game's name mapping turns into another file's name, is saved in the save folder all the same, so
// the program asks about the save folder's file. A zenity from 3.91 on refuses --confirm-overwrite and
// asks by itself whenever an existing file is picked: for the save folder's own document the program
// does not ask again (about a file picked elsewhere it has asked about that file, which no save
// touches, and the program still asks about the one the save replaces). A new name asks nothing.
TEST_F(StandardFile, SavingOverADocumentAsksOnce) {
  write_file((save() / "Doc").string(), "old");
  write_file((save() / "a_b").string(), "old");
  write_file((save() / "Caf\xE9").string(), "old");              // a Latin-1 name
  write_file((save() / "R\xC3\xA9sum\xC3\xA9").string(), "old");  // a UTF-8 name
  fs::create_directory(dir / "other");
  write_file((dir / "other" / "Doc").string(), "never touched by a save");
  const std::string other_doc = "chooser " + (dir / "other" / "Doc").string();
  const std::string save_doc = "chooser " + (save() / "Doc").string();
  const char* OLD = "3.44.0";  // never asks by itself
  const char* NEW = "4.0.1";   // asks about every existing file picked
  struct Case {
    fs::path picked;
    const char* version;
    const char* answer;  // to the program's question: 0 yes, else no
    const char* asked_about;  // by the program
    const char* shown;  // its name as the question shows it: the dialog takes UTF-8 text only
    int good;
    Args questions;  // every question asked, in order
  };
  const Case cases[] = {
      {dir / "other" / "Doc", OLD, "1", "Doc", "Doc", 0, {"program"}},
      {dir / "other" / "Doc", OLD, "0", "Doc", "Doc", 1, {"program"}},
      {save() / "Doc", OLD, "1", "Doc", "Doc", 0, {"program"}},
      {save() / "Doc", OLD, "0", "Doc", "Doc", 1, {"program"}},
      {dir / "other" / "New", OLD, "1", nullptr, nullptr, 1, {}},
      {save() / "a\\b", OLD, "1", "a_b", "a_b", 0, {"program"}},
      {save() / "Disk:Doc", OLD, "0", "Doc", "Doc", 1, {"program"}},
      {dir / "other" / "Caf\xE9", OLD, "1", "Caf\xE9", "Caf?", 0, {"program"}},
      {dir / "other" / "R\xC3\xA9sum\xC3\xA9", OLD, "1", "R\xC3\xA9sum\xC3\xA9", "R\xC3\xA9sum\xC3\xA9", 0,
       {"program"}},
      {save() / "Doc", NEW, "1", nullptr, nullptr, 1, {save_doc}},
      {dir / "other" / "Doc", NEW, "1", "Doc", "Doc", 0, {other_doc, "program"}},
      {dir / "other" / "New", NEW, "1", nullptr, nullptr, 1, {}},
      {save() / "Disk:Doc", NEW, "0", "Doc", "Doc", 1, {"program"}},
  };
  for (const Case& c : cases) {
    setenv("SF_TEST_VERSION", c.version, 1);
    host_chooser_forget_version();
    setenv("SF_TEST_ANSWER", c.answer, 1);
    pick(c.picked.string());
    testing::internal::CaptureStderr();
    EXPECT_EQ(sf_put_file("Save as:", "Doc"), 22u);
    std::string log = testing::internal::GetCapturedStderr();
    const std::string label = c.picked.string() + " with zenity " + c.version;
    EXPECT_EQ(good(), c.good) << label;
    EXPECT_EQ(reply_name(), c.good ? c.picked.filename().string() : "") << label;
    EXPECT_EQ(questions(), c.questions) << label;
    Args question = question_args();
    if (!c.asked_about) {
      EXPECT_EQ(question, Args{}) << label;
      continue;
    }
    EXPECT_EQ(question, (Args{"--question", "--title=Replace existing?", "--no-markup", "--default-cancel",
                              std::string("--text=Replace existing \"") + c.shown +
                                  "\"?\n\nDocuments are saved in the save folder, " + save().string() +
                                  ", which already holds one of this name."}))
        << label;
    if (!c.good) {
      const std::string about = (save() / c.asked_about).string();
      const std::string line = " is not replaced: the player did not say yes; answered as a cancel\n";
      EXPECT_NE(log.find("[sf] " + about + line), std::string::npos) << log;
    }
  }
  // Standard File itself writes nothing on a Save: the game does, under the reply's name.
  EXPECT_EQ(read_file((save() / "Doc").string()), "old");
  EXPECT_EQ(read_file((save() / "a_b").string()), "old");
}

// Only a regular file, or a link to one, is copied: a named pipe would hold the program in open until
// something writes to it, a device such as /dev/zero would be copied until the disk is full. Such a
// choice is logged, told to the player and answered as a cancel, also when it lies in the save folder
// itself (the game's Open would wait on it), and what the save folder holds under that name stays as
// it was.
TEST_F(StandardFile, OnlyARegularFileIsCopied) {
  fs::create_directory(dir / "other");
  ASSERT_EQ(mkfifo((dir / "other" / "Pipe").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((save() / "Pipe in place").c_str(), 0644), 0);
  fs::create_symlink(dir / "other" / "Pipe", dir / "other" / "Link");
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  snprintf(addr.sun_path, sizeof addr.sun_path, "%s", (dir / "other" / "Socket").c_str());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  for (const char* name : {"Pipe", "Link", "Socket", "zero"}) write_file((save() / name).string(), "kept");

  for (const fs::path& p : {dir / "other" / "Pipe", dir / "other" / "Link", dir / "other" / "Socket",
                            fs::path("/dev/zero"), save() / "Pipe in place"}) {
    pick(p.string());
    std::string log;
    EXPECT_EQ(sf_get_file_in_child(&log), 0) << p << " (-1: the call never ended)";
    EXPECT_NE(log.find("[sf] " + p.string() + " is not a regular file; answered as a cancel\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(not_told(0, p.string()), "") << p;
  }
  close(sock);
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(save())) names.insert(e.path().filename().string());
  EXPECT_EQ(names,
            (std::set<std::string>{".finf", ".rsrc", "Link", "Pipe", "Pipe in place", "Socket", "zero"}));
  for (const char* name : {"Pipe", "Link", "Socket", "zero"})
    EXPECT_EQ(read_file((save() / name).string()), "kept");
  EXPECT_TRUE(fs::is_fifo(save() / "Pipe in place"));

  write_file((dir / "other" / "Letter").string(), "a letter");
  fs::create_symlink(dir / "other" / "Letter", dir / "other" / "Link to a letter");
  pick((dir / "other" / "Link to a letter").string());
  sf_get_file();
  EXPECT_EQ(good(), 1);
  EXPECT_EQ(read_file((save() / "Link to a letter").string()), "a letter");
  EXPECT_EQ(warning_args(), Args{});
}

// A Mac file exists by its data fork. What the sidecar folders still hold under the name of one that is
// gone (a resource fork, Finder information) is set aside by the "(old)" rule before a copy takes the
// name, so the copy gets neither another file's fork nor its type.
TEST_F(StandardFile, ForksLeftOfAGoneDocumentAreSetAside) {
  const std::string finf = std::string("RVSGVdro", 8) + std::string(8, '\0');
  fs::create_directory(dir / "other");
  for (const char* side : {".rsrc", ".finf"}) {
    const std::string name = std::string("Doc") + side;
    write_file((save() / side / name).string(), finf);
    write_file((dir / "other" / name).string(), "new");
    pick((dir / "other" / name).string());
    testing::internal::CaptureStderr();
    sf_get_file();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(good(), 1) << side;
    EXPECT_EQ(ftype(), 0u) << side;
    EXPECT_EQ(read_file((save() / name).string()), "new");
    EXPECT_FALSE(fs::exists(save() / side / name)) << side;
    EXPECT_EQ(read_file((save() / side / (name + " (old)")).string()), finf) << side;
    EXPECT_FALSE(fs::exists(save() / (name + " (old)"))) << side;
    EXPECT_NE(log.find("[sf] the save folder's older " + name + " is kept as " + name + " (old)\n"),
              std::string::npos)
        << log;
  }
}

// A copy that fails is a failed choice: good = 0, the player is told, and the old file of that name
// stays as it was.
TEST_F(StandardFile, AFailedCopyAnswersNoFileAndKeepsTheOldOne) {
  fs::create_directory(dir / "other");
  write_file((save() / "Doc").string(), "old");
  fs::create_symlink(dir / "nowhere", dir / "other" / "Doc");  // unreadable: a link to nothing
  pick((dir / "other" / "Doc").string());
  sf_get_file();
  EXPECT_EQ(good(), 0);
  EXPECT_EQ(read_file((save() / "Doc").string()), "old");
  EXPECT_EQ(not_told(0, (dir / "other" / "Doc").string()), "");

  fs::create_directory(dir / "other" / "Folder");  // a folder opens but cannot be read
  write_file((save() / "Folder").string(), "old too");
  pick((dir / "other" / "Folder").string());
  sf_get_file();
  EXPECT_EQ(good(), 0);
  EXPECT_EQ(read_file((save() / "Folder").string()), "old too");
  EXPECT_EQ(not_told(0, (dir / "other" / "Folder").string()), "");

  // A copy that fails halfway (the disk fills: here a limit on the size of what may be written) puts
  // the older document back under its name, sidecars included, and leaves no temporary file.
  write_file((dir / "other" / "Big").string(), std::string(2 << 20, 'b'));
  write_file((save() / "Big").string(), "old big");
  write_file((save() / ".finf" / "Big").string(), std::string(16, 'f'));
  pick((dir / "other" / "Big").string());
  std::string log;
  EXPECT_EQ(sf_get_file_in_child(&log), 0);
  EXPECT_NE(log.find("[sf] " + (dir / "other" / "Big").string() + " could not be copied into the save folder"),
            std::string::npos)
      << log;
  EXPECT_EQ(not_told(0, (dir / "other" / "Big").string()), "");
  EXPECT_EQ(read_file((save() / "Big").string()), "old big");
  EXPECT_EQ(read_file((save() / ".finf" / "Big").string()), std::string(16, 'f'));

  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(save())) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{".finf", ".rsrc", "Big", "Doc", "Folder"}))
      << "the old files are back under their own names, and no temporary file is left";
}

// A quit during the copy of an opened document stops it: the reply is a cancel, the older document of
// that name is back under its name, neither a partial copy nor a temporary file is left, and no
// warning is shown. The quit
// is a SIGTERM that comes while the first block is written; it runs in a child, where the quit reaches
// no other test.
TEST_F(StandardFile, AQuitStopsTheCopyAndAnswersCancel) {
  fs::create_directory(dir / "other");
  write_file((dir / "other" / "Big").string(), std::string(1 << 20, 'b'));
  write_file((save() / "Big").string(), "old big");
  pick((dir / "other" / "Big").string());
  fs::path log_path = dir / "child.log";
  int good_byte = run_in_child([this] {
    host_catch_quit_signals();
    g_fork_fwrite = [](const void* p, size_t len, FILE* f) {
      raise(SIGTERM);
      return fwrite(p, 1, len, f);
    };
    sf_get_file();
    return good();
  }, 1 << 24, OverLimit::Fails, log_path.c_str());
  EXPECT_EQ(good_byte, 0);
  std::string log = read_file(log_path.string());
  EXPECT_NE(log.find("[sf] the copy of " + (dir / "other" / "Big").string() +
                     " into the save folder was stopped by a quit; answered as a cancel\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(read_file((save() / "Big").string()).substr(0, 20), "old big");
  EXPECT_EQ(warning_args(), Args{});
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(save())) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{".finf", ".rsrc", "Big"}));
}

// A document longer than a file of the game's can be (2 GB, the longest the File Manager addresses) is
// not copied: the reply is a cancel, logged and told to the player, and nothing is written. The files are sparse, so they take
// no room on the disk.
TEST_F(StandardFile, ADocumentTooLongForTheFileManagerAnswersCancel) {
  fs::create_directory(dir / "other");
  struct Case {
    uintmax_t size;
    bool refused;
  };
  // A file of 2 GB less one byte may be copied; here the child's limit on what it may write stops
  // that copy as a full disk would, with the failure of a copy, not the refusal.
  const Case cases[] = {{0x7FFFFFFFu, false}, {0x80000000u, true}, {3ull << 30, true}};
  for (const Case& c : cases) {
    fs::path src = dir / "other" / "Huge";
    write_file(src.string(), "");
    fs::resize_file(src, c.size);
    pick(src.string());
    std::string log;
    EXPECT_EQ(sf_get_file_in_child(&log), 0) << c.size;
    std::string refusal = "[sf] " + src.string() + " holds " + std::to_string(c.size) +
                          " bytes, more than a file of the game's can hold (2147483647); answered as a cancel\n";
    EXPECT_EQ(log.find(refusal) != std::string::npos, c.refused) << c.size << "\n" << log;
    EXPECT_FALSE(fs::exists(save() / "Huge")) << c.size;
    EXPECT_EQ(not_told(0, src.string()), "") << c.size;
  }
}

// The Save chooser gets the prompt and the proposed name as single arguments, whatever they hold, and
// the folder picked there is not used: only the name comes back.
TEST_F(StandardFile, SaveChooserArgumentsAndReply) {
  const std::string prompt = "Save 'it' as \"x\" $(touch pwned); `id` & | > <";
  fs::create_directory(dir / "elsewhere");
  pick((dir / "elsewhere" / "My Game").string());
  EXPECT_EQ(sf_put_file(prompt.c_str(), "Saved Game"), 22u);
  EXPECT_EQ(chooser_args(), (Args{"--file-selection", "--save", "--title=" + prompt,
                                  "--filename=" + save().string() + "/Saved Game"}));
  EXPECT_EQ(good(), 1);
  EXPECT_EQ(vrefnum(), -1);
  EXPECT_EQ(ftype(), 0u);
  EXPECT_EQ(reply_name(), "My Game");
  EXPECT_FALSE(fs::exists(save() / "My Game")) << "a Save chooser copies nothing";
  EXPECT_FALSE(fs::exists("pwned"));

  EXPECT_EQ(sfp_put_file("", ""), 28u);
  EXPECT_EQ(chooser_args(), (Args{"--file-selection", "--save", "--title=Save as:",
                                  "--filename=" + save().string() + "/Untitled"}));
  sf_put_file(nullptr, nullptr);
  EXPECT_EQ(chooser_args()[2], "--title=Save as:");
  // Bytes of the Macintosh character set above $7F show as '?' in the title (it must be UTF-8).
  sf_put_file("Caf\x8E:", "R\x8Esum\x8E");
  EXPECT_EQ(chooser_args()[2], "--title=Caf?:");
  EXPECT_EQ(chooser_args()[3], "--filename=" + save().string() + "/R\x8Esum\x8E");
}

TEST_F(StandardFile, TheChooserTakesTheButtonRelease) {
  host_input_reset();
  host_inject(1, 10, 10, 0, 0);
  int h, v, down;
  host_mouse(&h, &v, &down);
  ASSERT_EQ(down, 1);
  cancel();
  sf_get_file();
  host_mouse(&h, &v, &down);
  EXPECT_EQ(down, 0);
  host_input_reset();
}

TEST_F(StandardFile, HostFileDialogDefaultsAndLimits) {
  char out[16] = "unchanged";
  cancel();
  EXPECT_EQ(host_file_dialog(0, "", nullptr, out, sizeof out, ""), 0);
  EXPECT_EQ(chooser_args(), (Args{"--file-selection", "--title=Open:"}));
  EXPECT_STREQ(out, "unchanged");
  pick("/a/rather/long/path/name\nsecond line");
  EXPECT_EQ(host_file_dialog(1, "", "", out, sizeof out, nullptr), 1);
  EXPECT_EQ(chooser_args(), (Args{"--file-selection", "--save", "--title=Save as:",
                                  "--filename=Untitled"}));
  EXPECT_STREQ(out, "/a/rather/long/");

  // No chooser on PATH: cancelled.
  setenv("PATH", (dir / "empty").c_str(), 1);
  EXPECT_EQ(host_file_dialog(0, "/", nullptr, out, sizeof out, nullptr), 0);
}

TEST_F(StandardFile, OtherSelectorsAreLoggedAndPopOnlyTheSelector) {
  memset(g_ram + REPLY, 0xAA, 74);
  EXPECT_EQ(pack3({{4, REPLY}, {2, 5}}), 2u);
  EXPECT_EQ(pack3({{2, 0xFFFF}}), 2u);
  EXPECT_EQ(g_ram[REPLY], 0xAA);
}

}  // namespace
