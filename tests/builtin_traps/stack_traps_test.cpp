// Stack-based words the dispatcher serves itself, on a crafted stack: pops and results of the words
// without effect, NewString and SetString over the Memory Manager, GetAppParms, the resource getters,
// the cursor level, TickCount's spin rule, the debugger log lines and ExitToShell.
#include <gtest/gtest.h>

#include <string>

#include "core/builtin_traps.h"
#include "core/host_tick.h"
#include "core/memory_manager.h"
#include "core/utility_traps.h"
#include "trap_stack.h"

namespace {

// Runs stack-based trap words through misc_trap and checks what each leaves behind: the pop count,
// the result slot just above the arguments, and side effects in emulated memory, the heap, the log
// or globals. Bytes are preset to a marker where a test must show that something was written or
// left alone. The cursor level, the idle hook, the last TickCount reading and the quit flag
// outlive a single call, so tests that depend on them first set a known state or put the global
// back afterwards.
TEST(StackTraps, WordsWithoutEffectPopTheirArguments) {
  const struct {
    const char* name;
    uint32_t trap, pop;
    int result;  // bytes of a zero result at args + pop, or 0
  } cases[] = {
      {"ShieldCursor", 0xA855, 8, 0},  {"ObscureCursor", 0xA856, 0, 0},
      {"SystemEvent", 0xA9B2, 4, 2},   {"SystemClick", 0xA9B3, 8, 0},
      {"SystemTask", 0xA9B4, 0, 0},    {"SystemMenu", 0xA9B5, 4, 0},
      {"OpenDeskAcc", 0xA9B6, 4, 2},   {"CloseDeskAcc", 0xA9B7, 2, 0},
      {"SysEdit", 0xA9C2, 2, 2},       {"SysBeep", 0xA9C8, 2, 0},
      {"Munger", 0xA9E0, 24, 4},       {"InitPack", 0xA9E5, 2, 0},
      {"InitAllPacks", 0xA9E6, 0, 0},  {"LoadSeg", 0xA9F0, 2, 0},
      {"UnloadSeg", 0xA9F1, 4, 0},
  };
  for (const auto& c : cases) {
    TrapCall tc{c.trap, 0x4000, ARGS_AT, 0, 0};
    // The marker must cover the arguments and the result of the largest case: Munger needs 24 + 4
    // = 28 of these 32 bytes.
    for (uint32_t i = 0; i < 32; i++) wb(ARGS_AT + i, 0xEE);
    ASSERT_EQ(misc_trap(c.trap, &tc), 1) << c.name;
    EXPECT_EQ(tc.pop, c.pop) << c.name;
    for (uint32_t i = 0; i < c.pop; i++) EXPECT_EQ(rb(ARGS_AT + i), 0xEEu) << c.name << " argument byte " << i;
    for (int i = 0; i < c.result; i++) EXPECT_EQ(rb(ARGS_AT + c.pop + i), 0u) << c.name << " result";
    // With no result, the byte just above the arguments belongs to the caller and must keep its
    // marker.
    if (!c.result) {
      EXPECT_EQ(rb(ARGS_AT + c.pop), 0xEEu) << c.name << " writes no result";
    }
  }
}

TEST(StackTraps, WordsOfTheManagersAreLeftToTheChain) {
  for (uint32_t w : {0xA9A0u, 0xA970u, 0xA8A1u, 0xA9F3u}) {  // GetResource, GetNextEvent, FrameRect, Chain
    TrapCall tc{w, 0x4000, ARGS_AT, 0, 1};
    // Returning 0 with pop untouched is what tells the caller that the word was not handled here.
    EXPECT_EQ(misc_trap(w, &tc), 0) << std::hex << w;
    EXPECT_EQ(tc.pop, 0u);
  }
}

// Tests that create handles derive from this, so that mm_init has run before their first
// allocation.
struct WithHeap : ::testing::Test {
  void SetUp() override { mm_init(); }
};

constexpr uint32_t STR = 0x5000;

// Follows the master pointer, keeping its low 24 bits because the top byte is not part of the
// address. The length comes from the handle's size and not from the string's length byte, so a
// handle left too large or too small shows up in the comparison.
std::string handle_bytes(uint32_t h) {
  std::string s;
  uint32_t p = rl(h) & 0xFFFFFF;
  for (uint32_t i = 0; i < mm_handlesize(h); i++) s += static_cast<char>(rb(p + i));
  return s;
}

TEST_F(WithHeap, NewStringCopiesLengthByteAndCharacters) {
  put_pstr(STR, "Hello");
  TrapCall tc = push_args(0xA906, {{4, 0xFF000000 | STR}});  // high byte of the address ignored
  ASSERT_EQ(misc_trap(0xA906, &tc), 1);
  EXPECT_EQ(tc.pop, 4u);
  uint32_t h = rl(ARGS_AT + 4);
  ASSERT_TRUE(mm_is_handle(h));
  EXPECT_EQ(handle_bytes(h), std::string("\x05Hello"));

  put_pstr(STR, "");
  tc = push_args(0xA906, {{4, STR}});
  misc_trap(0xA906, &tc);
  uint32_t empty = rl(ARGS_AT + 4);
  ASSERT_TRUE(mm_is_handle(empty));
  // The count-and-character constructor is needed because a string built from the literal "\0"
  // would be empty.
  EXPECT_EQ(handle_bytes(empty), std::string(1, '\0')) << "a 1-byte handle holding 0";
}

TEST_F(WithHeap, SetStringResizesTheHandleOrDoesNothing) {
  // Starts at 2 bytes so that the first call has to grow it: 11 characters and a length byte make
  // 12.
  uint32_t h = mm_newhandle(2, 1);
  put_pstr(STR, "longer text");
  TrapCall tc = push_args(0xA907, {{4, h}, {4, STR}});
  ASSERT_EQ(misc_trap(0xA907, &tc), 1);
  EXPECT_EQ(tc.pop, 8u);
  EXPECT_EQ(handle_bytes(h), std::string("\x0Blonger text"));

  put_pstr(STR, "ab");
  tc = push_args(0xA907, {{4, h}, {4, STR}});
  misc_trap(0xA907, &tc);
  // The literal is split because a and b are hex digits and would otherwise be read as part of the
  // \x escape.
  EXPECT_EQ(handle_bytes(h), std::string("\x02" "ab")) << "shrinks too";

  // Not a handle: the bytes it points at stay as they are.
  wl(0x5800, 0x00005900);
  // $5800 looks like a master pointer to $5900. Following it without checking the handle would
  // store 02 61 62 here and change the long to $02616278.
  wl(0x5900, 0x12345678);
  tc = push_args(0xA907, {{4, 0x5800}, {4, STR}});
  misc_trap(0xA907, &tc);
  EXPECT_EQ(tc.pop, 8u);
  EXPECT_EQ(rl(0x5900), 0x12345678u);
}

TEST(StackTraps, GetAppParmsFillsEachNonNullAddress) {
  constexpr uint32_t name = 0x5A00, ref = 0x5B00, param = 0x5C00;
  wl(APP_PARM_HANDLE, 0x00100004);
  for (uint32_t a : {name, ref, param}) wl(a, 0xEEEEEEEE);
  TrapCall tc = push_args(0xA9F5, {{4, name}, {4, ref}, {4, param}});
  ASSERT_EQ(misc_trap(0xA9F5, &tc), 1);
  EXPECT_EQ(tc.pop, 12u);
  EXPECT_EQ(rb(name), 8u);
  std::string s;
  for (uint32_t i = 0; i < 8; i++) s += static_cast<char>(rb(name + 1 + i));
  EXPECT_EQ(s, "Veldramo");
  EXPECT_EQ(rw(ref), 3u);
  EXPECT_EQ(rl(param), 0x00100004u);

  // Puts the marker back, so that the 3 read below proves the second call wrote it even with null
  // addresses on both sides.
  wl(ref, 0xEEEEEEEE);
  // A marker at address 0 exposes a write through a null pointer. $FF000000 counts as null too,
  // once its high byte is dropped.
  wl(0, 0x12345678);
  tc = push_args(0xA9F5, {{4, 0}, {4, ref}, {4, 0xFF000000}});  // null addresses are skipped
  misc_trap(0xA9F5, &tc);
  EXPECT_EQ(rw(ref), 3u);
  EXPECT_EQ(rl(0), 0x12345678u);
}

TEST(StackTraps, ResourceGettersReturnZeroForAMissingResource) {
  for (uint32_t w : {0xA9B8u, 0xA9B9u, 0xA9BAu, 0xA9BBu, 0xA9BCu}) {  // PAT, CURS, STR, ICON, PICT
    // The word-sized ID is the only argument, so the 4-byte result starts at ARGS_AT + 2. A
    // missing resource still counts as served, with a zero handle as the answer.
    TrapCall tc = push_args(w, {{2, 0x7FFF}});
    ASSERT_EQ(misc_trap(w, &tc), 1) << std::hex << w;
    EXPECT_EQ(tc.pop, 2u);
    EXPECT_EQ(rl(ARGS_AT + 2), 0u) << std::hex << w;
  }
}

TEST(Cursor, HideAndShowKeepALevelThatNeverRisesAboveZero) {
  TrapCall tc{0xA850, 0x4000, ARGS_AT, 0, 1};
  // The level is a global that earlier tests may have moved, so it is set to 0 before the steps.
  misc_trap(0xA850, &tc);  // InitCursor
  EXPECT_EQ(g_cursor_level, 0);
  // Each step: the call, the visibility handed to the host cursor, the level after it.
  const struct { char op; int show, level; } steps[] = {
      {'H', 0, -1}, {'H', 0, -2}, {'S', 0, -1}, {'S', 1, 0}, {'S', 1, 0},
      {'H', 0, -1}, {'S', 1, 0},
  };
  // Showing makes the cursor visible only when the level gets back to 0: after two hides, the
  // first show goes from -2 to -1 and still returns 0. A show at 0 stays at 0.
  for (const auto& s : steps) {
    int show = s.op == 'H' ? misc_hide_cursor() : misc_show_cursor();
    EXPECT_EQ(show, s.show);
    EXPECT_EQ(g_cursor_level, s.level);
  }
  misc_hide_cursor();
  misc_hide_cursor();
  misc_trap(0xA850, &tc);
  EXPECT_EQ(g_cursor_level, 0) << "InitCursor shows the cursor whatever the level";
  // Hide has to come first: 0, -1, 0. The other way round, the show would be held at 0 and the
  // hide would leave -1.
  for (uint32_t w : {0xA852u, 0xA853u}) {  // the trap words move the same level
    ASSERT_EQ(misc_trap(w, &tc), 1);
    EXPECT_EQ(tc.pop, 0u);
  }
  EXPECT_EQ(g_cursor_level, 0);
}

TEST(Cursor, SetCursorPopsItsPointer) {
  TrapCall tc = push_args(0xA851, {{4, 0xFFFFF0}});  // a Cursor running past the end of memory
  ASSERT_EQ(misc_trap(0xA851, &tc), 1);
  EXPECT_EQ(tc.pop, 4u);
}

int g_ticks_run = 0;
// Stands in for the idle hook and leaves TICKS alone, so the reading stays unchanged however many
// host ticks are run.
void count_tick(int sleep_ms) {
  EXPECT_EQ(sleep_ms, 1);
  g_ticks_run++;
}

TEST(TickCount, FromTheNinthUnchangedReadingEachCallRunsAHostTick) {
  g_misc_idle = count_tick;
  g_ticks_run = 0;
  TrapCall tc{0xA975, 0x4000, ARGS_AT, 0, 1};
  // The trap remembers the last reading between calls. Going through 4 and then 5 makes the 5 a
  // new value whatever was read before, so the count of unchanged calls starts from zero.
  wl(TICKS, 4);
  misc_trap(0xA975, &tc);
  wl(TICKS, 5);
  misc_trap(0xA975, &tc);  // first sees 5
  EXPECT_EQ(rl(ARGS_AT), 5u);
  EXPECT_EQ(tc.pop, 0u);
  for (int i = 1; i <= 8; i++) misc_trap(0xA975, &tc);
  EXPECT_EQ(g_ticks_run, 0) << "eight unchanged calls return at once";
  misc_trap(0xA975, &tc);
  misc_trap(0xA975, &tc);
  EXPECT_EQ(g_ticks_run, 2) << "the ninth and every later one runs a tick";
  wl(TICKS, 6);
  misc_trap(0xA975, &tc);
  EXPECT_EQ(rl(ARGS_AT), 6u);
  for (int i = 1; i <= 8; i++) misc_trap(0xA975, &tc);
  EXPECT_EQ(g_ticks_run, 2) << "a new value starts the count again";
  // Later tests would otherwise idle through count_tick and its check for a 1 ms sleep.
  g_misc_idle = hle_idle;
}

TEST(Debugger, LogLines) {
  constexpr uint32_t s = 0x5D00;
  put_pstr(s, "level 3 ready");
  const struct { uint32_t trap, arg, pop; const char* line; } cases[] = {
      {0xA9FF, 0, 0, "[Debugger]\n"},
      {0xABFF, s, 4, "[DebugStr] level 3 ready\n"},
      {0xABFF, 0, 4, "[DebugStr] \n"},
      {0xABFF, 0x5E00, 4, "[DebugStr] \n"},  // zero length
  };
  wb(0x5E00, 0);
  for (const auto& c : cases) {
    // A long is pushed even for Debugger, which takes no argument. Its expected pop of 0 shows
    // that it leaves that long on the stack.
    TrapCall tc = push_args(c.trap, {{4, c.arg}});
    testing::internal::CaptureStderr();
    ASSERT_EQ(misc_trap(c.trap, &tc), 1);
    // Compares the whole captured output, so extra text or a missing newline fails as well.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    EXPECT_EQ(tc.pop, c.pop);
  }
}

TEST(ExitToShell, SetsTheQuitFlag) {
  TrapCall tc{0xA9F4, 0x4000, ARGS_AT, 0, 1};
  ASSERT_EQ(misc_trap(0xA9F4, &tc), 1);
  EXPECT_EQ(g_quit, 1);
  // The flag is shared by the whole process, so it is cleared for whatever runs next.
  g_quit = 0;
}

}  // namespace
