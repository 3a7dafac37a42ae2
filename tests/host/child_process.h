// Child processes of the tests that run real programs (Xvfb, xwd, the program itself): started with an
// argument vector, never through a shell.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

struct Child {
  pid_t pid = -1;
  int in = -1;   // its standard input, ours to write
  int out = -1;  // its standard output, ours to read
};

// Starts argv[0] with an argument vector (never through a shell) and the given extra environment.
// keep_fd stays open in the child; pipes are made for its standard input and output when asked.
inline Child spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, bool pipes,
            int keep_fd = -1) {
  int to[2] = {-1, -1}, from[2] = {-1, -1};
  if (pipes && (pipe2(to, O_CLOEXEC) != 0 || pipe2(from, O_CLOEXEC) != 0)) return {};
  Child c;
  c.pid = fork();
  if (c.pid == 0) {
    if (pipes) {
      dup2(to[0], 0);
      dup2(from[1], 1);
    } else {
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
    }
    if (keep_fd >= 0) fcntl(keep_fd, F_SETFD, 0);
    for (const std::string& kv : env) putenv(strdup(kv.c_str()));
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (pipes) {
    close(to[0]);
    close(from[1]);
    c.in = to[1];
    c.out = from[0];
  }
  return c;
}

// One line from fd, or "" after timeout_ms or at end of file.
inline std::string read_line(int fd, int timeout_ms) {
  std::string s;
  for (int waited = 0; waited < timeout_ms;) {
    struct pollfd p = {fd, POLLIN, 0};
    int r = poll(&p, 1, 50);
    if (r == 0) {
      waited += 50;
      continue;
    }
    char ch;
    if (r < 0 || read(fd, &ch, 1) != 1) return "";
    if (ch == '\n') return s;
    s += ch;
  }
  return "";
}

// Waits up to timeout_ms for the child, then kills it; the exit status, or -1 when killed.
inline int finish(pid_t pid, int timeout_ms) {
  for (int waited = 0; waited < timeout_ms; waited += 20) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    usleep(20000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

// What a write beyond the limit of run_in_child does: it ends the child (SIGXFSZ, as a kill in the middle
// of the write), or it fails (as on a full disk) and the child goes on.
enum class OverLimit { Kills, Fails };

// Runs fn in a forked child, for a call that might never end or might write without end: the child is
// stopped after 10 seconds and may write at most max_bytes to a file; with err_path its standard error
// goes to that file. fn's result as the child's exit status, or -1 when a signal ended the child.
template <typename Fn>
int run_in_child(Fn fn, rlim_t max_bytes, OverLimit over, const char* err_path = nullptr) {
  pid_t pid = fork();
  if (pid == 0) {
    if (err_path) dup2(open(err_path, O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    if (over == OverLimit::Fails) signal(SIGXFSZ, SIG_IGN);
    struct rlimit size = {max_bytes, max_bytes}, core = {0, 0};
    setrlimit(RLIMIT_FSIZE, &size);
    setrlimit(RLIMIT_CORE, &core);
    alarm(10);
    _exit(fn());
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts a private X server; it picks a free display itself and writes its number to the fd once it
// accepts connections. Returns the display (":N"), or "" when Xvfb could not start.
inline std::string start_xvfb_server(Child* xvfb, const char* screen) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return "";
  *xvfb = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp"},
                {}, false, fds[1]);
  close(fds[1]);
  std::string num = read_line(fds[0], 10000);
  close(fds[0]);
  return num.empty() ? "" : ":" + num;
}

// True when the process has ended (gone, or a zombie that only waits to be reaped by whoever took it
// in) within 5 s: a process killed with everything in its group dies as soon as it is scheduled.
inline bool process_gone(const std::string& pid) {
  for (int waited = 0; waited < 5000; waited += 10) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    size_t paren = line.rfind(')');
    if (paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] == 'Z') return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}
