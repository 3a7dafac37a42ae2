// The File Manager's files and forks over the host save folder: the name mapping, the table of open
// files, opening, reading, writing, positioning, creating, deleting and renaming, and the routing of
// every File Manager trap. Names come from the game, so every one is mapped to a single host name inside
// the save folder before it touches the disk; a name that would mean the folder itself, its parent or a
// sidecar folder is refused.
#include "os/file_manager.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "core/host_tick.h"
#include "core/log.h"
#include "core/memory.h"
#include "cpu/m68k.h"
#include "host/folder_listing.h"
#include "host/platform_files.h"
#include "os/file_info.h"
#include "os/param_block.h"
#include "os/sound_driver.h"

namespace {

constexpr int OPEN_FILES = 24;
constexpr int16_t FIRST_FILE_REFNUM = 100;
constexpr int16_t SOUND_REFNUM = -4;
constexpr uint32_t FINFO_SIZE = 16;
constexpr uint32_t LM_TICKS = 0x16A;

constexpr uint32_t ASYNC_BIT = 0x0400;
constexpr uint8_t FS_RD_PERM = 1;

struct OpenFile {
  int32_t inUse;
  int32_t isResourceFork;
  FILE* file;
  std::string path;
};

std::string g_save;
OpenFile g_fcb[OPEN_FILES];

OpenFile* slot_of(uint32_t pb) {
  int i = int16_t(rw(pb + IO_REFNUM)) - FIRST_FILE_REFNUM;
  if (i < 0 || i >= OPEN_FILES || !g_fcb[i].inUse) return nullptr;
  return &g_fcb[i];
}

int64_t fsize(FILE* f) {
  fflush(f);
  struct stat st;
  return fstat(fileno(f), &st) == 0 ? int64_t(st.st_size) : 0;
}

// The length the game sees: a longer host file ends, for the game, where the File Manager's reach does.
int64_t fork_length(FILE* f) {
  int64_t n = fsize(f);
  return n < FS_MAX_LENGTH ? n : FS_MAX_LENGTH;
}

// --- Opening ----------------------------------------------------------------------------------------

int16_t open_driver(uint32_t name_ptr, uint32_t pb) {
  char name[64];
  uint32_t len = rb(name_ptr);
  if (len > 63) len = 63;
  for (uint32_t i = 0; i < len; i++) name[i] = char(rb(name_ptr + 1 + i));
  name[len] = 0;
  if (plat_stricmp(name, ".Sound") != 0) return fs_err::fnfErr;
  ww(pb + IO_REFNUM, uint16_t(SOUND_REFNUM));
  return fs_err::noErr;
}

int16_t open_file(uint32_t pb, int rsrc) {
  uint32_t name_ptr = rl(pb + IO_NAME) & ADDR_MASK;
  if (name_ptr && rb(name_ptr) != 0 && rb(name_ptr + 1) == '.') return open_driver(name_ptr, pb);
  std::string name;
  if (int16_t err = fs_checked_name(name_ptr, &name)) return err;
  std::string path = rsrc ? fs_side_path(FS_RSRC_DIR, name) : fs_data_path(name);
  if (rsrc && !plat_exists(path.c_str()) && fs_is_file(fs_data_path(name))) {
    // A file without a resource fork gets an empty one, which reads as an empty fork.
    if (FILE* f = plat_open_regular(path.c_str(), "wb")) fclose(f);
  }
  // A named pipe, a socket or a device is no file of the volume: opening one could wait for ever.
  if (!fs_is_file(path)) return fs_err::fnfErr;
  FILE* f = nullptr;
  if (rb(pb + IO_PERM) != FS_RD_PERM) f = plat_open_regular(path.c_str(), "r+b");
  if (!f) f = plat_open_regular(path.c_str(), "rb");
  if (!f) return fs_err::permErr;
  for (int i = 0; i < OPEN_FILES; i++) {
    if (g_fcb[i].inUse) continue;
    g_fcb[i] = OpenFile{1, rsrc, f, path};
    ww(pb + IO_REFNUM, uint16_t(FIRST_FILE_REFNUM + i));
    return fs_err::noErr;
  }
  fclose(f);
  return fs_err::tmfoErr;
}

int16_t close_file(uint32_t pb) {
  if (int16_t(rw(pb + IO_REFNUM)) < 0) return fs_err::noErr;
  OpenFile* of = slot_of(pb);
  if (!of) return fs_err::rfNumErr;
  fclose(of->file);
  *of = OpenFile{};
  return fs_err::noErr;
}

// --- Positioning and transfers ----------------------------------------------------------------------

int16_t seek(FILE* f, uint32_t pb) {
  int64_t base;
  switch (rw(pb + IO_POSMODE) & 3) {
    case 0: return fs_err::noErr;  // fsAtMark
    case 1: base = 0; break;       // fsFromStart
    case 2: base = fork_length(f); break;  // fsFromLEOF
    default: base = ftello(f); break;  // fsFromMark
  }
  int64_t pos = base + int32_t(rl(pb + IO_POSOFFSET));
  if (pos < 0 || pos > FS_MAX_LENGTH || fseeko(f, off_t(pos), SEEK_SET) != 0) return fs_err::posErr;
  return fs_err::noErr;
}

// Read and Write move data between the file and emulated memory at ioBuffer. A range that would run
// past the end of the 16 MB is cut there: nothing outside emulated memory is ever read or written, and
// the game learns of the short transfer through ioActCount and eofErr or dskFulErr. A transfer also
// stops where the File Manager's reach ends, so the mark never passes it.
int16_t transfer(uint32_t pb, int write) {
  if (int16_t(rw(pb + IO_REFNUM)) == SOUND_REFNUM) {
    if (write) snd_driver_write(pb);
    wl(pb + IO_ACTCOUNT, rl(pb + IO_REQCOUNT));
    return fs_err::noErr;
  }
  OpenFile* of = slot_of(pb);
  if (!of) return fs_err::rfNumErr;
  FILE* f = of->file;
  fseeko(f, ftello(f), SEEK_SET);  // stdio needs a positioning call between reading and writing
  if (int16_t err = seek(f, pb)) {
    wl(pb + IO_ACTCOUNT, 0);
    wl(pb + IO_POSOFFSET, uint32_t(ftello(f)));
    return err;
  }
  uint32_t buf = rl(pb + IO_BUFFER) & ADDR_MASK;
  uint32_t want = rl(pb + IO_REQCOUNT);
  uint32_t room = RAM_SIZE - buf;
  uint32_t n = want < room ? want : room;
  int64_t reach = FS_MAX_LENGTH - ftello(f);
  if (reach < n) n = reach > 0 ? uint32_t(reach) : 0;
  size_t moved;
  int16_t result = fs_err::noErr;
  if (write) {
    fflush(f);
    moved = n ? fwrite(g_ram + buf, 1, n, f) : 0;
    if (fflush(f) != 0 && moved == n) moved = 0;
    if (moved < want) result = fs_err::dskFulErr;
  } else {
    moved = n ? fread(g_ram + buf, 1, n, f) : 0;
    if (moved < want) result = fs_err::eofErr;
  }
  wl(pb + IO_ACTCOUNT, uint32_t(moved));
  wl(pb + IO_POSOFFSET, uint32_t(ftello(f)));
  return result;
}

// --- Create, delete, rename -------------------------------------------------------------------------

int16_t create_file(uint32_t pb) {
  std::string name;
  if (int16_t err = fs_checked_name(rl(pb + IO_NAME) & ADDR_MASK, &name))
    return err == fs_err::fnfErr ? fs_err::bdNamErr : err;
  std::string data = fs_data_path(name);
  if (plat_exists(data.c_str())) return fs_err::dupFNErr;
  FILE* f = plat_open_regular(data.c_str(), "wb");
  if (!f) return fs_err::dskFulErr;
  bool ok = fclose(f) == 0;
  // A Finder-information file that cannot be made at all is left out, as before; one that was made
  // but could not be written (a full disk) takes the new file with it: nothing half-made stays.
  std::string finf = fs_side_path(FS_FINF_DIR, name);
  if (FILE* fi = ok ? plat_open_regular(finf.c_str(), "wb") : nullptr) {
    const uint8_t zero[FINFO_SIZE] = {};
    ok = fwrite(zero, 1, FINFO_SIZE, fi) == FINFO_SIZE;
    ok = fclose(fi) == 0 && ok;
    if (!ok) remove(finf.c_str());
  }
  if (!ok) {
    remove(data.c_str());
    return fs_err::dskFulErr;
  }
  return fs_err::noErr;
}

int16_t delete_file(uint32_t pb) {
  std::string name;
  if (int16_t err = fs_checked_name(rl(pb + IO_NAME) & ADDR_MASK, &name)) return err;
  std::string data = fs_data_path(name);
  if (!fs_is_file(data)) return fs_err::fnfErr;
  if (remove(data.c_str()) != 0) return fs_err::ioErr;
  remove(fs_side_path(FS_RSRC_DIR, name).c_str());
  remove(fs_side_path(FS_FINF_DIR, name).c_str());
  return fs_err::noErr;
}

int16_t rename_file(uint32_t pb) {
  std::string from, to;
  if (int16_t err = fs_checked_name(rl(pb + IO_NAME) & ADDR_MASK, &from)) return err;
  if (int16_t err = fs_checked_name(rl(pb + IO_MISC) & ADDR_MASK, &to))
    return err == fs_err::fnfErr ? fs_err::bdNamErr : err;
  if (plat_exists(fs_data_path(to).c_str())) return fs_err::dupFNErr;
  // The data fork moves first; when it cannot, the sidecars stay with it rather than leave it. A folder,
  // pipe, socket or device of that name is no file of the volume and stays where it is.
  std::string old_data = fs_data_path(from);
  if (plat_exists(old_data.c_str())) {
    if (!fs_is_file(old_data)) return fs_err::fnfErr;
    if (g_fs_rename(old_data.c_str(), fs_data_path(to).c_str()) != 0) return fs_err::ioErr;
  }
  int16_t result = fs_err::noErr;
  for (const char* sub : {FS_RSRC_DIR, FS_FINF_DIR}) {
    std::string old_side = fs_side_path(sub, from);
    if (plat_exists(old_side.c_str()) && g_fs_rename(old_side.c_str(), fs_side_path(sub, to).c_str()) != 0)
      result = fs_err::ioErr;
  }
  return result;
}

// --- Ending a call ----------------------------------------------------------------------------------

void set_result(uint32_t pb, int16_t result) {
  ww(pb + IO_RESULT, uint16_t(result));
  m68k_set_reg(M68K_REG_D0, uint32_t(int32_t(result)));
}

void finish(uint32_t trap, uint32_t pb, int16_t result) {
  set_result(pb, result);
  uint32_t completion = rl(pb + IO_COMPLETION) & ADDR_MASK;
  if ((trap & ASYNC_BIT) && completion) hle_defer(completion, pb, rl(LM_TICKS));
}

int16_t with_slot(uint32_t pb, int16_t (*op)(OpenFile*, uint32_t)) {
  OpenFile* of = slot_of(pb);
  return of ? op(of, pb) : fs_err::rfNumErr;
}

int16_t hfs_dispatch(uint32_t pb) {
  uint32_t selector = m68k_get_reg(nullptr, M68K_REG_D0) & 0xFFFF;
  switch (selector) {
    case 26: return open_file(pb, 0);  // OpenDF
    case 1: case 2: case 7: case 9: case 10: return fs_info_hfs(selector, pb);
    default: return fs_err::paramErr;
  }
}

}  // namespace

