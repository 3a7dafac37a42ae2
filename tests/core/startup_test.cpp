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

// What an interrupted write of the manual left (its temporary file, or the fixed name earlier versions
// wrote to) and what an interrupted copy of a document into the save folder left are removed at the
// next start, which then writes the manual whole; the player's own files with similar names stay.
TEST(Startup, WhatAnInterruptedManualWriteOrCopyLeftIsRemoved) {
  fs::path save = fs::path(VDR_TEST_WORK) / "manual-leftovers-save";
  fs::remove_all(save);
  fs::create_directories(save);
  const char* leftovers[] = {".Veldramo Manual.txt.a1B2c3", "Veldramo Manual.txt.tmp", ".Letter.x9Y8z7"};
  const char* players[] = {"Veldramo Manual.txt.bak", ".Veldramo Manual.txt.notes", "Letter.x9Y8z7"};
  for (const char* name : leftovers) std::ofstream(save / name) << "half a manual";
  for (const char* name : players) std::ofstream(save / name) << "mine";
  ProgramRun r = run_program("manual-leftovers", {}, {{"VDR_MAXSLICES", "1"}, {"VDR_SAVE", save.string()}});
  EXPECT_EQ(r.status, 0) << r.log;
  for (const char* name : leftovers) {
    EXPECT_FALSE(fs::exists(save / name)) << name;
    EXPECT_TRUE(has(r.log, "[rsrc] removed " + (save / name).string() + ", left by an interrupted save\n")) << r.log;
  }
  for (const char* name : players) EXPECT_TRUE(fs::exists(save / name)) << name;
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
