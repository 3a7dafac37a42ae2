// The resource-fork file format. A fork is a 16-byte header (data offset, map offset, data length, map
// length), a data area of length-prefixed resources and a map: a type list, reference lists and a name
// list. Forks come from disk and from game folders nobody checked, so the reader proves every offset and
// length against the buffer before it reads, and refuses the whole fork when one of them is wrong.
#include "core/resource_fork.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

static size_t stdio_write(const void* ptr, size_t len, FILE* f) { return fwrite(ptr, 1, len, f); }
size_t (*g_fork_fwrite)(const void* ptr, size_t len, FILE* f) = stdio_write;
int (*g_fork_mkstemp)(char* name) = mkstemp;

// --- Unwrapping -------------------------------------------------------------------------------------

constexpr uint8_t APPLEDOUBLE_MAGIC[4] = {0x00, 0x05, 0x16, 0x07};
constexpr uint32_t APPLEDOUBLE_RSRC_ENTRY = 2;
constexpr uint32_t MACBINARY_HEADER = 128;

static int is_macbinary(const uint8_t* buf, uint32_t len) {
  return len > MACBINARY_HEADER && buf[0] == 0 && buf[1] >= 1 && buf[1] <= 63 && buf[74] == 0 &&
         buf[82] == 0;
}

void fork_unwrap(uint8_t* buf, uint32_t* len) {
  uint32_t n = *len;
  if (n < 27) return;
  uint64_t off = 0, size = 0;
  if (memcmp(buf, APPLEDOUBLE_MAGIC, 4) == 0) {
    uint32_t entries = be16(buf + 24);
    if (entries == 0) return;
    // The last entry of ID 2 names the resource fork; entries that run past the buffer end the walk.
    for (uint32_t i = 0; i < entries && 26 + 12 * uint64_t(i + 1) <= n; i++) {
      const uint8_t* e = buf + 26 + 12 * i;
      if (be32(e) == APPLEDOUBLE_RSRC_ENTRY) {
        off = be32(e + 4);
        size = be32(e + 8);
      }
    }
  } else if (is_macbinary(buf, n)) {
    uint64_t data_len = be32(buf + 83);
    off = MACBINARY_HEADER + ((data_len + 127) & ~uint64_t(127));
    size = be32(buf + 87);
  } else {
    return;
  }
  if (size == 0 || off + size > n) return;
  memmove(buf, buf + off, size);
  *len = static_cast<uint32_t>(size);
}

// --- Reading ----------------------------------------------------------------------------------------

constexpr uint32_t MAP_HEADER = 28;      // header copy, next map, file ref, attributes, two offsets
constexpr uint32_t TYPE_ENTRY = 8;
constexpr uint32_t REF_ENTRY = 12;
constexpr uint32_t NO_NAME = 0xFFFF;

static int refuse(ForkContents* out, const char* problem) {
  out->attributes = 0;
  out->items.clear();
  out->problem = problem;
  return 0;
}

