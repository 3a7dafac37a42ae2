// 68k programs that use resources and files, run end to end by the real program over a save folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/resource_fork.h"
#include "tests/core/run_program.h"
#include "tests/resources/program_util.h"

namespace fs = std::filesystem;

static std::string listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string out;
  for (const auto& n : names) out += n + ";";
  return out;
}

TEST(ResourcePrograms, AChangedResourceIsFoundAfterARestart) {
  std::string save = fresh_save("settings");
  std::string game_fork = game_dir("rsrc_settings") + "/VDR.rsrc";
  std::vector<uint8_t> game_before;
  ASSERT_EQ(fork_read_file(game_fork.c_str(), &game_before), 0);
  ProgramRun first = run_program("settings-1", {game_dir("rsrc_settings")},
                                 {{"VDR_SAVE", save}, {"VDR_MAXSLICES", "100"}});
  EXPECT_EQ(first.status, 0) << first.log;
  EXPECT_EQ(first.log.find("settings loaded"), std::string::npos) << first.log;
  EXPECT_EQ(listing(save), "VDR Settings.rsrc;Veldramo Manual.txt;first run;") << first.log;

  // The settings file holds only the changed resource, with its new byte.
  std::vector<uint8_t> buf;
  ASSERT_EQ(fork_read_file((save + "/VDR Settings.rsrc").c_str(), &buf), 0);
  ForkContents c;
  ASSERT_EQ(fork_parse(buf.data(), uint32_t(buf.size()), &c), 1);
  ASSERT_EQ(c.items.size(), 1u);
  EXPECT_EQ(c.items[0].type, 0x50524546u);
  EXPECT_EQ(c.items[0].id, 128);
  ASSERT_EQ(c.items[0].length, 1u);
  EXPECT_EQ(c.items[0].data[0], 1);

  ProgramRun second = run_program("settings-2", {game_dir("rsrc_settings")},
                                  {{"VDR_SAVE", save}, {"VDR_MAXSLICES", "100"}});
  EXPECT_EQ(second.status, 0) << second.log;
  EXPECT_NE(second.log.find("[rsrc] settings loaded from " + save + "/VDR Settings.rsrc\n"), std::string::npos)
      << second.log;
  EXPECT_TRUE(fs::exists(save + "/second run")) << listing(save);
  EXPECT_FALSE(fs::exists(save + "/failed"));
  // The game's own fork was never written.
  std::vector<uint8_t> game_after;
  ASSERT_EQ(fork_read_file(game_fork.c_str(), &game_after), 0);
  EXPECT_EQ(game_after, game_before);
}

TEST(ResourcePrograms, TheGameCreatesWritesAndReopensItsOwnResourceFile) {
  ProgramRun r = run_program("resource-file", {game_dir("rsrc_resource_file")}, {{"VDR_MAXSLICES", "100"}});
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_TRUE(fs::exists(r.save + "/ok")) << listing(r.save) << r.log;
  EXPECT_TRUE(fs::exists(r.save + "/Scores"));
  std::vector<uint8_t> buf;
  ASSERT_EQ(fork_read_file((r.save + "/.rsrc/Scores").c_str(), &buf), 0);
  ForkContents c;
  ASSERT_EQ(fork_parse(buf.data(), uint32_t(buf.size()), &c), 1);
  ASSERT_EQ(c.items.size(), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.items[0].data), c.items[0].length),
            std::string("top\0", 4));
}

TEST(FilePrograms, AsynchronousCompletionRunsAtALaterTick) {
  ProgramRun r = run_program("async", {game_dir("fs_async_completion")}, {{"VDR_MAXSLICES", "100"}});
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_EQ(listing(r.save), "Veldramo Manual.txt;async;ran later;") << r.log;
}

