// Quitting while the game waits in Delay: a signal ends the program at once, with its exit save, and no
// trap after the quit starts host work (the file chooser, a log line).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/resource_fork.h"
#include "tests/core/run_program.h"
#include "tests/game/stand_in_chooser.h"
#include "tests/resources/fork_test_util.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

size_t count(const std::string& log, const std::string& text) {
  size_t n = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) n++;
  return n;
}

// Waits (generously: a sanitized build on a loaded machine starts slowly) until the running program
// has logged `line`.
bool wait_for_line(const StartedProgram& p, const std::string& line) {
  for (int waited = 0; waited < 60000; waited += 10) {
    if (read_file(p.err_path).find(line) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The preference the program changed, as the exit save wrote it: 7, or -1 when it is not there.
int saved_preference(const std::string& save) {
  std::vector<uint8_t> buf;
  if (fork_read_file((save + "/VDR Settings.rsrc").c_str(), &buf) != 0) return -1;
  ForkContents c;
  if (!fork_parse(buf.data(), uint32_t(buf.size()), &c) || c.items.size() != 1) return -1;
  const ForkItem& it = c.items[0];
  return it.type == 0x50524546u && it.id == 128 && it.length == 1 ? it.data[0] : -1;  // 'PREF' 128
}

struct QuitRun {
  ProgramRun run;
  int chooser_starts;
  double exit_ms;  // from the signal to the end of the process
};

// Starts `game` with a stand-in chooser that cancels, waits until it logs that it waits, sends `sig`
// and waits for its end.
QuitRun quit_in_delay(const std::string& game, int sig) {
  fs::path chooser = fs::path(VDR_TEST_WORK) / (game + "-chooser");
  fs::remove_all(chooser);
  StartedProgram p = start_program(game, {game_dir(game)}, {{"PATH", stand_in_chooser(chooser, {""})}});
  EXPECT_GT(p.pid, 0);
  EXPECT_TRUE(wait_for_line(p, "[DebugStr] waiting\n")) << read_file(p.err_path);
  Clock::time_point signalled = Clock::now();
  kill(p.pid, sig);
  QuitRun q;
  q.run = finish_program(p, 60000);
  q.exit_ms = std::chrono::duration<double, std::milli>(Clock::now() - signalled).count();
  q.chooser_starts = int(count(read_file(chooser / "arguments.txt"), "\n"));
  printf("%s: the program ended %.0f ms after the signal; the chooser started %d times\n", game.c_str(),
         q.exit_ms, q.chooser_starts);
  return q;
}

// SIGTERM in the Delay before SFGetFile: the chooser is not shown to a player who asked to quit, and
// the program ends with its exit save.
TEST(QuitInDelay, ATerminateBeforeTheChooserNeverStartsIt) {
  QuitRun q = quit_in_delay("core_quit_then_chooser", SIGTERM);
  EXPECT_EQ(q.run.status, 0) << q.run.log;
  EXPECT_EQ(q.chooser_starts, 0) << q.run.log;
  EXPECT_EQ(count(q.run.log, "[DebugStr] chooser answered"), 0u) << q.run.log;
  EXPECT_EQ(saved_preference(q.run.save), 7) << q.run.log;
}

// SIGINT in the Delay before DebugStr: the line is not logged, neither again and again until the CPU
// slice ends nor once.
TEST(QuitInDelay, AnInterruptBeforeALogLineLogsNothingMore) {
  QuitRun q = quit_in_delay("core_quit_then_log", SIGINT);
  EXPECT_EQ(q.run.status, 0) << q.run.log;
  EXPECT_EQ(count(q.run.log, "[DebugStr] after the wait"), 0u) << q.run.log;
  EXPECT_EQ(saved_preference(q.run.save), 7) << q.run.log;
}

}  // namespace
