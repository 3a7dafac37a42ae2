// A 68k program that saves a document the way a game does (SFPutFile, then PBCreate, PBOpen, PBSetEOF and
// PBWrite under the reply's name), run with the stand-in chooser: the Save chooser never hands it one of
// the program's own files (and the player is told so), and a document already in the save folder is
// replaced only when the player says so, asked once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/core/run_program.h"
#include "tests/resources/fork_test_util.h"

namespace {

namespace fs = std::filesystem;

TEST(SaveAsProgram, TheProgramsOwnFilesAreNeverNamedAndADocumentIsReplacedOnlyWhenThePlayerSaysSo) {
  const std::string document = "a document saved by the game";
  struct Case {
    const char* label;
    const char* version;     // the stand-in's zenity version: from 3.91 on its chooser asks by itself
    bool in_save_folder;     // the chooser's folder: the save folder itself, or another one
    const char* picked;
    const char* answer;      // to "Replace existing?": "0" yes, "1" no
    const char* reported;    // the program's line
    const char* file;        // the save folder's file of that name...
    std::string holds;       // ...and what it holds afterwards
    const char* asked;       // who asked, one line each: the program, the chooser about the picked file
    bool warned;             // the player was told why the name is not taken
  };
  const Case cases[] = {
      {"settings", "3.44.0", false, "VDR Settings.rsrc", "0", "cancelled", "VDR Settings.rsrc", "", "", true},
      {"declined", "3.44.0", false, "Letter", "1", "cancelled", "Letter", "an older letter", "program\n", false},
      {"accepted", "3.44.0", false, "Letter", "0", "saved Letter", "Letter", document, "program\n", false},
      {"in-place", "3.44.0", true, "Letter", "1", "cancelled", "Letter", "an older letter", "program\n", false},
      {"in-place-new", "4.0.1", true, "Letter", "1", "saved Letter", "Letter", document, "chooser", false},
  };
  for (const Case& c : cases) {
    fs::path work = fs::path(VDR_TEST_WORK) / (std::string("save-as-") + c.label);
    fs::remove_all(work);
    fs::path save = work / "save", other = work / "other";
    fs::create_directories(save);
    fs::create_directories(other);
    std::ofstream(save / "VDR Settings.rsrc");  // an empty fork: settings without a changed resource
    std::ofstream(save / "Letter") << "an older letter";
    fs::path picked = (c.in_save_folder ? save : other) / c.picked;
    ProgramRun r = run_program(std::string("save_as_") + c.label, {game_dir("sf_save_as")},
                               {{"VDR_SAVE", save.string()},
                                {"PATH", std::string(SF_STAND_IN_DIR) + ":" + getenv("PATH")},
                                {"SF_TEST_ARGS", (work / "args").string()},
                                {"SF_TEST_VERSION", c.version},
                                {"SF_TEST_PICK", picked.string()},
                                {"SF_TEST_ANSWER", c.answer}});
    EXPECT_EQ(r.status, 0) << r.log;
    EXPECT_NE(r.log.find(std::string("[DebugStr] ") + c.reported + "\n"), std::string::npos)
        << c.label << "\n" << r.log;
    EXPECT_EQ(read_file(save / c.file), c.holds) << c.label;
    std::string asked = read_file(work / "args.asked");
    std::string expected = std::string(c.asked) == "chooser" ? "chooser " + picked.string() + "\n" : c.asked;
    EXPECT_EQ(asked, expected) << c.label;
    EXPECT_EQ(fs::exists(work / "args.warning"), c.warned) << c.label;
    if (std::string(c.label) == "settings") {
      EXPECT_NE(r.log.find("[sf] " + (save / c.file).string() + " is the program's own file"),
                std::string::npos)
          << r.log;
    }
  }
}

}  // namespace
