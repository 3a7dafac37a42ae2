// Standard File: SFPutFile, SFGetFile and their SFP forms over the host chooser. The folder picked in
// a Save chooser is not used; a document opened from elsewhere is copied into the save folder, so the
// File Manager finds it under the name in the reply. A Save never takes the name of one of the
// program's own files and an Open never copies over one; opening never replaces another document,
// and saving replaces one only when the player agrees.
#include "os/standard_file.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/host_tick.h"
#include "core/log.h"
#include "core/memory.h"
#include "host/file_dialog.h"
#include "host/platform_files.h"
#include "os/file_manager.h"

namespace {

namespace fs = std::filesystem;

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

// True when both paths are regular files holding the same bytes; false when a quit stops the reading.
bool same_bytes(const std::string& a, const std::string& b) {
  std::error_code ec;
  uintmax_t size_a = fs::file_size(a, ec);
  if (ec || fs::file_size(b, ec) != size_a || ec) return false;
  FILE* fa = plat_open_regular(a.c_str());
  FILE* fb = fa ? plat_open_regular(b.c_str()) : nullptr;
  bool same = fb != nullptr;
  static char ba[65536], bb[65536];
  while (same) {
    if (hle_quit_pending()) {  // a quit stops the comparison of two large files: no answer
      same = false;
      break;
    }
    size_t na = fread(ba, 1, sizeof ba, fa), nb = fread(bb, 1, sizeof bb, fb);
    same = na == nb && memcmp(ba, bb, na) == 0 && !ferror(fa) && !ferror(fb);
    if (na == 0) break;
  }
  if (fa) fclose(fa);
  if (fb) fclose(fb);
  return same;
}

// True when nothing at all is at path, not even a dangling link.
bool nothing_at(const std::string& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() == fs::file_type::not_found;
}

// The places of a Mac file: its data fork and its two sidecar files.
std::string place_of(int i, const std::string& host) {
  return i == 0 ? fs_data_path(host) : fs_side_path(i == 1 ? FS_RSRC_DIR : FS_FINF_DIR, host);
}
constexpr int PLACES = 3;

// "NAME (old)", then "NAME (old 2)", "NAME (old 3)"...: the first name free in all three places, so
// the older file keeps its forks and its Finder information and nothing else is replaced. Empty when
// none of them is free.
std::string free_old_name(const std::string& host) {
  constexpr int MAX_TRIES = 1000;
  for (int n = 1; n <= MAX_TRIES; n++) {
    std::string name = host + (n == 1 ? " (old)" : " (old " + std::to_string(n) + ")");
    bool free = true;
    for (int i = 0; i < PLACES && free; i++) free = nothing_at(place_of(i, name));
    if (free) return name;
  }
  return std::string();
}

// True when anything of the Mac file host is there: its data fork, or only what its sidecar folders
// still hold (a file whose data fork was removed by hand leaves its resource fork and type behind).
bool mac_file_present(const std::string& host) {
  for (int i = 0; i < PLACES; i++)
    if (!nothing_at(place_of(i, host))) return true;
  return false;
}

// Renames the Mac file host (each of its places that exists) to to; false, with whatever had moved
// put back, when a rename fails.
bool move_mac_file(const std::string& host, const std::string& to) {
  bool moved[PLACES] = {};
  for (int i = 0; i < PLACES; i++) {
    if (nothing_at(place_of(i, host))) continue;
    if (rename(place_of(i, host).c_str(), place_of(i, to).c_str()) != 0) {
      for (int j = 0; j < i; j++)
        if (moved[j]) rename(place_of(j, to).c_str(), place_of(j, host).c_str());
      return false;
    }
    moved[i] = true;
  }
  return true;
}

// What a chosen name may stand for in the save folder.
enum class NameUse { Document, Unusable, ProgramsOwn };

// The one test of a chosen name, for Open and Save alike: a name no game name can open (one starting
// with '.' opens a driver, one that maps to the folder structure opens nothing), or the name of one of
// the program's own files, which no document may replace.
NameUse name_use(const std::string& reply_name) {
  std::string host = fs_host_name(reply_name);
  if (reply_name.empty() || reply_name[0] == '.' || !fs_name_ok(host)) return NameUse::Unusable;
  return fs_program_file(host) ? NameUse::ProgramsOwn : NameUse::Document;
}

// Tells the player why the name or file picked in a chooser is not taken; the call answers as
// cancelled. No warning is shown once a quit is pending.
bool refuse(int save, const std::string& name, const std::string& why) {
  const char* then = save ? "The document was not saved; choose another name." : "The document was not opened.";
  std::string text = "\"" + name + "\" " + why + "\n\n" + then;
  host_warning(save ? "Cannot save" : "Cannot open", text.c_str());
  return false;
}

bool refuse_unusable(int save, const std::string& path, const std::string& reply_name) {
  logf_("[sf] %s: no file name of the game can open it; answered as a cancel\n", path.c_str());
  return refuse(save, reply_name, "is not a name a document can have.");
}

// The program's own file of that host name: a Save may not take its name, an Open may not copy over it.
bool refuse_programs_own(int save, const std::string& host) {
  std::string why = "is the name of one of the program's own files in the save folder, " +
                    std::string(fs_save_dir()) + ", which no document may replace.";
  return refuse(save, host, why);
}

// Puts the chosen file where the File Manager will look for the reply's name. Only a regular file is
// taken: a named pipe would hold the program in open, a device such as /dev/zero would be copied
// until the disk is full. A file already at that place (reached through any form of its path) is
// opened as it is. Nothing the program keeps for itself is ever replaced, and a different document of
// that name, or what is left of one, is kept under a new name before the copy takes its place:
// choosing a file to open never destroys another one. A file longer than the File Manager addresses is
// not copied, and a quit stops a copy under way; either answers as a cancel.
bool place_in_save_folder(const std::string& path, const std::string& reply_name) {
  NameUse use = name_use(reply_name);
  if (use == NameUse::Unusable) return refuse_unusable(0, path, reply_name);
  if (!plat_is_file(path.c_str())) {
    logf_("[sf] %s is not a regular file; answered as a cancel\n", path.c_str());
    return refuse(0, path, "is not a plain file: a folder, a pipe or a device cannot be opened as a document.");
  }
  std::string host = fs_host_name(reply_name);
  std::string dest = fs_data_path(host);
  if (plat_same_file(path.c_str(), dest.c_str())) return true;
  if (use == NameUse::ProgramsOwn) {
    logf_("[sf] %s is the program's own file and is not replaced by %s; answered as a cancel\n", dest.c_str(),
          path.c_str());
    return refuse_programs_own(0, host);
  }
  std::error_code ec;
  uintmax_t size = fs::file_size(path, ec);
  if (!ec && size > uintmax_t(FS_MAX_LENGTH)) {
    logf_("[sf] %s holds %ju bytes, more than a file of the game's can hold (%lld); answered as a cancel\n",
          path.c_str(), size, static_cast<long long>(FS_MAX_LENGTH));
    return refuse(0, path, "is longer than a document of the game can be (2 GB).");
  }
  if (same_bytes(path, dest)) return true;  // already there, byte for byte
  std::string kept;
  if (mac_file_present(host)) {
    kept = free_old_name(host);
    if (kept.empty() || !move_mac_file(host, kept)) {
      logf_("[sf] %s could not be kept under another name, so %s is not copied over it; answered as a cancel\n",
            dest.c_str(), path.c_str());
      return refuse(0, path, "would replace the document \"" + host + "\" in the save folder, " +
                                 fs_save_dir() + ", which could not be kept under another name.");
    }
  }
  if (plat_copy(path.c_str(), dest.c_str()) != 0) {
    if (hle_quit_pending())
      logf_("[sf] the copy of %s into the save folder was stopped by a quit; answered as a cancel\n", path.c_str());
    else
      logf_("[sf] %s could not be copied into the save folder; answered as a cancel\n", path.c_str());
    if (!kept.empty()) move_mac_file(kept, host);
    return refuse(0, path, "could not be copied into the save folder, " + std::string(fs_save_dir()) + ".");
  }
  if (!kept.empty()) logf_("[sf] the save folder's older %s is kept as %s\n", host.c_str(), kept.c_str());
  return true;
}

// Whether the game may save a document under the reply's name: never one of the program's own files,
// and a document already in the save folder under that name only when the player agrees to replace
// it. Only that document is asked about, once: a name picked in another folder (or one the name mapping
// turns into another file's name) is saved in the save folder all the same, and a chooser that asks by
// itself has already asked about the file picked where it lies.
bool ready_to_save(const std::string& path, const std::string& reply_name) {
  NameUse use = name_use(reply_name);
  if (use == NameUse::Unusable) return refuse_unusable(1, path, reply_name);
  std::string host = fs_host_name(reply_name);
  std::string dest = fs_data_path(host);
  if (use == NameUse::ProgramsOwn) {
    logf_("[sf] %s is the program's own file and is not replaced by a save; answered as a cancel\n",
          dest.c_str());
    return refuse_programs_own(1, host);
  }
  if (!fs_is_file(dest)) return true;
  if (plat_same_file(path.c_str(), dest.c_str()) && host_chooser_asks_to_replace()) return true;
  std::string text = "Replace existing \"" + host + "\"?\n\nDocuments are saved in the save folder, " +
                     fs_save_dir() + ", which already holds one of this name.";
  if (!host_question("Replace existing?", text.c_str())) {
    if (hle_quit_pending())
      logf_("[sf] %s is not replaced: a quit came before the player said yes; answered as a cancel\n",
            dest.c_str());
    else
      logf_("[sf] %s is not replaced: the player did not say yes; answered as a cancel\n", dest.c_str());
    return false;
  }
  logf_("[sf] %s is replaced by a save, as the player agreed\n", dest.c_str());
  return true;
}

// The file's type from its Finder information in the save folder; 0 when there is none.
uint32_t file_type(const char* name) {
  uint8_t t[4];
  FILE* f = plat_open_regular(fs_side_path(FS_FINF_DIR, fs_host_name(name)).c_str());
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
  // Once a quit is pending no chooser is shown, and nothing chosen as it came is acted on: no document
  // is copied in, none is saved.
  if (!host_file_dialog(save, fs_save_dir(), def_name, path, sizeof path, prompt)) return 0;
  if (hle_quit_pending()) return 0;
  // A Linux file name may hold '\': only '/' separates folders.
  const char* slash = strrchr(path, '/');
  std::string name = std::string(slash ? slash + 1 : path).substr(0, SF_NAME_MAX);
  if (!(save ? ready_to_save(path, name) : place_in_save_folder(path, name))) return 0;
  if (hle_quit_pending()) return 0;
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
