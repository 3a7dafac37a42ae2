// The open resource files: 16 slots holding native copies of every resource, the chain of open files
// (newest first) and the current file, the game's file with the settings layer laid over it, and the
// lookups the rest of the program uses to get a resource as a handle (rs_get) or as bytes (rs_sysdata).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/resource_fork_limits.h"

// --- Used by start-up and the other managers ---------------------------------------------------------

// 1 when the file at path (unwrapped) is a well-formed fork that holds a resource of that type.
int rs_file_has(const char* path, uint32_t type);
// Opens the System file as the last file of the chain (refNum 2, never written). 1, or 0 when unreadable.
int rs_open_system(const char* path);
// Opens the game's fork (refNum 3, never written) with the settings file laid over it. 1, or 0 when the
// game's fork cannot be read or is damaged.
int rs_open_app(const char* game_path, const char* settings_path);
int rs_open_app_mem(const uint8_t* fork, uint32_t len, const char* settings_path);
// GetResource: the resource as a handle, searched from the current file down the chain; 0 when absent.
uint32_t rs_get(uint32_t type, int16_t id);
// The resource's native bytes, System file first, then the game; null when neither has it.
const uint8_t* rs_sysdata(uint32_t type, int16_t id, uint32_t* len);
// Counts changes of what rs_sysdata can return: bumped whenever an entry is added, removed or gets new
// bytes and whenever a file is closed. The font cache compares it to drop fonts parsed from old data.
extern uint32_t g_rs_generation;
// Writes every changed resource file: the game's changes into the settings file, other files in place.
// 0, or -1 when one of them could not be written (logged; it stays changed).
int rs_flush_all();

// --- The Resource Manager's own state (the traps and the tests use it) --------------------------------

constexpr int RS_FILES = 16;
constexpr int16_t SYS_REFNUM = 2;
constexpr int16_t APP_REFNUM = 3;
constexpr int16_t FIRST_GAME_REFNUM = 20;

// The largest resource file the program reads back: one that fits in emulated memory. Larger files are
// refused unread, so no call may make a file larger (it answers memFullErr and keeps nothing of its
// change), and the writer never writes one.
constexpr uint64_t RS_MAX_FORK = 0x1000000;

constexpr uint32_t LM_SYSMAP = 0xA58;
constexpr uint32_t LM_CURMAP = 0xA5A;
constexpr uint32_t LM_RESLOAD = 0xA5E;
constexpr uint32_t LM_RESERR = 0xA60;

// The result codes the Resource Manager leaves in ResErr.
namespace rs_err {
constexpr int16_t noErr = 0;
constexpr int16_t ioErr = -36;         // a resource file could not be written
constexpr int16_t eofErr = -39;        // a file whose fork is damaged
constexpr int16_t tmfoErr = -42;
constexpr int16_t fnfErr = -43;
constexpr int16_t memFullErr = -108;
constexpr int16_t resNotFound = -192;
constexpr int16_t resFNotFound = -193;
constexpr int16_t addResFailed = -194;
}  // namespace rs_err

constexpr uint32_t RES_LOCKED = 0x10;     // resource attribute acted on when a resource is loaded
constexpr uint32_t RES_HANDLE_FLAG = 0x20;  // master-pointer flag of a handle that belongs to a resource

struct ResourceEntry {
  uint32_t type;
  int32_t id;
  uint8_t name[256];           // Pascal string; length 0 means no name
  uint32_t attributes;
  std::vector<uint8_t> data;   // the resource's bytes (never empty, so a 0-length resource has an address)
  uint32_t length;
  uint32_t handle;             // emulated handle handed out for it, 0 when none
  int32_t changed;
  int32_t persist;             // read from the settings file, or changed, renamed or added
  // How the file's tally holds it: counted (the file writes it) with that length and name length.
  // The native copy takes a handle's bytes only when the tally can take their length.
  int32_t counted;
  uint32_t countedLength;
  uint32_t countedName;
};

