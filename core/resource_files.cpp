// The open resource files and the lookups over them. Every resource is kept as a native copy in its
// slot; a handle is made only when the game asks for the resource, and the copy is refreshed from the
// handle before the slot is written. The game's own fork is never written: what the game changes in it
// goes into the settings file, which is laid over the game's resources at the next start.
#include "core/resource_files.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>

#include "core/log.h"
#include "core/memory.h"
#include "core/memory_manager.h"
#include "core/resource_fork.h"
#include "host/platform_files.h"

ResourceFile g_f[RS_FILES];
int g_chain[RS_FILES];
int g_nchain = 0;
int g_sys = -1, g_app = -1, g_cur = -1;
int g_resload = 1;
int g_next_ref = FIRST_GAME_REFNUM;

void rs_set_err(int16_t err) { ww(LM_RESERR, uint16_t(err)); }

// --- Slots and the chain ----------------------------------------------------------------------------

int new_file() {
  for (int i = 0; i < RS_FILES; i++) {
    if (g_f[i].inUse) continue;
    g_f[i] = ResourceFile{};
    g_f[i].inUse = 1;
    return i;
  }
  return -1;
}

uint32_t g_rs_generation = 0;

void free_file(int slot) {
  g_f[slot] = ResourceFile{};
  ++g_rs_generation;
}

ResourceEntry* add_entry(int slot) {
  g_f[slot].entries.emplace_back();
  ++g_rs_generation;
  ResourceEntry* e = &g_f[slot].entries.back();
  *e = ResourceEntry{};
  e->data.assign(1, 0);
  return e;
}

// --- The size of each file -------------------------------------------------------------------------

// Whether the writer writes the entry: every one of a file the game opened; of the game's file only
// those of the settings layer.
static bool is_written(const ResourceFile& f, const ResourceEntry& e) { return !f.readOnly || e.persist; }

static uint32_t written_of_type(const ResourceFile& f, uint32_t type) {
  for (const TypeCount& t : f.forkTypes)
    if (t.type == type) return t.count;
  return 0;
}

// Counts one more (delta 1) or one less (delta -1) written resource of a type and returns what that
// changes in the file's size: the type's entry in the map comes with its first resource and goes with
// its last.
static int64_t tally_type(std::vector<TypeCount>& types, uint32_t type, int delta) {
  auto t = std::find_if(types.begin(), types.end(), [&](const TypeCount& c) { return c.type == type; });
  if (t == types.end()) {
    if (delta < 0) return 0;
    types.push_back({type, 1});
    return int64_t(FORK_TYPE_BYTES);
  }
  t->count += delta;
  if (t->count) return 0;
  types.erase(t);
  return -int64_t(FORK_TYPE_BYTES);
}

// The entry now adds `now` bytes to its file (0: it is not written).
static void recount(ResourceFile& f, ResourceEntry* e, uint64_t now) {
  if ((e->forkBytes != 0) != (now != 0))
    f.forkBytes += uint64_t(tally_type(f.forkTypes, e->type, now ? 1 : -1));
  f.forkBytes = f.forkBytes - e->forkBytes + now;
  e->forkBytes = now;
}

void count_entry(int slot, ResourceEntry* e) {
  ResourceFile& f = g_f[slot];
  recount(f, e, is_written(f, *e) ? fork_item_bytes(e->length, e->name) : 0);
}

int room_for(int slot, const ResourceEntry* old, uint32_t type, uint32_t length, const uint8_t* name) {
  const ResourceFile& f = g_f[slot];
  uint64_t size = FORK_EMPTY_BYTES + f.forkBytes;
  uint32_t same_type = written_of_type(f, type);
  if (old && old->forkBytes) {
    size -= old->forkBytes;
    if (written_of_type(f, old->type) == 1) size -= FORK_TYPE_BYTES;  // its type goes with it
    if (old->type == type) same_type--;
  }
  if (same_type == 0) size += FORK_TYPE_BYTES;
  size += fork_item_bytes(length, name);
  return size <= RS_MAX_FORK;
}

std::string type_text(uint32_t type) {
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8) {
    uint8_t c = uint8_t(type >> shift);
    s += c >= 0x20 && c < 0x7F ? char(c) : '?';
  }
  return s;
}

