// A test's temporary folder: made fresh for each test and removed, without a shell, after it.
#pragma once

#include <ftw.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

inline int remove_tree(const std::string& path) {
  auto rm = [](const char* p, const struct stat*, int, struct FTW*) { return remove(p); };
  return nftw(path.c_str(), rm, 16, FTW_DEPTH | FTW_PHYS);
}

// A fixture whose tests work in a folder of their own, dir, made before each test and removed after it.
class TempDirTest : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    char tmpl[] = "/tmp/vdr-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { EXPECT_EQ(remove_tree(dir), 0); }
  std::string path(const std::string& name) const { return dir + "/" + name; }
};