// A resource file the game made larger than emulated memory is refused before anything is read.
TEST(ResourcePrograms, AResourceFileLargerThanMemoryIsNotOpened) {
  ProgramRun r = run_program("huge-fork", {game_dir("rsrc_huge_fork")}, {{"VDR_MAXSLICES", "100"}});
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_EQ(fs::file_size(r.save + "/.rsrc/Huge"), 0x1000001u);
  EXPECT_NE(r.log.find("[DebugStr] set eof 0\n"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("[rsrc] " + r.save + "/.rsrc/Huge is larger than the 16 MB of emulated memory; not opened\n"),
            std::string::npos)
      << r.log;
  EXPECT_NE(r.log.find("[DebugStr] open -1 ResError -43\n"), std::string::npos) << r.log;
}

// Adding a resource over itself round after round keeps only the last round's bytes, for the game and
// in the settings file.
TEST(ResourcePrograms, AResourceAddedOverItselfKeepsTheLastRound) {
  ProgramRun r = run_program("replace", {game_dir("rsrc_replace")}, {{"VDR_MAXSLICES", "100"}});
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_NE(r.log.find("[DebugStr] rounds 5 failed 0 size 65536 first byte 4\n"), std::string::npos) << r.log;
  std::vector<uint8_t> buf;
  ASSERT_EQ(fork_read_file((r.save + "/VDR Settings.rsrc").c_str(), &buf), 0);
  ForkContents c;
  ASSERT_EQ(fork_parse(buf.data(), uint32_t(buf.size()), &c), 1);
  ASSERT_EQ(c.items.size(), 1u);
  EXPECT_EQ(c.items[0].type, 0x44415441u);
  EXPECT_EQ(c.items[0].length, 65536u);
  EXPECT_EQ(c.items[0].data[0], 4);
}

// Two resources whose block headers the game overwrote after adding them would make a settings file of
// about 25 MB, which the next start could not read: the player would lose every setting. The first
// ChangedResource counts its resource at the damaged size, which the file can take; the second would
// not fit and is refused, so that resource keeps the 16 bytes it was added with and is written so.
TEST(ResourcePrograms, ResourcesThatGrewTooLargeAreHeldBackInTheSettingsFile) {
  std::string save = fresh_save("oversized");
  ProgramRun first = run_program("oversized-1", {game_dir("rsrc_oversized")},
                                 {{"VDR_SAVE", save}, {"VDR_MAXSLICES", "100"}});
  EXPECT_EQ(first.status, 0) << first.log;
  const std::string settings = save + "/VDR Settings.rsrc";
  EXPECT_NE(first.log.find("[rsrc] ChangedResource of 'DATA' 2 refused: " + settings +
                           " would be larger than the 16 MB the program reads back\n"),
            std::string::npos)
      << first.log;
  EXPECT_EQ(first.log.find("left out"), std::string::npos) << first.log;
  EXPECT_EQ(first.log.find("could not write"), std::string::npos) << first.log;
  // Each damaged handle reaches to the end of the heap, so the second is 28 bytes shorter (one block).
  size_t at = first.log.find("[DebugStr] sizes ");
  ASSERT_NE(at, std::string::npos) << first.log;
  long size_a = 0, size_b = 0;
  int errors[3] = {};
  ASSERT_EQ(sscanf(first.log.c_str() + at, "[DebugStr] sizes %ld %ld changed %d %d %d", &size_a, &size_b, &errors[0],
                   &errors[1], &errors[2]),
            5);
  EXPECT_EQ(errors[0], 0);
  EXPECT_EQ(errors[1], -108);
  EXPECT_EQ(errors[2], 0);
  EXPECT_NE(first.log.find("[rsrc] 'DATA' 2 held back at its earlier 16 bytes: its handle's " +
                           std::to_string(size_b) + " would make " + settings +
                           " larger than the 16 MB the program reads back\n"),
            std::string::npos)
      << first.log;
  EXPECT_EQ(settings_listing(save), "PREF 128:4;DATA 1:" + std::to_string(size_a) + ";DATA 2:16;");

  ProgramRun second = run_program("oversized-2", {game_dir("rsrc_oversized")},
                                  {{"VDR_SAVE", save}, {"VDR_MAXSLICES", "100"}});
  EXPECT_EQ(second.status, 0) << second.log;
  EXPECT_NE(second.log.find("[rsrc] settings loaded from "), std::string::npos) << second.log;
  EXPECT_NE(second.log.find("[DebugStr] pref kept\n"), std::string::npos) << second.log;
}

// Fifty rounds of a 4 MB resource added under a new ID and detached: from the fourth on, each would make
// the settings file larger than the program reads back, so AddResource refuses it with memFullErr and
// keeps nothing of it. The exit save holds the three and the player's other change.
TEST(ResourcePrograms, AddResourceRefusesWhatTheSettingsFileCouldNotHold) {
  ProgramRun r = run_program("add-rounds", {game_dir("rsrc_add_rounds")}, {{"VDR_MAXSLICES", "100"}});
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_NE(r.log.find("[DebugStr] rounds 50 added 3 refused 47 error -108\n"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("[rsrc] AddResource of 'DATA' 131 refused: " + r.save +
                       "/VDR Settings.rsrc would be larger than the 16 MB the program reads back\n"),
            std::string::npos)
      << r.log;
  EXPECT_EQ(r.log.find("could not write"), std::string::npos) << r.log;
  EXPECT_EQ(settings_listing(r.save), "PREF 128:4;DATA 128:4194304;DATA 129:4194304;DATA 130:4194304;");
}
