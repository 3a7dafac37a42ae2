// The host dialogs, the player's input and a quit: none starts once a quit is pending, the window closed
// while one is open ends it at once, and input made meanwhile is dropped. Each case runs in a child
// process, as a quit the host was asked for is never taken back.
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

SDL_Event sdl_event(Uint32 type) {
  SDL_Event e = {};
  e.type = type;
  return e;
}
SDL_Event sdl_button(Uint32 type, int x, int y) {
  SDL_Event e = sdl_event(type);
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event sdl_key(Uint32 type, SDL_Scancode sc, SDL_Keycode sym) {
  SDL_Event e = sdl_event(type);
  e.key.keysym.scancode = sc;
  e.key.keysym.sym = sym;
  return e;
}
SDL_Event sdl_text(const char* t) {
  SDL_Event e = sdl_event(SDL_TEXTINPUT);
  snprintf(e.text.text, sizeof e.text.text, "%s", t);
  return e;
}

// The input ring's entries, kind,key,char,h,v each.
std::string ring_entries() {
  std::string seen;
  HostEvent e;
  while (host_next_event(&e))
    seen += std::to_string(e.kind) + "," + std::to_string(e.keyCode) + "," + std::to_string(e.charCode) + "," +
            std::to_string(e.h) + "," + std::to_string(e.v) + " ";
  return seen;
}

// What the game gets of the host's input after a dialog: the ring's entries, the mouse, and whether the
// screen is to be drawn again.
std::string what_the_game_sees() {
  std::string seen = ring_entries();
  int h, v, down;
  host_mouse(&h, &v, &down);
  seen += "| mouse " + std::to_string(h) + "," + std::to_string(v) + (down ? " down" : " up");
  if (hle_screen_pending()) seen += " | drawn again";
  return seen;
}

// Input the game window gets while a host dialog covers it is aimed at the dialog: clicks, keys, typing,
// pointer moves and the wheel that came meanwhile are dropped when it closes, whether the player
// answered or closed the window (the quit still counts). What was queued before the dialog opened
// reaches the ring first, in its order; the press made before it gets its release at once, and a
// release whose press came during the dialog is not queued when it comes after. An expose that came
// meanwhile still has the screen drawn again. A dialog ended by the window closed ends at once, with
// everything it started.
TEST_F(QuitDialog, InputMadeWhileADialogIsOpenIsDropped) {
  setenv("SF_TEST_SLEEP", "60", 1);  // the player answers when the test ends the stand-in's sleep
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  char out[700];
  struct Case {
    const char* label;
    std::function<int()> dialog;  // 0: cancelled, no or closed
    bool window_closed;           // else the player answers
  };
  const Case cases[] = {
      {"the Open chooser", [&] { return host_file_dialog(0, save().c_str(), nullptr, out, sizeof out, "Open"); },
       false},
      {"the question", [] { return host_question("Replace existing?", "Replace?"); }, false},
      {"the warning", [] { return (host_warning("Cannot open", "No."), 0); }, false},
      {"the Open chooser, window closed",
       [&] { return host_file_dialog(0, save().c_str(), nullptr, out, sizeof out, "Open"); }, true},
      {"the question, window closed", [] { return host_question("Replace existing?", "Replace?"); }, true},
  };
  const std::string before = "3,0,97,0,0 4,0,0,0,0 1,0,0,12,34 2,0,0,12,34 ";
  for (const Case& c : cases) {
    for (const char* f : {"args.starts", "args.sleeps", "seen"}) fs::remove(dir / f);
    snprintf(out, sizeof out, "unchanged");
    int outcome = run_in_child([&] {
      if (SDL_Init(SDL_INIT_EVENTS) != 0 || hle_screen_pending()) return 10;
      host_input_reset();
      for (SDL_Event e : {sdl_key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a), sdl_text("a"),
                          sdl_key(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a), sdl_button(SDL_MOUSEBUTTONDOWN, 12, 34)})
        SDL_PushEvent(&e);
      std::thread player([&] {
        for (int i = 0; i < 1000 && sleeps().empty(); i++)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        SDL_Event motion = sdl_event(SDL_MOUSEMOTION), wheel = sdl_event(SDL_MOUSEWHEEL),
                  exposed = sdl_event(SDL_WINDOWEVENT);
        motion.motion.x = 50;
        motion.motion.y = 60;
        wheel.wheel.y = 1;
        exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
        for (SDL_Event e : {motion, sdl_button(SDL_MOUSEBUTTONDOWN, 50, 60), sdl_button(SDL_MOUSEBUTTONUP, 50, 60),
                            sdl_key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), sdl_text("b"),
                            sdl_key(SDL_KEYUP, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), wheel, exposed,
                            sdl_button(SDL_MOUSEBUTTONDOWN, 70, 80)})
          SDL_PushEvent(&e);
        if (c.window_closed) {
          SDL_Event close = sdl_event(SDL_QUIT);
          SDL_PushEvent(&close);
        } else if (!sleeps().empty()) {
          kill(std::stoi(sleeps()[0]), SIGTERM);
        }
      });
      int answer = c.dialog();
      player.join();
      int running = host_pump();
      std::string seen = what_the_game_sees();
      SDL_Event late_release = sdl_button(SDL_MOUSEBUTTONUP, 70, 80);
      SDL_PushEvent(&late_release);
      host_pump();
      std::ofstream(dir / "seen") << seen << " | then " << ring_entries();
      if (answer != 0 || std::string(out) != "unchanged") return 11;
      return running == (c.window_closed ? 0 : 1) ? 0 : 12;
    }, 1 << 20, OverLimit::Fails);
    EXPECT_EQ(outcome, 0) << c.label << ": 11 not a cancel, 12 the quit was lost or made up, "
                          << "-1 the dialog held the program until the child's 10 s ran out";
    EXPECT_EQ(read_file((dir / "seen").string()),
              before + (c.window_closed ? "6,0,0,0,0 " : "") + "| mouse 12,34 up | drawn again | then ")
        << c.label;
    EXPECT_EQ(starts().size(), 1u) << c.label;
    for (const std::string& pid : starts()) EXPECT_TRUE(process_gone(pid)) << c.label << ": " << pid << " is left";
    for (const std::string& pid : sleeps()) EXPECT_TRUE(process_gone(pid)) << c.label << ": " << pid << " is left";
  }
}

