// Folder locks over flock: advisory, kept by the host per open folder and released with it.
#include "host/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

int plat_lock_open(const char* dir) { return open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

int plat_lock(int fd, int exclusive, int wait_ms) {
  constexpr int STEP_MS = 10;
  for (int waited = 0;; waited += STEP_MS) {
    if (flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return 0;
    if (errno != EWOULDBLOCK && errno != EINTR) return -1;
    if (waited >= wait_ms) return PLAT_LOCK_BUSY;
    usleep(STEP_MS * 1000);
  }
}
