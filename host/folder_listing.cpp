// The plain files of a folder, in the host's listing order, kept between calls.
//
// Read afresh for every index, a pass over a folder of n files would read it n times. So the last folder
// read is kept with its names and reused while the folder is unchanged: same path, same device and inode
// (not replaced by another folder) and same modification and status-change stamps, which the host moves
// whenever an entry is added, removed or renamed.
//
// Stamps move in ticks, though: the host stamps a change with a clock that advances in steps (a few
// milliseconds for fine stamps, whole seconds or two seconds on file systems without sub-second
// stamps), so a second change within the tick of the first leaves the stamps where they were. A listing
// is therefore kept only when it was read at least a tick after the folder's last change; one read
// sooner is read again at every call until that holds, so a change right after it is never missed.
#include "host/folder_listing.h"

#include <dirent.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "core/host_tick.h"

int (*g_plat_folder_stat)(const char* path, struct stat* st) = stat;

namespace {

constexpr int64_t SECOND_NS = 1000000000;
// The longest tick of fine stamps: the host's coarse clock steps by at most 10 ms, and exFAT keeps
// hundredths of a second; the margin covers a change stamped just before the clock stepped.
constexpr int64_t FINE_TICK_NS = 100000000;
// Stamps in whole seconds (or FAT's two seconds), again with a margin.
constexpr int64_t WHOLE_SECOND_TICK_NS = 3 * SECOND_NS;

struct FolderStamp {
  dev_t dev;
  ino_t ino;
  int64_t mtime_ns;
  int64_t ctime_ns;
};

struct Listing {
  bool valid;
  bool kept;  // read at least a tick after the folder's last change: reusable while the stamp holds
  std::string dir;
  FolderStamp stamp;
  std::vector<std::string> names;
};

Listing g_listing;
int64_t g_reads;

int64_t ns_of(const timespec& t) { return int64_t(t.tv_sec) * SECOND_NS + t.tv_nsec; }

FolderStamp stamp_of(const struct stat& st) {
  return {st.st_dev, st.st_ino, ns_of(st.st_mtim), ns_of(st.st_ctim)};
}

bool same_stamp(const FolderStamp& a, const FolderStamp& b) {
  return a.dev == b.dev && a.ino == b.ino && a.mtime_ns == b.mtime_ns && a.ctime_ns == b.ctime_ns;
}

// Whether a listing whose reading began at read_at_ns would see any later change move the stamps.
// Stamps without a sub-second part in either time are taken for a file system with whole-second
// stamps. A folder stamped in the future (another machine's clock) is never trusted.
bool stamps_trusted(const FolderStamp& s, int64_t read_at_ns) {
  int64_t last_change = s.mtime_ns > s.ctime_ns ? s.mtime_ns : s.ctime_ns;
  bool whole_seconds = s.mtime_ns % SECOND_NS == 0 && s.ctime_ns % SECOND_NS == 0;
  return read_at_ns - last_change >= (whole_seconds ? WHOLE_SECOND_TICK_NS : FINE_TICK_NS);
}

// An entry counts unless it is a folder or cannot be examined (a dangling link, a loop of links, an
// entry that vanished): the File Manager could describe no file by its name, so a pass over the indexes
// would stop at it and the count would hold a file no index reaches. The entry's own type answers
// without a stat except for links and unknown types.
bool is_plain_entry(const std::string& dir, const struct dirent* e) {
  if (e->d_type == DT_DIR) return false;
  if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) return true;
  std::string full = dir + "/" + e->d_name;
  struct stat st;
  return stat(full.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Reads the folder's plain files; false when it cannot be read. A quit pending before or during the
// read stops it and answers as a folder that cannot be read: a pass of indexed calls over a huge folder
// that changes all the time reads it at every call, and must not hold up the quit.
bool read_folder(const char* dir, std::vector<std::string>* names) {
  constexpr size_t QUIT_CHECK_EVERY = 256;  // entries between two looks at the quit flag
  if (hle_quit_pending()) return false;
  DIR* d = opendir(dir);
  if (!d) return false;
  g_reads++;
  names->clear();
  bool whole = true;
  for (size_t n = 1; struct dirent* e = readdir(d); n++) {
    if (n % QUIT_CHECK_EVERY == 0 && hle_quit_pending()) {
      whole = false;
      break;
    }
    if (e->d_name[0] == '.') continue;  // also "." and ".."
    if (is_plain_entry(dir, e)) names->push_back(e->d_name);
  }
  closedir(d);
  return whole;
}

// The listing of dir as it is now, or null when dir cannot be read.
const Listing* listing_of(const char* dir) {
  // The clock is read before the stamps: a change after this moment is stamped no earlier than it.
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  struct stat st;
  if (g_plat_folder_stat(dir, &st) != 0) {
    g_listing.valid = false;
    return nullptr;
  }
  FolderStamp stamp = stamp_of(st);
  if (g_listing.valid && g_listing.kept && g_listing.dir == dir && same_stamp(g_listing.stamp, stamp))
    return &g_listing;
  g_listing.valid = read_folder(dir, &g_listing.names);
  if (!g_listing.valid) return nullptr;
  g_listing.dir = dir;
  g_listing.stamp = stamp;
  g_listing.kept = stamps_trusted(stamp, ns_of(now));
  return &g_listing;
}

}  // namespace

int plat_nth_file(const char* dir, int n, char* out, int out_size) {
  const Listing* l = listing_of(dir);
  if (!l || n < 1 || size_t(n) > l->names.size()) return 0;
  snprintf(out, size_t(out_size), "%s", l->names[size_t(n) - 1].c_str());
  return 1;
}

int plat_file_count(const char* dir) {
  const Listing* l = listing_of(dir);
  return l ? int(l->names.size()) : 0;
}

void plat_forget_listing() { g_listing.valid = false; }

int64_t plat_listing_reads() { return g_reads; }
