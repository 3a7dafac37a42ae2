// The plain files of a folder, in the host's listing order, kept between calls.
//
// Read afresh for every index, a pass over a folder of n files would read it n times. So the last folder
// read is kept with its names and reused while the folder is unchanged: same path, same device and inode
// (not replaced by another folder) and same modification and status-change stamps, which the host moves
// whenever an entry is added, removed or renamed.
//
// A link's target lies outside the folder, though, and can go (or turn into a folder or a pipe) while
// the folder's stamps stay as they were. So the kept names remember which ones are links, and a link is
// examined again whenever a call reaches it (and by every count), and left out from then on when it no
// longer leads to a regular file. Plain files cost nothing more: a pass stays in proportion to n.
//
// Stamps move in ticks, though: the host stamps a change with a clock that advances in steps (a few
// milliseconds for fine stamps, whole seconds or two seconds on file systems without sub-second
// stamps), so a second change within the tick of the first leaves the stamps where they were. A listing
// is therefore kept only when it was read at least a tick after the folder's last change; one read
// sooner is read again at every call until that holds, so a change right after it is never missed.
#include "host/folder_listing.h"

#include <dirent.h>

#include <cstddef>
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

struct Entry {
  std::string name;
  bool link;  // a symbolic link: whether it leads to a regular file can change without the folder's stamps
};

struct Listing {
  bool valid;
  bool kept;  // read at least a tick after the folder's last change: reusable while the stamp holds
  std::string dir;
  FolderStamp stamp;
  std::vector<Entry> entries;
  size_t links;  // how many entries are links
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

bool leads_to_regular_file(const std::string& dir, const std::string& name) {
  std::string full = dir + "/" + name;
  struct stat st;
  return stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Only a regular file counts, or a link that leads to one. A folder, a named pipe, a socket or a device
// is no file the game could open, and an entry that cannot be examined (a dangling link, a loop of
// links, an entry that vanished) no file the File Manager could describe: a pass over the indexes would
// stop at it and the count would hold a file no index reaches. The entry's own type answers without a
// stat except for links and unknown types. *link tells whether the entry is a link.
bool is_plain_entry(const std::string& dir, const struct dirent* e, bool* link) {
  *link = e->d_type == DT_LNK;
  if (e->d_type == DT_REG) return true;
  if (e->d_type == DT_UNKNOWN) {
    struct stat st;
    if (lstat((dir + "/" + e->d_name).c_str(), &st) != 0) return false;
    if (S_ISREG(st.st_mode)) return true;
    *link = S_ISLNK(st.st_mode);
  }
  return *link && leads_to_regular_file(dir, e->d_name);
}

// Reads the folder's plain files; false when it cannot be read. A quit pending before or during the
// read stops it and answers as a folder that cannot be read: a pass of indexed calls over a huge folder
// that changes all the time reads it at every call, and must not hold up the quit.
bool read_folder(const char* dir, Listing* l) {
  constexpr size_t QUIT_CHECK_EVERY = 256;  // entries between two looks at the quit flag
  if (hle_quit_pending()) return false;
  DIR* d = opendir(dir);
  if (!d) return false;
  g_reads++;
  l->entries.clear();
  l->links = 0;
  bool whole = true;
  for (size_t n = 1; struct dirent* e = readdir(d); n++) {
    if (n % QUIT_CHECK_EVERY == 0 && hle_quit_pending()) {
      whole = false;
      break;
    }
    if (e->d_name[0] == '.') continue;  // also "." and ".."
    bool link;
    if (!is_plain_entry(dir, e, &link)) continue;
    l->entries.push_back({e->d_name, link});
    l->links += link;
  }
  closedir(d);
  return whole;
}

// The listing of dir as it is now, or null when dir cannot be read.
Listing* listing_of(const char* dir) {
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
  g_listing.valid = read_folder(dir, &g_listing);
  if (!g_listing.valid) return nullptr;
  g_listing.dir = dir;
  g_listing.stamp = stamp;
  g_listing.kept = stamps_trusted(stamp, ns_of(now));
  return &g_listing;
}

// Leaves out the link at i, whose target went or is no longer a regular file.
void drop(Listing* l, size_t i) {
  l->entries.erase(l->entries.begin() + std::ptrdiff_t(i));
  l->links--;
}

}  // namespace

// Only the entry reached is examined again: the links before it were when the pass reached them, so
// an index names the same file it would have named had the pass run at once.
int plat_nth_file(const char* dir, int n, char* out, int out_size) {
  Listing* l = listing_of(dir);
  if (!l || n < 1) return 0;
  size_t i = size_t(n) - 1;
  while (i < l->entries.size() && l->entries[i].link && !leads_to_regular_file(l->dir, l->entries[i].name))
    drop(l, i);
  if (i >= l->entries.size()) return 0;
  snprintf(out, size_t(out_size), "%s", l->entries[i].name.c_str());
  return 1;
}

// Every link is examined again, so the count is of the files a pass would reach now.
int plat_file_count(const char* dir) {
  Listing* l = listing_of(dir);
  if (!l) return 0;
  for (size_t i = 0; l->links && i < l->entries.size();) {
    if (l->entries[i].link && !leads_to_regular_file(l->dir, l->entries[i].name))
      drop(l, i);
    else
      i++;
  }
  return int(l->entries.size());
}

void plat_forget_listing() { g_listing.valid = false; }

int64_t plat_listing_reads() { return g_reads; }
