// Helpers for the tests that run the programs of quit_in_delay.h: they change 'PREF' 128 to 7, log
// "[DebugStr] waiting" and wait a minute.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/resource_fork.h"
#include "tests/core/run_program.h"
#include "tests/resources/fork_test_util.h"

// Waits (generously: a sanitized build on a loaded machine starts slowly) until the running program
// has logged `line`.
inline bool wait_for_line(const StartedProgram& p, const std::string& line) {
  for (int waited = 0; waited < 60000; waited += 10) {
    if (read_file(p.err_path).find(line) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The preference the program changed, as the exit save wrote it: 7, or -1 when it is not there.
inline int saved_preference(const std::string& save) {
  std::vector<uint8_t> buf;
  if (fork_read_file((save + "/VDR Settings.rsrc").c_str(), &buf) != 0) return -1;
  ForkContents c;
  if (!fork_parse(buf.data(), uint32_t(buf.size()), &c) || c.items.size() != 1) return -1;
  const ForkItem& it = c.items[0];
  return it.type == 0x50524546u && it.id == 128 && it.length == 1 ? it.data[0] : -1;  // 'PREF' 128
}