int (*g_fs_rename)(const char* from, const char* to) = rename;

void fs_init(const char* save_dir, const char* game_dir) {
  g_save = save_dir;  // kept whole: a shortened path would name another folder
  plat_mkdir(g_save.c_str());
  for (const char* sub : {FS_RSRC_DIR, FS_FINF_DIR}) {
    std::string p = g_save + "/" + sub;
    plat_mkdir(p.c_str());
    plat_hide(p.c_str());
  }
}

const char* fs_save_dir() { return g_save.c_str(); }

std::string fs_data_path(const std::string& name) { return g_save + "/" + name; }

std::string fs_side_path(const char* sub, const std::string& name) { return g_save + "/" + sub + "/" + name; }

int fs_is_file(const std::string& path) { return plat_is_file(path.c_str()); }

std::string fs_host_name(std::string mac_name) {
  size_t colon = mac_name.rfind(':');
  if (colon != std::string::npos) mac_name.erase(0, colon + 1);
  for (char& c : mac_name) {
    uint8_t u = uint8_t(c);
    if (u < 0x20 || strchr("/\\*?\"<>|", c)) c = '_';
  }
  return mac_name;
}

std::string name_of(uint32_t name_ptr) {
  std::string mac_name;
  if (name_ptr == 0) return mac_name;
  uint32_t len = rb(name_ptr);
  for (uint32_t i = 1; i <= len; i++) {
    uint8_t c = uint8_t(rb(name_ptr + i));
    if (c == 0) break;
    mac_name.push_back(char(c));
  }
  return fs_host_name(mac_name);
}

