// The program started with a careless or hostile environment and game folder, run as a separate process:
// empty variables, named pipes where files belong, damaged games, paths that do not fit.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/core/run_program.h"

namespace {

namespace fs = std::filesystem;

bool has(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }

// A folder of its own, apart from the runs' working folders (which each run makes anew).
fs::path fresh(const std::string& name) {
  fs::path p = fs::path(VDR_TEST_WORK) / "environment" / name;
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

void write_bytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// The run ends by itself (VDR_MAXSLICES) within 20 seconds; a blocked start-up fails the test.
ProgramRun run_bounded(const std::string& label, const std::vector<std::string>& args,
                       std::vector<std::pair<std::string, std::string>> env) {
  env.push_back({"VDR_MAXSLICES", "2"});
  StartedProgram p = start_program(label, args, env);
  return finish_program(p, 20000);
}

const std::string BUILT_IN = "[seg] 1 jump table entries, 1024 bytes of globals, entry E80022\n";

}  // namespace

// An empty HOME or VDR_SAVE is taken as unset: the save folder is the default one (under the home
// folder, or under the working folder without a home), never the filesystem root.
TEST(Environment, EmptyHomeAndSaveVariablesCountAsUnset) {
  fs::path work = fs::path(VDR_TEST_WORK) / "empty-save";
  ProgramRun r = run_bounded("empty-save", {}, {{"VDR_SAVE", ""}, {"HOME", (work / "home").string()}});
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_TRUE(fs::exists(work / "home/Library/Application Support/Veldramo/save/Veldramo Manual.txt")) << r.log;

  work = fs::path(VDR_TEST_WORK) / "empty-home";
  r = run_bounded("empty-home", {}, {{"VDR_SAVE", ""}, {"HOME", ""}});
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_TRUE(fs::exists(work / "Library/Application Support/Veldramo/save/Veldramo Manual.txt")) << r.log;
  EXPECT_FALSE(fs::exists("/Library/Application Support/Veldramo"));
  EXPECT_FALSE(fs::exists("/Veldramo Manual.txt"));
}

// Named pipes in the game folder (under the game's name or any other) and in place of the settings
// file are no files: start-up never blocks on them and the built-in game runs.
TEST(Environment, NamedPipesNeverBlockStartUp) {
  fs::path game = fresh("fifo-game");
  ASSERT_EQ(mkfifo((game / "VDR.rsrc").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((game / "Other").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((game / "System.rsrc").c_str(), 0644), 0);
  ProgramRun r = run_bounded("fifo-game", {game.string()}, {});
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_TRUE(has(r.log, BUILT_IN)) << r.log;
  EXPECT_TRUE(has(r.log, "VDR.rsrc: not a regular file")) << r.log;

  fs::path save = fresh("fifo-save");
  ASSERT_EQ(mkfifo((save / "VDR Settings.rsrc").c_str(), 0644), 0);
  r = run_bounded("fifo-settings", {}, {{"VDR_SAVE", save.string()}});
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_TRUE(has(r.log, BUILT_IN)) << r.log;
}

// A folder named for the game that holds none is said so in one line, with what is wrong with each
// file that looked like the game; then the built-in game runs.
TEST(Environment, AFolderWithoutAReadableGameIsNamedInTheLogWithWhatIsWrong) {
  struct Case {
    const char* label;
    std::string bytes;  // of VDR.rsrc; "dir" makes it a folder, "none" no folder at all
    const char* reason;
  };
  std::string header(16, '\0');
  header[3] = 1;  // data at 256, map at 512 with 100 bytes, beyond a file of 16 bytes: a truncated map
  header[6] = 2;
  header[15] = 100;
  Case cases[] = {
      {"truncated", header, "VDR.rsrc: the map runs past the end of the file"},
      {"empty", "", "VDR.rsrc: empty (0 bytes)"},
      {"dir", "dir", "VDR.rsrc: a folder"},
      {"none", "none", "the folder does not exist"},
  };
  for (const Case& c : cases) {
    fs::path game = fresh(std::string("damaged-") + c.label);
    if (c.bytes == "none")
      fs::remove_all(game);
    else if (c.bytes == "dir")
      fs::create_directories(game / "VDR.rsrc");
    else
      write_bytes(game / "VDR.rsrc", c.bytes);
    ProgramRun r = run_bounded(std::string("damaged-") + c.label, {game.string()}, {});
    EXPECT_EQ(r.status, 0) << r.log;
    EXPECT_TRUE(has(r.log, "[game] no game in " + game.string() + ": " + c.reason + "\n")) << c.label << "\n" << r.log;
    EXPECT_TRUE(has(r.log, BUILT_IN)) << r.log;
  }
  // VDR_GAME is reported the same way.
  fs::path game = fresh("damaged-env");
  write_bytes(game / "VDR.rsrc", "");
  ProgramRun r = run_bounded("damaged-env", {}, {{"VDR_GAME", game.string()}});
  EXPECT_TRUE(has(r.log, "[game] no game in " + game.string() + ": VDR.rsrc: empty (0 bytes)\n")) << r.log;
}

// A game file over the size limit is refused by its size, before anything is read (a sparse file of
// 1 GB here, which would otherwise be read whole).
TEST(Environment, AGameFileOverTheLimitIsRefusedUnread) {
  fs::path game = fresh("huge-game");
  ASSERT_EQ(truncate((game / "VDR.rsrc").c_str(), 0), -1);
  { std::ofstream((game / "VDR.rsrc").string()); }
  ASSERT_EQ(truncate((game / "VDR.rsrc").c_str(), 1LL << 30), 0);
  ProgramRun r = run_bounded("huge-game", {game.string()}, {});
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_TRUE(has(r.log, "VDR.rsrc: larger than 8 MB")) << r.log;
}

// A save folder path that does not fit is refused with a clear message instead of being cut into the
// path of another folder; so is a home folder that makes the default path too long.
TEST(Environment, ASaveFolderPathThatDoesNotFitIsFatal) {
  std::string deep = (fs::path(VDR_TEST_WORK) / "long").string();
  while (deep.size() < 700) deep += "/abcdefghijklmnopqrstuvwxyz";
  ProgramRun r = run_bounded("long-save", {}, {{"VDR_SAVE", deep}});
  EXPECT_EQ(r.status, 1) << r.log;
  EXPECT_TRUE(has(r.log, "FATAL: The save folder path is too long (" + std::to_string(deep.size()) +
                             " characters; at most 599 fit).")) << r.log;
  EXPECT_FALSE(fs::exists(deep.substr(0, 599)));
  r = run_bounded("long-home", {}, {{"VDR_SAVE", ""}, {"HOME", deep.substr(0, 580)}});
  EXPECT_EQ(r.status, 1) << r.log;
  EXPECT_TRUE(has(r.log, "FATAL: The save folder path is too long")) << r.log;
}

// Started where there is no display, SDL falls back to a video driver that shows nothing. Unless a
// run without a window was asked for (VDR_HIDDEN, or that driver named in SDL_VIDEODRIVER), the program
// stops at once with a message that names what is missing, instead of running unseen for ever.
TEST(Environment, WithoutADisplayTheProgramStopsUnlessAskedToRunUnseen) {
  const std::vector<std::string> display_vars = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "VDR_HIDDEN"};
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, std::string>> env;
    int status;
    std::string message;  // "" for a run that goes on headless
  };
  const Case cases[] = {
      {"no-display", {}, 1, "FATAL: No display found (DISPLAY is not set); SDL could only start its"},
      {"silent-display", {{"DISPLAY", ":4711"}}, 1,
       "FATAL: No display found (the display \":4711\" named by DISPLAY does not answer);"},
      {"silent-wayland", {{"WAYLAND_DISPLAY", "vdr-no-such-wayland"}}, 1,
       "FATAL: No display found (the display \"vdr-no-such-wayland\" named by WAYLAND_DISPLAY does not answer);"},
      {"hidden", {{"VDR_HIDDEN", "1"}}, 0, ""},
      {"dummy-driver", {{"SDL_VIDEODRIVER", "dummy"}}, 0, ""},
      {"offscreen-driver", {{"SDL_VIDEODRIVER", "x11,offscreen"}}, 0, ""},
  };
  for (const Case& c : cases) {
    // Only the headless runs are bounded: the others must end by themselves.
    std::vector<std::pair<std::string, std::string>> env = c.env;
    if (c.status == 0) env.push_back({"VDR_MAXSLICES", "2"});
    StartedProgram p = start_program(std::string("display-") + c.label, {}, env, display_vars);
    ProgramRun r = finish_program(p, 20000);
    EXPECT_EQ(r.status, c.status) << c.label << "\n" << r.log;
    if (c.status != 0) {
      EXPECT_TRUE(has(r.log, c.message)) << c.label << "\n" << r.log;
      EXPECT_TRUE(has(r.log, "or set VDR_HIDDEN=1 to run it without a window.\n")) << c.label;
    } else {
      EXPECT_FALSE(has(r.log, "FATAL")) << c.label << "\n" << r.log;
    }
  }
}
