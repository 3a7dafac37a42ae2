// Small 68k programs run end to end by the real program: trap finishing, the trap trace, the
// unimplemented-trap log, the bad-jump stop, the slice limit and the script.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <vector>

#include "core/resource_fork.h"
#include "tests/core/run_program.h"

namespace {

bool has(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }

size_t count(const std::string& log, const std::string& text) {
  size_t n = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) n++;
  return n;
}

std::string segment_address(const std::string& log) {
  std::smatch m;
  std::regex_search(log, m, std::regex(R"(\[seg\] CODE 1 at ([0-9A-F]{6}) )"));
  return m.size() > 1 ? m[1].str() : "?";
}

TEST(Programs, TrapsFinishAsTheGameExpects) {
  std::string dump = std::string(VDR_TEST_WORK) + "/traps.pbm";
  ProgramRun r = run_program("traps", {game_dir("core_traps")},
                             {{"VDR_MAXSLICES", "50"}, {"VDR_DUMP", dump}, {"VDR_SEGLOG", "1"}});
  EXPECT_EQ(r.status, 0) << r.log;
  const std::string header = "P4\n512 342\n";
  ASSERT_GE(r.dump.size(), header.size() + 11) << r.log;
  const char* names[] = {"NewPtr Z",   "NewPtr N",      "memFullErr",   "args kept",   "sp kept",
                         "resumed",    "sp after pop",  "PtrToHand Z",  "handle size", "unserved OS Z",
                         "unserved OS D0"};
  for (int i = 0; i < 11; i++) {
    EXPECT_EQ(static_cast<uint8_t>(r.dump[header.size() + i]), 0xFF) << names[i];
  }
  // Each unserved word is logged once, its auto-pop form on its own.
  EXPECT_EQ(count(r.log, "[trap] unimplemented AA70 at "), 1u) << r.log;
  EXPECT_EQ(count(r.log, "[trap] unimplemented AE70 at "), 1u) << r.log;
  EXPECT_EQ(count(r.log, "[trap] unimplemented A0F7 at "), 1u) << r.log;
}

TEST(Programs, MemoryIsAllocatedGrownAndReused) {
  std::string dump = std::string(VDR_TEST_WORK) + "/memory.pbm";
  ProgramRun r = run_program("memory", {game_dir("core_memory")}, {{"VDR_MAXSLICES", "50"}, {"VDR_DUMP", dump}});
  EXPECT_EQ(r.status, 0) << r.log;
  const std::string header = "P4\n512 342\n";
  ASSERT_GE(r.dump.size(), header.size() + 10) << r.log;
  const char* names[] = {"NewHandle",    "grow in place", "stayed",    "grow by moving", "moved",
                         "kept bytes",   "kept lock",     "MP reused", "MemErr failed", "MemErr ok"};
  for (int i = 0; i < 10; i++) EXPECT_EQ(static_cast<uint8_t>(r.dump[header.size() + i]), 0xFF) << names[i];
  EXPECT_TRUE(std::regex_search(r.log, std::regex(R"(\[mem\] locked handle 1[0-9A-F]{5} moved to grow to 100\n)")))
      << r.log;
}

TEST(Programs, ADescriptionAddsResourcesToTheGameFile) {
  std::string dump = std::string(VDR_TEST_WORK) + "/resources.pbm";
  ProgramRun r = run_program("resources", {game_dir("core_resources")},
                             {{"VDR_MAXSLICES", "50"}, {"VDR_DUMP", dump}});
  EXPECT_EQ(r.status, 0) << r.log;
  const std::string header = "P4\n512 342\n";
  ASSERT_GE(r.dump.size(), header.size() + 4) << r.log;
  const char* names[] = {"TEXT found", "TEXT size", "TEXT bytes", "STR found"};
  for (int i = 0; i < 4; i++) EXPECT_EQ(static_cast<uint8_t>(r.dump[header.size() + i]), 0xFF) << names[i];
}

