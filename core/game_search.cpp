#include "core/game_search.h"

#include <cstdint>
#include <cstdio>

#include "core/resource_files.h"
#include "host/platform_files.h"

namespace {

constexpr uint32_t TYPE_VDRO = 0x5664726F;  // 'Vdro', the game's creator type
constexpr uint32_t TYPE_FONT = 0x464F4E54;  // 'FONT'
constexpr int64_t MAX_CANDIDATE = 0x800000;  // larger files are not looked into

bool holds(const char* path, uint32_t type) { return plat_exists(path) && rs_file_has(path, type); }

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
  for (int n = 1; (!game_out[0] || !system_out[0]) && plat_nth_file(folder, n, name, sizeof name); n++) {
    if (snprintf(path, sizeof path, "%s/%s", folder, name) >= static_cast<int>(sizeof path)) continue;
    int64_t size, ctime, mtime;
    if (plat_stat(path, &size, &ctime, &mtime) != 0 || size > MAX_CANDIDATE) continue;
    if (!game_out[0] && rs_file_has(path, TYPE_VDRO)) {
      snprintf(game_out, GAME_PATH_MAX, "%s", path);
    } else if (!system_out[0] && rs_file_has(path, TYPE_FONT)) {
      snprintf(system_out, GAME_PATH_MAX, "%s", path);
    }
  }
  return game_out[0] ? 1 : 0;
}

void find_system_file(char* system_out) {
  system_out[0] = 0;
  char exe[GAME_PATH_MAX], user[GAME_PATH_MAX];
  plat_exe_dir(exe, sizeof exe);
  plat_user_dir(user, sizeof user);
  char folders[4][GAME_PATH_MAX + 16];
  snprintf(folders[0], sizeof folders[0], "%s", exe);
  snprintf(folders[1], sizeof folders[1], "%s/game", exe);
  snprintf(folders[2], sizeof folders[2], "%s/../Resources", exe);
  snprintf(folders[3], sizeof folders[3], "%s", user);
  for (const char* folder : folders) {
    for (const char* name : {"System.rsrc", "System", "System.bin"}) {
      char path[GAME_PATH_MAX];
      if (snprintf(path, sizeof path, "%s/%s", folder, name) >= static_cast<int>(sizeof path)) continue;
      if (plat_exists(path) && !plat_is_dir(path) && rs_file_has(path, TYPE_FONT)) {
        snprintf(system_out, GAME_PATH_MAX, "%s", path);
        return;
      }
    }
  }
}
