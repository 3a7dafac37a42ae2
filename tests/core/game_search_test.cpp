// Finding the game and the System file in a folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/game_search.h"
#include "tools/rsrc_description.h"

namespace {

namespace fs = std::filesystem;

// Writes a fork holding one resource of `type` (and padding up to `size` bytes, when given).
void write_fork(const fs::path& p, const char* type, size_t size = 0) {
  DescribedResource r{};
  r.type = (uint32_t(type[0]) << 24) | (uint32_t(type[1]) << 16) | (uint32_t(type[2]) << 8) | uint8_t(type[3]);
  r.id = 0;
  r.data.assign(size ? size : 4, 0);
  std::vector<uint8_t> bytes;
  ASSERT_EQ(build_described_fork({r}, &bytes), 0);
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

class GameSearch : public ::testing::Test {
 protected:
  fs::path dir;
  char game[GAME_PATH_MAX], sys[GAME_PATH_MAX];
  void SetUp() override {
    dir = fs::path(testing::TempDir()) / ("vdr_search_" + std::string(
        testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  int scan() { return scan_game(dir.c_str(), game, sys); }
};

TEST_F(GameSearch, TheUsualNamesAreTakenFirst) {
  write_fork(dir / "VDR.rsrc", "Vdro");
  write_fork(dir / "System.rsrc", "FONT");
  write_fork(dir / "other", "Vdro");
  EXPECT_EQ(scan(), 1);
  EXPECT_EQ(std::string(game), (dir / "VDR.rsrc").string());
  EXPECT_EQ(std::string(sys), (dir / "System.rsrc").string());
}

TEST_F(GameSearch, AnyFileHoldingTheMarkerOrFontsIsFound) {
  write_fork(dir / "Game", "Vdro");
  write_fork(dir / "Fonts", "FONT");
  write_fork(dir / ".hidden", "Vdro");
  fs::create_directories(dir / "sub");
  write_fork(dir / "sub" / "VDR.rsrc", "Vdro");
  write_fork(dir / "VDR.rsrc", "FONT");  // the usual name without the marker is only a System file
  EXPECT_EQ(scan(), 1);
  EXPECT_EQ(std::string(game), (dir / "Game").string());
  EXPECT_NE(std::string(sys), "");
}

TEST_F(GameSearch, FilesOver8MBAndFoldersWithoutAGameGiveNoGame) {
  write_fork(dir / "big", "Vdro", 0x800000);
  write_fork(dir / "System.rsrc", "FONT");
  EXPECT_EQ(scan(), 0);
  EXPECT_EQ(std::string(game), "");
  EXPECT_EQ(std::string(sys), (dir / "System.rsrc").string());  // kept for the caller
  EXPECT_EQ(scan_game((dir / "none").c_str(), game, sys), 0);
  EXPECT_EQ(std::string(sys), "");
}

// What is wrong with each file that looked like the game, in one line. A plain text file is no fork
// and is not named; a fork under another name is named when it is damaged.
TEST_F(GameSearch, TheReportNamesEachDamagedForkAndWhatIsWrong) {
  auto damaged = [&](const char* name, int field, uint32_t value) {
    write_fork(dir / name, "Vdro");
    std::fstream f(dir / name, std::ios::in | std::ios::out | std::ios::binary);
    uint8_t h[8];
    f.read(reinterpret_cast<char*>(h), 8);
    uint32_t map = (h[4] << 24) | (h[5] << 16) | (h[6] << 8) | h[7];
    f.seekg(map + 24);
    uint8_t tl[2];
    f.read(reinterpret_cast<char*>(tl), 2);
    uint32_t at = field == 0 ? map + ((tl[0] << 8) | tl[1]) : map + ((tl[0] << 8) | tl[1]) + 2 + 6;
    f.seekp(at);
    char v[2] = {char(value >> 8), char(value)};
    f.write(v, 2);
  };
  damaged("VDR.rsrc", 0, 0xFFFE);    // a type count of 65,535
  damaged("Game.rsrc", 1, 0xFFF0);   // the first reference list far outside the map
  std::ofstream(dir / "Read Me.txt") << "Not a fork, and not named in the report.\n";
  EXPECT_EQ(scan(), 0);
  std::string report = game_search_report(dir.c_str());
  EXPECT_NE(report.find("VDR.rsrc: the type list runs past the map"), std::string::npos) << report;
  EXPECT_NE(report.find("Game.rsrc: a reference list lies outside the map"), std::string::npos) << report;
  EXPECT_EQ(report.find("Read Me"), std::string::npos) << report;
  EXPECT_EQ(report.find('\n'), std::string::npos);

  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "Read Me.txt") << "text\n";
  EXPECT_EQ(game_search_report(dir.c_str()), "no file holds a 'Vdro' resource");
  EXPECT_EQ(game_search_report((dir / "Read Me.txt").c_str()), "it is not a folder");
}

}  // namespace
