// A 68k program draws every kind of shape through the QuickDraw traps; the screen it leaves must match
// the golden image pixel for pixel. (VDR_UPDATE_GOLDEN=1 rewrites the golden file.)
#include <gtest/gtest.h>

#include "tests/core/run_program.h"

namespace {

TEST(QuickDrawProgram, ShapesThroughTheTrapsMatchTheGoldenImage) {
  std::string dump = std::string(VDR_TEST_WORK) + "/shapes.pbm";
  ProgramRun run = run_program("shapes", {game_dir("qd_shapes")}, {{"VDR_DUMP", dump}, {"VDR_MAXSLICES", "200"}});
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_EQ(run.log.find("unimplemented"), std::string::npos) << run.log;
  EXPECT_EQ(golden_screen_mismatch(run.dump, std::string(QD_GOLDEN_DIR) + "/shapes.pbm"), "");
}

// EqualRgn on regions whose handle size fields say $FFFFFFF0: each region's own bytes are compared, so
// the two equal ones are equal and the one with a different pixel is not.
TEST(QuickDrawProgram, EqualRgnComparesDamagedRegionsByTheirOwnBytes) {
  ProgramRun run = run_program("damaged_regions", {game_dir("qd_damaged_regions")}, {{"VDR_MAXSLICES", "200"}});
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("[DebugStr] equal 1 1 0\n"), std::string::npos) << run.log;
}

}  // namespace
