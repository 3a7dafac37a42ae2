#include "core/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/builtin_data.h"
#include "core/game_search.h"
#include "core/host_tick.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/memory_manager.h"
#include "core/resource_files.h"
#include "core/resource_fork.h"
#include "core/screen_dump.h"
#include "core/ticks.h"
#include "core/trap_dispatch.h"
#include "core/trap_internal.h"
#include "cpu/m68k.h"
#include "host/audio.h"
#include "host/folder_lock.h"
#include "host/host_window.h"
#include "host/platform_files.h"
#include "os/file_manager.h"

namespace {

constexpr const char* PRODUCT = "Veldramo";
constexpr const char* VERSION = "0.1";
constexpr uint32_t A5 = 0xE80000;
constexpr uint32_t STACK_TOP = 0xE00000;
constexpr uint32_t MAX_GLOBALS = 0x80000;
constexpr uint32_t TYPE_CODE = 0x434F4445;
constexpr uint32_t TYPE_ICN = 0x49434E23;
constexpr uint32_t TYPE_ICL8 = 0x69636C38;
constexpr uint32_t CURRENT_A5 = 0x904;
constexpr uint32_t CUR_AP_NAME = 0x910;
constexpr uint32_t APP_PARM_HANDLE = 0xAEC;
constexpr int MAX_SAVE_PATH = 599;  // the File Manager's save-folder buffer, its NUL excluded

struct LowMemInit {
  uint32_t addr;
  int size;  // 1, 2 or 4 bytes
  uint32_t value;
};

// Low-memory globals set before the resource files open. RndSeed, CurApName, AppParmHandle and
// CurrentA5 are set apart.
constexpr LowMemInit LOW_MEMORY[] = {
    {0x108, 4, 0x01000000},  // MemTop
    {0x10C, 4, 0x00E00000},  // BufPtr
    {0x114, 4, 0x00D00000},  // HeapEnd
    {0x118, 4, 0x00100000},  // TheZone
    {0x130, 4, 0x00D00000},  // ApplLimit
    {0x144, 2, 0xFFEF},      // SysEvtMask
    {0x214, 2, 0xFFFF},      // SFSaveDisk
    {0x21E, 2, 0x0001},      // KbdType 0, then 1
    {0x260, 1, 7},           // SdVolume
    {0x28E, 2, 0x7FFF},      // ROM85: no Color QuickDraw
    {0x2A6, 4, 0x00100000},  // SysZone
    {0x2AA, 4, 0x00100000},  // ApplZone
    {0x2B6, 4, 0},           // ExpandMem
    {0x2F0, 4, 30},          // DoubleTime
    {0x2F4, 4, 32},          // CaretTime
    {0x2F8, 1, 0xFF},        // ScrDmpEnb
    {0x31A, 4, 0x00FFFFFF},  // Lo3Bytes
    {0x398, 4, 2},           // CurDirStore
    {0x908, 4, 0x00E00000},  // CurStackBase
    {0x984, 2, 3},           // ApFontID
    {0xA02, 4, 0x00010001},  // OneOne
    {0xA06, 4, 0xFFFFFFFF},  // MinusOne
    {0xAFA, 2, 0},           // DlgFont
};

void set_low_memory() {
  for (const LowMemInit& g : LOW_MEMORY) {
    if (g.size == 1) wb(g.addr, g.value);
    if (g.size == 2) ww(g.addr, g.value);
    if (g.size == 4) wl(g.addr, g.value);
  }
  wl(0x156, static_cast<uint32_t>(time(nullptr)));  // RndSeed
  int n = 0;
  for (const char* c = PRODUCT; *c; c++) wb(CUR_AP_NAME + 1 + n++, static_cast<uint8_t>(*c));
  wb(CUR_AP_NAME, n);
  wl(APP_PARM_HANDLE, mm_newhandle(4, 1));
}

uint32_t data_of(uint32_t h) { return rl(h) & ADDR_MASK; }

// Loads and locks every segment the jump table names and writes each entry in loaded form:
// segment number, JMP absolute long to the segment's data + 4 + the routine offset.
void build_a5_world() {
  uint32_t code0 = rs_get(TYPE_CODE, 0);
  if (!code0) fatal("CODE 0 (the jump table) is missing from VDR.rsrc.");
  uint32_t d = data_of(code0);
  uint32_t below = rl(d + 4);
  uint32_t jt_len = rl(d + 8);
  uint32_t jt_off = rl(d + 12);
  if (below > MAX_GLOBALS) fatal("Application globals do not fit (%u bytes).", below);
  ram_fill(A5 - below, 0, below);

  // Entries beyond the bytes CODE 0 holds would be read from whatever follows it in the heap.
  uint32_t size = mm_handlesize(code0);
  uint32_t held = size > 16 ? size - 16 : 0;
  if (jt_len > held) {
    logf_("[seg] jump table of %u bytes cut to the %u bytes CODE 0 holds\n", jt_len, held);
    jt_len = held;
  }
  bool seglog = getenv("VDR_SEGLOG") != nullptr;
  uint32_t entries = jt_len >= 8 ? jt_len / 8 : 0;
  for (uint32_t i = 0; i < entries; i++) {
    uint32_t e = d + 16 + 8 * i;
    uint32_t offset = rw(e);
    uint32_t seg = rw(e + 4);
    uint32_t h = rs_get(TYPE_CODE, static_cast<int16_t>(seg));
    if (!h) {
      logf_("[seg] jump table entry %u: CODE %u missing\n", i, seg);
      continue;
    }
    uint32_t mp = rl(h);
    if (!(mp & 0x80000000u) && seglog) {
      logf_("[seg] CODE %u at %06X (%u bytes)\n", seg, (mp & ADDR_MASK) + 4, mm_handlesize(h) - 4);
    }
    wl(h, mp | 0x80000000u);
    uint32_t slot = A5 + jt_off + 8 * i;
    ww(slot, seg);
    ww(slot + 2, 0x4EF9);
    wl(slot + 4, (mp & ADDR_MASK) + 4 + offset);
  }
  m68k_set_reg(M68K_REG_A5, A5);
  wl(CURRENT_A5, A5);
  uint32_t pc = A5 + jt_off + 2;
  m68k_set_reg(M68K_REG_PC, pc);
  logf_("[seg] %u jump table entries, %u bytes of globals, entry %06X\n", entries, below, pc & ADDR_MASK);
}

// The save folder: VDR_SAVE, or the user data folder followed by "/save". A path that does not fit is
// refused rather than cut, which would put the saves in another folder.
void save_folder(char* out, size_t size) {
  char user[700];
  int n;
  const char* v = hle_env("VDR_SAVE");
  if (v) {
    n = snprintf(out, size, "%s", v);
  } else {
    int u = plat_user_dir(user, sizeof user);
    n = u >= int(sizeof user) ? u + 5 : snprintf(out, size, "%s/save", user);
  }
  if (n < 0 || n > MAX_SAVE_PATH)
    fatal("The save folder path is too long (%d characters; at most %d fit). Set VDR_SAVE to a shorter path.",
          n, MAX_SAVE_PATH);
}

// Whether a file in the save folder has a sidecar file: every Mac file the game makes has one (Create
// writes its Finder information, CreateResFile its resource fork), a save's temporary file never.
bool has_sidecar(const std::filesystem::path& save, const std::string& name) {
  return plat_exists((save / FS_RSRC_DIR / name).c_str()) || plat_exists((save / FS_FINF_DIR / name).c_str());
}

// A save interrupted by a kill or a power cut leaves its temporary file (the finished file it was to
// replace is intact). At start the ones the program can tell as its own are removed, so the save folder
// does not collect them: every file of the temporary form in the save folder and its sidecar folders,
// a form no game or player makes. The older form ".NAME.XXXXXX", which earlier versions wrote and which
// a game or a player may well use for a file of their own, only where it stands for one of the
// program's files: beside the settings file or the manual when it is no Mac file of the game's, and in
// the ".rsrc" folder when the Mac file NAME exists and the leftover's own name is no Mac file.
// "Veldramo Manual.txt.tmp" is where earlier versions wrote the manual.
void remove_leftover_saves(const char* save_dir) {
  namespace fs = std::filesystem;
  const fs::path save(save_dir);
  std::error_code ec;
  std::vector<fs::path> leftovers;
  std::string base;
  const std::string old_manual_temp = std::string(FS_MANUAL_NAME) + ".tmp";
  for (const fs::directory_entry& e : fs::directory_iterator(save, ec)) {
    std::string name = e.path().filename().string();
    bool programs = fork_temp_base(name.c_str(), &base) && (base == FS_SETTINGS_NAME || base == FS_MANUAL_NAME) &&
                    !has_sidecar(save, name);
    if (fork_is_temp(name.c_str()) || name == old_manual_temp || programs) leftovers.push_back(e.path());
  }
  for (const char* sub : {FS_RSRC_DIR, FS_FINF_DIR}) {
    for (const fs::directory_entry& e : fs::directory_iterator(save / sub, ec)) {
      std::string name = e.path().filename().string();
      bool games_fork = sub == FS_RSRC_DIR && fork_temp_base(name.c_str(), &base) &&
                        plat_is_file((save / base).c_str()) && !plat_exists((save / name).c_str());
      if (fork_is_temp(name.c_str()) || games_fork) leftovers.push_back(e.path());
    }
  }
  for (const fs::path& p : leftovers) {
    if (!fs::is_regular_file(fs::symlink_status(p, ec))) continue;
    if (fs::remove(p, ec)) logf_("[rsrc] removed %s, left by an interrupted save\n", p.c_str());
  }
}

int g_save_lock = -1;  // the save folder's lock, held until the process ends

// A save folder serves one program at a time: of two on one folder, each would replace whole files the
// other saved (the settings file at exit), losing what the player was told was kept. The program holds
// the folder alone (an exclusive lock) from start to exit, so the leftovers of interrupted saves it
// removes at start are never a temporary file another running program is still writing. A second
// program finds the folder held and stops before it writes anything there. The lock is taken once and
// never turned into another kind, so of programs started at the same moment exactly one gets it.
void claim_save_folder(const char* save) {
  constexpr int ENDING_WAIT_MS = 1000;  // a program just ending holds the folder until its exit save is done
  if (!plat_is_dir(save)) return;
  g_save_lock = plat_lock_open(save);
  int r = g_save_lock < 0 ? -1 : plat_lock(g_save_lock, 1, ENDING_WAIT_MS);
  if (r == PLAT_LOCK_BUSY)
    fatal("Veldramo is already running on the save folder %s; two programs on one save folder would "
          "overwrite each other's saves. Quit the other one, or set VDR_SAVE to another folder to run a "
          "second one.", save);
  if (r == 0)
    remove_leftover_saves(save);
  else
    logf_("[fs] %s cannot be locked, so a program started on it later cannot tell this one runs; leftovers of "
          "interrupted saves are left in it\n", save);
}

void set_window_icon() {
  uint32_t icn = rs_get(TYPE_ICN, 128);
  uint32_t icl8 = rs_get(TYPE_ICL8, 128);
  const uint8_t* icn_data = icn && mm_handlesize(icn) >= 256 ? g_ram + data_of(icn) : nullptr;
  const uint8_t* icl8_data = icl8 && mm_handlesize(icl8) >= 1024 ? g_ram + data_of(icl8) : nullptr;
  host_set_icon(icl8_data, icn_data);
}

// The shutdown's work: changed resources written, the optional screen dump, audio closed. 0, or -1 when
// a changed resource file could not be written.
int save_and_close() {
  int rc = rs_flush_all();
  if (const char* path = getenv("VDR_DUMP")) hle_dump_screen(path);
  audio_shutdown();
  return rc;
}

}  // namespace

