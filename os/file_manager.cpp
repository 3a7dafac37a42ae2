// The File Manager's files and forks over the host save folder.
#include "os/file_manager.h"

#include <cstdio>
#include <cstring>

#include "core/memory.h"
#include "host/platform_files.h"

static std::string g_save;

constexpr const char* RSRC_DIR = ".rsrc";
constexpr const char* FINF_DIR = ".finf";

void fs_init(const char* save_dir, const char* game_dir) {
  g_save = save_dir;
  if (g_save.size() > 599) g_save.resize(599);
  plat_mkdir(g_save.c_str());
  for (const char* sub : {RSRC_DIR, FINF_DIR}) {
    std::string p = g_save + "/" + sub;
    plat_mkdir(p.c_str());
    plat_hide(p.c_str());
  }
}

const char* fs_save_dir() { return g_save.c_str(); }

// --- Names ------------------------------------------------------------------------------------------

std::string name_of(uint32_t name_ptr) {
  std::string out;
  if (name_ptr == 0) return out;
  uint32_t len = rb(name_ptr);
  for (uint32_t i = 1; i <= len; i++) {
    uint8_t c = uint8_t(rb(name_ptr + i));
    if (c == 0) break;
    out.push_back(char(c));
  }
  size_t colon = out.rfind(':');
  if (colon != std::string::npos) out.erase(0, colon + 1);
  for (char& c : out) {
    uint8_t u = uint8_t(c);
    if (u < 0x20 || strchr("/\\*?\"<>|", c)) c = '_';
  }
  return out;
}

int fs_name_ok(const std::string& n) {
  return !n.empty() && n != "." && n != ".." && n != RSRC_DIR && n != FINF_DIR;
}

static std::string data_path(const std::string& name) { return g_save + "/" + name; }
static std::string rsrc_path(const std::string& name) { return g_save + "/" + RSRC_DIR + "/" + name; }

int fs_rsrc_path(uint32_t name_ptr, int16_t, std::string* out, int create) {
  std::string name = name_of(name_ptr);
  if (name.empty()) return fs_err::fnfErr;
  if (!fs_name_ok(name)) return fs_err::bdNamErr;
  *out = rsrc_path(name);
  if (!create) return plat_exists(out->c_str()) ? 0 : fs_err::fnfErr;
  std::string data = data_path(name);
  if (!plat_exists(data.c_str())) {
    FILE* f = fopen(data.c_str(), "wb");
    if (f) fclose(f);
  }
  return 0;
}

void fs_os_trap(uint32_t trap) {}
