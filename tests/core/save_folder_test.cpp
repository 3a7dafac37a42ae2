// One program at a time on a save folder: a second one started on the folder of a running one refuses
// to start, with a message naming the folder, before it writes anything there; the first one's saves
// hold, and once it has ended, however it ended, the next program starts there.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/core/run_program.h"
#include "tests/core/waiting_program.h"
#include "tests/resources/fork_test_util.h"

namespace {

namespace fs = std::filesystem;

// Every entry under dir with its bytes (a folder as "/").
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir))
    entries[fs::relative(e.path(), dir).string()] = e.is_directory() ? "/" : read_file(e.path().string());
  return entries;
}

std::string refusal(const fs::path& save) {
  return "FATAL: Veldramo is already running on the save folder " + save.string() + "; ";
}

void expect_refused(const ProgramRun& run, const fs::path& save, const std::string& label) {
  EXPECT_EQ(run.status, 1) << label << "\n" << run.log;
  EXPECT_NE(run.log.find(refusal(save)), std::string::npos) << label << "\n" << run.log;
  EXPECT_NE(run.log.find("set VDR_SAVE to another folder"), std::string::npos) << label << "\n" << run.log;
}

}  // namespace

// The first program changed its preference and waits; temporary files of saves in flight lie in the
// folder and the manual is gone. A second program refuses: the folder is as it was, byte for byte, no
// manual written and nothing removed. The first one ends by a TERM (its exit save holds its change) or
// by a kill; either way the next start runs and removes the leftovers.
TEST(SaveFolder, ASecondProgramRefusesBeforeWritingAndTheNextStartsOnceTheFirstEnded) {
  const char* in_flight[] = {".VDR Settings.rsrc:saving:Live01", ".rsrc/.Letter:saving:Live02",
                             ".VDR Settings.rsrc.Live03"};
  for (int sig : {SIGTERM, SIGKILL}) {
    std::string name = sigabbrev_np(sig);
    fs::path save = fs::path(VDR_TEST_WORK) / ("folder-" + name + "-save");
    fs::remove_all(save);
    StartedProgram first = start_program("folder-first-" + name, {game_dir("core_quit_then_log")},
                                         {{"VDR_SAVE", save.string()}});
    ASSERT_GT(first.pid, 0);
    EXPECT_TRUE(wait_for_line(first, "[DebugStr] waiting\n")) << read_file(first.err_path);
    fs::remove(save / "Veldramo Manual.txt");
    for (const char* n : in_flight) std::ofstream(save / n) << "being written";
    std::map<std::string, std::string> before = snapshot(save);
    ProgramRun second = run_program("folder-second", {}, {{"VDR_MAXSLICES", "1"}, {"VDR_SAVE", save.string()}});
    expect_refused(second, save, "second program");
    EXPECT_TRUE(snapshot(save) == before) << "the refused program changed the folder";

    kill(first.pid, sig);
    ProgramRun r = finish_program(first, 60000);
    EXPECT_EQ(r.status, sig == SIGTERM ? 0 : 128 + SIGKILL) << r.log;
    if (sig == SIGTERM) EXPECT_EQ(saved_preference(save.string()), 7) << r.log;

    ProgramRun next = run_program("folder-next", {}, {{"VDR_MAXSLICES", "1"}, {"VDR_SAVE", save.string()}});
    EXPECT_EQ(next.status, 0) << "after SIG" << name << ":\n" << next.log;
    for (const char* n : in_flight) EXPECT_FALSE(fs::exists(save / n)) << n << " after SIG" << name;
    EXPECT_TRUE(fs::exists(save / "Veldramo Manual.txt")) << "after SIG" << name;
  }
}

// Programs started at one moment on a folder that does not exist yet: exactly one runs (and saves at
// its TERM), every other one refuses.
TEST(SaveFolder, ProgramsStartedAtOneMomentRunOneAtATime) {
  constexpr int PROGRAMS = 3;
  for (int round = 0; round < 3; round++) {
    fs::path save = fs::path(VDR_TEST_WORK) / ("together-" + std::to_string(round) + "-save");
    fs::remove_all(save);
    std::vector<StartedProgram> programs;
    for (int i = 0; i < PROGRAMS; i++)
      programs.push_back(start_program("together-" + std::to_string(round) + "-" + std::to_string(i),
                                       {game_dir("core_quit_then_log")}, {{"VDR_SAVE", save.string()}}));
    // Each either waits (it runs) or refuses; once all have, a TERM ends those that run.
    auto said = [](const StartedProgram& p, const char* line) {
      return read_file(p.err_path).find(line) != std::string::npos;
    };
    for (StartedProgram& p : programs) {
      ASSERT_GT(p.pid, 0);
      for (int waited = 0; waited < 60000 && !said(p, "FATAL:") && !said(p, "[DebugStr] waiting\n"); waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (StartedProgram& p : programs)
      if (said(p, "[DebugStr] waiting\n")) kill(p.pid, SIGTERM);
    int ran = 0;
    for (StartedProgram& p : programs) {
      ProgramRun r = finish_program(p, 60000);
      if (r.status == 0 && r.log.find("[DebugStr] waiting\n") != std::string::npos)
        ran++;
      else
        expect_refused(r, save, p.label);
    }
    EXPECT_EQ(ran, 1) << "round " << round;
    EXPECT_EQ(saved_preference(save.string()), 7) << "round " << round;
  }
}