// The entry's native copy is freed with it. A removed resource is never found or written again, so
// nothing is kept for it: a game that replaces or removes a large resource over and over would
// otherwise hold every old copy in host memory until it quits.
void drop_entry(int slot, ResourceEntry* e) {
  std::vector<ResourceEntry>& v = g_f[slot].entries;
  recount(g_f[slot], e, 0);
  v.erase(v.begin() + (e - v.data()));
  ++g_rs_generation;
}

int file_by_ref(int16_t refnum) {
  for (int i = 0; i < RS_FILES; i++)
    if (g_f[i].inUse && g_f[i].refNum == refnum) return i;
  return -1;
}

int chain_pos(int slot) {
  for (int i = 0; i < g_nchain; i++)
    if (g_chain[i] == slot) return i;
  return -1;
}

int cur_pos() {
  int p = chain_pos(g_cur);
  return p < 0 ? 0 : p;
}

void chain_insert_front(int slot) {
  if (g_nchain >= RS_FILES) return;
  memmove(g_chain + 1, g_chain, sizeof(int) * g_nchain);
  g_chain[0] = slot;
  g_nchain++;
}

void chain_remove(int slot) {
  int p = chain_pos(slot);
  if (p < 0) return;
  memmove(g_chain + p, g_chain + p + 1, sizeof(int) * (g_nchain - p - 1));
  g_nchain--;
}

ResourceEntry* find_entry(int slot, uint32_t type, int32_t id) {
  if (slot < 0 || !g_f[slot].inUse) return nullptr;
  for (ResourceEntry& e : g_f[slot].entries)
    if (e.type == type && e.id == id) return &e;
  return nullptr;
}

ResourceEntry* entry_of_handle(uint32_t handle, int* slot) {
  if (handle == 0) return nullptr;
  for (int i = 0; i < RS_FILES; i++) {
    if (!g_f[i].inUse) continue;
    for (ResourceEntry& e : g_f[i].entries) {
      if (e.handle == handle) {
        if (slot) *slot = i;
        return &e;
      }
    }
  }
  return nullptr;
}

void rs_reset() {
  for (ResourceFile& f : g_f) f = ResourceFile{};
  g_nchain = 0;
  g_sys = g_app = g_cur = -1;
  g_resload = 1;
  g_next_ref = FIRST_GAME_REFNUM;
  ++g_rs_generation;
}

// --- Reading ----------------------------------------------------------------------------------------

// A fork larger than emulated memory could never be loaded into it, so such a file is not read at all.
static_assert(RS_MAX_FORK == RAM_SIZE);

int slurp(const char* path, std::vector<uint8_t>* buf) {
  if (int rc = fork_read_file(path, buf, RS_MAX_FORK)) return rc;
  uint32_t len = uint32_t(buf->size());
  if (len) fork_unwrap(buf->data(), &len);
  buf->resize(len);
  return 0;
}

int parse_fork(int slot, const uint8_t* buf, uint32_t len, int layer) {
  ForkContents fork;
  if (!fork_parse(buf, len, &fork)) return 0;
  ResourceFile& f = g_f[slot];
  if (len) f.attributes = int32_t(fork.attributes);
  for (const ForkItem& it : fork.items) {
    // A resource of a later layer (or a repeat within one fork) replaces the one already there but
    // keeps its handle, so a handle the game holds stays the resource's handle.
    ResourceEntry* e = find_entry(slot, it.type, it.id);
    if (!e) e = add_entry(slot);
    e->type = it.type;
    e->id = it.id;
    e->attributes = it.attributes;
    e->persist = layer;
    memcpy(e->name, it.name, 1 + it.name[0]);
    e->length = it.length;
    e->data.assign(it.data, it.data + it.length);
    if (e->data.empty()) e->data.assign(1, 0);
    count_entry(slot, e);
    ++g_rs_generation;
  }
  return 1;
}

int rs_file_has(const char* path, uint32_t type) {
  std::vector<uint8_t> buf;
  if (slurp(path, &buf) != 0) return 0;
  ForkContents fork;
  if (!fork_parse(buf.data(), uint32_t(buf.size()), &fork)) return 0;
  for (const ForkItem& it : fork.items)
    if (it.type == type) return 1;
  return 0;
}

