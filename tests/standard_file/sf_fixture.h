// Standard File over a temporary save folder, with the stand-in chooser first on PATH.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/memory.h"
#include "host/file_dialog.h"
#include "os/file_manager.h"
#include "tests/builtin_traps/trap_stack.h"
#include "tests/host/child_process.h"
#include "tests/resources/fork_test_util.h"

namespace fs = std::filesystem;

class StandardFile : public ::testing::Test {
 protected:
  static constexpr uint32_t REPLY = 0x6000, ORIG = 0x6100, PROMPT = 0x6200;
  fs::path dir;
  std::string old_path;

  void SetUp() override {
    memset(g_ram, 0, 0x10000);
    dir = make_temp_dir();
    fs_init((dir / "save").c_str(), "");
    old_path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (std::string(SF_STAND_IN_DIR) + ":" + old_path).c_str(), 1);
    setenv("SF_TEST_ARGS", (dir / "args").c_str(), 1);
    clear_stand_in_settings();
    host_chooser_forget_version();
  }
  void TearDown() override {
    setenv("PATH", old_path.c_str(), 1);
    clear_stand_in_settings();
    fs::remove_all(dir);
  }
  static void clear_stand_in_settings() {
    for (const char* name : {"SF_TEST_PICK", "SF_TEST_STATUS", "SF_TEST_ANSWER", "SF_TEST_VERSION",
                             "SF_TEST_SLEEP", "SF_TEST_SIGNAL_PARENT"})
      unsetenv(name);
  }
  fs::path save() const { return dir / "save"; }

  static void pick(const std::string& path) { setenv("SF_TEST_PICK", path.c_str(), 1); }
  static void cancel() { unsetenv("SF_TEST_PICK"); }

  // The arguments the chooser was started with, program name excluded.
  std::vector<std::string> chooser_args() const { return args_in(dir / "args"); }
  // The arguments of the "Replace existing?" question asked since the last call; empty when none was.
  std::vector<std::string> question_args() const {
    std::vector<std::string> args = args_in(dir / "args.question");
    fs::remove(dir / "args.question");
    return args;
  }
  // The arguments of the warning shown since the last call; empty when none was.
  std::vector<std::string> warning_args() const {
    std::vector<std::string> args = args_in(dir / "args.warning");
    fs::remove(dir / "args.warning");
    return args;
  }
  // "" when the warning shown since the last call is the one a refused choice gives: titled "Cannot open"
  // (or "Cannot save"), naming `name` first and saying what was not done; else what was shown.
  std::string not_told(int save, const std::string& name) const {
    const std::string title = save ? "Cannot save" : "Cannot open";
    const std::string then =
        save ? "The document was not saved; choose another name." : "The document was not opened.";
    std::vector<std::string> w = warning_args();
    std::string text = w.size() == 4 ? w[3] : "";
    if (w.size() == 4 && w[0] == "--warning" && w[1] == "--title=" + title && w[2] == "--no-markup" &&
        text.starts_with("--text=\"" + name + "\" ") && text.ends_with("\n\n" + then))
      return "";
    std::string shown = w.empty() ? "no warning" : "";
    for (const std::string& a : w) shown += "[" + a + "]";
    return shown;
  }
  // Every question asked since the last call, one line each: "program" for the program's own, "chooser
  // PATH" for one the Save chooser asked by itself.
  std::vector<std::string> questions() const {
    std::vector<std::string> lines = lines_in(dir / "args.asked");
    fs::remove(dir / "args.asked");
    return lines;
  }
  // The process ids of the dialogs started (and of their sleeps).
  std::vector<std::string> starts() const { return lines_in(dir / "args.starts"); }
  std::vector<std::string> sleeps() const { return lines_in(dir / "args.sleeps"); }
  std::vector<std::string> versions() const { return lines_in(dir / "args.versions"); }  // --version starts
  static std::vector<std::string> lines_in(const fs::path& file) {
    std::string all = read_file(file.string());
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t nl; (nl = all.find('\n', at)) != std::string::npos; at = nl + 1)
      out.push_back(all.substr(at, nl - at));
    return out;
  }
  static std::vector<std::string> args_in(const fs::path& file) {
    std::string all = read_file(file.string());
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t nul; (nul = all.find('\0', at)) != std::string::npos; at = nul + 1)
      out.push_back(all.substr(at, nul - at));
    return out;
  }

  // Pack3 with the selector and arguments laid out as the game pushes them; returns the pop.
  uint32_t pack3(std::initializer_list<Arg> args) {
    TrapCall tc = push_args(0xA9EA, args);
    pack_trap(0xA9EA, &tc);
    EXPECT_EQ(tc.handled, 1);
    return tc.pop;
  }
  uint32_t sf_get_file(uint32_t prompt = 0) {
    return pack3({{4, 0}, {4, prompt}, {4, 0}, {2, 0xFFFF}, {4, 0}, {4, 0}, {4, REPLY}, {2, 2}});
  }
  uint32_t sfp_get_file() {
    return pack3({{4, 0}, {4, 0}, {4, 0}, {2, 0}, {4, 0}, {4, 0}, {4, REPLY}, {2, 0}, {4, 0}, {2, 4}});
  }
  uint32_t sf_put_file(const char* prompt, const char* orig) {
    uint32_t p = 0, o = 0;
    if (prompt) put_pstr(p = PROMPT, prompt);
    if (orig) put_pstr(o = ORIG, orig);
    return pack3({{4, 0}, {4, p}, {4, o}, {4, 0}, {4, REPLY}, {2, 1}});
  }
  uint32_t sfp_put_file(const char* prompt, const char* orig) {
    put_pstr(PROMPT, prompt);
    put_pstr(ORIG, orig);
    return pack3({{4, 0}, {4, PROMPT}, {4, ORIG}, {4, 0}, {4, REPLY}, {2, 0}, {4, 0}, {2, 3}});
  }

  // One SFGetFile in a child process, which an open that waits or a copy without end cannot hold up:
  // it is stopped after 10 seconds, and its writes beyond 1 MB fail as on a full disk. The reply's good
  // byte, or -1 when the call did not end; its log in *log.
  int sf_get_file_in_child(std::string* log) {
    fs::path log_path = dir / "child.log";
    int good_byte = run_in_child([&] {
      sf_get_file();
      return good();
    }, 1 << 20, OverLimit::Fails, log_path.c_str());
    *log = read_file(log_path.string());
    return good_byte;
  }

  int good() const { return g_ram[REPLY]; }
  int16_t vrefnum() const { return int16_t(rw(REPLY + 6)); }
  uint32_t ftype() const { return rl(REPLY + 2); }
  std::string reply_name() const {
    return std::string(reinterpret_cast<const char*>(g_ram + REPLY + 11), g_ram[REPLY + 10]);
  }
  static ino_t inode(const fs::path& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
  }
};
