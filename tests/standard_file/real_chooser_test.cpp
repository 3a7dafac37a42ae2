// The real zenity on a private X server: the argument vectors are accepted (the chooser and the question
// stay up, titled exactly as given), a dialog closed without an answer is a cancel, or a no, and a quit
// signal closes the open chooser.
#include <dirent.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>

#include "host/file_dialog.h"
#include "host/host_input.h"
#include "tests/host/child_process.h"
#include "tests/standard_file/sf_fixture.h"

namespace {

// The process id of our child running `name`, or -1.
pid_t child_named(const char* name) {
  DIR* d = opendir("/proc");
  if (!d) return -1;
  pid_t found = -1;
  while (dirent* e = readdir(d)) {
    pid_t pid = atoi(e->d_name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t close_paren = line.rfind(')');
    if (close_paren == std::string::npos) continue;
    std::string comm = line.substr(line.find('(') + 1, close_paren - line.find('(') - 1);
    int ppid = 0;
    sscanf(line.c_str() + close_paren + 2, "%*c %d", &ppid);
    if (ppid == getpid() && comm == name) found = pid;
  }
  closedir(d);
  return found;
}

// The window tree of the display, as xwininfo prints it.
std::string window_tree(const std::string& display) {
  Child x = spawn({"xwininfo", "-root", "-tree"}, {"DISPLAY=" + display}, true);
  close(x.in);
  std::string tree;
  char buf[4096];
  for (ssize_t n; (n = read(x.out, buf, sizeof buf)) > 0;) tree.append(buf, size_t(n));
  close(x.out);
  finish(x.pid, 2000);
  return tree;
}

class RealChooser : public StandardFile {
 protected:
  Child xvfb;
  void TearDown() override {
    if (xvfb.pid > 0) {
      kill(xvfb.pid, SIGTERM);
      finish(xvfb.pid, 3000);
    }
    unsetenv("DISPLAY");
    StandardFile::TearDown();
  }
};

// Both dialogs, the Save chooser and the "Replace existing?" question, each closed without an answer.
TEST_F(RealChooser, ZenityAcceptsTheArgumentsAndIsCancelled) {
  setenv("PATH", old_path.c_str(), 1);  // the real chooser, not the stand-in
  if (system("command -v zenity >/dev/null") != 0) GTEST_SKIP() << "zenity is not installed";
  std::string display = start_xvfb_server(&xvfb, "1280x1024x24");
  if (display.empty()) GTEST_SKIP() << "Xvfb could not start; the chooser test needs an X server";
  setenv("DISPLAY", display.c_str(), 1);

  const std::string prompt = "Save 'it' as \"x\" $(y); `z`";
  char out[700] = "unchanged";
  struct Dialog {
    std::string title;
    std::function<int()> run;
  };
  const Dialog dialogs[] = {
      {prompt,
       [&] { return host_file_dialog(1, save().c_str(), "Saved Game", out, sizeof out, prompt.c_str()); }},
      {"Replace existing?", [] { return host_question("Replace existing?", "Replace existing \"<b>&\"?"); }},
  };
  for (const Dialog& d : dialogs) {
    int result = -1;
    std::thread dialog([&] { result = d.run(); });
    pid_t zenity = -1;
    for (int i = 0; i < 100 && zenity < 0; i++, usleep(50000)) zenity = child_named("zenity");
    ASSERT_GT(zenity, 0) << d.title << ": the dialog did not start";

    // Its window appears with the title as given: the arguments were accepted.
    bool titled = false;
    for (int i = 0; i < 300 && !titled; i++, usleep(100000)) {
      std::string tree = window_tree(display);
      titled = tree.find("\"" + d.title + "\"") != std::string::npos;
    }
    EXPECT_TRUE(titled) << "no window titled " << d.title;
    EXPECT_EQ(result, -1) << d.title << ": the dialog returned before it was closed";

    kill(zenity, SIGTERM);  // closed without an answer
    dialog.join();
    EXPECT_EQ(result, 0) << d.title;
  }
  EXPECT_STREQ(out, "unchanged");
}

// SIGTERM while the real Save chooser is open (in a child, as a signal is never taken back): the chooser
// closes at once and the call answers as cancelled, well before the child's 10 s run out.
TEST_F(RealChooser, ASignalClosesTheOpenChooser) {
  setenv("PATH", old_path.c_str(), 1);
  if (system("command -v zenity >/dev/null") != 0) GTEST_SKIP() << "zenity is not installed";
  std::string display = start_xvfb_server(&xvfb, "1280x1024x24");
  if (display.empty()) GTEST_SKIP() << "Xvfb could not start; the chooser test needs an X server";
  setenv("DISPLAY", display.c_str(), 1);
  int outcome = run_in_child([&] {
    host_catch_quit_signals();
    pid_t zenity = -1;
    std::thread quitter([&] {
      for (int i = 0; i < 100 && zenity < 0; i++, usleep(50000)) zenity = child_named("zenity");
      for (int i = 0; i < 100 && window_tree(display).find("\"Save as:\"") == std::string::npos; i++)
        usleep(50000);
      kill(getpid(), SIGTERM);
    });
    char out[700] = "unchanged";
    int chosen = host_file_dialog(1, save().c_str(), "Saved Game", out, sizeof out, nullptr);
    quitter.join();
    if (zenity < 0) return 1;
    if (chosen != 0 || std::string(out) != "unchanged") return 2;
    return kill(zenity, 0) == 0 ? 3 : 0;  // reaped: no such process any more
  }, 1 << 20, OverLimit::Fails);
  EXPECT_EQ(outcome, 0) << "1: no chooser; 2: not a cancel; 3: the chooser is left; -1: still open after 10 s";
}

}  // namespace
