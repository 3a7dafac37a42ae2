// What the resource program tests share: a game folder with 'PARM' 128 laid into the game's own fork,
// and the settings file as the program reads it back at the next start.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/resource_fork.h"
#include "tests/core/run_program.h"
#include "tests/resources/fork_test_util.h"

// A copy of a built game's folder whose fork also holds 'PARM' 128 with the given longs, so a program
// can be run with parameters while its settings file holds only what it saves. "" when the fork
// cannot be read or built.
inline std::string game_with_parm(const std::string& game, const std::string& label,
                                  const std::vector<uint32_t>& parm) {
  std::vector<uint8_t> fork;
  if (fork_read_file((game_dir(game) + "/VDR.rsrc").c_str(), &fork) != 0) return "";
  ForkContents c;
  if (!fork_parse(fork.data(), uint32_t(fork.size()), &c)) return "";
  std::string bytes;
  for (uint32_t v : parm) bytes += std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  c.items.push_back(item("PARM", 128, "", bytes));
  std::vector<uint8_t> out;
  if (fork_build(c.items.data(), c.items.size(), c.attributes, &out) != 0) return "";
  std::filesystem::path dir = std::filesystem::path(VDR_TEST_WORK) / (label + "-game");
  std::filesystem::create_directories(dir);
  write_file((dir / "VDR.rsrc").string(), std::string(out.begin(), out.end()));
  return dir.string();
}

// A save folder of the test's own, emptied, for runs that share it.
inline std::string fresh_save(const std::string& label) {
  std::filesystem::path save = std::filesystem::path(VDR_TEST_WORK) / (label + "-save");
  std::filesystem::remove_all(save);
  return save.string();
}

// The settings file as the program reads it back at the next start: "TYPE id:length" per resource, or
// what kept it from being read.
inline std::string settings_listing(const std::string& save) {
  std::vector<uint8_t> buf;
  int rc = fork_read_file((save + "/VDR Settings.rsrc").c_str(), &buf, RAM_SIZE);
  if (rc == FORK_TOO_LARGE) return "<larger than 16 MB>";
  if (rc != 0) return "<unreadable>";
  ForkContents c;
  if (!fork_parse(buf.data(), uint32_t(buf.size()), &c)) return "<refused>";
  std::string out;
  for (const ForkItem& it : c.items) {
    char type[5] = {char(it.type >> 24), char(it.type >> 16), char(it.type >> 8), char(it.type), 0};
    out += std::string(type) + " " + std::to_string(it.id) + ":" + std::to_string(it.length) + ";";
  }
  return out;
}

// The text of the last DebugStr line that starts with `prefix`, or "".
inline std::string reported(const std::string& log, const std::string& prefix) {
  size_t at = log.rfind("[DebugStr] " + prefix);
  if (at == std::string::npos) return "";
  at += 11;
  return log.substr(at, log.find('\n', at) - at);
}