struct ResourceFile {
  int32_t inUse;
  int32_t refNum;
  int32_t readOnly;            // System and game files: the game slot writes its changes to the settings
  int32_t dirty;
  int32_t attributes;          // the map's attribute word
  int32_t noSave;              // the settings file could not be read: never overwrite it
  std::string path;            // where the slot is written; for the game slot the settings file
  std::vector<ResourceEntry> entries;
  // The size and the map of the file the writer would write from the native copies, kept as entries
  // come, go and change, so a call that would make the file unwritable is known without a walk.
  ForkTally tally;
};

extern ResourceFile g_f[RS_FILES];
extern int g_chain[RS_FILES];  // slot indices, newest file first
extern int g_nchain;
extern int g_sys, g_app, g_cur;  // slots, -1 when none
extern int g_resload;
extern int g_next_ref;

void rs_set_err(int16_t err);                   // the ResErr low-memory word
int new_file();                                 // lowest free slot, zeroed and in use; -1 when none
void free_file(int slot);
ResourceEntry* add_entry(int slot);
void drop_entry(int slot, ResourceEntry* e);    // removes the entry and its data; pointers to entries move
// Brings the file's tally up to date after the entry's length, name or persist flag changed, whatever
// it comes to (a fork read from disk is taken as it is).
void count_entry(int slot, ResourceEntry* e);

// Why a change is refused: the file would be larger than RS_MAX_FORK, or its map could not list it.
enum RsLimit { RS_FITS = 0, RS_TOO_LARGE, RS_MAP_FULL };
// The entry takes the bytes of its handle (when it has one with a block) as its native copy, counted
// with the name and persist flag given. A change that would make the file larger than RS_MAX_FORK or
// its map fuller than it can be is refused: the entry and the tally stay as they were. The caller sets
// the name and flag it passed once this answers RS_FITS.
RsLimit sync_as(int slot, ResourceEntry* e, const uint8_t* name, int persist);
// sync_as with the entry's own name and flag; what refuses it is logged as held back.
RsLimit res_sync(int slot, ResourceEntry* e);
// AddResource's change as one step: a new entry of the slot for the handle, with that type, ID and
// name, in place of `old` (null for none). The file is measured as it is and with the handle's bytes in
// place of old's; when it cannot take them nothing changes (old stays), else old goes and the new
// entry, the slot's last, holds the handle's bytes. Pointers to entries move either way.
RsLimit add_in_place_of(int slot, ResourceEntry* old, uint32_t type, int32_t id, const uint8_t* name,
                        uint32_t handle);
// The log line of a refused call.
void log_refusal(const char* call, int slot, uint32_t type, int32_t id, RsLimit why);
// A resource type as text for the log: its four characters, '?' for one that is not printable.
std::string type_text(uint32_t type);
int file_by_ref(int16_t refnum);                // in-use slot with that refNum, or -1
int chain_pos(int slot);                        // position in the chain, or -1
int cur_pos();                                  // the current file's chain position (0 when not in it)
void chain_insert_front(int slot);
void chain_remove(int slot);
ResourceEntry* find_entry(int slot, uint32_t type, int32_t id);  // the first one, or null
ResourceEntry* entry_of_handle(uint32_t handle, int* slot);      // the entry holding it, or null
// Reads and unwraps a fork file: 0; FORK_TOO_LARGE, with nothing read, for a file larger than
// RS_MAX_FORK; -1 when it cannot be read.
int slurp(const char* path, std::vector<uint8_t>* buf);
// Lays a fork's resources into a slot, replacing entries of the same type and ID; each takes the persist
// flag layer. 1, or 0 when the fork is refused (then the slot is unchanged).
int parse_fork(int slot, const uint8_t* buf, uint32_t len, int layer);
// Writes the slot's entries (only the persist-flagged ones with only_persist) to path, through a
// temporary file. Each takes its handle's bytes first; a handle that grew since it was counted, where
// the file cannot take the growth, is held back at its counted bytes (logged). 0, or -1 with the old
// file left in place.
int write_fork(int slot, const char* path, int only_persist);
// Writes one slot when it is dirty and may be written. 0 when written or nothing to do, -1 on failure
// (logged; the slot stays dirty so the next attempt writes it again).
int persist(int slot);
uint32_t load(ResourceEntry* e);  // the entry's handle filled with its data, or 0 (memFullErr)
uint32_t rs_get_named(uint32_t type, const uint8_t* pname);
// Forgets every open file (tests start each case from a clean table).
void rs_reset();