int rs_open_system(const char* path) {
  std::vector<uint8_t> buf;
  if (slurp(path, &buf) != 0) return 0;
  int slot = new_file();
  if (slot < 0) return 0;
  g_f[slot].refNum = SYS_REFNUM;
  g_f[slot].readOnly = 1;
  g_f[slot].path = path;
  if (!parse_fork(slot, buf.data(), uint32_t(buf.size()), 0))
    logf_("[rsrc] the System file %s is damaged; none of its resources are used\n", path);
  chain_insert_front(slot);
  g_sys = g_cur = slot;
  ww(LM_SYSMAP, uint16_t(SYS_REFNUM));
  return 1;
}

static int exists(const char* path) { return plat_exists(path); }

// A settings file that cannot be read back is the player's data all the same: it is moved aside under
// a name of its own, so the next save starts a new file instead of overwriting it.
static void set_aside_settings(int slot, const char* path) {
  std::string aside;
  for (int n = 1; n < 100; n++) {
    aside = std::string(path) + (n == 1 ? ".damaged" : ".damaged-" + std::to_string(n));
    if (!exists(aside.c_str())) break;
  }
  if (!exists(aside.c_str()) && rename(path, aside.c_str()) == 0) {
    logf_("[rsrc] settings file %s is damaged; kept as %s and not used\n", path, aside.c_str());
    return;
  }
  g_f[slot].noSave = 1;
  logf_("[rsrc] settings file %s is damaged and could not be moved aside; changes will not be saved\n",
        path);
}

static int open_app(std::vector<uint8_t>& fork, const char* settings_path) {
  int slot = new_file();
  if (slot < 0) return 0;
  g_f[slot].refNum = APP_REFNUM;
  g_f[slot].readOnly = 1;
  g_f[slot].path = settings_path;
  if (!parse_fork(slot, fork.data(), uint32_t(fork.size()), 0)) {
    free_file(slot);
    return 0;
  }
  std::vector<uint8_t> settings;
  if (exists(settings_path)) {
    if (slurp(settings_path, &settings) == 0 &&
        parse_fork(slot, settings.data(), uint32_t(settings.size()), 1))
      logf_("[rsrc] settings loaded from %s\n", settings_path);
    else
      set_aside_settings(slot, settings_path);
  }
  chain_insert_front(slot);
  g_app = g_cur = slot;
  return 1;
}

int rs_open_app(const char* game_path, const char* settings_path) {
  std::vector<uint8_t> buf;
  if (slurp(game_path, &buf) != 0) return 0;
  return open_app(buf, settings_path);
}

int rs_open_app_mem(const uint8_t* fork, uint32_t len, const char* settings_path) {
  std::vector<uint8_t> buf(fork, fork + len);
  if (len) fork_unwrap(buf.data(), &len);
  buf.resize(len);
  return open_app(buf, settings_path);
}

// --- Handles ----------------------------------------------------------------------------------------

static uint32_t block_of(uint32_t handle) { return rl(handle) & ADDR_MASK; }

uint32_t load(ResourceEntry* e) {
  uint32_t h = e->handle;
  if (h && mm_is_handle(h) && block_of(h)) return h;
  if (h && mm_is_handle(h)) {
    if (mm_sethandlesize(h, e->length) != 0) {
      rs_set_err(rs_err::memFullErr);
      return 0;
    }
  } else {
    h = mm_newhandle(e->length, 0);
    e->handle = h;
    if (!h) {
      rs_set_err(rs_err::memFullErr);
      return 0;
    }
  }
  ram_write(block_of(h), e->data.data(), e->length);
  uint32_t flags = rb(h) & 0x1F;
  flags |= RES_HANDLE_FLAG;
  if (e->attributes & RES_LOCKED) flags |= 0x80;
  wb(h, flags);
  return h;
}

void res_sync(int slot, ResourceEntry* e) {
  uint32_t h = e->handle;
  if (h && mm_is_handle(h) && block_of(h)) {
    uint32_t size = mm_handlesize(h);
    if (size > RAM_SIZE) size = RAM_SIZE;
    e->data.assign(size ? size : 1, 0);
    ram_read(e->data.data(), block_of(h), size);
    e->length = size;
    ++g_rs_generation;
  }
  count_entry(slot, e);
}

// --- Lookup -----------------------------------------------------------------------------------------

