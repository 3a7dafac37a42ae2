// tools/reloc_table: the relocation table of a segment linked at two addresses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(char(b));
  return s;
}

// Runs the tool on two images; returns its exit status and the output file's bytes.
int run(const std::string& at0, const std::string& at1, std::string* out) {
  // A folder per test: ctest runs the tests of this file in parallel processes.
  fs::path dir = fs::path(testing::TempDir()) /
                 ("reloc_table_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
  fs::create_directories(dir);
  std::ofstream(dir / "a.bin", std::ios::binary) << at0;
  std::ofstream(dir / "b.bin", std::ios::binary) << at1;
  fs::remove(dir / "out.bin");
  std::string cmd = std::string(RELOC_TABLE) + " " + (dir / "a.bin").string() + " " + (dir / "b.bin").string() +
                    " 0x100000 " + (dir / "out.bin").string() + " 2>/dev/null";
  int status = std::system(cmd.c_str());
  std::ifstream f(dir / "out.bin", std::ios::binary);
  *out = std::string(std::istreambuf_iterator<char>(f), {});
  return WEXITSTATUS(status);
}

TEST(RelocTable, LongsThatMoveWithTheLinkAddressBecomeTheTable) {
  // A JSR to $0000001C at offset 2 (not a multiple of 4) and a pointer $00000008 at offset 8, then
  // the count placeholder.
  std::string at0 = bytes({0x4E, 0xB9, 0, 0, 0, 0x1C, 0x4E, 0x75, 0, 0, 0, 8, 0, 0, 0, 0});
  std::string at1 = bytes({0x4E, 0xB9, 0, 0x10, 0, 0x1C, 0x4E, 0x75, 0, 0x10, 0, 8, 0, 0, 0, 0});
  std::string out;
  ASSERT_EQ(run(at0, at1, &out), 0);
  EXPECT_EQ(out, at0.substr(0, 12) + bytes({0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 8}));
}

TEST(RelocTable, RefusesWhatATableOfLongsCannotMend) {
  std::string out;
  // A 16-bit difference: code that depends on its address in a way no long relocation fixes.
  EXPECT_EQ(run(bytes({0x30, 0x38, 0x00, 0x10, 0, 0, 0, 0}), bytes({0x30, 0x38, 0x00, 0x20, 0, 0, 0, 0}), &out), 1);
  // Images of different sizes, and an image without the zero count at its end.
  EXPECT_EQ(run(bytes({0, 0, 0, 0}), bytes({0, 0, 0, 0, 0, 0, 0, 0}), &out), 1);
  EXPECT_EQ(run(bytes({0, 0, 0, 0, 0, 0, 0, 1}), bytes({0, 0, 0, 0, 0, 0, 0, 1}), &out), 1);
}

}  // namespace