int fork_parse(const uint8_t* buf, uint32_t len, ForkContents* out) {
  out->attributes = 0;
  out->items.clear();
  out->problem = nullptr;
  if (len == 0) return 1;
  if (len <= 15) return refuse(out, "shorter than a fork header");
  uint64_t data_off = be32(buf), map_off = be32(buf + 4);
  uint64_t data_len = be32(buf + 8), map_len = be32(buf + 12);
  if (map_len < MAP_HEADER + 2) return refuse(out, "the map is too short");
  if (map_off + map_len > len) return refuse(out, "the map runs past the end of the file");
  if (data_off + data_len > len) return refuse(out, "the data area runs past the end of the file");
  // The map and the data area are disjoint in every fork; overlapping ones are damage.
  if (data_len != 0 && data_off < map_off + map_len && map_off < data_off + data_len)
    return refuse(out, "the map and the data area overlap");

  const uint8_t* map = buf + map_off;
  const uint8_t* data = buf + data_off;
  uint32_t tl = be16(map + 24), nl = be16(map + 26);
  if (tl + 2ull > map_len) return refuse(out, "the type list lies outside the map");
  uint32_t types = (be16(map + tl) + 1) & 0xFFFF;
  if (tl + 2ull + uint64_t(TYPE_ENTRY) * types > map_len) return refuse(out, "the type list runs past the map");
  // Reference lists never overlap, so a fork cannot hold more references than its map has room for;
  // a type list that says otherwise would make the reader repeat itself billions of times.
  uint64_t budget = map_len / REF_ENTRY;
  out->attributes = be16(map + 22);

  for (uint32_t t = 0; t < types; t++) {
    const uint8_t* te = map + tl + 2 + TYPE_ENTRY * t;
    uint32_t type = be32(te), refs = be16(te + 4) + 1, refoff = be16(te + 6);
    if (refs > budget) return refuse(out, "more references than the map can hold");
    budget -= refs;
    if (uint64_t(tl) + refoff + uint64_t(REF_ENTRY) * refs > map_len)
      return refuse(out, "a reference list lies outside the map");
    for (uint32_t r = 0; r < refs; r++) {
      const uint8_t* re = map + tl + refoff + REF_ENTRY * r;
      ForkItem item{};
      item.type = type;
      item.id = static_cast<int16_t>(be16(re));
      item.attributes = re[4];
      uint32_t nameoff = be16(re + 2), doff = be24(re + 5);
      if (nameoff != NO_NAME) {
        uint64_t at = uint64_t(nl) + nameoff;
        if (at + 1 > map_len || at + 1 + map[at] > map_len) return refuse(out, "a name lies outside the map");
        memcpy(item.name, map + at, 1 + map[at]);
      }
      if (doff + 4ull > data_len) return refuse(out, "a resource lies outside the data area");
      uint32_t size = be32(data + doff);
      if (doff + 4ull + size > data_len) return refuse(out, "a resource runs past the data area");
      item.data = data + doff + 4;
      item.length = size;
      out->items.push_back(item);
    }
  }
  return 1;
}

// --- Writing ----------------------------------------------------------------------------------------

constexpr uint32_t FILE_HEADER = 256;
constexpr uint64_t MAX_DATA_OFFSET = 0xFFFFFF;

static_assert(FORK_EMPTY_BYTES == FILE_HEADER + MAP_HEADER + 2 + 2, "header, map header, type count, gap");
static_assert(FORK_TYPE_BYTES == TYPE_ENTRY);
static_assert(FORK_NAME_LIST_BASE == MAP_HEADER + 2 + 2, "map header, type count, gap");
static_assert(FORK_MAX_NAME_OFFSET < NO_NAME);

static void put16(uint8_t* p, uint32_t v) { p[0] = uint8_t(v >> 8); p[1] = uint8_t(v); }
static void put24(uint8_t* p, uint32_t v) { p[0] = uint8_t(v >> 16); put16(p + 1, v); }
static void put32(uint8_t* p, uint32_t v) { put16(p, v >> 16); put16(p + 2, v); }

void fork_tally(ForkTally* t, uint32_t type, uint32_t length, uint32_t name_length, int sign) {
  auto it = t->types.begin();
  while (it != t->types.end() && it->type != type) ++it;
  if (sign > 0) {
    if (it == t->types.end()) {
      t->types.push_back({type, 0});
      it = t->types.end() - 1;
      t->bytes += FORK_TYPE_BYTES;
    }
    it->count++;
    t->resources++;
    t->bytes += fork_item_bytes(length, name_length);
    if (name_length) {
      t->names[name_length]++;
      t->nameBytes += 1 + name_length;
    }
    return;
  }
  if (it == t->types.end()) return;
  if (--it->count == 0) {
    t->types.erase(it);
    t->bytes -= FORK_TYPE_BYTES;
  }
  t->resources--;
  t->bytes -= fork_item_bytes(length, name_length);
  if (name_length) {
    t->names[name_length]--;
    t->nameBytes -= 1 + name_length;
  }
}

ForkMeasure fork_measure(const ForkTally& t) {
  ForkMeasure m{t.bytes, FORK_NAME_LIST_BASE + TYPE_ENTRY * t.types.size() + uint64_t(REF_ENTRY) * t.resources,
                0, t.types.size()};
  uint32_t longest = 255;
  while (longest > 0 && t.names[longest] == 0) longest--;
  if (longest) m.lastName = t.nameBytes - 1 - longest;
  return m;
}

