// Standard File with the stand-in chooser: what the chooser is asked, what the reply says, and what is
// placed in the save folder so that the File Manager opens the chosen file under the reply's name.
#include "tests/standard_file/sf_fixture.h"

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
// a file of such a name from elsewhere (also through the game's name mapping) is answered as a cancel
// and logged, and the program's file stays as it was. The program's file itself may be chosen: it is
// opened as it is.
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
  }
  pick((save() / "VDR Settings.rsrc").string());
  sf_get_file();
  EXPECT_EQ(good(), 1);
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

// No game name opens a file whose name starts with '.' (it names a driver), nor the sidecar folders.
TEST_F(StandardFile, NamesNoGameCanOpenAreRefused) {
  fs::create_directory(dir / "other");
  for (const char* name : {".hidden", ".rsrc", "Disk:.."}) {
    write_file((dir / "other" / name).string(), "x");
    pick((dir / "other" / name).string());
    memset(g_ram + REPLY, 0xAA, 74);
    EXPECT_EQ(sf_get_file(), 28u);
    EXPECT_EQ(good(), 0) << name;
    EXPECT_EQ(reply_name(), "") << name;
  }
  EXPECT_TRUE(fs::is_directory(save() / ".rsrc"));
  EXPECT_FALSE(fs::exists(save() / ".hidden"));
}

// A copy that fails is a failed choice: good = 0, and the old file of that name stays as it was.
TEST_F(StandardFile, AFailedCopyAnswersNoFileAndKeepsTheOldOne) {
  fs::create_directory(dir / "other");
  write_file((save() / "Doc").string(), "old");
  fs::create_symlink(dir / "nowhere", dir / "other" / "Doc");  // unreadable: a link to nothing
  pick((dir / "other" / "Doc").string());
  sf_get_file();
  EXPECT_EQ(good(), 0);
  EXPECT_EQ(read_file((save() / "Doc").string()), "old");

  fs::create_directory(dir / "other" / "Folder");  // a folder opens but cannot be read
  write_file((save() / "Folder").string(), "old too");
  pick((dir / "other" / "Folder").string());
  sf_get_file();
  EXPECT_EQ(good(), 0);
  EXPECT_EQ(read_file((save() / "Folder").string()), "old too");
  EXPECT_FALSE(fs::exists(save() / "Doc (old)")) << "the old file is back under its own name";
  EXPECT_FALSE(fs::exists(save() / "Folder (old)"));
  for (const auto& e : fs::directory_iterator(save()))
    EXPECT_EQ(e.path().filename().string().find(".XXX"), std::string::npos) << "no temporary file is left";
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
  EXPECT_EQ(chooser_args(), (Args{"--file-selection", "--save", "--title=Save as:", "--filename=Untitled"}));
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
