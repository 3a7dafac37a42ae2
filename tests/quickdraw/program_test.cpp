// A 68k program draws every kind of shape through the QuickDraw traps; the screen it leaves must match
// the golden image pixel for pixel. (QD_UPDATE_GOLDEN=1 rewrites the golden file from the run.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/core/run_program.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(QuickDrawProgram, ShapesThroughTheTrapsMatchTheGoldenImage) {
  std::string dump = std::string(VDR_TEST_WORK) + "/shapes.pbm";
  ProgramRun run = run_program("shapes", {game_dir("qd_shapes")}, {{"VDR_DUMP", dump}, {"VDR_MAXSLICES", "200"}});
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_EQ(run.log.find("unimplemented"), std::string::npos) << run.log;
  std::string golden_path = std::string(QD_GOLDEN_DIR) + "/shapes.pbm";
  if (getenv("QD_UPDATE_GOLDEN")) {
    std::ofstream(golden_path, std::ios::binary) << run.dump;
  }
  std::string golden = read_file(golden_path);
  ASSERT_FALSE(golden.empty()) << "no golden image at " << golden_path;
  ASSERT_EQ(run.dump.size(), golden.size());
  // Report the first differing row rather than a wall of bytes.
  size_t header = std::string("P4\n512 342\n").size();
  for (size_t i = header; i < golden.size(); i++)
    if (run.dump[i] != golden[i]) FAIL() << "first difference in screen row " << (i - header) / 64;
}

}  // namespace
