// A 68k program draws text, CopyBits, an icon and a picture through the real traps; the screen it
// leaves must match the golden image pixel for pixel. (VDR_UPDATE_GOLDEN=1 rewrites the golden file.)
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

TEST(TextBitsProgram, TextCopyBitsIconAndPictureMatchTheGoldenImage) {
  std::string dump = std::string(VDR_TEST_WORK) + "/text_bits.pbm";
  ProgramRun run = run_program("text_bits", {game_dir("fonts_text_bits")}, {{"VDR_DUMP", dump}, {"VDR_MAXSLICES", "200"}});
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_EQ(run.log.find("unimplemented"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("[pict]"), std::string::npos) << run.log;
  std::string golden_path = std::string(VDR_GOLDEN_DIR) + "/text_bits_program.pbm";
  if (getenv("VDR_UPDATE_GOLDEN")) std::ofstream(golden_path, std::ios::binary) << run.dump;
  std::string golden = read_file(golden_path);
  ASSERT_FALSE(golden.empty()) << "no golden image at " << golden_path;
  ASSERT_EQ(run.dump.size(), golden.size());
  size_t header = std::string("P4\n512 342\n").size();
  for (size_t i = header; i < golden.size(); i++)
    if (run.dump[i] != golden[i]) FAIL() << "first difference in screen row " << (i - header) / 64;
}

}  // namespace
