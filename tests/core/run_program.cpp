/*
 * Spawns the program under test with a controlled environment, waits for its end, and checks the
 * screen dumps it leaves. start_program prepares a work folder per label, the environment and the
 * file actions, and hands its state over in a StartedProgram. finish_program must follow once for
 * each start: it reaps the process and fills in the status, log and dump. run_program is the two
 * in a row, without a time limit. The dump helpers work on bytes already read and need no process.
 */
#include "tests/core/run_program.h"

#include <spawn.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

extern char** environ;

namespace {

std::string slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// In the sanitized test build the program reports memory errors, leaks and undefined behaviour on
// standard error and exits with code 86. Whatever the test checks, such a run is a failure.
void fail_on_sanitizer_report(const std::string& label, const ProgramRun& run) {
  // Only the first mark found is reported, with at most 4000 bytes of the log from there. The
  // return keeps the exit code check below from adding a second failure for the same run.
  for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"}) {
    size_t at = run.log.find(mark);
    if (at != std::string::npos) {
      ADD_FAILURE() << "sanitizer report in the run " << label << ":\n" << run.log.substr(at, 4000);
      return;
    }
  }
  if (run.status == 86) ADD_FAILURE() << "the run " << label << " ended with the sanitizers' exit code 86";
}

// With VDR_UPDATE_GOLDEN set the golden file has just been rewritten from the dump: comparing it
// with itself would prove nothing, so the test is reported as skipped.
void skip_after_golden_update(const std::string& path) { GTEST_SKIP() << "wrote " << path << "; look at it"; }

}  // namespace

std::string game_dir(const std::string& name) { return std::string(VDR_GAMES_DIR) + "/" + name; }

StartedProgram start_program(const std::string& label, const std::vector<std::string>& args,
                             const std::vector<std::pair<std::string, std::string>>& env,
                             const std::vector<std::string>& unset, bool err_to_pipe) {
  namespace fs = std::filesystem;
  fs::path work = fs::path(VDR_TEST_WORK) / label;
  // Wiping the folder keeps a stale log or save of an earlier run from being read as this one's.
  // Two programs alive at once therefore need different labels.
  fs::remove_all(work);
  fs::create_directories(work);
  StartedProgram started{};
  started.label = label;
  started.err_fd = -1;
  ProgramRun& run = started.run;
  run.save = (work / "save").string();
  std::string& dump_path = started.dump_path;

  auto left_out = [&](const std::string& v) {
    for (const std::string& name : unset)
      if (v.rfind(name + "=", 0) == 0) return true;
    return false;
  };
  // These come first in the list, and glibc's getenv returns the first match. To replace one of
  // them through env, a test must also name it in unset.
  std::vector<std::string> vars = {"VDR_HIDDEN=1", "VDR_NOSOUND=1", "SDL_VIDEODRIVER=dummy",
                                   "SDL_AUDIODRIVER=dummy"};
  std::erase_if(vars, left_out);
  bool save_given = false, home_given = false;
  for (auto& [name, value] : env) {
    if (name == "HOME") home_given = true;
    if (name == "VDR_SAVE") {
      save_given = true;
      run.save = value;
    }
    if (name == "VDR_DUMP") dump_path = value;
    vars.push_back(name + "=" + value);
  }
  if (!save_given) vars.push_back("VDR_SAVE=" + run.save);
  if (!home_given) vars.push_back("HOME=" + (work / "home").string());
  // VDR_, SDL_ and HOME settings of the tester's own shell are dropped so that they can't change a
  // result. The rest is appended last, so a PATH from env comes before the inherited one.
  for (char** e = environ; *e; e++) {
    std::string v = *e;
    if (v.rfind("VDR_", 0) != 0 && v.rfind("SDL_", 0) != 0 && v.rfind("HOME=", 0) != 0 && !left_out(v))
      vars.push_back(v);
  }

  std::vector<std::string> argv_s = {VDR_EXE};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  // The pointers refer into argv_s and vars, so neither may change between here and the spawn.
  std::vector<char*> argv, envp;
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);

  std::string& err_path = started.err_path;
  err_path = (work / "stderr.txt").string();
  int fds[2] = {-1, -1};
  // O_CLOEXEC keeps the child from holding the read end itself, which would keep the pipe open
  // after the test closes it. The copy that dup2 puts on descriptor 2 stays open in the child.
  if (err_to_pipe && pipe2(fds, O_CLOEXEC) != 0) {
    started.pid = -1;
    return started;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (err_to_pipe)
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, work.c_str());
  if (posix_spawn(&started.pid, VDR_EXE, &actions, nullptr, argv.data(), envp.data()) != 0) started.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (err_to_pipe) {
    // While this write end stayed open, a reader of err_fd would never see end of file.
    close(fds[1]);
    if (started.pid < 0)
      close(fds[0]);
    else
      started.err_fd = fds[0];
  }
  return started;
}

