// The host file chooser, `zenity --file-selection`, its yes-or-no question, `zenity --question`, and
// its warning, `zenity --warning`, started with an argument vector (never through a shell), so the
// prompt, the folder and the proposed name reach it as single arguments whatever bytes they hold. The
// chooser's first output line is the chosen path; a non-zero exit or an empty line is a cancel. The
// question's exit status 0 is yes. Each runs in a process group of its own, which a quit ends.
#include "host/file_dialog.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/host_tick.h"
#include "core/log.h"
#include "host/host_input.h"

extern char** environ;

namespace {

// The chooser refuses a title that is not UTF-8, and the game's texts are in the Macintosh character
// set: bytes above $7F show as '?', as they do when typed on the host keyboard.
std::string title_text(const char* prompt) {
  std::string t(prompt);
  for (char& c : t)
    if (uint8_t(c) > 0x7F) c = '?';
  return t;
}

// Host texts (file names, folders) are shown as they are when they are UTF-8; a byte that starts no
// valid UTF-8 sequence shows as '?', as the dialog refuses text that is not UTF-8.
std::string utf8_text(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    uint8_t c = uint8_t(s[i]);
    size_t n = c < 0x80                ? 1
               : c >= 0xC2 && c <= 0xDF ? 2
               : (c & 0xF0) == 0xE0     ? 3
               : c >= 0xF0 && c <= 0xF4 ? 4
                                        : 0;  // a continuation byte, or one no sequence starts with
    bool ok = n > 0 && i + n <= s.size();
    for (size_t k = 1; ok && k < n; k++) ok = (uint8_t(s[i + k]) & 0xC0) == 0x80;
    if (ok) {
      out.append(s, i, n);
      i += n;
    } else {
      out.push_back('?');
      i++;
    }
  }
  return out;
}

constexpr int WAIT_STEP_MS = 20;        // between two looks for a quit while a dialog is open
constexpr int END_GRACE_MS = 300;       // after SIGTERM, before SIGKILL, for a dialog ended early
constexpr int VERSION_LIMIT_MS = 2000;  // for `zenity --version`, which shows nothing and needs no player

// run_chooser's answers besides an exit status.
constexpr int NOT_RUN = -1;    // could not start, did not exit normally, or a quit came
constexpr int NO_ANSWER = -2;  // still running when its time was up

// True once the leader of the dialog's process group has ended; it is left to be reaped, so its
// process group cannot be taken by another process meanwhile.
bool leader_ended(pid_t pid) {
  siginfo_t info = {};
  for (;;) {
    if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0) return info.si_pid == pid;
    if (errno != EINTR) return true;  // nothing left to wait for
  }
}

// Ends whatever is left of the dialog's process group (a stand-in script's children, too) and reaps the
// dialog. With `asked`, the dialog is first asked to close (SIGTERM) and given a short grace.
int end_dialog(pid_t pid, bool asked) {
  if (asked) {
    kill(-pid, SIGTERM);
    for (int waited = 0; waited < END_GRACE_MS && !leader_ended(pid); waited += WAIT_STEP_MS / 2)
      poll(nullptr, 0, WAIT_STEP_MS / 2);
  }
  kill(-pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

enum class Pipe { Read, Empty, Closed };

// Appends what fd holds, waiting up to timeout_ms for it; Closed at its end (or on an error). Only the
// first line is kept; the rest is read all the same, so the dialog never blocks on a full pipe.
Pipe read_available(int fd, std::string* output, int timeout_ms) {
  struct pollfd p = {fd, POLLIN, 0};
  int ready = poll(&p, 1, timeout_ms);
  if (ready < 0) return errno == EINTR ? Pipe::Empty : Pipe::Closed;
  if (ready == 0) return Pipe::Empty;
  char buf[4096];
  ssize_t n = read(fd, buf, sizeof buf);
  if (n < 0) return errno == EINTR || errno == EAGAIN ? Pipe::Empty : Pipe::Closed;
  if (n == 0) return Pipe::Closed;
  if (output->find('\n') == std::string::npos) output->append(buf, size_t(n));
  return Pipe::Read;
}

// Runs a host dialog from argv in a process group of its own, its standard output into a pipe; returns
// the first output line and the exit status, NOT_RUN, or NO_ANSWER when limit_ms (0: none) ran out. A
// quit is looked for while it is open: it is then ended (with everything it started) and answers as
// closed; a quit pending beforehand keeps it from starting, and an answer given as the quit came is
// not taken. The player's input to the game window meanwhile is dropped when it closes.
int run_chooser(const std::vector<std::string>& args, std::string* first_line, int limit_ms = 0) {
  host_dialog_opens();
  if (hle_quit_pending()) return NOT_RUN;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return NOT_RUN;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // Its own process group, so that a Ctrl-C in the terminal reaches only the program, which then ends
  // the dialog; the quit signals and SIGPIPE (which the program ignores) as they are by default,
  // whatever the program was started with.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attr, 0);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  int spawned = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    return NOT_RUN;
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limit_ms);
  std::string output;
  bool reading = true, quit = false, late = false;
  for (;;) {
    if ((quit = hle_quit_pending() != 0)) break;
    if (leader_ended(pid)) {  // what it wrote before it ended is still in the pipe
      while (reading && read_available(fds[0], &output, 0) == Pipe::Read) {
      }
      break;
    }
    if ((late = limit_ms > 0 && Clock::now() >= deadline)) break;
    if (reading)
      reading = read_available(fds[0], &output, WAIT_STEP_MS) != Pipe::Closed;
    else
      poll(nullptr, 0, WAIT_STEP_MS);
  }
  close(fds[0]);
  int status = end_dialog(pid, quit || late);
  host_dialog_closed();
  if (quit || hle_quit_pending()) return NOT_RUN;
  if (late) return NO_ANSWER;
  *first_line = output.substr(0, output.find_first_of("\r\n"));
  return status;
}

int g_chooser_asks = -1;  // host_chooser_asks_to_replace's answer, kept for the session; -1: not yet asked

}  // namespace

