// Removing a test's temporary folder without a shell.
#pragma once

#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <string>

inline int remove_tree(const std::string& path) {
  auto rm = [](const char* p, const struct stat*, int, struct FTW*) { return remove(p); };
  return nftw(path.c_str(), rm, 16, FTW_DEPTH | FTW_PHYS);
}