uint32_t rs_get(uint32_t type, int16_t id) {
  for (int p = cur_pos(); p < g_nchain; p++) {
    ResourceEntry* e = find_entry(g_chain[p], type, id);
    if (!e) continue;
    if (g_resload) {
      uint32_t h = load(e);
      if (!h) continue;
      rs_set_err(rs_err::noErr);
      return h;
    }
    if (!e->handle) e->handle = mm_newhandle(0, 0);
    if (!e->handle) continue;
    rs_set_err(rs_err::noErr);
    return e->handle;
  }
  rs_set_err(rs_err::resNotFound);
  return 0;
}

static int same_name(const uint8_t* a, const uint8_t* b) {
  if (a[0] != b[0]) return 0;
  for (uint32_t i = 1; i <= a[0]; i++) {
    uint8_t x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return 0;
  }
  return 1;
}

uint32_t rs_get_named(uint32_t type, const uint8_t* pname) {
  for (int p = cur_pos(); p < g_nchain; p++) {
    for (ResourceEntry& e : g_f[g_chain[p]].entries) {
      if (e.type != type || !same_name(e.name, pname)) continue;
      uint32_t h = load(&e);
      if (h) rs_set_err(rs_err::noErr);
      return h;
    }
  }
  rs_set_err(rs_err::resNotFound);
  return 0;
}

const uint8_t* rs_sysdata(uint32_t type, int16_t id, uint32_t* len) {
  ResourceEntry* e = find_entry(g_sys, type, id);
  if (!e) e = find_entry(g_app, type, id);
  if (!e) return nullptr;
  *len = e->length;
  return e->data.data();
}

// --- Writing ----------------------------------------------------------------------------------------

// A file larger than RS_MAX_FORK would be refused at the next start, and every resource in it lost with
// it. Resources are left out, largest first, until the rest fits; each is named in the log. AddResource
// refuses what would not fit, so only resources that grew later get here: a handle grown before
// ChangedResource, or a block header the game overwrote.
static void leave_out_oversized(std::vector<ForkItem>* items, const char* path) {
  std::vector<TypeCount> types;
  uint64_t size = FORK_EMPTY_BYTES;
  for (const ForkItem& it : *items)
    size += fork_item_bytes(it.length, it.name) + tally_type(types, it.type, 1);
  if (size <= RS_MAX_FORK) return;
  std::vector<size_t> order(items->size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return (*items)[a].length > (*items)[b].length; });
  std::vector<uint8_t> out(items->size(), 0);
  for (size_t k = 0; k < order.size() && size > RS_MAX_FORK; k++) {
    const ForkItem& it = (*items)[order[k]];
    size -= fork_item_bytes(it.length, it.name) - tally_type(types, it.type, -1);
    out[order[k]] = 1;
    logf_("[rsrc] '%s' %d left out of %s: the file would be larger than the %u MB the program reads back\n",
          type_text(it.type).c_str(), int(it.id), path, unsigned(RS_MAX_FORK >> 20));
  }
  size_t kept = 0;
  for (size_t i = 0; i < items->size(); i++)
    if (!out[i]) (*items)[kept++] = (*items)[i];
  items->resize(kept);
}

int write_fork(int slot, const char* path, int only_persist) {
  std::vector<ForkItem> items;
  for (ResourceEntry& e : g_f[slot].entries) {
    if (only_persist && !e.persist) continue;
    res_sync(slot, &e);
    ForkItem it{};
    it.type = e.type;
    it.id = e.id;
    memcpy(it.name, e.name, 1 + e.name[0]);
    it.attributes = e.attributes;
    it.data = e.data.data();
    it.length = e.length;
    items.push_back(it);
  }
  leave_out_oversized(&items, path);
  std::vector<uint8_t> bytes;
  if (fork_build(items.data(), items.size(), uint32_t(g_f[slot].attributes), &bytes) != 0) {
    logf_("[rsrc] %s holds more resources than one file can take\n", path);
    return -1;
  }
  return fork_save(path, bytes.data(), bytes.size());
}

int persist(int slot) {
  ResourceFile& f = g_f[slot];
  if (!f.inUse || !f.dirty || (f.readOnly && slot != g_app)) return 0;
  if (f.noSave || write_fork(slot, f.path.c_str(), slot == g_app) != 0) {
    logf_("[rsrc] could not write %s\n", f.path.c_str());
    return -1;
  }
  f.dirty = 0;
  return 0;
}

int rs_flush_all() {
  int rc = 0;
  for (int i = 0; i < RS_FILES; i++)
    if (persist(i) != 0) rc = -1;
  return rc;
}
