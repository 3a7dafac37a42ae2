// Prints how long one pass of indexed GetFileInfo over every file of the save folder takes, and one
// GetVolInfo (whose file count walks the same listing), for save folders of 1,000 and 10,000 files (or
// the counts given on the command line). The calls go through the File Manager's trap entry as the
// dispatcher makes them. Each pass runs once right after the folder was filled and once more after it,
// when nothing has changed.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <string>

#include "core/memory.h"
#include "cpu/m68k.h"
#include "host/folder_listing.h"
#include "os/file_manager.h"

namespace {

constexpr uint32_t PB = 0x3000;
constexpr uint32_t NAME = 0x3100;
constexpr uint32_t GET_VOL_INFO = 0xA007;
constexpr uint32_t GET_FILE_INFO = 0xA00C;

double cpu_seconds() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double wall_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int16_t call(uint32_t trap) {
  m68k_set_reg(M68K_REG_A0, PB);
  fs_os_trap(trap);
  return int16_t(rw(PB + 16));
}

// Indexed GetFileInfo from 1 until it answers fnfErr; returns the number of files it described.
int indexed_pass() {
  int n = 0;
  for (;;) {
    memset(g_ram + PB, 0, 80);
    wl(PB + 18, NAME);
    ww(PB + 28, uint16_t(n + 1));
    if (call(GET_FILE_INFO) != 0) return n;
    n++;
  }
}

int volume_file_count() {
  memset(g_ram + PB, 0, 80);
  call(GET_VOL_INFO);
  return rw(PB + 40);
}

// Runs op once and prints its wall and CPU time, the number of files it reported and how often the
// folder was read meanwhile.
void timed(const char* what, int files, int (*op)()) {
  int64_t reads = plat_listing_reads();
  double w = wall_seconds(), c = cpu_seconds();
  int result = op();
  double wall = wall_seconds() - w, cpu = cpu_seconds() - c;
  printf("%-44s %6d files %9.3f s wall %9.3f s CPU  %d files seen, folder read %lld times\n", what, files,
         wall, cpu, result, static_cast<long long>(plat_listing_reads() - reads));
  fflush(stdout);
}

void run(int files) {
  char tmpl[] = "/tmp/vdr-listing-bench-XXXXXX";
  if (!mkdtemp(tmpl)) {
    perror("mkdtemp");
    exit(1);
  }
  std::string save = std::string(tmpl) + "/save";
  fs_init(save.c_str(), "");
  for (int i = 0; i < files; i++) {
    char path[700];
    snprintf(path, sizeof path, "%s/Saved game %05d", save.c_str(), i);
    FILE* f = fopen(path, "wb");
    if (!f) {
      perror(path);
      exit(1);
    }
    fputs("board", f);
    fclose(f);
  }
  timed("indexed GetFileInfo pass, folder just filled", files, indexed_pass);
  timed("GetVolInfo", files, volume_file_count);
  timed("indexed GetFileInfo pass, folder unchanged", files, indexed_pass);
  fs_reset();
  nftw(tmpl, [](const char* p, const struct stat*, int, struct FTW*) { return remove(p); }, 16,
       FTW_DEPTH | FTW_PHYS);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    for (int i = 1; i < argc; i++) run(atoi(argv[i]));
  } else {
    run(1000);
    run(10000);
  }
  return 0;
}