int16_t fs_checked_name(uint32_t name_ptr, std::string* name) {
  *name = name_of(name_ptr);
  if (name->empty()) return fs_err::fnfErr;
  return fs_name_ok(*name) ? fs_err::noErr : fs_err::bdNamErr;
}

int fs_name_ok(const std::string& n) {
  return !n.empty() && n != "." && n != ".." && n != FS_RSRC_DIR && n != FS_FINF_DIR;
}

int fs_program_file(const std::string& n) {
  const std::string damaged = std::string(FS_SETTINGS_NAME) + ".damaged";
  return n.empty() || n[0] == '.' || n == FS_SETTINGS_NAME || n.compare(0, damaged.size(), damaged) == 0 ||
         n == FS_MANUAL_NAME;
}

int fs_rsrc_path(uint32_t name_ptr, int16_t, std::string* out, int create) {
  std::string name;
  if (int16_t err = fs_checked_name(name_ptr, &name)) return err;
  *out = fs_side_path(FS_RSRC_DIR, name);
  if (!create) return plat_exists(out->c_str()) ? 0 : fs_err::fnfErr;
  std::string data = fs_data_path(name);
  if (!plat_exists(data.c_str())) {
    if (FILE* f = plat_open_regular(data.c_str(), "wb")) fclose(f);
    plat_forget_listing();
  }
  return 0;
}

