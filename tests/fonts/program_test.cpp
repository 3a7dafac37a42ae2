// A 68k program draws text, CopyBits, an icon and a picture through the real traps; the screen it
// leaves must match the golden image pixel for pixel. (VDR_UPDATE_GOLDEN=1 rewrites the golden file.)
#include <gtest/gtest.h>

#include "tests/core/run_program.h"

namespace {

TEST(TextBitsProgram, TextCopyBitsIconAndPictureMatchTheGoldenImage) {
  std::string dump = std::string(VDR_TEST_WORK) + "/text_bits.pbm";
  ProgramRun run = run_program("text_bits", {game_dir("fonts_text_bits")}, {{"VDR_DUMP", dump}, {"VDR_MAXSLICES", "200"}});
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_EQ(run.log.find("unimplemented"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("[pict]"), std::string::npos) << run.log;
  EXPECT_EQ(golden_screen_mismatch(run.dump, std::string(VDR_GOLDEN_DIR) + "/text_bits_program.pbm"), "");
}

}  // namespace
