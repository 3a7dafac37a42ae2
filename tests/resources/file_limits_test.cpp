// A hostile game against the limits of its settings file, through the real traps: the file's size as
// handles shrink and grow around ChangedResource and SetResInfo, and the counts and offsets of its map.
// Each case runs twice over one save folder: what the first run was told and saved, then what the
// second run finds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/resource_fork.h"
#include "tests/core/run_program.h"
#include "tests/resources/program_util.h"

namespace fs = std::filesystem;

namespace {

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

struct SizeCase {
  const char* label;
  uint32_t scenario, size;  // see programs/file_size_changes.c
  const char* report;       // "{F}" stands for the filler size the program found
  const char* listing;
  const char* again;
  const char* held;         // the resource named in a held-back log line, or ""
  bool full;                // the file is written at exactly 16 MB
};

// The file's running size follows each handle to the size it has when it is marked changed, so what
// the game was told is what the file holds; a handle that grows after it was marked changed is written
// as it was then, and never costs a resource the game did not touch.
const char* const FULL = "PREF 128:4;BIGD 1000:4194304;BIGD 1001:4194304;BIGD 1002:4194304;FILL 1:{F};";
const char* const FULL_AGAIN = "again -192 4194304 4194304 4194304 4:mine {F}";
const SizeCase SIZE_CASES[] = {
    {"shrunk", 1, 0,
     "scenario 1 changed 0 big 3 then -108",
     "DATA 1:16;BIGD 1000:4194304;BIGD 1001:4194304;BIGD 1002:4194304;",
     "again 16 4194304 4194304 4194304 4:game -192", "", false},
    {"grown", 2, 5 << 20,
     "scenario 2 changed 0 big 2 then -108",
     "PREF 128:5242880;BIGD 1000:4194304;BIGD 1001:4194304;",
     "again -192 4194304 4194304 -192 5242880 -192", "", false},
    {"grown-after", 3, 100000,
     "scenario 3 big 3 then 0 changed 0 fill {F} over -108", FULL, FULL_AGAIN,
     "'PREF' 128 held back at its earlier 4 bytes: its handle's 100000", true},
    {"byte-after", 3, 5,
     "scenario 3 big 3 then 0 changed 0 fill {F} over -108", FULL, FULL_AGAIN,
     "'PREF' 128 held back at its earlier 4 bytes: its handle's 5", true},
    {"renamed-full", 4, 0,
     "scenario 4 big 3 then 0 changed 0 fill {F} over -108 rename -108 id 128 name 0", FULL, FULL_AGAIN, "", true},
};

// Each case on its own, so a failed assertion ends only its case.
void run_size_case(const SizeCase& c) {
  std::string label = std::string("size-") + c.label;
  std::string game = game_with_parm("rsrc_file_size", label, {c.scenario, c.size});
  ASSERT_NE(game, "");
  std::string save = fresh_save(label);
  ProgramRun first = run_program(label + "-1", {game}, {{"VDR_SAVE", save}, {"VDR_MAXSLICES", "200"}});
  EXPECT_EQ(first.status, 0) << first.log;
  std::string told = reported(first.log, "scenario");
  std::string filler;
  if (size_t at = told.find(" fill "); at != std::string::npos)
    filler = told.substr(at + 6, told.find(' ', at + 6) - at - 6);
  EXPECT_EQ(told, replace_all(c.report, "{F}", filler)) << first.log;
  EXPECT_EQ(settings_listing(save), replace_all(c.listing, "{F}", filler));
  EXPECT_EQ(first.log.find(" left out of "), std::string::npos) << first.log;
  EXPECT_EQ(first.log.find("could not write"), std::string::npos) << first.log;
  std::string settings = save + "/VDR Settings.rsrc";
  if (c.full) {
    EXPECT_EQ(fs::file_size(settings), 16u << 20);
  }
  if (*c.held) {
    EXPECT_NE(first.log.find(std::string("[rsrc] ") + c.held + " would make " + settings +
                             " larger than the 16 MB the program reads back\n"),
              std::string::npos)
        << first.log;
  } else {
    EXPECT_EQ(first.log.find("held back"), std::string::npos) << first.log;
  }

  ProgramRun second = run_program(label + "-2", {game}, {{"VDR_SAVE", save}, {"VDR_MAXSLICES", "100"}});
  EXPECT_EQ(second.status, 0) << second.log;
  EXPECT_NE(second.log.find("[rsrc] settings loaded from " + settings), std::string::npos) << second.log;
  EXPECT_EQ(reported(second.log, "again"), replace_all(c.again, "{F}", filler)) << second.log;
}

TEST(ResourceFileLimits, TheFileSizeFollowsEveryChangeTheGameMakes) {
  for (const SizeCase& c : SIZE_CASES) {
    SCOPED_TRACE(c.label);
    run_size_case(c);
  }
}

struct MapCase {
  const char* label;
  uint32_t scenario;  // see programs/map_limits.c
  const char* report;
  size_t resources;   // in the settings file written at exit
  uint32_t name_list; // its map's name-list offset, 0 when not checked
};

// Each map limit is reached exactly (the file is written and read back) and refused one step past it,
// with nothing of the refused call kept.
const MapCase MAP_CASES[] = {
    {"names", 1, "scenario 1 pref 0 taken 256 first 0 at limit 0 named -194 rename -108 unnamed 0", 259, 0},
    {"types", 2, "scenario 2 pref 0 taken 255 first 0 type -194 resource 0 replace 0", 257, 32 + 8 * 256 + 12 * 257},
    {"resources", 3, "scenario 3 pref 0 taken 5456 first 0 resource -194", 5457, 65532},
};

void run_map_case(const MapCase& c) {
  std::string label = std::string("map-") + c.label;
  std::string game = game_with_parm("rsrc_map_limits", label, {c.scenario});
  ASSERT_NE(game, "");
  std::string save = fresh_save(label);
  ProgramRun first = run_program(label + "-1", {game}, {{"VDR_SAVE", save}, {"VDR_MAXSLICES", "400"}});
  EXPECT_EQ(first.status, 0) << first.log;
  EXPECT_EQ(reported(first.log, "scenario"), c.report) << first.log;
  EXPECT_EQ(first.log.find("could not write"), std::string::npos) << first.log;

  std::string settings = save + "/VDR Settings.rsrc";
  std::vector<uint8_t> buf;
  ASSERT_EQ(fork_read_file(settings.c_str(), &buf), 0);
  ForkContents fork;
  ASSERT_EQ(fork_parse(buf.data(), uint32_t(buf.size()), &fork), 1);
  EXPECT_EQ(fork.items.size(), c.resources);
  if (c.name_list) {
    EXPECT_EQ(be16(buf.data() + be32(buf.data() + 4) + 26), c.name_list);
  }
  if (c.scenario == 1) {
    // Every name comes back whole, the last one at the highest offset a name can have.
    std::string names;
    for (const ForkItem& it : fork.items)
      names += std::to_string(it.id) + ":" + std::to_string(it.name[0]) + ";";
    std::string expected = "128:0;";
    for (int id = 1; id <= 256; id++) expected += std::to_string(id) + ":255;";
    expected += "257:253;259:0;";
    EXPECT_EQ(names, expected);
    for (const ForkItem& it : fork.items) {
      char letter = it.id == 257 ? 'z' : char('a' + (it.id - 1) % 26);
      if (it.name[0] == 0) continue;
      ASSERT_EQ(pstr(it.name), std::string(it.name[0], letter)) << it.id;
    }
  }

  ProgramRun second = run_program(label + "-2", {game}, {{"VDR_SAVE", save}, {"VDR_MAXSLICES", "100"}});
  EXPECT_EQ(second.status, 0) << second.log;
  EXPECT_NE(second.log.find("[rsrc] settings loaded from " + settings), std::string::npos) << second.log;
  EXPECT_EQ(reported(second.log, "pref"), "pref found 4") << second.log;
}

TEST(ResourceFileLimits, TheMapIsFilledToItsLimitsAndNeverPast) {
  for (const MapCase& c : MAP_CASES) {
    SCOPED_TRACE(c.label);
    run_map_case(c);
  }
}

}  // namespace
