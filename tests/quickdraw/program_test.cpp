// A 68k program draws every kind of shape through the QuickDraw traps; the screen it leaves must match
// the golden image pixel for pixel. (VDR_UPDATE_GOLDEN=1 rewrites the golden file.)
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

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

// A recording that is never closed stops growing: lines past the most it keeps are dropped (said once
// in the log), and CloseRgn gives the square recorded first, not the square cut by the last line.
TEST(QuickDrawProgram, ARegionRecordingStopsGrowingWhenFull) {
  ProgramRun run = run_program("region-flood", {game_dir("qd_region_flood")}, {{"VDR_MAXSLICES", "2000"}});
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("[DebugStr] rgnSize 10 box 0 0 4 4\n"), std::string::npos) << run.log;
  const std::string full = "[rgn] region recording full (16384 shapes): later ones are dropped until CloseRgn\n";
  size_t at = run.log.find(full);
  EXPECT_NE(at, std::string::npos) << run.log;
  EXPECT_EQ(run.log.find(full, at + 1), std::string::npos) << run.log;
}

// The exact regions through the traps, where the working box of each call has no mask: the rectangle
// left of a difference, the empty exclusive or of a region with itself, the exclusive or of two frames
// recorded by OpenRgn, and an inset that shrinks one axis and grows the other.
TEST(QuickDrawProgram, RegionResultsAreExactWhateverTheWorkingBox) {
  ProgramRun run = run_program("exact_regions", {game_dir("qd_exact_regions")}, {{"VDR_MAXSLICES", "200"}});
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("[DebugStr] 10 19990 0 20000 20000\n"
                         "[DebugStr] 10 0 0 0 0\n"
                         "[DebugStr] 10 0 0 0 0\n"
                         "[DebugStr] 10 0 0 20000 10\n"
                         "[DebugStr] 10 19990 0 20000 20000\n"
                         "[DebugStr] 10 -2999 -767 3002 767\n"),
            std::string::npos)
      << run.log;
}

// A quit asked for while CloseRgn works out a region over 65,534 rows (seconds of work) ends the
// program at once: the trap stops, the game's code goes no further ("closed" is never logged), and the
// program ends the orderly way.
TEST(QuickDrawProgram, AQuitDuringALongCloseRgnEndsTheProgramAtOnce) {
  StartedProgram p = start_program("quit_in_close_rgn", {game_dir("qd_quit_in_close_rgn")}, {});
  ASSERT_GT(p.pid, 0);
  auto log_so_far = [&] {
    std::ifstream f(p.err_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  // A sanitized build on a loaded machine starts slowly.
  for (int waited = 0; waited < 60000 && log_so_far().find("[DebugStr] closing\n") == std::string::npos; waited += 10)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  auto signalled = std::chrono::steady_clock::now();
  kill(p.pid, SIGTERM);
  ProgramRun run = finish_program(p, 120000);
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - signalled).count();
  printf("the program ended %.0f ms after the signal\n", ms);
  EXPECT_NE(run.log.find("[DebugStr] closing\n"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("[DebugStr] closed"), std::string::npos) << run.log;
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_LT(ms, 5000) << run.log;
}

}  // namespace
