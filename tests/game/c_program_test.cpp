// 68k programs written in C run on the real program: relocation, the C runtime and the trap wrappers.
#include <gtest/gtest.h>

#include "tests/core/run_program.h"

namespace {

TEST(CPrograms, RelocatedCodeCallsTheToolboxWithPascalArguments) {
  ProgramRun r = run_program("c_runtime", {game_dir("c_runtime")}, {{"VDR_MAXSLICES", "200"}});
  EXPECT_EQ(r.status, 0) << r.log;
  const char* expected =
      "[DebugStr] started\n"
      "[DebugStr] data alpha gamma ops 42 -42 switch four zeroed 0\n"
      "[DebugStr] arithmetic 1234567 891 3532\n"
      "[DebugStr] quickdraw 64 512x342 port 1\n"
      "[DebugStr] traps port 1 widths 1 1 handle 1 resource 1\n";
  EXPECT_NE(r.log.find(expected), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("[trap] unimplemented"), std::string::npos) << r.log;
}

}  // namespace
