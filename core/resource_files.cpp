// The open resource files and the lookups over them. Every resource is kept as a native copy in its
// slot; a handle is made only when the game asks for the resource, and the copy is refreshed from the
// handle before the slot is written. The game's own fork is never written: what the game changes in it
// goes into the settings file, which is laid over the game's resources at the next start.
#include "core/resource_files.h"

#include <algorithm>
#include <cstring>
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

// The entry's native copy made n bytes long (one zero byte for 0, so an empty resource still has an
// address), in a block of exactly that size: a copy that shrinks gives the host memory of its larger
// bytes back instead of keeping it as spare capacity.
static uint8_t* size_native(ResourceEntry* e, uint32_t n) {
  size_t size = n ? n : 1;
  if (e->data.capacity() != size)
    e->data = std::vector<uint8_t>(size);
  else
    e->data.assign(size, 0);
  return e->data.data();
}

ResourceEntry* add_entry(int slot) {
  g_f[slot].entries.emplace_back();
  ++g_rs_generation;
  ResourceEntry* e = &g_f[slot].entries.back();
  *e = ResourceEntry{};
  size_native(e, 0);
  return e;
}

// --- The size and the map of each file -------------------------------------------------------------

// Whether the writer writes the entry: every one of a file the game opened; of the game's file only
// those of the settings layer; none of the System file.
static bool is_written(int slot, int persist) {
  return !g_f[slot].readOnly || (g_f[slot].refNum == APP_REFNUM && persist);
}

// The entry is now counted (or not) with that length and name length.
static void recount(ResourceFile& f, ResourceEntry* e, bool counted, uint32_t length, uint32_t name_length) {
  if (e->counted) fork_tally(&f.tally, e->type, e->countedLength, e->countedName, -1);
  if (counted) fork_tally(&f.tally, e->type, length, name_length, 1);
  e->counted = counted;
  e->countedLength = counted ? length : 0;
  e->countedName = counted ? name_length : 0;
}

void count_entry(int slot, ResourceEntry* e) {
  recount(g_f[slot], e, is_written(slot, e->persist), e->length, e->name[0]);
}

// A change is refused when it takes the file past a limit and makes it worse there: a file read from
// disk that is already past one (its references shared names or bytes) still takes changes that bring
// it back.
static RsLimit crossed(const ForkMeasure& before, const ForkMeasure& after) {
  if (after.size > RS_MAX_FORK && after.size > before.size) return RS_TOO_LARGE;
  if (after.types > FORK_MAX_TYPES && after.types > before.types) return RS_MAP_FULL;
  if (after.nameList > FORK_MAX_NAME_LIST && after.nameList > before.nameList) return RS_MAP_FULL;
  if (after.lastName > FORK_MAX_NAME_OFFSET && after.lastName > before.lastName) return RS_MAP_FULL;
  return RS_FITS;
}

static uint32_t block_of(uint32_t handle) { return rl(handle) & ADDR_MASK; }

// The size of the entry's handle when it has a block, else of its native copy.
static uint32_t present_length(const ResourceEntry& e) {
  uint32_t h = e.handle;
  if (!h || !mm_is_handle(h) || !block_of(h)) return e.length;
  uint32_t size = mm_handlesize(h);
  return size > RAM_SIZE ? RAM_SIZE : size;
}

// The entry takes its handle's bytes, counted with that name and flag, unless the file, measured
// before as `before`, cannot take them.
static RsLimit sync_against(int slot, ResourceEntry* e, const uint8_t* name, int persist,
                            const ForkMeasure& before) {
  ResourceFile& f = g_f[slot];
  uint32_t length = present_length(*e);
  bool counted = is_written(slot, persist);
  bool was = e->counted;
  uint32_t was_length = e->countedLength, was_name = e->countedName;
  recount(f, e, counted, length, name[0]);
  if (RsLimit why = crossed(before, fork_measure(f.tally))) {
    recount(f, e, was, was_length, was_name);
    return why;
  }
  uint32_t h = e->handle;
  if (h && mm_is_handle(h) && block_of(h)) {
    ram_read(size_native(e, length), block_of(h), length);
    e->length = length;
    ++g_rs_generation;
  }
  return RS_FITS;
}

RsLimit sync_as(int slot, ResourceEntry* e, const uint8_t* name, int persist) {
  return sync_against(slot, e, name, persist, fork_measure(g_f[slot].tally));
}

RsLimit add_in_place_of(int slot, ResourceEntry* old, uint32_t type, int32_t id, const uint8_t* name,
                        uint32_t handle) {
  ResourceFile& f = g_f[slot];
  size_t old_at = old ? size_t(old - f.entries.data()) : 0;
  // The file as it is, old in it: the new entry is judged against this with old's count taken out, so
  // a file read from disk already past a limit takes a resource in place of one that is no larger.
  ForkMeasure before = fork_measure(f.tally);
  ResourceEntry* e = add_entry(slot);
  e->type = type;
  e->id = id;
  e->handle = handle;
  e->changed = e->persist = 1;
  memcpy(e->name, name, 1 + name[0]);
  old = old ? &f.entries[old_at] : nullptr;
  bool was = old && old->counted;
  uint32_t was_length = was ? old->countedLength : 0, was_name = was ? old->countedName : 0;
  if (old) recount(f, old, false, 0, 0);
  RsLimit why = sync_against(slot, e, name, 1, before);
  if (why) {
    if (old) recount(f, old, was, was_length, was_name);
    f.entries.pop_back();
    ++g_rs_generation;
  } else if (old) {
    drop_entry(slot, old);
  }
  return why;
}