int host_file_dialog(int save, const char* dir, const char* def_name, char* out, int out_size,
                     const char* prompt) {
  const char* name = def_name && *def_name ? def_name : "Untitled";
  const char* title = prompt && *prompt ? prompt : save ? "Save as:" : "Open:";
  // No --confirm-overwrite: zenity 3.91 and later refuse it (their chooser always asks by itself), and
  // the file a name picked elsewhere would replace is not the one a save replaces. The caller asks.
  std::vector<std::string> args = {"zenity", "--file-selection"};
  if (save) args.push_back("--save");
  args.push_back("--title=" + title_text(title));
  std::string start = *dir ? std::string(dir) + "/" : std::string();
  if (save) start += name;
  if (!start.empty()) args.push_back("--filename=" + start);
  std::string path;
  if (run_chooser(args, &path) != 0 || path.empty() || out_size < 1) return 0;
  snprintf(out, size_t(out_size), "%s", path.c_str());
  return 1;
}

// Asked the first time it matters (a save picked onto a document in the save folder) and kept for the
// session, whatever the answer: a zenity that does not tell its version in time is not waited for
// again. A quit that ends the asking leaves nothing kept; nothing is asked after it anyway.
int host_chooser_asks_to_replace() {
  if (g_chooser_asks >= 0) return g_chooser_asks;
  std::string version;
  int status = run_chooser({"zenity", "--version"}, &version, VERSION_LIMIT_MS);
  if (status == NOT_RUN && hle_quit_pending()) return 0;
  int major = 0, minor = 0;
  if (status == NO_ANSWER) {
    logf_("[sf] zenity did not tell its version within %d s; it is taken as one that never asks before a "
          "save replaces a file\n", VERSION_LIMIT_MS / 1000);
    g_chooser_asks = 0;
  } else if (status != 0 || sscanf(version.c_str(), "%d.%d", &major, &minor) != 2) {
    logf_("[sf] zenity did not tell its version; it is taken as one that never asks before a save replaces "
          "a file\n");
    g_chooser_asks = 0;
  } else {
    g_chooser_asks = major > 3 || (major == 3 && minor >= 91) ? 1 : 0;
  }
  return g_chooser_asks;
}

void host_chooser_forget_version() { g_chooser_asks = -1; }

int host_question(const char* title, const char* text) {
  std::vector<std::string> args = {"zenity", "--question", "--title=" + utf8_text(title), "--no-markup",
                                   "--default-cancel", "--text=" + utf8_text(text)};
  std::string ignored;
  return run_chooser(args, &ignored) == 0 ? 1 : 0;
}

void host_warning(const char* title, const char* text) {
  std::string ignored;
  run_chooser({"zenity", "--warning", "--title=" + utf8_text(title), "--no-markup",
               "--text=" + utf8_text(text)},
              &ignored);
}
