// Host path and file helpers over the C library and POSIX.
#include "host/platform_files.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/host_tick.h"
#include "core/resource_fork.h"

static bool is_folder(const struct stat& st) { return S_ISDIR(st.st_mode); }

// Makes every missing folder along the path; both '/' and '\' separate folders.
int plat_mkdir(const char* path) {
  size_t len = strlen(path);
  if (len >= 1024) return -1;
  char buf[1024];
  memcpy(buf, path, len + 1);
  for (size_t p = 1; p <= len; p++) {
    char c = buf[p];
    if (c != '/' && c != '\\' && c != '\0') continue;
    if (p == 2 && buf[1] == ':') continue;  // a drive prefix such as "C:" is not a folder to make
    buf[p] = '\0';
    mkdir(buf, 0755);  // errors are judged by the final test below
    buf[p] = c;
  }
  struct stat st;
  return stat(path, &st) == 0 && is_folder(st) ? 0 : -1;
}

int plat_is_dir(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && is_folder(st) ? 1 : 0;
}

int plat_is_file(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
}

void plat_hide(const char*) {}

int plat_exists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 ? 1 : 0;
}

int plat_stat(const char* path, int64_t* size, int64_t* ctime, int64_t* mtime) {
  struct stat st;
  if (stat(path, &st) != 0) return -1;
  if (size) *size = st.st_size;
  if (ctime) *ctime = st.st_ctime;
  if (mtime) *mtime = st.st_mtime;
  return 0;
}

int plat_truncate(FILE* f, int64_t length) {
  fflush(f);
  return ftruncate(fileno(f), static_cast<off_t>(length));
}

// Only a regular file is opened: the open never waits (a named pipe would wait for a writer, or for a
// reader when opened for writing) and the type is checked on what was opened, so a pipe, a socket or a
// device put at path after any earlier test is refused as well. Once the descriptor is known to be a
// regular file it is made blocking again, as fopen's would be.
FILE* plat_open_regular(const char* path, const char* mode) {
  int access = O_RDONLY;
  if (strcmp(mode, "r+b") == 0) access = O_RDWR;
  else if (strcmp(mode, "wb") == 0) access = O_WRONLY | O_CREAT | O_TRUNC;
  int fd = open(path, access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat st;
  bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  int flags = regular ? fcntl(fd, F_GETFL) : -1;
  FILE* f = flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? fdopen(fd, mode) : nullptr;
  if (!f) close(fd);
  return f;
}

// The copy goes to a temporary file beside the destination and replaces it only once every byte is
// written and closed, so a failed copy (or a copy of a file onto itself) never damages the destination.
// The temporary file is named as every save's is, so a copy killed halfway leaves a file that start-up
// recognises and removes. A copy of a large file stops between blocks when a quit is pending, as a
// failed one does.
int plat_copy(const char* src, const char* dst) {
  FILE* in = plat_open_regular(src);
  if (!in) return -1;
  struct stat s_st, d_st;
  if (fstat(fileno(in), &s_st) == 0 && stat(dst, &d_st) == 0 && s_st.st_dev == d_st.st_dev &&
      s_st.st_ino == d_st.st_ino) {
    fclose(in);
    return -1;
  }
  std::string tmp;
  int fd = fork_temp_create(dst, &tmp);
  FILE* out = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (!out) {
    if (fd >= 0) {
      close(fd);
      unlink(tmp.c_str());
    }
    fclose(in);
    return -1;
  }
  static char buf[65536];
  bool ok = true;
  size_t n;
  while (ok && (n = fread(buf, 1, sizeof buf, in)) > 0) {
    if (g_fork_fwrite(buf, n, out) != n || hle_quit_pending()) ok = false;
  }
  if (ferror(in)) ok = false;
  fclose(in);
  if (fclose(out) != 0) ok = false;
  // mkstemp makes the file 0600; give the copy the usual mode of a new file.
  if (ok) {
    mode_t mask = umask(0);
    umask(mask);
    chmod(tmp.c_str(), 0666 & ~mask);
  }
  if (ok && rename(tmp.c_str(), dst) != 0) ok = false;
  if (!ok) unlink(tmp.c_str());
  return ok ? 0 : -1;
}

int plat_same_file(const char* a, const char* b) {
  struct stat sa, sb;
  return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void plat_exe_dir(char* out, int size) {
  if (size <= 0) return;
  out[0] = '\0';
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n > 0) {
    path[n] = '\0';
    char* real = realpath(path, nullptr);
    snprintf(out, static_cast<size_t>(size), "%s", real ? real : path);
    free(real);
  }
  char* slash = strrchr(out, '/');
  if (slash)
    *slash = '\0';
  else
    snprintf(out, static_cast<size_t>(size), ".");
}

int plat_user_dir(char* out, int size) {
  // An empty HOME is no home: taken literally it would put the save folder at the filesystem root.
  const char* home = getenv("HOME");
  if (!home || !*home) home = ".";
  return snprintf(out, static_cast<size_t>(size), "%s/Library/Application Support/Veldramo", home);
}

int plat_stricmp(const char* a, const char* b) { return strcasecmp(a, b); }

int plat_strnicmp(const char* a, const char* b, size_t n) { return strncasecmp(a, b, n); }

int64_t plat_timegm(struct tm* t) { return timegm(t); }
