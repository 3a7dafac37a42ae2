// Start-up of the whole program, run as a separate process: the game search, the save folder, the A5
// world and the fatal stops.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/core/run_program.h"

namespace {

namespace fs = std::filesystem;

bool has(const std::string& log, const std::string& line) { return log.find(line) != std::string::npos; }

TEST(Startup, WithoutAGameFolderTheBuiltInGameRunsAndTheSaveFolderIsMade) {
  ProgramRun r = run_program("builtin", {}, {{"VDR_MAXSLICES", "2"}});
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_TRUE(has(r.log, "[seg] 1 jump table entries, 1024 bytes of globals, entry E80022\n")) << r.log;
  EXPECT_TRUE(fs::is_directory(r.save + "/.rsrc"));
  EXPECT_TRUE(fs::is_directory(r.save + "/.finf"));
  EXPECT_TRUE(fs::exists(r.save + "/Veldramo Manual.txt"));
}

// What start-up removes from the save folder: the temporary files of interrupted saves, which it can
// tell as its own, and nothing else. Files of a game's and a player's with names like the older
// temporary form stay: that form is taken only for the program's own files.
TEST(Startup, OnlyTheLeftoversOfInterruptedSavesAreRemoved) {
  struct Case {
    const char* path;  // in the save folder
    bool removed;
  };
  const Case cases[] = {
      {".Veldramo Manual.txt:saving:a1B2c3", true},  // an interrupted write of the manual
      {".VDR Settings.rsrc:saving:Zz9Yy8", true},    // ... of the settings file
      {".Letter:saving:x9Y8z7", true},               // ... of a copy by the Open dialog
      {".rsrc/.Scores:saving:Q1w2E3", true},         // ... of a resource file of the game's
      {".finf/.Letter:saving:R4t5Y6", true},         // ... of Finder information
      {".Veldramo Manual.txt.a1B2c3", true},         // the older form, for the program's own files
      {".VDR Settings.rsrc.Zz9Yy8", true},
      {"Veldramo Manual.txt.tmp", true},             // where earlier versions wrote the manual
      {".rsrc/.Scores.x9Y8z7", true},                // the older form beside the Mac file Scores
      {".Scores.backup", false},                     // a file the game made with Create ...
      {".finf/.Scores.backup", false},               // ... so it has its Finder information
      {".VDR Settings.rsrc.backup", false},          // the same, named after the settings file
      {".finf/.VDR Settings.rsrc.backup", false},
      {".Tiles.backup", false},                      // a resource file the game made ...
      {".rsrc/.Tiles.backup", false},                // ... whose fork looks like one of Tiles's saves
      {"Tiles", false},
      {"Scores", false},
      {".notes.backup", false},                      // the player's own files
      {".Letter.x9Y8z7", false},
      {"Veldramo Manual.txt.bak", false},
      {".Veldramo Manual.txt.notes", false},
      {"Letter.x9Y8z7", false},
  };
  fs::path save = fs::path(VDR_TEST_WORK) / "leftovers-save";
  fs::remove_all(save);
  fs::create_directories(save / ".rsrc");
  fs::create_directories(save / ".finf");
  for (const Case& c : cases) std::ofstream(save / c.path) << "some bytes";
  ProgramRun r = run_program("leftovers", {}, {{"VDR_MAXSLICES", "1"}, {"VDR_SAVE", save.string()}});
  EXPECT_EQ(r.status, 0) << r.log;
  for (const Case& c : cases) {
    EXPECT_EQ(fs::exists(save / c.path), !c.removed) << c.path;
    std::string line = "[rsrc] removed " + (save / c.path).string() + ", left by an interrupted save\n";
    EXPECT_EQ(has(r.log, line), c.removed) << c.path;
  }
  EXPECT_GT(fs::file_size(save / "Veldramo Manual.txt"), 1000u);
}

TEST(Startup, AMissingSegmentIsLoggedAndTheOtherEntriesAreStillLoaded) {
  ProgramRun r = run_program("missing_segment", {game_dir("missing_segment")},
                             {{"VDR_MAXSLICES", "-5"}, {"VDR_SEGLOG", "1"}});
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_TRUE(has(r.log, "[seg] jump table entry 1: CODE 5 missing\n")) << r.log;
  EXPECT_TRUE(has(r.log, "[seg] 2 jump table entries, 96 bytes of globals, entry E80022\n")) << r.log;
  EXPECT_TRUE(has(r.log, " (4 bytes)\n")) << r.log;  // the segment log: segment 1 once, without header
}

TEST(Startup, FatalStops) {
  struct Case { const char* game; const char* message; };
  for (Case c : {Case{"huge_globals", "FATAL: Application globals do not fit (524292 bytes).\n"},
                 Case{"no_jump_table", "FATAL: CODE 0 (the jump table) is missing from VDR.rsrc.\n"}}) {
    ProgramRun r = run_program(c.game, {game_dir(c.game)}, {{"VDR_MAXSLICES", "1"}});
    EXPECT_EQ(r.status, 1) << c.game;
    EXPECT_TRUE(has(r.log, c.message)) << r.log;
  }
}

TEST(Startup, TheLastArgumentThatIsNoOptionNamesTheFolderAndVdrGameIsTheFallback) {
  ProgramRun r = run_program("args", {game_dir("missing_segment"), "-psn_0_1"}, {{"VDR_MAXSLICES", "1"}});
  EXPECT_TRUE(has(r.log, "[seg] 2 jump table entries")) << r.log;
  r = run_program("env", {"/nonexistent"}, {{"VDR_MAXSLICES", "1"}, {"VDR_GAME", game_dir("missing_segment")}});
  EXPECT_TRUE(has(r.log, "[seg] 2 jump table entries")) << r.log;
}

}  // namespace