TEST(Programs, TheTrapTraceNamesWordAddressAndStack) {
  ProgramRun r = run_program("trace", {game_dir("core_traps")},
                             {{"VDR_MAXSLICES", "50"}, {"VDR_TRACE", "1"}, {"VDR_SEGLOG", "1"}});
  // The program starts at the segment's code; its first trap follows a 2-byte MOVEQ, with the stack
  // still at its top.
  char first[64];
  snprintf(first, sizeof first, "\n[T A01E @%06lX sp=E00000]\n", std::stoul(segment_address(r.log), nullptr, 16) + 2);
  EXPECT_TRUE(has(r.log, first)) << r.log;
  std::regex line(R"(\[T ([0-9A-F]{4}) @([0-9A-F]{6}) sp=([0-9A-F]{6})\])");
  auto begin = std::sregex_iterator(r.log.begin(), r.log.end(), line);
  std::string words;
  for (auto it = begin; it != std::sregex_iterator(); ++it) words += (*it)[1].str() + " ";
  EXPECT_EQ(words.substr(0, 40), "A01E A01E AA70 AE70 ADE3 A025 A0F7 A9F4 ");
}

TEST(Programs, ABadJumpIsReportedAndStops) {
  ProgramRun r = run_program("bad_jump", {game_dir("core_bad_jump")}, {{"VDR_MAXSLICES", "50"}});
  EXPECT_EQ(r.status, 1);
  std::regex report(
      "\n\\*\\*\\* bad jump to 00002000 \\(last good [0-9A-F]{6}: [^\n]*\\)\n"
      "recent traps: A01C@[0-9A-F]{6}\n"
      "A5=E80000 SP=E00000 A6=[0-9A-F]{6} A7\\(0\\.\\.3\\)=[0-9A-F]{8} [0-9A-F]{8} [0-9A-F]{8} [0-9A-F]{8}\n"
      "FATAL: The game jumped to an invalid address \\(00002000\\)\\. See the log for details\\.\n");
  EXPECT_TRUE(std::regex_search(r.log, report)) << r.log;
}

TEST(Programs, AnExceptionThroughAnUnsetVectorIsABadJumpToZero) {
  ProgramRun r = run_program("divide", {game_dir("core_divide_by_zero")}, {{"VDR_MAXSLICES", "50"}});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has(r.log, "*** bad jump to 00000000 (last good ")) << r.log;
}

