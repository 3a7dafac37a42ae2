// Saves that survive a kill: a 68k program rewrites two resources of 256 KB and saves them in a loop
// (the settings file and a resource file of the game's own), and is killed at many moments of it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/resource_fork.h"
#include "tests/core/run_program.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t SIZE = 0x40000;
constexpr uint32_t TYPE_SAVE = 0x53415645, TYPE_HISC = 0x48495343;

struct Saved {
  bool ok;
  uint32_t version;
  std::string why;
};

// A whole save of the program: it loads, holds only the one resource, version k throughout (k in the
// first long, its low byte in every other byte), and is byte for byte the fork the writer makes of it.
// A resource file the program created but has not saved yet is the empty fork: version 0.
Saved check_save(const fs::path& path, uint32_t type, int16_t id) {
  std::vector<uint8_t> buf;
  if (fork_read_file(path.c_str(), &buf) != 0) return {false, 0, "cannot be read"};
  ForkContents fork;
  if (!fork_parse(buf.data(), uint32_t(buf.size()), &fork)) return {false, 0, "does not load"};
  if (fork.items.empty()) return {true, 0, ""};
  if (fork.items.size() != 1 || fork.items[0].type != type || fork.items[0].id != id)
    return {false, 0, "holds other resources"};
  const ForkItem& it = fork.items[0];
  if (it.length != SIZE) return {false, 0, "the resource has " + std::to_string(it.length) + " bytes"};
  uint32_t k = be32(it.data);
  for (uint32_t i = 4; i < SIZE; i++)
    if (it.data[i] != (k & 0xFF)) return {false, k, "byte " + std::to_string(i) + " is of another version"};
  std::vector<uint8_t> rebuilt;
  if (fork_build(&it, 1, fork.attributes, &rebuilt) != 0 || rebuilt != buf)
    return {false, k, "not the bytes the writer makes"};
  return {true, k, ""};
}

// The temporary files of interrupted saves, in the save folder and its sidecar folders.
int leftovers(const fs::path& save) {
  int n = 0;
  std::error_code none;  // a kill before start-up made the folders leaves nothing to count
  for (const fs::path& dir : {save, save / ".rsrc", save / ".finf"})
    for (const auto& e : fs::directory_iterator(dir, none))
      if (fork_is_temp(e.path().filename().c_str())) n++;
  return n;
}

fs::path fresh_save(const std::string& label) {
  fs::path save = fs::path(VDR_TEST_WORK) / (label + "-save");
  fs::remove_all(save);
  return save;
}

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool wait_for(const fs::path& p, int ms) {
  for (int t = 0; t < ms && !fs::exists(p); t += 10) sleep_ms(10);
  return fs::exists(p);
}

}  // namespace

// After every kill, each file is a whole version, never older than the last one seen; the kills that
// land inside a save leave a temporary file, which the next start removes.
TEST(SaveKill, AKillAtAnyMomentLeavesTheOldOrTheNewSaveAndTheNextStartTidiesUp) {
  fs::path save = fresh_save("kill");
  fs::path settings = save / "VDR Settings.rsrc", scores = save / ".rsrc" / "Scores";
  uint32_t last_settings = 0, last_scores = 0;
  int inside_a_save = 0;
  // The first run is killed as soon as its first save is there, which measures how long start-up and
  // one save take on this machine (a sanitized build on a loaded machine is several times slower); the
  // later kills are spread over that time and 700 ms of saves after it.
  int first_save_ms = 0;
  constexpr int KILLS = 30;
  for (int i = 0; i < KILLS; i++) {
    StartedProgram p = start_program("kill", {game_dir("rsrc_save_loop")}, {{"VDR_SAVE", save.string()}});
    ASSERT_GT(p.pid, 0);
    if (i == 0) {
      auto start = std::chrono::steady_clock::now();
      ASSERT_TRUE(wait_for(settings, 60000)) << "no save within a minute";
      first_save_ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    } else {
      sleep_ms(40 + (i * 997) % (700 + first_save_ms));  // moments spread over start-up and many saves
    }
    kill(p.pid, SIGKILL);
    ProgramRun r = finish_program(p);
    ASSERT_EQ(r.status, 128 + SIGKILL) << "the program ended before the kill:\n" << r.log;
    ASSERT_FALSE(fs::exists(save / "failed")) << r.log;
    if (leftovers(save) > 0) inside_a_save++;
    for (auto [path, type, id, last] : {std::tuple{settings, TYPE_SAVE, int16_t(128), &last_settings},
                                        std::tuple{scores, TYPE_HISC, int16_t(1), &last_scores}}) {
      if (!fs::exists(path)) continue;
      Saved s = check_save(path, type, id);
      ASSERT_TRUE(s.ok) << path << " after kill " << i << ": " << s.why;
      EXPECT_GE(s.version, *last) << path << " went back to an older version";
      *last = s.version;
    }
  }
  EXPECT_GT(last_settings, 0u) << "no save was ever completed";
  EXPECT_GT(inside_a_save, 0) << "no kill landed inside a save; the test proves nothing";

  int before = leftovers(save);
  ProgramRun r = run_program("kill-last", {game_dir("rsrc_save_loop")},
                             {{"VDR_SAVE", save.string()}, {"VDR_MAXSLICES", "100"}});
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_EQ(leftovers(save), 0);
  size_t removed = 0;
  for (size_t at = 0; (at = r.log.find("left by an interrupted save", at)) != std::string::npos; at++) removed++;
  EXPECT_EQ(removed, size_t(before)) << r.log;
  Saved s = check_save(settings, TYPE_SAVE, 128);
  EXPECT_TRUE(s.ok) << s.why;
  EXPECT_GT(s.version, last_settings);
  EXPECT_TRUE(check_save(scores, TYPE_HISC, 1).ok);
}

// A closed terminal (SIGHUP), Ctrl-C (SIGINT) and SIGTERM end the program the orderly way: the changes
// are written, the exit status is 0 and no temporary file is left.
TEST(SaveKill, HangupInterruptAndTerminateSaveBeforeTheProgramEnds) {
  for (int sig : {SIGHUP, SIGINT, SIGTERM}) {
    std::string name = sigabbrev_np(sig);
    fs::path save = fresh_save("signal-" + name);
    StartedProgram p = start_program("signal-" + name, {game_dir("rsrc_save_loop")}, {{"VDR_SAVE", save.string()}});
    ASSERT_GT(p.pid, 0);
    ASSERT_TRUE(wait_for(save / "VDR Settings.rsrc", 20000)) << name;
    sleep_ms(100);
    kill(p.pid, sig);
    ProgramRun r = finish_program(p);
    EXPECT_EQ(r.status, 0) << "SIG" << name << " ended the program without saving\n" << r.log;
    EXPECT_EQ(leftovers(save), 0) << name;
    Saved s = check_save(save / "VDR Settings.rsrc", TYPE_SAVE, 128);
    EXPECT_TRUE(s.ok) << name << ": " << s.why;
    EXPECT_GT(s.version, 0u) << name;
  }
}
