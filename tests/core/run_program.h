// Runs the program as a separate process, headless, and collects what a tester looks at: the exit
// status, the log on standard error, the save folder and the screen dump.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ProgramRun {
  int status;           // exit code, or 128 + signal
  std::string log;      // standard error
  std::string save;     // the save folder used
  std::string dump;     // the PBM file written at exit, when asked for ("" otherwise)
};

// Runs build/veldramo with `args`, in the headless environment plus `env` (NAME, VALUE pairs). The save
// folder is a fresh temporary folder unless env names VDR_SAVE. Output to a file named after `label`.
// A sanitizer report in the log (sanitized test build) fails the calling test.
ProgramRun run_program(const std::string& label, const std::vector<std::string>& args,
                       const std::vector<std::pair<std::string, std::string>>& env);

// The same in two steps, for tests that signal the running program: start it, then wait for its end
// (a program killed by a signal has status 128 + the signal).
struct StartedProgram {
  int pid;  // -1 when it could not be started
  std::string label, err_path, dump_path;
  int err_fd;  // with err_to_pipe: the read end of the program's standard error (the caller closes it)
  ProgramRun run;
};
// Variables named in `unset` are left out of the headless environment and of the test's own; `env` may
// still give them. With err_to_pipe the log goes into a pipe read through err_fd instead of err_path.
StartedProgram start_program(const std::string& label, const std::vector<std::string>& args,
                             const std::vector<std::pair<std::string, std::string>>& env,
                             const std::vector<std::string>& unset = {}, bool err_to_pipe = false);
// With timeout_ms >= 0 a run still going after that long is killed and fails the calling test.
ProgramRun finish_program(StartedProgram& started, int timeout_ms = -1);

// Black pixels of a P4 dump, counted in the rectangle [x0, x1) x [y0, y1).
int black_pixels(const std::string& pbm, int x0, int y0, int x1, int y1);

// The folder of a 68k program built by vdr_68k_game.
std::string game_dir(const std::string& name);

// Compares a screen dump with the golden PBM at golden_path: "" when they are equal, otherwise what
// differs (no golden file, another size, the first differing screen row). With VDR_UPDATE_GOLDEN set
// the dump is written as the new golden file (look at it before committing it) and the test is marked
// skipped, with nothing compared. Rows above first_row are not compared.
std::string golden_screen_mismatch(const std::string& dump, const std::string& golden_path, int first_row = 0);
