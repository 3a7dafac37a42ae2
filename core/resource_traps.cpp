// The Resource Manager's traps. Everything they work on lives in resource_files.cpp; this file reads
// the Pascal arguments, calls it and writes the results. Resource files other than the System file and
// the game are the ".rsrc" sidecar files of the save folder, found through the File Manager.
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/log.h"
#include "core/memory.h"
#include "core/memory_manager.h"
#include "core/resource_files.h"
#include "core/resource_fork.h"
#include "core/trap_dispatch.h"
#include "host/platform_files.h"
#include "os/file_manager.h"

namespace {

// The game may open its own file by the program's name, as it would open itself on a Macintosh.
constexpr const char* PRODUCT = "Veldramo";
constexpr const char* VERSION_TEXT = "0.1";  // the version shown in the window title

constexpr int MAX_LIST = 4096;
constexpr int MAX_TYPES = 512;
constexpr int32_t UNIQUE_ID_BASE = 128;
constexpr int32_t UNIQUE_ID_SPAN = 32000;

uint32_t ptr_arg(uint32_t a) { return rl(a) & ADDR_MASK; }
int16_t word_arg(uint32_t a) { return int16_t(rw(a)); }

void read_pstr(uint32_t addr, uint8_t out[256]) {
  out[0] = addr ? uint8_t(rb(addr)) : 0;
  for (uint32_t i = 1; i <= out[0]; i++) out[i] = uint8_t(rb(addr + i));
}

void write_pstr(uint32_t addr, const uint8_t* p) {
  for (uint32_t i = 0; i <= p[0]; i++) wb(addr + i, p[i]);
}

// --- Files ------------------------------------------------------------------------------------------

int own_name(uint32_t name_ptr) {
  uint8_t p[256];
  read_pstr(name_ptr, p);
  std::string name(reinterpret_cast<char*>(p + 1), p[0]);
  std::string full = std::string(PRODUCT) + " " + VERSION_TEXT;
  return plat_stricmp(name.c_str(), full.c_str()) == 0 || plat_stricmp(name.c_str(), PRODUCT) == 0;
}

int16_t open_res_file(uint32_t name_ptr, int16_t vrefnum) {
  if (own_name(name_ptr)) {
    rs_set_err(rs_err::noErr);
    return APP_REFNUM;
  }
  std::string path;
  int16_t err = int16_t(fs_rsrc_path(name_ptr, vrefnum, &path, 0));
  std::vector<uint8_t> buf;
  int read = err == 0 ? slurp(path.c_str(), &buf) : 0;
  if (read == FORK_TOO_LARGE)
    logf_("[rsrc] %s is larger than the 16 MB of emulated memory; not opened\n", path.c_str());
  if (read != 0) err = rs_err::fnfErr;
  if (err != 0) {
    rs_set_err(err);
    return -1;
  }
  // Host names are case-sensitive: "Data" and "data" are two files with two refNums.
  for (int i = 0; i < RS_FILES; i++) {
    if (g_f[i].inUse && g_f[i].path == path) {
      g_cur = i;
      rs_set_err(rs_err::noErr);
      return int16_t(g_f[i].refNum);
    }
  }
  int slot = new_file();
  if (slot < 0) {
    rs_set_err(rs_err::tmfoErr);
    return -1;
  }
  int16_t ref = int16_t(g_next_ref++);
  g_f[slot].refNum = ref;
  g_f[slot].path = path;
  if (!parse_fork(slot, buf.data(), uint32_t(buf.size()), 0)) {
    logf_("[rsrc] %s is damaged; not opened\n", path.c_str());
    free_file(slot);
    rs_set_err(rs_err::eofErr);
    return -1;
  }
  chain_insert_front(slot);
  g_cur = slot;
  ww(LM_CURMAP, uint16_t(ref));
  rs_set_err(rs_err::noErr);
  return ref;
}

void create_res_file(uint32_t name_ptr) {
  std::string path;
  int16_t err = int16_t(fs_rsrc_path(name_ptr, 0, &path, 1));
  if (err != 0) {
    rs_set_err(err);
    return;
  }
  // A fork already there is kept. Only a regular file counts as one, and looking never waits: a named
  // pipe or a device in the fork's place is replaced by the new empty fork.
  if (FILE* f = plat_open_regular(path.c_str())) {
    fclose(f);
    rs_set_err(rs_err::noErr);
    return;
  }
  std::vector<uint8_t> empty;
  fork_build(nullptr, 0, 0, &empty);
  if (fork_save(path.c_str(), empty.data(), empty.size()) != 0) {
    logf_("[rsrc] could not write %s\n", path.c_str());
    rs_set_err(rs_err::ioErr);
    return;
  }
  rs_set_err(rs_err::noErr);
}

void close_res_file(int16_t refnum) {
  int slot = file_by_ref(refnum);
  if (slot < 0) {
    rs_set_err(rs_err::resFNotFound);
    return;
  }
  if (slot == g_sys || slot == g_app) {
    rs_set_err(rs_err::noErr);
    return;
  }
  // A file whose changes cannot be written stays open, so they are not lost: a later UpdateResFile or
  // the write at exit tries again.
  if (persist(slot) != 0) {
    rs_set_err(rs_err::ioErr);
    return;
  }
  for (ResourceEntry& e : g_f[slot].entries)
    if (e.handle) mm_disposhandle(e.handle);
  chain_remove(slot);
  free_file(slot);
  if (g_cur == slot) g_cur = g_nchain ? g_chain[0] : -1;
  rs_set_err(rs_err::noErr);
}

// --- Lists for the counting and indexed traps -------------------------------------------------------

int list_end(int one) { return one ? (g_nchain ? cur_pos() + 1 : 0) : g_nchain; }

int resource_list(uint32_t type, int one, ResourceEntry** list) {
  int n = 0;
  for (int p = cur_pos(); p < list_end(one); p++) {
    for (ResourceEntry& e : g_f[g_chain[p]].entries) {
      if (e.type != type) continue;
      bool seen = false;
      for (int k = 0; k < n && !seen; k++) seen = list[k]->id == e.id;
      if (seen) continue;
      if (n == MAX_LIST) return n;
      list[n++] = &e;
    }
  }
  return n;
}

int type_list(int one, uint32_t* list) {
  int n = 0;
  for (int p = cur_pos(); p < list_end(one); p++) {
    for (ResourceEntry& e : g_f[g_chain[p]].entries) {
      bool seen = false;
      for (int k = 0; k < n && !seen; k++) seen = list[k] == e.type;
      if (seen) continue;
      if (n == MAX_TYPES) return n;
      list[n++] = e.type;
    }
  }
  return n;
}

ResourceEntry* g_list[MAX_LIST];
uint32_t g_types[MAX_TYPES];

uint32_t get_ind_resource(uint32_t type, int16_t index, int one) {
  int n = resource_list(type, one, g_list);
  if (index < 1 || index > n) return 0;
  return load(g_list[index - 1]);
}

void get_ind_type(int16_t index, uint32_t dest, int one) {
  int n = type_list(one, g_types);
  wl(dest, index >= 1 && index <= n ? g_types[index - 1] : 0);
}

// --- Resources --------------------------------------------------------------------------------------

uint32_t get1_resource(uint32_t type, int16_t id) {
  ResourceEntry* e = g_cur >= 0 ? find_entry(g_cur, type, id) : nullptr;
  uint32_t h = 0;
  if (e && g_resload) {
    h = load(e);
  } else if (e) {
    if (!e->handle) e->handle = mm_newhandle(0, 0);
    h = e->handle;
  }
  rs_set_err(h ? rs_err::noErr : rs_err::resNotFound);
  return h;
}

// An ID is in use when any file from the current one down the chain (Unique1ID: the current file
// alone) has a resource of that type and ID. The drawing goes on until it finds a free one; after many
// collisions the IDs are tried in order, so a nearly full range still ends.
int16_t unique_id(uint32_t type, int one) {
  auto used = [&](int32_t id) {
    for (int p = cur_pos(); p < list_end(one); p++)
      if (find_entry(g_chain[p], type, id)) return true;
    return false;
  };
  int32_t id = rand() % UNIQUE_ID_SPAN + UNIQUE_ID_BASE;
  for (int tries = 0; used(id) && tries < 1000; tries++) id = rand() % UNIQUE_ID_SPAN + UNIQUE_ID_BASE;
  for (int32_t k = 0; used(id) && k < UNIQUE_ID_SPAN; k++) id = UNIQUE_ID_BASE + k;
  rs_set_err(rs_err::resNotFound);
  return int16_t(id);
}

void add_resource(uint32_t data, uint32_t type, int16_t id, uint32_t name_ptr) {
  // A handle that already stands for a resource cannot become a second one: both entries would write
  // the same block and disposing one would pull the data from under the other.
  if (g_cur < 0 || !mm_is_handle(data) || entry_of_handle(data, nullptr)) {
    rs_set_err(rs_err::addResFailed);
    return;
  }
  uint8_t name[256];
  read_pstr(name_ptr, name);
  ResourceEntry* old = find_entry(g_cur, type, id);
  // A file that could not be read back would lose every resource in it, and each resource kept costs
  // its size in host memory: what does not fit is refused whole, the resource it would replace stays.
  // A map with no room left answers addResFailed, the result every caller of AddResource looks for; a
  // file with no bytes left answers memFullErr.
  if (RsLimit why = add_in_place_of(g_cur, old, type, id, name, data)) {
    log_refusal("AddResource", g_cur, type, id, why);
    rs_set_err(why == RS_TOO_LARGE ? rs_err::memFullErr : rs_err::addResFailed);
    return;
  }
  wb(data, rb(data) | RES_HANDLE_FLAG);
  g_f[g_cur].dirty = 1;
  rs_set_err(rs_err::noErr);
}

// ChangedResource and SetResInfo: the entry is counted at its handle's present size, and with the name
// and ID given, as a resource the file writes. A file that could not take that keeps the entry as it
// was (no new bytes, name, ID or flag) and answers memFullErr: the file has no room for the change.
void change_resource(int slot, ResourceEntry* e, const char* call, int32_t id, const uint8_t* name) {
  if (RsLimit why = sync_as(slot, e, name, 1)) {
    log_refusal(call, slot, e->type, e->id, why);
    rs_set_err(rs_err::memFullErr);
    return;
  }
  if (e->id != id || memcmp(e->name, name, 1 + name[0]) != 0) ++g_rs_generation;
  e->id = id;
  if (name != e->name) memcpy(e->name, name, 1 + name[0]);
  e->changed = e->persist = 1;
  g_f[slot].dirty = 1;
  rs_set_err(rs_err::noErr);
}

// ReleaseResource and DetachResource take the handle's bytes before it leaves the entry; a growth the
// file cannot take is held back (logged) and reported as memFullErr, and the handle leaves all the same.
int16_t sync_before_leaving(int slot, ResourceEntry* e) {
  return res_sync(slot, e) ? rs_err::memFullErr : rs_err::noErr;
}

// Writes a slot for UpdateResFile and WriteResource: a failure is the game's to know.
void write_now(int slot) {
  if (persist(slot) != 0) rs_set_err(rs_err::ioErr);
}

}  // namespace