TEST(Programs, ExitToShellEndsTheRun) {
  ProgramRun r = run_program("exit", {game_dir("core_exit_only")}, {{"VDR_MAXSLICES", "100000"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(has(r.log, "unimplemented A9F4")) << r.log;
}

// The spinning program adds 1 to the long at $F00000 on every turn, and every slice runs the same
// number of cycles, so the long at the end counts the slices: N slices leave N times what one leaves,
// give or take a turn per slice (a turn may straddle two slices).
TEST(Programs, TheSliceLimitAndTheScriptStopTheMainLoop) {
  auto run_spin = [](const char* slices, const char* script, std::string* log) {
    std::string dump = std::string(VDR_TEST_WORK) + "/spin.pbm";
    std::vector<std::pair<std::string, std::string>> env = {{"VDR_MAXSLICES", slices}, {"VDR_DUMP", dump}};
    if (script) env.push_back({"VDR_SCRIPT", script});
    ProgramRun r = run_program("spin", {game_dir("core_spin")}, env);
    EXPECT_EQ(r.status, 0) << slices << r.log;
    *log = r.log;
    const size_t header = std::string("P4\n512 342\n").size();
    if (r.dump.size() < header + 4) return uint32_t(0);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(r.dump.data() + header);
    return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
  };
  std::string log;
  uint32_t one = run_spin("1", nullptr, &log);
  ASSERT_GT(one, 1000u) << log;
  EXPECT_NEAR(run_spin("3", nullptr, &log), 3.0 * one, 3);
  EXPECT_NEAR(run_spin("-5", nullptr, &log), one, 1);  // a negative limit runs one slice
  // The script runs at the tick after each slice: quit at the first tick, or (the first entry dropped
  // at the first tick) dump and quit at the second. The limit 0 sets no limit.
  EXPECT_NEAR(run_spin("0", "0:quit", &log), one, 1);
  EXPECT_TRUE(has(log, "[script ")) << log;
  EXPECT_NEAR(run_spin("0", "abc;0:dump x.pbm;0:quit", &log), 2.0 * one, 2);
  EXPECT_TRUE(has(log, "] dump x.pbm\n")) << log;
}

TEST(Programs, TheInstructionLogStartsAfterTheGivenTrapCount) {
  struct Case { const char* value; size_t lines; size_t after_traps; };
  for (Case c : {Case{"0,3", 3, 0}, Case{"2,4", 4, 2}, Case{"0", 200, 0}}) {  // no count: 200 lines
    ProgramRun r = run_program("pclog", {game_dir("core_spin")},
                               {{"VDR_MAXSLICES", "1"}, {"VDR_PCLOG", c.value}});
    if (c.after_traps == 0) {
      std::regex line(R"(\n  ([0-9A-F]{6})  .{40} D0=[0-9A-F]{8} D1=[0-9A-F]{8} A0=[0-9A-F]{8} A1=[0-9A-F]{8} SP=E00000)");
      EXPECT_EQ(std::distance(std::sregex_iterator(r.log.begin(), r.log.end(), line), std::sregex_iterator()),
                static_cast<long>(c.lines)) << r.log;
    } else {
      // The spinning program makes no trap: nothing is logged.
      EXPECT_EQ(count(r.log, "D0="), 0u) << r.log;
    }
  }
  ProgramRun r = run_program("pclog_traps", {game_dir("core_traps")},
                             {{"VDR_MAXSLICES", "50"}, {"VDR_PCLOG", "2,4"}, {"VDR_TRACE", "1"}});
  size_t second = r.log.find("[T A01E", r.log.find("[T A01E") + 1);
  size_t third = r.log.find("[T AA70");
  ASSERT_NE(third, std::string::npos) << r.log;
  std::string between = r.log.substr(second, third - second);
  EXPECT_EQ(count(between, " D0="), 4u) << r.log;
  EXPECT_EQ(count(r.log, " D0="), 4u);
}

// Host memory running out inside a trap stops the program through its fatal path, after the save the
// normal shutdown makes: the preference changed before the failing trap is in the settings file.
TEST(Programs, HostMemoryRunningOutInATrapSavesBeforeTheStop) {
  ProgramRun r = run_program("memory_stop", {game_dir("core_memory_stop")},
                             {{"VDR_MAXSLICES", "100"}, {"VDR_OOMTRAP", "A9C8"}});
  EXPECT_EQ(r.status, 1) << r.log;
  EXPECT_TRUE(has(r.log, "[DebugStr] changed\n")) << r.log;
  EXPECT_FALSE(has(r.log, "after SysBeep")) << r.log;
  EXPECT_TRUE(std::regex_search(
      r.log, std::regex(R"(\[host\] Host memory ran out in trap A9C8 at [0-9A-F]{6}; saving the game's changes before stopping\n)")))
      << r.log;
  EXPECT_TRUE(has(r.log, "FATAL: Host memory ran out. The game's changes were saved.\n")) << r.log;
  std::vector<uint8_t> buf;
  ASSERT_EQ(fork_read_file((r.save + "/VDR Settings.rsrc").c_str(), &buf), 0) << r.log;
  ForkContents c;
  ASSERT_EQ(fork_parse(buf.data(), uint32_t(buf.size()), &c), 1);
  ASSERT_EQ(c.items.size(), 1u);
  EXPECT_EQ(c.items[0].type, 0x50524546u);  // 'PREF' 128, as changed
  EXPECT_EQ(c.items[0].id, 128);
  ASSERT_EQ(c.items[0].length, 1u);
  EXPECT_EQ(c.items[0].data[0], 7);
}

TEST(Programs, TheBuiltInGameIsReversiWithItsMenuBarAndBoard) {
  std::string dump = std::string(VDR_TEST_WORK) + "/builtin.pbm";
  ProgramRun r = run_program("builtin_run", {}, {{"VDR_SCRIPT", "1500:dump " + dump + ";1600:quit"}});
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_TRUE(has(r.log, "[DebugStr] new game: moves 0, black 2, white 2, to move black\n")) << r.log;
  std::string pbm;
  {
    std::ifstream f(dump, std::ios::binary);
    pbm.assign(std::istreambuf_iterator<char>(f), {});
  }
  EXPECT_EQ(black_pixels(pbm, 0, 19, 512, 20), 512);     // the menu bar's bottom line
  EXPECT_GT(black_pixels(pbm, 16, 48, 273, 305), 2000);  // the board's grid and its four discs
}

}  // namespace
