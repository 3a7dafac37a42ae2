// The host tick on an injected clock: Ticks and its wrap, the input script's timing and commands, the
// screen dump and the manual file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/host_tick.h"
#include "core/input_script.h"
#include "core/memory.h"
#include "core/screen_dump.h"
#include "core/startup.h"
#include "core/ticks.h"
#include "host/host_input.h"
#include "host/host_window.h"

namespace {

uint32_t g_now = 0;
uint32_t fake_clock() { return g_now; }

class HostTick : public ::testing::Test {
 protected:
  void SetUp() override {
    host_set_clock(fake_clock);
    host_input_reset();
    g_now = 5000;
    g_quit = 0;
    hle_tick_start();
    script_load(nullptr);
  }
  void TearDown() override {
    host_set_clock(nullptr);
    script_load(nullptr);
    g_quit = 0;
  }
  // One tick at `ms` milliseconds after the clock started.
  void tick_at(uint32_t ms) {
    g_now = 5000 + ms;
    hle_idle(0);
  }
  uint32_t ticks() { return rl(0x16A); }
  std::string events() {
    std::string out;
    HostEvent e;
    while (host_next_event(&e)) {
      char buf[64];
      snprintf(buf, sizeof buf, "%d:%d,%d,%d,%X ", e.kind, e.h, e.v, e.charCode, e.modifiers);
      out += buf;
    }
    return out;
  }
};

TEST_F(HostTick, TicksAreSixtiethsOfASecondSinceTheLoopBegan) {
  struct Case { uint32_t ms, ticks; };
  for (Case c : {Case{0, 0}, Case{16, 0}, Case{17, 1}, Case{1000, 60}, Case{71582788, 4294967},
                 Case{71582789, 0}, Case{71582806, 1}}) {
    tick_at(c.ms);
    EXPECT_EQ(ticks(), c.ticks) << c.ms;
  }
}

TEST_F(HostTick, TheClockIsReadAcrossTheHostCounterWrap) {
  g_now = 0xFFFFFF00;  // the host's millisecond counter wraps during the run
  hle_tick_start();
  g_now = 0xFFFFFF00 + 1000;
  hle_idle(0);
  EXPECT_EQ(ticks(), 60u);
}

TEST_F(HostTick, DeadlinesAreComparedAcrossTheTicksWrap) {
  struct Case { uint32_t now, due; bool reached; };
  for (Case c : {Case{100, 100, true}, Case{99, 100, false}, Case{4294967, 4294967, true},
                 Case{0, 4294967, true}, Case{5, 4294960, true}, Case{4294960, 5, false},
                 Case{4294967, 0, false}}) {
    EXPECT_EQ(ticks_reached(c.now, c.due), c.reached) << c.now << " " << c.due;
  }
}

TEST_F(HostTick, TheMouseAndTheClockReachLowMemory) {
  host_inject(1, 30, 40, 0, 0);
  tick_at(10);
  EXPECT_EQ(rw(0x830), 40u);  // v, then h
  EXPECT_EQ(rw(0x832), 30u);
  EXPECT_EQ(rb(0x172), 0x00u);  // button down
  host_inject(2, 30, 40, 0, 0);
  tick_at(20);
  EXPECT_EQ(rb(0x172), 0x80u);
  uint32_t mac_now = static_cast<uint32_t>(time(nullptr)) + 2082844800u;
  EXPECT_LE(mac_now - rl(0x20C), 2u);
}

TEST_F(HostTick, ScriptEntriesRunInOrderWhenDue) {
  testing::internal::CaptureStderr();
  script_load("500:move 10 20;100:click 5 6;600:quit");
  tick_at(400);
  EXPECT_EQ(events(), "");
  tick_at(550);  // the click at 100 waited behind the move at 500
  EXPECT_EQ(events(), "1:5,6,0,0 2:5,6,0,0 ");
  EXPECT_EQ(g_quit, 0);
  tick_at(600);
  EXPECT_EQ(g_quit, 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[script 550] move 10 20\n[script 550] click 5 6\n[script 600] quit\n");
}

TEST_F(HostTick, AnEntryWithoutAColonIsDroppedAndTheScanWaitsATick) {
  testing::internal::CaptureStderr();
  script_load("abc;0:quit");
  tick_at(0);
  EXPECT_EQ(g_quit, 0);
  tick_at(1);
  EXPECT_EQ(g_quit, 1);
  testing::internal::GetCapturedStderr();
}

TEST_F(HostTick, KeysAndTheirEscapes) {
  testing::internal::CaptureStderr();
  script_load("0:key a;0:key \\r;0:key \\\\;0:key \\t;0:key \\b;0:cmd q;0:down 1 2;0:up 3 4;-5:quit");
  tick_at(0);
  EXPECT_EQ(events(), "3:0,0,97,0 3:0,0,13,0 3:0,0,92,0 3:0,0,9,0 3:0,0,8,0 3:0,0,113,100 "
                      "1:1,2,0,0 2:3,4,0,0 ");
  tick_at(1000000);
  EXPECT_EQ(g_quit, 0);  // a negative time never comes due
  testing::internal::GetCapturedStderr();
}

TEST_F(HostTick, ALongEntryIsCutForParsingAndTheNextStillFollowsItsSemicolon) {
  std::string script = "0:move 7 8" + std::string(390, ' ') + ";0:quit";
  testing::internal::CaptureStderr();
  script_load(script.c_str());
  tick_at(0);
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(events(), "");  // a move is no event, but the mouse moved
  int h, v, down;
  host_mouse(&h, &v, &down);
  EXPECT_EQ(h, 7);
  EXPECT_EQ(g_quit, 1);
  // The first 299 characters of the entry, "0:" included.
  EXPECT_EQ(log, "[script 0] " + script.substr(2, 297) + "\n[script 0] quit\n");
}

std::string read_file(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The screen is presented by the first tick that finds it changed at least 15 ms after the last
// present; a change inside the 15 ms waits for a later tick.
TEST_F(HostTick, PresentsAreAtLeastFifteenMillisecondsApart) {
  hle_dirty();
  tick_at(100);
  EXPECT_EQ(hle_screen_pending(), 0) << "presented at 100 ms";
  hle_dirty();
  tick_at(110);
  EXPECT_EQ(hle_screen_pending(), 1) << "10 ms after the last present: still waiting";
  tick_at(114);
  EXPECT_EQ(hle_screen_pending(), 1);
  tick_at(115);
  EXPECT_EQ(hle_screen_pending(), 0) << "15 ms after the last present";
  tick_at(200);
  EXPECT_EQ(hle_screen_pending(), 0) << "nothing changed, nothing to present";
}

TEST_F(HostTick, TheScreenDumpIsARawPbmOfScreenMemory) {
  auto dir = std::filesystem::path(testing::TempDir()) / "vdr_dump";
  std::filesystem::create_directories(dir);
  ram_fill(SCREEN_BASE, 0, 64 * 342);
  wb(SCREEN_BASE, 0x80);              // top-left pixel black
  wb(SCREEN_BASE + 64 * 342 - 1, 0x01);  // bottom-right pixel black
  std::string path = (dir / "s.pbm").string();
  std::string cmd = "0:dump " + path;
  testing::internal::CaptureStderr();
  script_load(cmd.c_str());
  tick_at(0);
  testing::internal::GetCapturedStderr();
  std::string pbm = read_file(path);
  std::string header = "P4\n512 342\n";
  ASSERT_EQ(pbm.size(), header.size() + 64 * 342);
  EXPECT_EQ(pbm.substr(0, header.size()), header);
  EXPECT_EQ(static_cast<uint8_t>(pbm[header.size()]), 0x80);
  EXPECT_EQ(static_cast<uint8_t>(pbm.back()), 0x01);
  // A path that cannot be written is skipped without a word: nothing is made on the way, and a folder
  // in the way keeps what it holds.
  testing::internal::CaptureStderr();
  hle_dump_screen((dir / "missing" / "x.pbm").c_str());
  std::filesystem::create_directories(dir / "taken");
  std::ofstream((dir / "taken" / "inside").string()) << "kept";
  hle_dump_screen((dir / "taken").c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "taken"));
  EXPECT_EQ(read_file((dir / "taken" / "inside").string()), "kept");
}

TEST(WindowScale, FromTheEnvironmentValue) {
  const struct {
    const char* value;
    int scale;
  } cases[] = {{nullptr, 2}, {"3", 3}, {"2", 2}, {"1", 1}, {"0", 1}, {"-4", 1}, {"big", 1}, {"4x", 4},
               {"2147483647", 64}, {"99999999999999999999", 64}, {"-99999999999999999999", 1}};
  for (const auto& c : cases) EXPECT_EQ(hle_window_scale(c.value), c.scale) << (c.value ? c.value : "unset");
}

// The manual goes through a temporary file of its own: a file or link already at any fixed name beside
// it (here a link to a file outside the save folder) is never written through or renamed into place.
TEST(Manual, WrittenOnceThroughATemporaryFileOfItsOwn) {
  namespace fs = std::filesystem;
  auto dir = fs::path(testing::TempDir()) / "vdr_manual";
  fs::remove_all(dir);
  fs::create_directories(dir / "save");
  std::ofstream(dir / "precious") << "keep me";
  fs::create_symlink(dir / "precious", dir / "save" / "Veldramo Manual.txt.tmp");
  const uint8_t text[] = "\xEF\xBB\xBFmanual";
  write_manual((dir / "save").c_str(), text, sizeof text - 1);
  auto path = dir / "save" / "Veldramo Manual.txt";
  EXPECT_EQ(read_file(path), "\xEF\xBB\xBFmanual");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
  EXPECT_EQ(read_file(dir / "precious"), "keep me");
  EXPECT_TRUE(fs::is_symlink(dir / "save" / "Veldramo Manual.txt.tmp"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "save"), {}), 2);  // no temporary left

  std::ofstream(path) << "edited";
  write_manual((dir / "save").c_str(), text, sizeof text - 1);
  EXPECT_EQ(read_file(path), "edited");  // an existing file is never rewritten
  write_manual((dir / "missing").c_str(), text, sizeof text - 1);  // a failure is silent
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace
