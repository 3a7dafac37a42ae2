// Stands in for a file system whose time stamps move in coarse ticks: the folder listing's stat of the
// folder reports its real device and inode but fixed modification and status-change times, so a change
// to the folder leaves its stamps as they were, as it does when it falls within the stamps' tick.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>

#include "host/folder_listing.h"

inline timespec g_pinned_stamp;

inline int pinned_folder_stat(const char* path, struct stat* st) {
  int r = stat(path, st);
  if (r == 0) st->st_mtim = st->st_ctim = g_pinned_stamp;
  return r;
}

// Stamps `age_ns` before now; with whole_seconds the stamp is cut to its second (the age then lies
// between age_ns and age_ns plus a second), else it keeps a sub-second part as fine stamps do.
inline timespec stamp_ago(int64_t age_ns, bool whole_seconds) {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  int64_t t = int64_t(now.tv_sec) * 1000000000 + now.tv_nsec - age_ns;
  timespec s = {time_t(t / 1000000000), long(t % 1000000000)};
  if (whole_seconds) s.tv_nsec = 0;
  else if (s.tv_nsec == 0) s.tv_nsec = 1;
  return s;
}

inline void pin_folder_stamps(timespec stamp) {
  g_pinned_stamp = stamp;
  g_plat_folder_stat = pinned_folder_stat;
  plat_forget_listing();
}

inline void unpin_folder_stamps() {
  g_plat_folder_stat = stat;
  plat_forget_listing();
}

constexpr int64_t MS_NS = 1000000;
constexpr int64_t SECOND_NS = 1000000000;
