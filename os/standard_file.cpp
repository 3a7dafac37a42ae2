// Standard File: SFPutFile, SFGetFile and their SFP forms over the host chooser. The folder picked in
// a Save chooser is not used; a document opened from elsewhere is copied into the save folder, so the
// File Manager finds it under the name in the reply.
#include "os/standard_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/log.h"
#include "core/memory.h"
#include "host/file_dialog.h"
#include "host/platform_files.h"
#include "os/file_manager.h"

namespace {

constexpr uint32_t SF_REPLY_SIZE = 74;
constexpr uint32_t SF_GOOD = 0, SF_TYPE = 2, SF_VREFNUM = 6, SF_NAME = 10;
constexpr uint16_t SAVE_FOLDER_VREFNUM = 0xFFFF;  // -1, the one volume
constexpr int HOST_PATH_MAX = 700;

// A Pascal string argument as a C string; empty for a null pointer.
std::string pstring_at(uint32_t ptr) {
  std::string s;
  ptr &= ADDR_MASK;
  if (!ptr) return s;
  for (uint32_t i = 0, n = rb(ptr); i < n; i++) s.push_back(char(rb(ptr + 1 + i)));
  return s.substr(0, s.find('\0'));
}

// Puts the chosen file where the File Manager will look for the reply's name. A name starting with
// '.' opens a driver, not a file, and a name that maps to the folder structure opens nothing: both
// are refused. A file already at that place (reached through any form of its path) is not copied.
bool place_in_save_folder(const std::string& path, const std::string& reply_name) {
  if (reply_name.empty() || reply_name[0] == '.') return false;
  std::string host = fs_host_name(reply_name);
  if (!fs_name_ok(host)) return false;
  std::string dest = fs_data_path(host);
  if (plat_same_file(path.c_str(), dest.c_str())) return true;
  return plat_copy(path.c_str(), dest.c_str()) == 0;
}

// The file's type from its Finder information in the save folder; 0 when there is none.
uint32_t file_type(const char* name) {
  uint8_t t[4];
  FILE* f = fopen(fs_side_path(FS_FINF_DIR, fs_host_name(name)).c_str(), "rb");
  if (!f) return 0;
  size_t got = fread(t, 1, 4, f);
  fclose(f);
  return got == 4 ? (uint32_t(t[0]) << 24) | (uint32_t(t[1]) << 16) | (uint32_t(t[2]) << 8) | t[3] : 0;
}

void put_file(uint32_t reply, uint32_t orig_name, uint32_t prompt) {
  char name[SF_NAME_MAX + 1] = "";
  int good = sf_dialog(1, pstring_at(orig_name).c_str(), name, pstring_at(prompt).c_str());
  sf_reply(reply, good, name);
}

// The type list, the file filter and the dialog hook are not consulted: any file can be chosen.
void get_file(uint32_t reply) {
  char name[SF_NAME_MAX + 1] = "";
  int good = sf_dialog(0, "", name, "Open");
  sf_reply(reply, good, name);
  if (good) wl(reply + SF_TYPE, file_type(name));
}

}  // namespace

int sf_dialog(int save, const char* def_name, char* out_name, const char* prompt) {
  char path[HOST_PATH_MAX];
  if (!host_file_dialog(save, fs_save_dir(), def_name, path, sizeof path, prompt)) return 0;
  // A Linux file name may hold '\': only '/' separates folders.
  const char* slash = strrchr(path, '/');
  std::string name = std::string(slash ? slash + 1 : path).substr(0, SF_NAME_MAX);
  if (!save && !place_in_save_folder(path, name)) return 0;
  snprintf(out_name, SF_NAME_MAX + 1, "%s", name.c_str());
  return 1;
}

void sf_reply(uint32_t reply, int good, const char* name) {
  reply &= ADDR_MASK;
  for (uint32_t i = 0; i < SF_REPLY_SIZE; i++) wb(reply + i, 0);
  wb(reply + SF_GOOD, good ? 1 : 0);
  if (!good) return;
  ww(reply + SF_VREFNUM, SAVE_FOLDER_VREFNUM);
  uint32_t n = uint32_t(strnlen(name, SF_NAME_MAX));
  wb(reply + SF_NAME, n);
  for (uint32_t i = 0; i < n; i++) wb(reply + SF_NAME + 1 + i, uint8_t(name[i]));
}

void sf_pack3(TrapCall* tc) {
  uint32_t a = tc->args;
  int16_t selector = int16_t(rw(a));
  switch (selector) {
    case 1:  // SFPutFile
      put_file(rl(a + 2), rl(a + 10), rl(a + 14));
      tc->pop = 22;
      break;
    case 2:  // SFGetFile
      get_file(rl(a + 2));
      tc->pop = 28;
      break;
    case 3:  // SFPPutFile
      put_file(rl(a + 8), rl(a + 16), rl(a + 20));
      tc->pop = 28;
      break;
    case 4:  // SFPGetFile
      get_file(rl(a + 8));
      tc->pop = 34;
      break;
    default:
      logf_("[sf] selector %d\n", selector);
      tc->pop = 2;
      break;
  }
}
