// Quitting while the game waits in Delay or while the file chooser is open: a signal ends the program
// at once, with its exit save, and no trap after the quit starts host work (the file chooser, a log
// line, a document written).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/resource_fork.h"
#include "tests/core/run_program.h"
#include "tests/core/waiting_program.h"
#include "tests/game/stand_in_chooser.h"
#include "tests/host/child_process.h"
#include "tests/resources/fork_test_util.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

size_t count(const std::string& log, const std::string& text) {
  size_t n = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) n++;
  return n;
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

std::vector<std::string> lines_of(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A quit while the Open or Save chooser is open, each of the three signals: the chooser (a stand-in
// that would answer only after a minute) is ended with everything it started, the call answers as a
// cancel that the game never sees, the chooser is not started again, and the program ends within a
// second (10 s allowed for a sanitized build on a loaded machine) with its exit save. The same when the
// player answers just as the quit comes (the stand-in signals the program, then answers): the answer is
// not acted on, so no document is written or copied in.
TEST(QuitInChooser, ASignalEndsTheChooserAndTheProgramWithItsSave) {
  struct Case {
    const char* game;
    int sig;
    bool answered_as_it_came;  // the stand-in sends the signal itself and answers at once
  };
  const Case cases[] = {
      {"core_quit_in_open", SIGTERM, false}, {"core_quit_in_save", SIGINT, false},
      {"core_quit_in_open", SIGHUP, false},  {"core_quit_in_save", SIGTERM, false},
      {"core_quit_in_save", SIGHUP, true},   {"core_quit_in_open", SIGINT, true},
  };
  for (const Case& c : cases) {
    std::string label = std::string(c.game) + "-" + sigabbrev_np(c.sig);
    if (c.answered_as_it_came) label += "-answered";
    fs::path work = fs::path(VDR_TEST_WORK) / (label + "-chooser");
    fs::remove_all(work);
    fs::create_directories(work / "other");
    std::ofstream(work / "other" / "Letter") << "a letter from elsewhere";
    std::vector<std::pair<std::string, std::string>> env = {
        {"PATH", std::string(SF_STAND_IN_DIR) + ":" + getenv("PATH")},
        {"SF_TEST_ARGS", (work / "args").string()},
        {"SF_TEST_PICK", (work / "other" / "Letter").string()}};
    if (c.answered_as_it_came)
      env.push_back({"SF_TEST_SIGNAL_PARENT", sigabbrev_np(c.sig)});
    else
      env.push_back({"SF_TEST_SLEEP", "60"});
    StartedProgram p = start_program(label, {game_dir(c.game)}, env);
    ASSERT_GT(p.pid, 0);
    Clock::time_point signalled = Clock::now();
    if (!c.answered_as_it_came) {
      for (int waited = 0; waited < 60000 && lines_of(work / "args.sleeps").empty(); waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ASSERT_FALSE(lines_of(work / "args.sleeps").empty()) << label << ": the chooser did not open";
      signalled = Clock::now();
      kill(p.pid, c.sig);
    }
    ProgramRun r = finish_program(p, 10000 + (c.answered_as_it_came ? 50000 : 0));
    double exit_ms = std::chrono::duration<double, std::milli>(Clock::now() - signalled).count();
    std::vector<std::string> starts = lines_of(work / "args.starts");
    if (!c.answered_as_it_came)
      printf("%s: the program ended %.0f ms after the signal; the chooser started %zu times\n", label.c_str(),
             exit_ms, starts.size());
    EXPECT_EQ(r.status, 0) << label << "\n" << r.log;
    EXPECT_EQ(starts.size(), 1u) << label;
    for (const std::string& pid : lines_of(work / "args.starts"))
      EXPECT_TRUE(process_gone(pid)) << label << ": the chooser " << pid << " is left";
    for (const std::string& pid : lines_of(work / "args.sleeps"))
      EXPECT_TRUE(process_gone(pid)) << label << ": its sleep " << pid << " is left";
    for (const char* answer : {"[DebugStr] open", "[DebugStr] save"})
      EXPECT_EQ(count(r.log, answer), 0u) << label << "\n" << r.log;
    EXPECT_FALSE(fs::exists(fs::path(r.save) / "Letter")) << label << ": a document was written or copied";
    EXPECT_EQ(saved_preference(r.save), 7) << label << "\n" << r.log;
  }
}

// Runs `game` headless on the save folder `save` with its standard error into a pipe that the test
// reads until `until` has come through and then closes, as `veldramo 2>&1 | head` does. The exit status,
// or 128 + the signal that ended the program; -1 when it could not start or `until` never came.
int run_into_closing_pipe(const std::string& game, const fs::path& save, const std::string& path,
                          const std::string& until) {
  StartedProgram p = start_program("log-pipe-run", {game_dir(game)}, {{"VDR_SAVE", save.string()}, {"PATH", path}},
                                   {}, true);
  if (p.pid < 0) return -1;
  std::string seen;
  char buf[4096];
  ssize_t n;
  while (seen.find(until) == std::string::npos && (n = read(p.err_fd, buf, sizeof buf)) > 0) seen.append(buf, size_t(n));
  close(p.err_fd);
  int status = finish_program(p, 60000).status;
  if (seen.find(until) == std::string::npos) {
    ADD_FAILURE() << "the log ended before " << until << ":\n" << seen;
    return -1;
  }
  return status;
}

// The bytes of 'LOGP' 128 in the settings file, or "(none)".
std::string saved_logp(const fs::path& save) {
  std::vector<uint8_t> buf;
  ForkContents c;
  if (fork_read_file((save / "VDR Settings.rsrc").c_str(), &buf) != 0 || !fork_parse(buf.data(), uint32_t(buf.size()), &c))
    return "(none)";
  for (const ForkItem& it : c.items)
    if (it.type == fourcc("LOGP") && it.id == 128) return bytes_of(it);
  return "(none)";
}

// A log read through a pipe that closes early: the 20,000 lines the program logs after it closed are
// lost, and nothing else. The program runs to its end, exits with status 0 and saves the resource it
// added. The dialog it starts sees SIGPIPE at its default, not ignored as the program has it.
TEST(LogPipe, AClosedLogCostsOnlyItsLinesAndTheExitSaveIsMade) {
  fs::path work = fs::path(VDR_TEST_WORK) / "log-pipe";
  fs::remove_all(work);
  fs::create_directories(work / "bin");
  fs::path chooser = work / "bin" / "zenity";
  std::ofstream(chooser) << "#!/bin/sh\ngrep SigIgn /proc/$$/status > '" << (work / "sigign.txt").string()
                         << "'\nexit 1\n";
  fs::permissions(chooser, fs::perms::owner_all);
  std::string path = (work / "bin").string() + ":" + getenv("PATH");
  int status = run_into_closing_pipe("core_log_pipe", work / "save", path, "[DebugStr] line 10\n");
  EXPECT_EQ(status, 0) << "the closed log ended the program";
  EXPECT_EQ(saved_logp(work / "save"), "kept");
  std::string sigign = read_file((work / "sigign.txt").string());
  ASSERT_EQ(sigign.rfind("SigIgn:", 0), 0u) << "the chooser did not run: " << sigign;
  uint64_t ignored = strtoull(sigign.c_str() + 7, nullptr, 16);
  EXPECT_EQ(ignored & (uint64_t(1) << (SIGPIPE - 1)), 0u) << "the chooser was started with SIGPIPE ignored";
}

}  // namespace
