// The OS services through real A-line traps: a 68k program calls each one once and reports through
// DebugStr, with the stand-in chooser on PATH picking a document outside the save folder (and saying
// yes when asked to replace one).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/core/run_program.h"

namespace {

TEST(OsServicesProgram, EveryServiceAnswersThroughItsTrap) {
  namespace fs = std::filesystem;
  fs::path work = fs::path(VDR_TEST_WORK) / "os_services_chooser";  // outside the run's own folder
  fs::remove_all(work);
  fs::create_directories(work / "elsewhere");
  std::ofstream(work / "elsewhere" / "Letter") << "hello, letter";
  std::string path = std::string(SF_STAND_IN_DIR) + ":" + (getenv("PATH") ? getenv("PATH") : "");
  ProgramRun run = run_program("os_services", {game_dir("os_services")},
                               {{"VDR_MAXSLICES", "2000"},
                                {"PATH", path},
                                {"SF_TEST_ARGS", (work / "chooser_args").string()},
                                {"SF_TEST_PICK", (work / "elsewhere" / "Letter").string()},
                                {"SF_TEST_ANSWER", "0"}});
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("[DebugStr] checked: all passed\n"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("FAIL"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("[trap] unimplemented"), std::string::npos) << run.log;
  EXPECT_TRUE(fs::exists(fs::path(run.save) / "Letter")) << "the chosen document is copied into the save folder";
  // Saving as "Letter", picked elsewhere, would replace that copy: the player is asked, and says yes.
  EXPECT_TRUE(fs::exists(work / "chooser_args.question"));
}

}  // namespace