void fs_os_trap(uint32_t trap) {
  uint32_t pb = m68k_get_reg(nullptr, M68K_REG_A0) & ADDR_MASK;
  int16_t refnum = int16_t(rw(pb + IO_REFNUM));
  int16_t r;
  switch (trap & 0xFF) {
    case 0x00: r = open_file(pb, 0); break;
    case 0x01: r = close_file(pb); break;
    case 0x02:
    case 0x03:
      r = transfer(pb, (trap & 0xFF) == 0x03);
      if (refnum == SOUND_REFNUM) {
        set_result(pb, r);  // driver transfers end at once, without a completion routine
        return;
      }
      break;
    case 0x04:
    case 0x05:
      r = refnum == SOUND_REFNUM ? fs_err::noErr : refnum < 0 ? fs_err::controlErr : fs_err::rfNumErr;
      break;
    case 0x06:
      if (refnum == SOUND_REFNUM) snd_stop();
      r = fs_err::noErr;
      break;
    case 0x07: case 0x0C: case 0x0D: case 0x14: r = fs_info_trap(trap, pb); break;
    // Create, Delete and Rename change the save folder's listing: it is read again at the next indexed
    // call, whether or not the folder's time stamps moved.
    case 0x08: r = create_file(pb); plat_forget_listing(); break;
    case 0x09: r = delete_file(pb); plat_forget_listing(); break;
    case 0x0A: r = open_file(pb, 1); break;
    case 0x0B: r = rename_file(pb); plat_forget_listing(); break;
    case 0x11:  // GetEOF
      r = with_slot(pb, [](OpenFile* of, uint32_t p) {
        wl(p + IO_MISC, uint32_t(fork_length(of->file)));
        return fs_err::noErr;
      });
      break;
    case 0x12:  // SetEOF
      // A file opened for reading only (or a host that refuses the cut) keeps its bytes: the game
      // must not be told its file has the new length when it has not. A fork longer than the File
      // Manager's reach is shown to the game as FS_MAX_LENGTH long, so a length at or beyond that is
      // the one the game already sees (a game saving in place sets the length GetEOF gave): the fork
      // stays as it is, bytes beyond the reach included. For any other fork a length beyond the
      // reach is no room the volume has.
      r = with_slot(pb, [](OpenFile* of, uint32_t p) {
        int64_t eof = rl(p + IO_MISC);
        if (eof >= FS_MAX_LENGTH && fsize(of->file) > FS_MAX_LENGTH) return fs_err::noErr;
        if (eof > FS_MAX_LENGTH) return fs_err::dskFulErr;
        return plat_truncate(of->file, eof) == 0 ? fs_err::noErr : fs_err::ioErr;
      });
      break;
    case 0x18:  // GetFPos
      r = with_slot(pb, [](OpenFile* of, uint32_t p) {
        wl(p + IO_POSOFFSET, uint32_t(ftello(of->file)));
        return fs_err::noErr;
      });
      break;
    case 0x44:  // SetFPos
      r = with_slot(pb, [](OpenFile* of, uint32_t p) { return seek(of->file, p); });
      break;
    case 0x0E: case 0x0F: case 0x10: case 0x13: case 0x15: case 0x16: case 0x17:
    case 0x41: case 0x42: case 0x43: case 0x45:
      r = fs_err::noErr;
      break;
    case 0x60:
      set_result(pb, hfs_dispatch(pb));  // HFSDispatch never runs a completion routine
      return;
    default:
      logf_("[fs] unhandled file trap %04X\n", trap);
      r = fs_err::paramErr;
      break;
  }
  finish(trap, pb, r);
}

void fs_reset() {
  for (OpenFile& of : g_fcb) {
    if (of.inUse) fclose(of.file);
    of = OpenFile{};
  }
}