// A zenity that never tells its version is not waited for: after two seconds it is taken as an older
// one, which never asks before replacing, so the program asks "Replace existing?" itself; that answer
// is kept, so the next save asks zenity nothing. A quit while it waits ends it at once: the save answers
// as cancelled, nobody is asked, and the log does not say the player declined.
TEST_F(QuitDialog, AChooserThatNeverTellsItsVersionIsNotWaitedFor) {
  const std::string doc = (save() / "Doc").string();
  write_file(doc, "old");
  pick(doc);
  setenv("SF_TEST_VERSION", "never", 1);
  setenv("SF_TEST_ANSWER", "0", 1);
  const std::string no_answer =
      "[sf] zenity did not tell its version within 2 s; it is taken as one that never asks before a save "
      "replaces a file\n";
  struct Case {
    const char* label;
    bool quit;  // SIGTERM while zenity is asked its version
    int saved;  // of two saves in a row, one bit each
    Args questions;
    std::string logged;
    std::vector<std::string> not_logged;
  };
  const Case cases[] = {
      {"no answer", false, 3, {"program", "program"}, no_answer + "[sf] " + doc + " is replaced by a save",
       {}},
      {"a quit while it waits", true, 0, {},
       "[sf] " + doc + " is not replaced: a quit came before the player said yes; answered as a cancel\n",
       {"did not tell its version", "did not say yes"}},
  };
  for (const Case& c : cases) {
    for (const char* f : {"args.starts", "args.sleeps", "args.versions"}) fs::remove(dir / f);
    fs::path log_path = dir / "child.log";
    int saved = run_in_child([&] {
      std::thread quitter;
      if (c.quit) {
        host_catch_quit_signals();
        quitter = std::thread([&] {
          for (int i = 0; i < 1000 && sleeps().empty(); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          kill(getpid(), SIGTERM);
        });
      }
      sf_put_file("Save as:", "Doc");
      int first = good();
      sf_put_file("Save as:", "Doc");
      if (quitter.joinable()) quitter.join();
      return first | good() << 1;
    }, 1 << 20, OverLimit::Fails, log_path.c_str());
    std::string log = read_file(log_path.string());
    EXPECT_EQ(saved, c.saved) << c.label << " (-1: still waiting when the child's 10 s ran out)\n" << log;
    EXPECT_EQ(versions().size(), 1u) << c.label;
    EXPECT_EQ(questions(), c.questions) << c.label;
    EXPECT_NE(log.find(c.logged), std::string::npos) << c.label << "\n" << log;
    EXPECT_EQ(log.find(no_answer), log.rfind(no_answer)) << "logged twice\n" << log;
    for (const std::string& line : c.not_logged)
      EXPECT_EQ(log.find(line), std::string::npos) << c.label << "\n" << log;
    for (const std::string& pid : versions()) EXPECT_TRUE(process_gone(pid)) << c.label << ": " << pid << " is left";
    for (const std::string& pid : sleeps()) EXPECT_TRUE(process_gone(pid)) << c.label << ": " << pid << " is left";
  }
}

}  // namespace
