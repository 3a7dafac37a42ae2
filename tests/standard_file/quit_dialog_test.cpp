// The host dialogs and a quit: none starts once a quit is pending, and the window closed while the
// chooser is open ends the chooser at once. Each case runs in a child process, as a quit the host was
// asked for is never taken back.
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <thread>

#include "core/host_tick.h"
#include "host/file_dialog.h"
#include "host/host_input.h"
#include "host/host_sdl.h"
#include "tests/host/child_process.h"
#include "tests/standard_file/sf_fixture.h"

namespace {

using QuitDialog = StandardFile;
using Args = std::vector<std::string>;

// A quit pending (a signal, or the quit flag set by the script or ExitToShell) before a Save, an Open,
// the question or the warning: the dialog never starts and the call answers as cancelled.
TEST_F(QuitDialog, NoDialogStartsOnceAQuitIsPending) {
  write_file((save() / "Doc").string(), "old");
  pick((save() / "Doc").string());
  setenv("SF_TEST_ANSWER", "0", 1);
  struct Call {
    const char* label;
    std::function<int()> run;  // 1 when it answered as anything but a cancel
  };
  const Call calls[] = {
      {"SFGetFile", [&] { return (sf_get_file(), good()); }},
      {"SFPutFile", [&] { return (sf_put_file("Save as:", "Doc"), good()); }},
      {"question", [] { return host_question("Replace existing?", "Replace?"); }},
      {"warning", [] { return (host_warning("Cannot save", "No."), 0); }},
  };
  struct Quit {
    const char* label;
    std::function<void()> make_pending;
  };
  const Quit quits[] = {
      {"SIGTERM", [] {
         host_catch_quit_signals();
         raise(SIGTERM);
       }},
      {"the quit flag", [] { g_quit = 1; }},
  };
  for (const Quit& q : quits) {
    for (const Call& c : calls) {
      fs::remove(dir / "args.starts");
      int answered = run_in_child([&] {
        q.make_pending();
        return c.run();
      }, 1 << 20, OverLimit::Fails);
      EXPECT_EQ(answered, 0) << c.label << " with " << q.label;
      EXPECT_EQ(starts(), Args{}) << c.label << " with " << q.label << ": a dialog was started";
    }
  }
  EXPECT_EQ(read_file((save() / "Doc").string()), "old");
}

// The window closed (SDL_QUIT) while the Open chooser is open: the chooser and what it started end at
// once, the call answers as cancelled, and the events queued before the close still reach the input
// ring in their order, followed by the quit.
TEST_F(QuitDialog, TheWindowClosedEndsTheOpenChooser) {
  setenv("SF_TEST_SLEEP", "60", 1);
  pick((dir / "never").string());
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  using Clock = std::chrono::steady_clock;
  int outcome = run_in_child([&] {
    if (SDL_Init(SDL_INIT_EVENTS) != 0) return 10;
    host_input_reset();
    std::thread closer([&] {
      for (int i = 0; i < 1000 && sleeps().empty(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      SDL_Event press = {};
      press.type = SDL_MOUSEBUTTONDOWN;
      press.button.button = SDL_BUTTON_LEFT;
      press.button.x = 12;
      press.button.y = 34;
      SDL_PushEvent(&press);
      SDL_Event close = {};
      close.type = SDL_QUIT;
      SDL_PushEvent(&close);
    });
    char out[700] = "unchanged";
    Clock::time_point opened = Clock::now();
    int chosen = host_file_dialog(0, save().c_str(), nullptr, out, sizeof out, "Open");
    double took_ms = std::chrono::duration<double, std::milli>(Clock::now() - opened).count();
    closer.join();
    printf("the chooser ended %.0f ms after it opened\n", took_ms);
    fflush(stdout);
    if (chosen != 0 || std::string(out) != "unchanged") return 11;
    if (!hle_quit_pending()) return 12;
    if (host_pump() != 0) return 13;
    HostEvent e;
    if (!host_next_event(&e) || e.kind != 1 || e.h != 12 || e.v != 34) return 14;
    if (!host_next_event(&e) || e.kind != 6) return 15;
    return 0;
  }, 1 << 20, OverLimit::Fails);
  EXPECT_EQ(outcome, 0) << "-1: the chooser held the program until the child's 10 s ran out";
  EXPECT_EQ(starts().size(), 1u);
  for (const std::string& pid : starts())
    EXPECT_TRUE(process_gone(pid)) << "the chooser " << pid << " is left";
  for (const std::string& pid : sleeps()) EXPECT_TRUE(process_gone(pid)) << "its sleep " << pid << " is left";
}

}  // namespace