int hle_window_scale(const char* value) {
  if (!value) return 2;
  // Read as a long and clamped before it becomes an int: a huge value must not overflow, and the
  // host layer cuts it further to what the display holds.
  long s = strtol(value, nullptr, 10);
  return s < 2 ? 1 : s > MAX_WINDOW_SCALE ? MAX_WINDOW_SCALE : int(s);
}

const char* hle_env(const char* name) {
  const char* v = getenv(name);
  return v && *v ? v : nullptr;
}

void write_manual(const char* save_folder, const uint8_t* text, uint32_t len) {
  std::string path = std::string(save_folder) + "/" + FS_MANUAL_NAME;
  if (plat_exists(path.c_str())) return;
  fork_save(path.c_str(), text, len);  // a manual that cannot be written is not missed by the game
}

void hle_start(int argc, char** argv) {
  char folder[600] = "", game[GAME_PATH_MAX] = "", system[GAME_PATH_MAX] = "";

  const char* arg = nullptr;
  for (int i = 1; i < argc; i++) {
    if (argv[i][0] != '-') arg = argv[i];
  }
  const char* env_game = hle_env("VDR_GAME");
  // A folder named for the game that holds none is said so in the log, with what is wrong with the
  // files that looked like the game, before the next choice is taken.
  if (arg && scan_game(arg, game, system)) {
    snprintf(folder, sizeof folder, "%s", arg);
  } else {
    if (arg) logf_("[game] no game in %s: %s\n", arg, game_search_report(arg).c_str());
    if (env_game && scan_game(env_game, game, system)) {
      snprintf(folder, sizeof folder, "%s", env_game);
    } else {
      if (env_game) logf_("[game] no game in %s: %s\n", env_game, game_search_report(env_game).c_str());
      game[0] = 0;
    }
  }
  if (!system[0]) find_system_file(system);

  int scale = hle_window_scale(getenv("VDR_SCALE"));
  g_trace = getenv("VDR_TRACE") ? 1 : 0;

  char save[700];
  save_folder(save, sizeof save);
  // Nothing is written into the save folder before it is claimed: only the folder itself is made, so
  // that it can be locked.
  plat_mkdir(save);
  claim_save_folder(save);
  fs_init(save, folder);
  write_manual(save, vdr_manual, vdr_manual_len);
  char settings[800];
  snprintf(settings, sizeof settings, "%s/%s", save, FS_SETTINGS_NAME);

  m68k_init();
  m68k_set_cpu_type(M68K_CPU_TYPE_68020);
  m68k_pulse_reset();
  // The memory callbacks are plain masked accesses with no side effects, so the core may reach
  // emulated memory directly with the same 24-bit mask; it gives the same results, faster.
  m68k_set_fast_memory(g_ram, ADDR_MASK);
  m68k_set_reg(M68K_REG_SR, 0x2700);
  m68k_set_reg(M68K_REG_SP, STACK_TOP);
  m68k_set_reg(M68K_REG_ISP, STACK_TOP);
  trap_init();
  mm_init();
  set_low_memory();

  if (system[0] && !rs_open_system(system)) {
    logf_("[rsrc] could not read the System file %s; using the built-in fonts\n", system);
  }
  if (game[0]) {
    if (!rs_open_app(game, settings)) fatal("Could not read %s.", game);
  } else if (!rs_open_app_mem(vdr_app, vdr_app_len, settings)) {
    fatal("The built-in game data is damaged.");
  }
  build_a5_world();

  char title[64];
  snprintf(title, sizeof title, "%s %s", PRODUCT, VERSION);
  host_init(g_scr_w, g_scr_h, scale, title);
  set_window_icon();
  audio_init(22254);
  hle_tick_start();
  ram_fill(SCREEN_BASE, 0, static_cast<uint32_t>(g_scr_rb) * g_scr_h);
  hle_dirty();
}

void hle_run() {
  const char* v = getenv("VDR_MAXSLICES");
  long limit = v ? atol(v) : 0;
  if (limit < 0) limit = 1;
  for (long slices = 0; !g_quit && (limit == 0 || slices < limit); slices++) {
    m68k_execute(100000);
    hle_idle(0);
  }
}

int hle_shutdown() {
  save_and_close();
  return 0;
}

void hle_stop_on_host_failure(const char* what) {
  if (g_trap_word)
    logf_("[host] %s in trap %04X at %06X; saving the game's changes before stopping\n", what, g_trap_word, g_trap_pc);
  else
    logf_("[host] %s outside any trap; saving the game's changes before stopping\n", what);
  int saved = -1;
  try {
    saved = save_and_close();
  } catch (const std::exception& e) {
    logf_("[host] the save failed as well (%s)\n", e.what());
  }
  fatal("%s. %s", what, saved == 0 ? "The game's changes were saved." : "Some of the game's changes could not be saved; see the log.");
}