void rs_trap(uint32_t trap, TrapCall* tc) {
  tc->handled = 1;
  uint32_t a = tc->args;
  int slot = -1;
  switch (trap & 0xFBFF) {
    // Files and state
    case 0xA995:  // InitResources
      ww(a, uint16_t(SYS_REFNUM));
      break;
    case 0xA996:  // RsrcZoneInit
      break;
    case 0xA994:  // CurResFile
      ww(a, g_cur >= 0 ? uint16_t(g_f[g_cur].refNum) : 0);
      break;
    case 0xA997:  // OpenResFile
      ww(a + 4, uint16_t(open_res_file(ptr_arg(a), 0)));
      tc->pop = 4;
      break;
    case 0xA9C4:  // OpenRFPerm
      ww(a + 8, uint16_t(open_res_file(ptr_arg(a + 4), word_arg(a + 2))));
      tc->pop = 8;
      break;
    case 0xA9B1:  // CreateResFile
      create_res_file(ptr_arg(a));
      tc->pop = 4;
      break;
    case 0xA998: {  // UseResFile
      int16_t ref = word_arg(a);
      slot = ref == 0 ? g_sys : file_by_ref(ref);
      if (slot >= 0) {
        g_cur = slot;
        ww(LM_CURMAP, uint16_t(g_f[slot].refNum));
        rs_set_err(rs_err::noErr);
      } else {
        rs_set_err(rs_err::resFNotFound);
      }
      tc->pop = 2;
      break;
    }
    case 0xA999:  // UpdateResFile
      slot = word_arg(a) ? file_by_ref(word_arg(a)) : -1;
      if (slot >= 0) write_now(slot);
      tc->pop = 2;
      break;
    case 0xA99A:  // CloseResFile
      close_res_file(word_arg(a));
      tc->pop = 2;
      break;
    case 0xA99B:  // SetResLoad
      g_resload = rb(a) != 0;
      wb(LM_RESLOAD, uint32_t(g_resload));
      tc->pop = 2;
      break;
    case 0xA993:  // SetResPurge
      tc->pop = 2;
      break;
    case 0xA9AF:  // ResError
      ww(a, rw(LM_RESERR));
      break;
    case 0xA9F6:  // GetResFileAttrs
      slot = file_by_ref(word_arg(a));
      ww(a + 2, slot >= 0 ? uint16_t(g_f[slot].attributes) : 0);
      tc->pop = 2;
      break;
    case 0xA9F7:  // SetResFileAttrs
      slot = file_by_ref(word_arg(a + 2));
      if (slot >= 0) g_f[slot].attributes = int32_t(rw(a));
      tc->pop = 4;
      break;

    // Getting resources
    case 0xA9A0:  // GetResource
      wl(a + 6, rs_get(rl(a + 2), word_arg(a)));
      tc->pop = 6;
      break;
    case 0xA81F:  // Get1Resource
      wl(a + 6, get1_resource(rl(a + 2), word_arg(a)));
      tc->pop = 6;
      break;
    case 0xA9A1:    // GetNamedResource
    case 0xA820: {  // Get1NamedResource
      uint8_t name[256];
      read_pstr(ptr_arg(a), name);
      wl(a + 8, rs_get_named(rl(a + 4), name));
      tc->pop = 8;
      break;
    }
    case 0xA9A2:  // LoadResource
      if (ResourceEntry* e = entry_of_handle(rl(a), nullptr)) {
        load(e);
        rs_set_err(rs_err::noErr);
      } else {
        rs_set_err(rs_err::resNotFound);
      }
      tc->pop = 4;
      break;
    case 0xA9A3:  // ReleaseResource
      if (ResourceEntry* e = entry_of_handle(rl(a), &slot)) {
        int16_t err = e->changed ? sync_before_leaving(slot, e) : rs_err::noErr;
        e->handle = 0;
        mm_disposhandle(rl(a));
        rs_set_err(err);
      } else {
        rs_set_err(rs_err::resNotFound);
      }
      tc->pop = 4;
      break;
    case 0xA992:  // DetachResource
      if (ResourceEntry* e = entry_of_handle(rl(a), &slot)) {
        int16_t err = sync_before_leaving(slot, e);
        e->handle = 0;
        wb(rl(a), rb(rl(a)) & ~RES_HANDLE_FLAG);
        rs_set_err(err);
      } else {
        rs_set_err(rs_err::resNotFound);
      }
      tc->pop = 4;
      break;
    case 0xA99C:  // CountResources
    case 0xA80D:  // Count1Resources
      ww(a + 4, uint16_t(resource_list(rl(a), (trap & 0xFBFF) == 0xA80D, g_list)));
      tc->pop = 4;
      break;
    case 0xA99D:  // GetIndResource
    case 0xA80E:  // Get1IndResource
      wl(a + 6, get_ind_resource(rl(a + 2), word_arg(a), (trap & 0xFBFF) == 0xA80E));
      tc->pop = 6;
      break;
    case 0xA99E:  // CountTypes
    case 0xA81C:  // Count1Types
      ww(a, uint16_t(type_list((trap & 0xFBFF) == 0xA81C, g_types)));
      break;
    case 0xA99F:  // GetIndType
    case 0xA80F:  // Get1IndType
      get_ind_type(word_arg(a), ptr_arg(a + 2), (trap & 0xFBFF) == 0xA80F);
      tc->pop = 6;
      break;
    case 0xA810:  // Unique1ID
    case 0xA9C1:  // UniqueID
      ww(a + 4, uint16_t(unique_id(rl(a), (trap & 0xFBFF) == 0xA810)));
      tc->pop = 4;
      break;

    // Information and changes
    case 0xA9A4: {  // HomeResFile
      ResourceEntry* e = entry_of_handle(rl(a), &slot);
      ww(a + 4, e ? uint16_t(g_f[slot].refNum) : 0xFFFF);
      rs_set_err(e ? rs_err::noErr : rs_err::resNotFound);
      tc->pop = 4;
      break;
    }
    case 0xA9A8: {  // GetResInfo
      ResourceEntry* e = entry_of_handle(rl(a + 12), nullptr);
      if (e) {
        if (uint32_t p = ptr_arg(a + 8)) ww(p, uint16_t(e->id));
        if (uint32_t p = ptr_arg(a + 4)) wl(p, e->type);
        if (uint32_t p = ptr_arg(a)) write_pstr(p, e->name);
      }
      rs_set_err(e ? rs_err::noErr : rs_err::resNotFound);
      tc->pop = 16;
      break;
    }
    case 0xA9A9:  // SetResInfo
      if (ResourceEntry* e = entry_of_handle(rl(a + 6), &slot)) {
        uint8_t name[256];
        memcpy(name, e->name, 1 + e->name[0]);
        if (uint32_t p = ptr_arg(a)) read_pstr(p, name);
        change_resource(slot, e, "SetResInfo", word_arg(a + 4), name);
      }
      tc->pop = 10;
      break;
    case 0xA9A6: {  // GetResAttrs
      ResourceEntry* e = entry_of_handle(rl(a), nullptr);
      ww(a + 4, e ? e->attributes : 0);
      rs_set_err(e ? rs_err::noErr : rs_err::resNotFound);
      tc->pop = 4;
      break;
    }
    case 0xA9A7:  // SetResAttrs
      if (ResourceEntry* e = entry_of_handle(rl(a + 2), nullptr)) e->attributes = rb(a + 1);
      tc->pop = 6;
      break;
    case 0xA9A5: {  // SizeRsrc
      uint32_t h = rl(a);
      ResourceEntry* e = entry_of_handle(h, nullptr);
      uint32_t size = 0xFFFFFFFF;
      if (e) size = (rl(h) & ADDR_MASK) ? mm_handlesize(h) : e->length;
      wl(a + 4, size);
      tc->pop = 4;
      break;
    }
    case 0xA821: {  // MaxSizeRsrc
      ResourceEntry* e = entry_of_handle(rl(a), nullptr);
      wl(a + 4, e ? e->length : 0xFFFFFFFF);
      tc->pop = 4;
      break;
    }
    case 0xA9AA:  // ChangedResource
      if (ResourceEntry* e = entry_of_handle(rl(a), &slot)) {
        change_resource(slot, e, "ChangedResource", e->id, e->name);
      } else {
        rs_set_err(rs_err::resNotFound);
      }
      tc->pop = 4;
      break;
    case 0xA9AB:  // AddResource
      add_resource(rl(a + 10), rl(a + 6), word_arg(a + 4), ptr_arg(a));
      tc->pop = 14;
      break;
    case 0xA9AD:  // RmveResource
      if (ResourceEntry* e = entry_of_handle(rl(a), &slot)) {
        if (e->handle) wb(e->handle, rb(e->handle) & ~RES_HANDLE_FLAG);
        drop_entry(slot, e);
        g_f[slot].dirty = 1;
        rs_set_err(rs_err::noErr);
      } else {
        rs_set_err(rs_err::resNotFound);
      }
      tc->pop = 4;
      break;
    case 0xA9B0:  // WriteResource
      if (ResourceEntry* e = entry_of_handle(rl(a), &slot)) {
        if (RsLimit why = sync_as(slot, e, e->name, e->persist)) {
          log_refusal("WriteResource", slot, e->type, e->id, why);
          rs_set_err(rs_err::memFullErr);
        } else {
          write_now(slot);
        }
      }
      tc->pop = 4;
      break;
    case 0xA9AC:  // AddReference
      tc->pop = 10;
      break;
    case 0xA9AE:  // RmveReference
      tc->pop = 4;
      break;
    default:
      tc->handled = 0;
      break;
  }
}