// What a file past the limit would be: "<path> would be ..." or "would make <path> ...".
static const char* limit_text(RsLimit why) {
  if (why == RS_TOO_LARGE) return "larger than the 16 MB the program reads back";
  return "hold more than a resource map can list";
}
static_assert(RS_MAX_FORK == 16u << 20, "the log text names the size");

RsLimit res_sync(int slot, ResourceEntry* e) {
  uint32_t length = present_length(*e);
  RsLimit why = sync_as(slot, e, e->name, e->persist);
  if (why)
    logf_("[rsrc] '%s' %d held back at its earlier %u bytes: its handle's %u would make %s %s\n",
          type_text(e->type).c_str(), int(e->id), unsigned(e->length), unsigned(length), g_f[slot].path.c_str(),
          limit_text(why));
  return why;
}

void log_refusal(const char* call, int slot, uint32_t type, int32_t id, RsLimit why) {
  logf_("[rsrc] %s of '%s' %d refused: %s would %s%s\n", call, type_text(type).c_str(), int(id),
        g_f[slot].path.c_str(), why == RS_TOO_LARGE ? "be " : "", limit_text(why));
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
  recount(g_f[slot], e, false, 0, 0);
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
    memcpy(size_native(e, it.length), it.data, it.length);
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

// Every entry the file writes takes its handle's bytes. Handles that shrank or kept their size go first,
// then those that grew since they were last counted (a handle grown after ChangedResource, a block
// header the game overwrote), the smallest growth first: a growth the file cannot take is held back
// (res_sync logs it) and the entry is written with the bytes it had when it was counted. So only what
// grew is ever held back, and every resource the game left alone is written as it was.
static void sync_for_writing(int slot, int only_persist) {
  std::vector<ResourceEntry>& v = g_f[slot].entries;
  std::vector<std::pair<uint64_t, size_t>> grown;
  for (size_t i = 0; i < v.size(); i++) {
    if (only_persist && !v[i].persist) continue;
    uint32_t length = present_length(v[i]);
    if (v[i].counted && length <= v[i].countedLength)
      res_sync(slot, &v[i]);
    else
      grown.push_back({length - v[i].countedLength, i});
  }
  std::stable_sort(grown.begin(), grown.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& g : grown) res_sync(slot, &v[g.second]);
}

// The counts kept as the game changes a file hold it within the limits, but a fork read from disk may
// be past them as the writer lays it out (its references shared bytes or names, or its map went past
// 16 bits), and a file past them could not be read back or built at all. Resources are left out until
// the rest fits, each logged: the largest while it is too large, the longest name while a name's offset
// is too high, the last one while the map lists too many. What the game changed in this run was taken
// as fitting in place of what it replaced, so it is left out only once nothing else can be.
static void leave_out_past_limits(std::vector<ForkItem>* items, std::vector<bool>* changed, const char* path) {
  ForkTally t;
  for (const ForkItem& it : *items) fork_tally(&t, it.type, it.length, it.name[0], 1);
  for (ForkMeasure m = fork_measure(t); m.size > RS_MAX_FORK || fork_map_full(m); m = fork_measure(t)) {
    // Walked from the end, so the first of equals is chosen, and the last one is found at once.
    size_t none = items->size(), victim = none;
    for (int of_changed = 0; of_changed < 2 && victim == none; of_changed++) {
      for (size_t i = items->size(); i-- > 0;) {
        if ((*changed)[i] != bool(of_changed)) continue;
        const ForkItem& it = (*items)[i];
        if (m.size > RS_MAX_FORK) {
          if (victim == none || it.length >= (*items)[victim].length) victim = i;
        } else if (m.lastName > FORK_MAX_NAME_OFFSET) {
          if (it.name[0] && (victim == none || it.name[0] >= (*items)[victim].name[0])) victim = i;
        } else {
          victim = i;
          break;
        }
      }
    }
    const ForkItem& it = (*items)[victim];
    RsLimit why = m.size > RS_MAX_FORK ? RS_TOO_LARGE : RS_MAP_FULL;
    logf_("[rsrc] '%s' %d left out of %s: the file would %s%s\n", type_text(it.type).c_str(), int(it.id), path,
          why == RS_TOO_LARGE ? "be " : "", limit_text(why));
    fork_tally(&t, it.type, it.length, it.name[0], -1);
    items->erase(items->begin() + ptrdiff_t(victim));
    changed->erase(changed->begin() + ptrdiff_t(victim));
  }
}

int write_fork(int slot, const char* path, int only_persist) {
  sync_for_writing(slot, only_persist);
  std::vector<ForkItem> items;
  std::vector<bool> changed;
  for (ResourceEntry& e : g_f[slot].entries) {
    if (only_persist && !e.persist) continue;
    ForkItem it{};
    it.type = e.type;
    it.id = e.id;
    memcpy(it.name, e.name, 1 + e.name[0]);
    it.attributes = e.attributes;
    it.data = e.data.data();
    it.length = e.length;
    items.push_back(it);
    changed.push_back(e.changed != 0);
  }
  leave_out_past_limits(&items, &changed, path);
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