int fork_build(const ForkItem* items, size_t count, uint32_t attributes, std::vector<uint8_t>* out) {
  out->clear();
  ForkTally tally;
  uint64_t data_len = 0;
  for (size_t i = 0; i < count; i++) {
    if (data_len > MAX_DATA_OFFSET) return -1;  // data offsets are 24 bits
    data_len += 4ull + items[i].length;
    fork_tally(&tally, items[i].type, items[i].length, items[i].name[0], 1);
  }
  ForkMeasure m = fork_measure(tally);
  if (fork_map_full(m) || m.size > 0xFFFFFFFFull) return -1;
  const std::vector<ForkTypeCount>& types = tally.types;
  uint64_t name_list = m.nameList;
  uint64_t map_len = name_list + tally.nameBytes;
  uint64_t total = FILE_HEADER + data_len + map_len;

  // The first of the longest names is laid out last: every other name then starts below the offset
  // fork_measure allows.
  size_t last_named = count;
  for (size_t i = 0; i < count; i++) {
    uint32_t length = items[i].name[0];
    if (length && (last_named == count || length > items[last_named].name[0])) last_named = i;
  }

  out->assign(total, 0);
  uint8_t* file = out->data();
  uint8_t* data = file + FILE_HEADER;
  uint8_t* map = data + data_len;
  put32(file, FILE_HEADER);
  put32(file + 4, uint32_t(FILE_HEADER + data_len));
  put32(file + 8, uint32_t(data_len));
  put32(file + 12, uint32_t(map_len));
  memcpy(map, file, 16);
  put16(map + 22, attributes);
  put16(map + 24, MAP_HEADER);
  put16(map + 26, uint32_t(name_list));

  uint8_t* type_list = map + MAP_HEADER;
  put16(type_list, uint32_t(types.size() - 1));  // $FFFF for an empty fork
  uint32_t ref_at = 2 + TYPE_ENTRY * uint32_t(types.size());
  uint32_t data_at = 0, name_at = 0;
  uint32_t last_name_at = uint32_t(tally.nameBytes) - (last_named < count ? 1 + items[last_named].name[0] : 0);
  for (size_t t = 0; t < types.size(); t++) {
    uint8_t* te = type_list + 2 + TYPE_ENTRY * t;
    put32(te, types[t].type);
    put16(te + 4, types[t].count - 1);
    put16(te + 6, ref_at);
    for (size_t i = 0; i < count; i++) {
      const ForkItem& it = items[i];
      if (it.type != types[t].type) continue;
      uint8_t* re = type_list + ref_at;
      put16(re, uint32_t(it.id));
      if (it.name[0] == 0) {
        put16(re + 2, NO_NAME);
      } else {
        uint32_t at = i == last_named ? last_name_at : name_at;
        put16(re + 2, at);
        memcpy(map + name_list + at, it.name, 1 + it.name[0]);
        if (i != last_named) name_at += 1 + it.name[0];
      }
      re[4] = uint8_t(it.attributes);
      put24(re + 5, data_at);
      put32(data + data_at, it.length);
      if (it.length) memcpy(data + data_at + 4, it.data, it.length);
      data_at += 4 + it.length;
      ref_at += REF_ENTRY;
    }
  }
  return 0;
}

// --- Files ------------------------------------------------------------------------------------------

