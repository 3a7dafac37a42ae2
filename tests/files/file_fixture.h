// A File Manager over a temporary save folder, called as the dispatcher calls it: A0 = the parameter
// block, the result in ioResult and D0.
#pragma once

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/memory.h"
#include "cpu/m68k.h"
#include "os/file_manager.h"
#include "tests/resources/fork_test_util.h"

namespace fs = std::filesystem;

constexpr uint32_t PB = 0x3000;
constexpr uint32_t NAME = 0x3100;
constexpr uint32_t NEWNAME = 0x3200;
constexpr uint32_t BUF = 0x4000;

enum : uint32_t { Open = 0xA000, Close = 0xA001, Read = 0xA002, Write = 0xA003, Control = 0xA004,
                  Status = 0xA005, KillIO = 0xA006, Create = 0xA008, Delete = 0xA009, OpenRF = 0xA00A,
                  Rename = 0xA00B, GetEOF = 0xA011, SetEOF = 0xA012, GetFPos = 0xA018, SetFPos = 0xA044,
                  HFSDispatch = 0xA260 };

// Entries of a save folder that are no regular file: a named pipe (opening it to read waits for a
// writer) and a Unix-domain socket (it cannot be opened at all).
inline bool make_pipe(const fs::path& p) { return mkfifo(p.c_str(), 0644) == 0; }
inline bool make_socket(const fs::path& p) {
  int s = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  if (s < 0 || p.native().size() >= sizeof a.sun_path) return false;
  strcpy(a.sun_path, p.c_str());
  bool ok = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return ok;
}

class FileManager : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    memset(g_ram, 0, 0x20000);
    dir = make_temp_dir();
    fs_init((dir / "save").c_str(), "");
  }
  void TearDown() override {
    fs_reset();
    fs::remove_all(dir);
  }
  fs::path save() const { return dir / "save"; }

  static void name(uint32_t at, const std::string& s) {
    wb(at, uint32_t(s.size()));
    for (size_t i = 0; i < s.size(); i++) wb(at + 1 + uint32_t(i), uint8_t(s[i]));
  }
  // Runs one call on a fresh parameter block naming the file; returns the result (checked in both places).
  int16_t call(uint32_t trap, const std::string& file = "", uint32_t d0 = 0) {
    memset(g_ram + PB, 0, 80);
    if (!file.empty()) {
      name(NAME, file);
      wl(PB + 18, NAME);
    }
    return again(trap, d0);
  }
  // Runs a call on the parameter block as it stands.
  int16_t again(uint32_t trap, uint32_t d0 = 0) {
    m68k_set_reg(M68K_REG_A0, PB);
    m68k_set_reg(M68K_REG_D0, d0);
    fs_os_trap(trap);
    int16_t r = int16_t(m68k_get_reg(nullptr, M68K_REG_D0));
    EXPECT_EQ(int16_t(rw(PB + 16)), r);
    return r;
  }
  int16_t refnum() const { return int16_t(rw(PB + 24)); }
  int16_t open_file(const std::string& file, uint32_t trap = Open) {
    EXPECT_EQ(call(trap, file), 0) << file;
    return refnum();
  }
  int16_t io(uint32_t trap, int16_t ref, uint32_t count, uint16_t mode = 0, int32_t offset = 0,
             uint32_t buf = BUF) {
    memset(g_ram + PB, 0, 80);
    ww(PB + 24, uint16_t(ref));
    wl(PB + 32, buf);
    wl(PB + 36, count);
    ww(PB + 44, mode);
    wl(PB + 46, uint32_t(offset));
    return again(trap);
  }
  int16_t ref_call(uint32_t trap, int16_t ref, uint32_t misc = 0) {
    memset(g_ram + PB, 0, 80);
    ww(PB + 24, uint16_t(ref));
    wl(PB + 28, misc);
    return again(trap);
  }
};