ProgramRun finish_program(StartedProgram& started, int timeout_ms) {
  ProgramRun& run = started.run;
  if (started.pid < 0) {
    run.status = -1;
    return run;
  }
  int st = 0;
  if (timeout_ms >= 0) {
    int waited = 0;
    // A nonzero result means the child is already reaped and st is filled; the waitpid after the
    // loop then fails and leaves st alone. After the SIGKILL that second call does the reaping,
    // giving status 128 + 9 = 137.
    while (waitpid(started.pid, &st, WNOHANG) == 0) {
      if (waited >= timeout_ms) {
        ADD_FAILURE() << "the run " << started.label << " did not end within " << timeout_ms << " ms";
        kill(started.pid, SIGKILL);
        break;
      }
      usleep(10000);
      waited += 10;
    }
  }
  waitpid(started.pid, &st, 0);
  run.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  // With err_to_pipe no such file exists, so the log is empty and only exit code 86 can reveal a
  // sanitizer report.
  run.log = slurp(started.err_path);
  if (!started.dump_path.empty()) run.dump = slurp(started.dump_path);
  fail_on_sanitizer_report(started.label, run);
  return run;
}

ProgramRun run_program(const std::string& label, const std::vector<std::string>& args,
                       const std::vector<std::pair<std::string, std::string>>& env) {
  StartedProgram started = start_program(label, args, env);
  return finish_program(started);
}

// Gives -1 unless the dump is 512 x 342. A row is 64 bytes, leftmost pixel in the top bit, 1 for
// black: x = 10, y = 2 is byte 129, shifted right by 5. The rectangle must lie within the screen,
// as it isn't clipped.
int black_pixels(const std::string& pbm, int x0, int y0, int x1, int y1) {
  const std::string header = "P4\n512 342\n";
  if (pbm.compare(0, header.size(), header) != 0 || pbm.size() < header.size() + 64 * 342) return -1;
  const uint8_t* bits = reinterpret_cast<const uint8_t*>(pbm.data() + header.size());
  int n = 0;
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1; x++) n += (bits[y * 64 + x / 8] >> (7 - x % 8)) & 1;
  return n;
}

std::string golden_screen_mismatch(const std::string& dump, const std::string& golden_path, int first_row) {
  if (getenv("VDR_UPDATE_GOLDEN")) {
    std::ofstream(golden_path, std::ios::binary) << dump;
    // GTEST_SKIP returns from the void helper only, so this function still needs its own return.
    skip_after_golden_update(golden_path);
    return "";
  }
  std::ifstream f(golden_path, std::ios::binary);
  std::string golden((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (golden.empty()) return "no golden image at " + golden_path;
  if (dump.size() != golden.size())
    return "the dump has " + std::to_string(dump.size()) + " bytes, the golden image " + std::to_string(golden.size());
  // Report the first differing row rather than a wall of bytes.
  size_t header = std::string("P4\n512 342\n").size();
  // With first_row 20 the scan starts at byte 11 + 1280 = 1291; a difference at byte 1300 is
  // reported as row 1289 / 64 = 20.
  for (size_t i = header + 64 * static_cast<size_t>(first_row); i < golden.size(); i++)
    if (dump[i] != golden[i]) return "first difference in screen row " + std::to_string((i - header) / 64);
  return "";
}