int fork_read_file(const char* path, std::vector<uint8_t>* buf, uint64_t max_size) {
  buf->clear();
  // Only a regular file is read. Opening without blocking and checking the type of what was opened
  // keeps a named pipe (or a device) under a fork's name from stopping the program in open or read.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  // The size is known before anything is read: a file the game made huge (SetEOF extends with zero
  // bytes, up to 4 GB) is refused at once instead of being read whole into host memory.
  if (uint64_t(st.st_size) > max_size || uint64_t(st.st_size) > 0xFFFFFFFFull) {
    close(fd);
    return FORK_TOO_LARGE;
  }
  FILE* f = fdopen(fd, "rb");
  if (!f) {
    close(fd);
    return -1;
  }
  int rc = -1;
  if (fseek(f, 0, SEEK_END) == 0) {
    long size = ftell(f);
    if (size >= 0 && uint64_t(size) <= max_size && size <= 0xFFFFFFFFL && fseek(f, 0, SEEK_SET) == 0) {
      buf->resize(size_t(size));
      size_t got = size ? fread(buf->data(), 1, size_t(size), f) : 0;
      buf->resize(got);
      rc = ferror(f) ? -1 : 0;
    }
  }
  fclose(f);
  if (rc != 0) buf->clear();
  return rc;
}

// The mark that sets a temporary file's name apart: ':' is never part of a name the File Manager makes
// (a Macintosh name keeps only what follows its last ':'), so no game can make a file of this form, and
// no player names a file so.
constexpr char TEMP_MARK[] = ":saving:";
constexpr size_t TEMP_MARK_LEN = sizeof TEMP_MARK - 1;
constexpr size_t TEMP_RANDOM_LEN = 6;  // what mkstemp puts in place of XXXXXX: letters and digits
// The target's name is cut in the temporary name, so a temporary file of a target whose name is near
// the host's limit of 255 bytes still fits.
constexpr size_t TEMP_BASE_MAX = 200;

static bool random_part(const char* p) {
  for (size_t i = 0; i < TEMP_RANDOM_LEN; i++)
    if (!isalnum(static_cast<unsigned char>(p[i]))) return false;
  return true;
}

int fork_is_temp(const char* name) {
  size_t n = strlen(name);
  if (n < 1 + TEMP_MARK_LEN + TEMP_RANDOM_LEN || name[0] != '.') return 0;
  const char* mark = name + n - TEMP_RANDOM_LEN - TEMP_MARK_LEN;
  return memcmp(mark, TEMP_MARK, TEMP_MARK_LEN) == 0 && random_part(mark + TEMP_MARK_LEN);
}

int fork_temp_base(const char* name, std::string* base) {
  // "." + base + "." + the six letters or digits mkstemp puts in place of XXXXXX.
  size_t n = strlen(name);
  if (n < 9 || name[0] != '.' || name[n - 7] != '.' || !random_part(name + n - 6)) return 0;
  *base = std::string(name + 1, n - 8);
  return 1;
}

int fork_temp_create(const std::string& target, std::string* tmp) {
  size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? std::string(".") : target.substr(0, slash);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  base = base.substr(0, TEMP_BASE_MAX);
  *tmp = dir + "/." + base + TEMP_MARK + "XXXXXX";
  int fd = g_fork_mkstemp(tmp->data());
  // A file system that refuses ':' in names gets the plain form, which start-up removes only for the
  // program's own files. How it refuses varies (FAT answers EINVAL, network and FUSE file systems
  // ENOENT or EIO), so every failure but EEXIST, mkstemp's own "every name tried is taken", tries it;
  // a folder that cannot be written to refuses that too, with the same error.
  if (fd < 0 && errno != EEXIST) {
    *tmp = dir + "/." + base + ".XXXXXX";
    fd = g_fork_mkstemp(tmp->data());
  }
  return fd;
}

int fork_save(const char* path, const uint8_t* bytes, size_t len) {
  // The temporary file sits beside the target, so the final rename never crosses a file system, and
  // its name starts with '.' so a leftover from a crash is not listed as one of the game's files.
  std::string tmp;
  int fd = fork_temp_create(path, &tmp);
  if (fd < 0) return -1;
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  FILE* f = fdopen(fd, "wb");
  if (!f) {
    close(fd);
    unlink(tmp.c_str());
    return -1;
  }
  bool ok = (len == 0 || g_fork_fwrite(bytes, len, f) == len);
  ok = fflush(f) == 0 && ok;
  ok = fsync(fileno(f)) == 0 && ok;
  ok = fclose(f) == 0 && ok;
  if (ok && rename(tmp.c_str(), path) == 0) return 0;
  int saved = errno;
  unlink(tmp.c_str());
  errno = saved;
  return -1;
}
