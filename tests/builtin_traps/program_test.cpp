// The utility words through real A-line traps: a 68k program calls each one, checks what it gets and
// reports through DebugStr.
#include <gtest/gtest.h>

#include "tests/core/run_program.h"

namespace {

TEST(UtilityWordsProgram, EveryWordAnswersAndEveryCheckPasses) {
  ProgramRun run = run_program("utility_words", {game_dir("utility_words")}, {{"VDR_MAXSLICES", "500"}});
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("[DebugStr] checked: all passed\n"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("FAIL"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("[trap] unimplemented"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("[Debugger]\n"), std::string::npos) << run.log;
}

}  // namespace
