// Advisory locks on a folder, shared or exclusive, between the programs that use it. A lock lives with
// the open folder that holds it: the host releases it when that is closed or the process ends, however
// it ends (a crash or a kill included).
#pragma once

constexpr int PLAT_LOCK_BUSY = -2;  // another process holds a lock that excludes the one asked for

// Opens dir to hold a lock on it (not inherited by programs this one starts): a descriptor, or -1.
int plat_lock_open(const char* dir);
// Takes (or turns the held lock into) a shared or an exclusive lock, retrying for up to wait_ms while
// another process holds one that excludes it: 0, PLAT_LOCK_BUSY, or -1 when the folder's file system
// keeps no such locks. A turn that fails may leave no lock held.
int plat_lock(int fd, int exclusive, int wait_ms);
