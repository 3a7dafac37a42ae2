/*
 * Files are judged by content: examine parses one as a resource fork and leaves its problem text
 * empty when the wanted type is in it. scan_game and find_system_file reduce that to yes or no
 * through holds and stop once they have what they need, while game_search_report keeps the problem
 * texts and joins them into one line. No result is kept between calls, so every look reads the
 * file again.
 */
#include "core/game_search.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <strings.h>
#include <vector>

#include "core/resource_files.h"
#include "core/resource_fork.h"
#include "host/folder_listing.h"
#include "host/platform_files.h"

namespace {

constexpr uint32_t TYPE_VDRO = 0x5664726F;  // 'Vdro', the game's creator type
constexpr uint32_t TYPE_FONT = 0x464F4E54;  // 'FONT'
constexpr int64_t MAX_CANDIDATE = 0x800000;  // larger files are not looked into
constexpr uint32_t USUAL_DATA_OFFSET = 256;  // where every writer puts a fork's data area

// What a file was found to be when looked at as a resource file holding one type.
struct Candidate {
  std::string problem;     // "" when the file is a readable fork holding the type
  bool fork_like = false;  // it looked like a resource fork (by name or by its header)
};

bool named_like_fork(const char* path) {
  std::string p(path);
  // The length test keeps the pointer from starting before the string; case is ignored, so
  // VDR.RSRC counts too.
  return p.size() >= 5 && strcasecmp(p.c_str() + p.size() - 5, ".rsrc") == 0;
}

// The type and the size are checked before anything is opened, so a named pipe never blocks the
// search and a huge file is never read.
Candidate examine(const char* path, uint32_t type) {
  Candidate c;
  c.fork_like = named_like_fork(path);
  int64_t size = 0;
  if (!plat_exists(path)) {
    c.problem = "missing";
  } else if (plat_is_dir(path)) {
    c.problem = "a folder";
  } else if (!plat_is_file(path)) {
    c.problem = "not a regular file";
  } else if (plat_stat(path, &size, nullptr, nullptr) != 0) {
    c.problem = "cannot be read";
  } else if (size > MAX_CANDIDATE) {
    c.problem = "larger than 8 MB";
  } else {
    std::vector<uint8_t> buf;
    ForkContents fork;
    if (slurp(path, &buf) != 0) {
      c.problem = "cannot be read";
    } else if (buf.empty()) {
      c.problem = "empty (0 bytes)";
    } else {
      // A header starting 00 00 01 00 marks a file as fork-like whatever its name, so the report
      // can say why it failed. The size test comes first because be32 needs four bytes.
      c.fork_like = c.fork_like || (buf.size() >= 4 && be32(buf.data()) == USUAL_DATA_OFFSET);
      if (!fork_parse(buf.data(), uint32_t(buf.size()), &fork)) {
        c.problem = fork.problem;
      } else {
        // Absence is assumed first and a single item of the wanted type clears it, so a fork
        // without items keeps the message.
        c.problem = type == TYPE_VDRO ? "holds no 'Vdro' resource" : "holds no 'FONT' resource";
        for (const ForkItem& it : fork.items)
          if (it.type == type) c.problem.clear();
      }
    }
  }
  return c;
}

bool holds(const char* path, uint32_t type) { return examine(path, type).problem.empty(); }

}  // namespace

int scan_game(const char* folder, char* game_out, char* system_out) {
  game_out[0] = system_out[0] = 0;
  if (!plat_is_dir(folder)) return 0;
  char path[GAME_PATH_MAX];
  snprintf(path, sizeof path, "%s/VDR.rsrc", folder);
  if (holds(path, TYPE_VDRO)) snprintf(game_out, GAME_PATH_MAX, "%s", path);
  snprintf(path, sizeof path, "%s/System.rsrc", folder);
  if (holds(path, TYPE_FONT)) snprintf(system_out, GAME_PATH_MAX, "%s", path);

  char name[512];
  // Numbering starts at 1, and the folder is not listed at all when both usual names have already
  // matched.
  for (int n = 1; (!game_out[0] || !system_out[0]) && plat_nth_file(folder, n, name, sizeof name); n++) {
    if (snprintf(path, sizeof path, "%s/%s", folder, name) >= static_cast<int>(sizeof path)) continue;
    // One file fills at most one output per turn: a file holding both types becomes the game while
    // none is known, and the System file otherwise.
    if (!game_out[0] && holds(path, TYPE_VDRO)) {
      snprintf(game_out, GAME_PATH_MAX, "%s", path);
    } else if (!system_out[0] && holds(path, TYPE_FONT)) {
      snprintf(system_out, GAME_PATH_MAX, "%s", path);
    }
  }
  // A System file alone still gives 0, although system_out then holds its path.
  return game_out[0] ? 1 : 0;
}

std::string game_search_report(const char* folder) {
  if (!plat_exists(folder)) return "the folder does not exist";
  if (!plat_is_dir(folder)) return "it is not a folder";
  std::string report;
  auto note = [&report](const std::string& name, const Candidate& c) {
    if (c.problem.empty() || !c.fork_like) return;
    report += (report.empty() ? "" : "; ") + name + ": " + c.problem;
  };
  char path[GAME_PATH_MAX];
  snprintf(path, sizeof path, "%s/VDR.rsrc", folder);
  if (plat_exists(path)) {
    Candidate c = examine(path, TYPE_VDRO);
    c.fork_like = true;
    note("VDR.rsrc", c);
  }
  char name[512];
  for (int n = 1; plat_nth_file(folder, n, name, sizeof name); n++) {
    if (std::string(name) == "VDR.rsrc") continue;
    if (snprintf(path, sizeof path, "%s/%s", folder, name) >= static_cast<int>(sizeof path)) continue;
    note(name, examine(path, TYPE_VDRO));
  }
  return report.empty() ? "no file holds a 'Vdro' resource" : report;
}

void find_system_file(char* system_out) {
  system_out[0] = 0;
  char exe[GAME_PATH_MAX], user[GAME_PATH_MAX];
  plat_exe_dir(exe, sizeof exe);
  plat_user_dir(user, sizeof user);
  // The 16 spare bytes cover the longest suffix: 1023 characters of exe, 13 of "/../Resources" and
  // the terminator make 1037 of 1040.
  char folders[4][GAME_PATH_MAX + 16];
  snprintf(folders[0], sizeof folders[0], "%s", exe);
  snprintf(folders[1], sizeof folders[1], "%s/game", exe);
  snprintf(folders[2], sizeof folders[2], "%s/../Resources", exe);
  snprintf(folders[3], sizeof folders[3], "%s", user);
  // Folder order outranks name order: a System.bin beside the executable wins over a System.rsrc
  // in the user folder.
  for (const char* folder : folders) {
    for (const char* name : {"System.rsrc", "System", "System.bin"}) {
      char path[GAME_PATH_MAX];
      if (snprintf(path, sizeof path, "%s/%s", folder, name) >= static_cast<int>(sizeof path)) continue;
      if (holds(path, TYPE_FONT)) {
        snprintf(system_out, GAME_PATH_MAX, "%s", path);
        return;
      }
    }
  }
}
