// Host path and file helpers: thin functions over the C library and POSIX, no state, no logging.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>

int plat_mkdir(const char* path);     // 0 when path is a folder afterwards (parents made), else -1
int plat_is_dir(const char* path);    // 1 for an existing folder
void plat_hide(const char* path);     // nothing on this host
int plat_exists(const char* path);    // 1 when the host can stat path
int plat_is_file(const char* path);   // 1 for an existing regular file (not a folder, pipe or device)
int plat_stat(const char* path, int64_t* size, int64_t* ctime, int64_t* mtime);  // 0 or -1
int plat_truncate(FILE* f, int64_t length);  // 0 or -1; the stream position is kept
// A regular file (a link to one included) opened as fopen opens it with mode "rb", "r+b" or "wb" (made
// when absent, emptied when present), never waiting in the open; null for anything else: a folder, a
// named pipe, a device, a socket, or nothing at all (and for "wb", nothing is made in their place).
FILE* plat_open_regular(const char* path, const char* mode = "rb");
// Copies a regular file's bytes: 0, or -1 with the destination untouched (also when a quit became
// pending during the copy). Writes go through g_fork_fwrite, as every save's do.
int plat_copy(const char* src, const char* dst);
int plat_same_file(const char* a, const char* b);  // 1 when both paths reach one file (device and inode)
void plat_exe_dir(char* out, int size);       // folder of the running executable, "." when unknown
int plat_user_dir(char* out, int size);       // $HOME/Library/Application Support/Veldramo
int plat_stricmp(const char* a, const char* b);
int plat_strnicmp(const char* a, const char* b, size_t n);
int64_t plat_timegm(struct tm* t);            // broken-down UTC time to seconds since 1970
