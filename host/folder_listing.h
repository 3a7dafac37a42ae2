// The plain files of a folder in the host's listing order: the indexed File Manager calls and the game
// search enumerate a folder by asking for file 1, 2, 3, ... The listing is read once and kept between
// calls while the folder stays as it was, so enumerating n files costs time in proportion to n.
#pragma once

#include <sys/stat.h>

#include <cstdint>

// The n-th plain file of dir, counted from 1: 1 with its name in out (cut to out_size - 1 characters),
// 0 when there is none. Plain files are regular files and links that lead to one: folders, named pipes,
// sockets, devices, names beginning with '.' and entries that cannot be examined (a dangling link, a
// loop of links) are skipped, and so is a link from the moment a call finds that it no longer leads to
// a regular file. While a quit is pending a folder that has to be read again answers as one that cannot
// be read: 0.
int plat_nth_file(const char* dir, int n, char* out, int out_size);
// How many plain files plat_nth_file lists in dir now (0 when dir cannot be read).
int plat_file_count(const char* dir);
// Drops the kept listing: the next call reads the folder again. The program calls it after changing a
// folder itself, so its own changes are seen whatever the folder's time stamps say.
void plat_forget_listing();
// How many times a folder has been read since the program started (a figure for the benchmark).
int64_t plat_listing_reads();

// How the listing examines the folder itself to tell whether it changed: stat, replaceable by tests to
// stand for a file system whose time stamps move in coarse ticks.
extern int (*g_plat_folder_stat)(const char* path, struct stat* st);
