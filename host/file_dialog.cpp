// The host file chooser, `zenity --file-selection`, and its yes-or-no question, `zenity --question`,
// started with an argument vector (never through a shell), so the prompt, the folder and the proposed
// name reach it as single arguments whatever bytes they hold. The chooser's first output line is the
// chosen path; a non-zero exit or an empty line is a cancel. The question's exit status 0 is yes.
#include "host/file_dialog.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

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

// Runs argv with its standard output into a pipe; returns the first line and the exit status (-1 when
// it could not start or did not exit normally).
int run_chooser(const std::vector<std::string>& args, std::string* first_line) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    return -1;
  }
  // Everything is read, so the chooser never blocks on a full pipe; only the first line is kept.
  std::string output;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (output.find('\n') == std::string::npos) output.append(buf, size_t(n));
  }
  close(fds[0]);
  int status;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  *first_line = output.substr(0, output.find_first_of("\r\n"));
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int host_file_dialog(int save, const char* dir, const char* def_name, char* out, int out_size,
                     const char* prompt) {
  host_release_button();
  const char* name = def_name && *def_name ? def_name : "Untitled";
  const char* title = prompt && *prompt ? prompt : save ? "Save as:" : "Open:";
  std::vector<std::string> args = {"zenity", "--file-selection"};
  // In a Save chooser the chooser itself asks before a name picked there replaces an existing file.
  if (save) {
    args.push_back("--save");
    args.push_back("--confirm-overwrite");
  }
  args.push_back("--title=" + title_text(title));
  std::string start = *dir ? std::string(dir) + "/" : std::string();
  if (save) start += name;
  if (!start.empty()) args.push_back("--filename=" + start);
  std::string path;
  if (run_chooser(args, &path) != 0 || path.empty() || out_size < 1) return 0;
  snprintf(out, size_t(out_size), "%s", path.c_str());
  return 1;
}

int host_question(const char* title, const char* text) {
  host_release_button();
  std::vector<std::string> args = {"zenity", "--question", "--title=" + utf8_text(title), "--no-markup",
                                   "--default-cancel", "--text=" + utf8_text(text)};
  std::string ignored;
  return run_chooser(args, &ignored) == 0 ? 1 : 0;
}
