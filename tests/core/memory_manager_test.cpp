// The Memory Manager, driven directly and through its trap words on a register record.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "core/memory.h"
#include "core/memory_manager.h"
#include "core/memory_manager_traps.h"

namespace {

constexpr uint32_t MEM_ERR = 0x220;
constexpr uint32_t memFullErr = static_cast<uint32_t>(-108);
constexpr uint32_t nilHandleErr = static_cast<uint32_t>(-109);

uint32_t capacity(uint32_t p) { return rl(p - 4); }
uint32_t data(uint32_t h) { return rl(h) & 0xFFFFFF; }
int16_t memerr() { return static_cast<int16_t>(rw(MEM_ERR)); }

MmRegs os(uint32_t word, uint32_t d0, uint32_t a0 = 0, uint32_t a1 = 0) {
  MmRegs r{d0, a0, a1};
  EXPECT_EQ(mm_os_call(word, &r), 1) << std::hex << word;
  return r;
}

MmRegs reg(uint32_t word, uint32_t d0, uint32_t a0, uint32_t a1 = 0) {
  MmRegs r{d0, a0, a1};
  EXPECT_EQ(mm_reg_call(word, &r), 1) << std::hex << word;
  return r;
}

class MemoryManager : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(g_ram, 0, RAM_SIZE);
    wl(0x2AA, 0x100000);
    mm_init();
  }
};

TEST_F(MemoryManager, BlocksAreRoundedToLongsAndKeepTheSizeAsked) {
  struct Case { uint32_t size, logical, cap; };
  for (Case c : {Case{0, 0, 4}, Case{1, 1, 4}, Case{4, 4, 4}, Case{5, 5, 8}, Case{13, 13, 16}}) {
    uint32_t p = mm_newptr(c.size, 0);
    ASSERT_NE(p, 0u);
    EXPECT_EQ(mm_ptrsize(p), c.logical) << c.size;
    EXPECT_EQ(capacity(p), c.cap) << c.size;
    EXPECT_EQ(mm_recover(p), 0u);
  }
  uint32_t first = mm_newptr(4, 0);
  uint32_t second = mm_newptr(4, 0);
  EXPECT_EQ(second, first + 4 + 12);  // each block follows the previous one's header and data
}

TEST_F(MemoryManager, FreeingTheTopBlockLowersTheHeapTopAndTheSameSizeComesBackThere) {
  mm_newptr(20, 0);
  uint32_t before = mm_freemem();
  uint32_t p = mm_newptr(100, 0);
  EXPECT_EQ(mm_freemem(), before - 112);
  mm_disposptr(p);
  EXPECT_EQ(mm_freemem(), before);
  EXPECT_EQ(mm_newptr(100, 0), p);
}

TEST_F(MemoryManager, ReuseTakesTheSmallestFittingFreeBlockFirstInListOrder) {
  uint32_t a = mm_newptr(16, 0);
  mm_newptr(4, 0);
  uint32_t b = mm_newptr(8, 0);
  mm_newptr(4, 0);
  uint32_t c = mm_newptr(8, 0);
  mm_newptr(4, 0);
  mm_disposptr(a);
  mm_disposptr(b);
  mm_disposptr(c);
  EXPECT_EQ(mm_newptr(6, 0), b);
  uint32_t p = mm_newptr(9, 0);
  EXPECT_EQ(p, a);
  EXPECT_EQ(capacity(p), 16u);  // a reused block keeps its capacity
  EXPECT_EQ(mm_ptrsize(p), 9u);
}

TEST_F(MemoryManager, ClearZeroesTheWholeCapacityOfAReusedBlock) {
  uint32_t p = mm_newptr(8, 0);
  mm_newptr(4, 0);
  ram_fill(p, 0xAA, 8);
  mm_disposptr(p);
  uint32_t q = os(0xA31E, 5).a0;  // NewPtr with the clear bit
  ASSERT_EQ(q, p);
  for (uint32_t i = 0; i < 8; i++) EXPECT_EQ(rb(q + i), 0u) << i;
}

TEST_F(MemoryManager, GrowingWithinTheCapacityStaysAndBeyondItMovesWithSlack) {
  uint32_t h = mm_newhandle(10, 0);
  uint32_t p = data(h);
  ram_write(p, "0123456789", 10);
  EXPECT_EQ(mm_sethandlesize(h, 12), 0);
  EXPECT_EQ(data(h), p);
  EXPECT_EQ(mm_handlesize(h), 12u);

  wl(h, rl(h) | 0x40000000);  // purgeable: the flags travel with the move
  EXPECT_EQ(mm_sethandlesize(h, 13), 0);
  uint32_t q = data(h);
  EXPECT_NE(q, p);
  EXPECT_EQ(capacity(q), 16u);  // 13 + 13 / 4
  EXPECT_EQ(mm_handlesize(h), 13u);
  EXPECT_EQ(rl(h) >> 24, 0x40u);
  EXPECT_EQ(mm_recover(q), h);
  char buf[10];
  ram_read(buf, q, 10);
  EXPECT_EQ(memcmp(buf, "0123456789", 10), 0);
}

TEST_F(MemoryManager, ALockedHandleStillMovesAndTheMoveIsLogged) {
  uint32_t h = mm_newhandle(4, 0);
  os(0xA029, 0, h);  // HLock
  testing::internal::CaptureStderr();
  EXPECT_EQ(mm_sethandlesize(h, 100), 0);
  std::string log = testing::internal::GetCapturedStderr();
  char want[80];
  snprintf(want, sizeof want, "[mem] locked handle %06X moved to grow to 100\n", h);
  EXPECT_EQ(log, want);
  EXPECT_EQ(rl(h) >> 24, 0x80u);
}

TEST_F(MemoryManager, AnEmptyHandleGrowsIntoANewBlock) {
  uint32_t h = mm_newhandle(8, 0);
  wl(h, 0);
  EXPECT_EQ(mm_handlesize(h), 0u);
  EXPECT_EQ(mm_sethandlesize(h, 8), 0);
  EXPECT_NE(data(h), 0u);
  EXPECT_EQ(mm_handlesize(h), 8u);
}

TEST_F(MemoryManager, ADisposedMasterPointerIsReusedFirst) {
  uint32_t h1 = mm_newhandle(4, 0);
  uint32_t h2 = mm_newhandle(4, 0);
  mm_disposhandle(h1);
  EXPECT_EQ(mm_newhandle(4, 0), h1);
  EXPECT_NE(mm_newhandle(4, 0), h2);
}

TEST_F(MemoryManager, RunningOutOfMasterPointersFailsWithMemFullAndGivesTheBlockBack) {
  for (int i = 0; i < 32768; i++) ASSERT_NE(mm_newhandle(0, 0), 0u) << i;
  uint32_t top = mm_freemem();
  MmRegs r = os(0xA022, 16);
  EXPECT_EQ(r.a0, 0u);
  EXPECT_EQ(r.d0, memFullErr);
  // MemErr reports the failure, although the block itself could be had.
  EXPECT_EQ(memerr(), -108);
  EXPECT_EQ(mm_freemem(), top);
}

TEST_F(MemoryManager, MemErrFollowsTheLastAllocation) {
  MmRegs r = os(0xA01E, 0xFFFFFFFE);  // a size close to 4 GB must not wrap to a small block
  EXPECT_EQ(r.a0, 0u);
  EXPECT_EQ(r.d0, memFullErr);
  EXPECT_EQ(memerr(), -108);
  EXPECT_EQ(os(0xA01E, 0xD00000).a0, 0u);  // more than the heap holds
  EXPECT_NE(os(0xA01E, 8).a0, 0u);
  EXPECT_EQ(memerr(), 0);
  uint32_t h = mm_newhandle(4, 0);
  EXPECT_EQ(os(0xA024, 0xFFFFFFF0, h).d0, memFullErr);  // a failed move leaves the handle as it was
  EXPECT_EQ(mm_handlesize(h), 4u);
  EXPECT_EQ(memerr(), -108);
}

TEST_F(MemoryManager, PointerSizeChangesOnlyShrink) {
  uint32_t p = mm_newptr(5, 0);  // capacity 8
  EXPECT_EQ(os(0xA020, 6, p).d0, memFullErr);
  EXPECT_EQ(mm_ptrsize(p), 5u);
  EXPECT_EQ(os(0xA020, 2, p).d0, 0u);
  EXPECT_EQ(os(0xA021, 0, p).d0, 2u);
  EXPECT_EQ(os(0xA020, 0, 0x5000).d0, 0u);  // outside the heap: nothing changes
  EXPECT_EQ(os(0xA020, 4, 0x5000).d0, memFullErr);
  EXPECT_EQ(os(0xA021, 0, 0x5000).d0, 0u);
}

TEST_F(MemoryManager, HandleFlagsAndState) {
  uint32_t h = mm_newhandle(8, 0);
  uint32_t p = data(h);
  os(0xA029, 0, h);  // HLock
  os(0xA067, 0, h);  // HSetRBit
  EXPECT_EQ(os(0xA069, 0, h).d0, 0xA0u);
  wl(h, rl(h) | 0x1F000000);  // bits that carry no meaning are kept by HSetState
  os(0xA06A, 0x40, h);
  EXPECT_EQ(rl(h) >> 24, 0x5Fu);
  os(0xA04A, 0, h);  // HNoPurge
  os(0xA049, 0, h);  // HPurge
  os(0xA068, 0, h);  // HClrRBit
  os(0xA02A, 0, h);  // HUnlock
  EXPECT_EQ(os(0xA069, 0, h).d0, 0x40u);
  EXPECT_EQ(data(h), p);
  EXPECT_EQ(os(0xA069, 0, 0x5000).d0, 0u);
  EXPECT_EQ(os(0xA025, 0, 0x5000).d0, nilHandleErr);
  EXPECT_EQ(os(0xA024, 4, 0x5000).d0, nilHandleErr);
}

TEST_F(MemoryManager, EmptyHandleKeepsTheBlockAndRecoverHandleFindsTheOwner) {
  uint32_t h = mm_newhandle(8, 0);
  uint32_t p = data(h);
  os(0xA02B, 0, h);
  EXPECT_EQ(data(h), p);
  EXPECT_EQ(os(0xA025, 0, h).d0, 0u);
  EXPECT_EQ(os(0xA028, 0, p).a0, h);
}

TEST_F(MemoryManager, ZoneAndSpaceQueries) {
  uint32_t free = mm_freemem();
  EXPECT_EQ(free, 0xD00000u - 0x120000u);
  EXPECT_EQ(os(0xA01A, 7).a0, 0x100000u);
  MmRegs r = os(0xA01D, 0);
  EXPECT_EQ(r.d0, free);
  EXPECT_EQ(r.a0, free);
  EXPECT_EQ(os(0xA055, 0xFF123456).d0, 0x123456u);
  EXPECT_EQ(os(0xA036, 9).d0, 0u);  // MoreMasters: nothing to do
  MmRegs none{1, 2, 3};
  EXPECT_EQ(mm_os_call(0xA066, &none), 0);  // NewEmptyHandle is not served here
}

TEST_F(MemoryManager, BlockMoveCopiesAsThroughATemporaryBuffer) {
  ram_write(0x5000, "abcdefgh", 8);
  os(0xA02E, 8, 0x5000, 0x5002);
  char buf[10] = {};
  ram_read(buf, 0x5000, 10);
  EXPECT_EQ(std::string(buf, 10), "ababcdefgh");
  os(0xA02E, 6, 0x5004, 0x5000);
  ram_read(buf, 0x5000, 10);
  EXPECT_EQ(std::string(buf, 10), "cdefghefgh");
  os(0xA02E, 0, 0x5000, 0x6000);  // count 0 moves nothing
  EXPECT_EQ(rb(0x6000), 0u);
}

TEST_F(MemoryManager, BulkCopiesNeverLeaveTheEmulatedMemory) {
  // A range running past $FFFFFF continues at $000000, as single bytes do.
  ram_write(0xFFFFFC, "12345678", 8);
  EXPECT_EQ(rl(0xFFFFFC), 0x31323334u);
  EXPECT_EQ(rl(0), 0x35363738u);
  MmRegs r = os(0xA02E, 8, 0xFFFFFC, 0x7000);
  EXPECT_EQ(r.d0, 0u);
  EXPECT_EQ(rl(0x7004), 0x35363738u);
  os(0xA02E, 6, 0x7000, 0xFFFFFE);
  EXPECT_EQ(rw(0xFFFFFE), 0x3132u);
  EXPECT_EQ(rl(0), 0x33343536u);
  uint32_t h = mm_newhandle(4, 0);
  EXPECT_EQ(reg(0xA9E2, 8, 0xFFFFFC, h).d0, 0u);  // PtrToXHand from the top of memory
  EXPECT_EQ(rl(data(h) + 4), 0x33343536u);
}

TEST_F(MemoryManager, CopiesBetweenPointersAndHandles) {
  ram_write(0x5000, "HELLOworld", 10);
  uint32_t h = reg(0xA9E3, 5, 0x5000).a0;  // PtrToHand
  ASSERT_NE(h, 0u);
  EXPECT_EQ(mm_handlesize(h), 5u);

  MmRegs r = reg(0xA9EF, 5, 0x5005, h);  // PtrAndHand
  EXPECT_EQ(r.d0, 0u);
  EXPECT_EQ(r.a0, h);
  r = reg(0xA9E4, 0, h, h);  // HandAndHand: a handle appended to itself
  EXPECT_EQ(r.d0, 0u);
  char buf[21] = {};
  ram_read(buf, data(h), 20);
  EXPECT_STREQ(buf, "HELLOworldHELLOworld");

  uint32_t copy = reg(0xA9E1, 0, h).a0;  // HandToHand
  ASSERT_NE(copy, 0u);
  EXPECT_NE(copy, h);
  EXPECT_EQ(rl(copy) >> 24, 0u);
  ram_read(buf, data(copy), 20);
  EXPECT_STREQ(buf, "HELLOworldHELLOworld");

  r = reg(0xA9E2, 3, 0x5005, copy);  // PtrToXHand replaces the contents
  EXPECT_EQ(mm_handlesize(copy), 3u);
  EXPECT_EQ(rb(data(copy)), 'w');

  r = reg(0xA9E4, 0, 0x5000, h);  // a source that is no handle appends nothing
  EXPECT_EQ(r.d0, 0u);
  EXPECT_EQ(mm_handlesize(h), 20u);
  r = reg(0xA9EF, 1, 0x5000, 0x5000);  // a destination that is no handle
  EXPECT_EQ(r.d0, nilHandleErr);
  EXPECT_EQ(r.a0, 0x5000u);
  EXPECT_EQ(reg(0xADE3, 2, 0x5000).d0, 0u);  // the auto-pop bit changes nothing on these words
}

TEST_F(MemoryManager, ADoubleDisposalNeverHandsOutOneBlockOrMasterPointerTwice) {
  uint32_t h = mm_newhandle(16, 0);
  uint32_t p = mm_newptr(16, 0);
  mm_newptr(4, 0);  // keeps the freed blocks off the heap top, on the free list
  testing::internal::CaptureStderr();
  mm_disposhandle(h);
  mm_disposhandle(h);
  mm_disposptr(p);
  mm_disposptr(p);
  testing::internal::GetCapturedStderr();
  std::set<uint32_t> handles, blocks;
  for (int i = 0; i < 4; i++) {
    uint32_t n = mm_newhandle(16, 0);
    EXPECT_TRUE(handles.insert(n).second) << "handle handed out twice";
    EXPECT_TRUE(blocks.insert(data(n)).second) << "block handed out twice";
  }
}

TEST_F(MemoryManager, AStaleHandleIsNoHandleAndLeavesTheMasterPointerAreaAlone) {
  uint32_t h1 = mm_newhandle(8, 0);
  uint32_t h2 = mm_newhandle(8, 0);
  mm_newptr(4, 0);
  mm_disposhandle(h1);
  mm_disposhandle(h2);  // h2's master pointer now links to h1
  uint8_t before[16];
  ram_read(before, 0x100000, sizeof before);
  EXPECT_EQ(os(0xA024, 4, h2).d0, nilHandleErr);  // SetHandleSize
  EXPECT_EQ(os(0xA025, 0, h2).d0, nilHandleErr);  // GetHandleSize
  os(0xA029, 0, h2);                               // HLock
  os(0xA06A, 0xE0, h2);                            // HSetState
  os(0xA02B, 0, h2);                               // EmptyHandle
  EXPECT_EQ(reg(0xA9EF, 4, 0x5000, h2).d0, nilHandleErr);
  uint8_t after[16];
  ram_read(after, 0x100000, sizeof after);
  EXPECT_EQ(memcmp(before, after, sizeof before), 0);
  EXPECT_EQ(mm_newhandle(4, 0), h2);
  EXPECT_EQ(mm_newhandle(4, 0), h1);
}

// The free master pointers are chained in emulated memory. A game that overwrites a freed one (any
// value: outside the table, unaligned, a master pointer in use, itself) loses the rest of the chain,
// and every new handle is still a distinct master pointer of the table.
TEST_F(MemoryManager, AnOverwrittenFreeMasterPointerNeverLeadsOutOfTheTable) {
  for (uint32_t link : {0xFFFFFCu, 0x100002u, 0x0u + 0x120000u, 0x100000u, 0x100004u}) {
    mm_init();
    uint32_t keep = mm_newhandle(8, 0);  // $100000, in use
    uint32_t h1 = mm_newhandle(8, 0);    // $100004
    uint32_t h2 = mm_newhandle(8, 0);
    mm_newptr(4, 0);
    mm_disposhandle(h1);
    mm_disposhandle(h2);  // the chain: h2, then h1
    wl(h2, link);
    testing::internal::CaptureStderr();
    std::set<uint32_t> handles = {keep};
    for (int i = 0; i < 3; i++) {
      uint32_t n = mm_newhandle(4, 0);
      EXPECT_TRUE(mm_is_handle(n)) << std::hex << link;
      EXPECT_TRUE(handles.insert(n).second) << "handle handed out twice, link " << std::hex << link;
    }
    std::string log = testing::internal::GetCapturedStderr();
    if (link != h1) {
      EXPECT_NE(log.find("was overwritten"), std::string::npos) << log;
    }
  }
}

// A header the game overwrote never makes a block reach past the end of the heap ($D00000): the sizes
// the managers read back are cut there, whatever the header says, and a grow within such a capacity
// stays inside the heap too.
TEST_F(MemoryManager, AnOverwrittenHeaderNeverReachesPastTheHeap) {
  constexpr uint32_t HEAP_END = 0xD00000;
  for (uint32_t bad : {0x7FFFFFF0u, 0xFFFFFFF0u, 0xFFFFFFFFu}) {
    mm_init();
    uint32_t h = mm_newhandle(16, 0);
    uint32_t p = mm_newptr(16, 0);
    wl(data(h) - 8, bad);
    wl(p - 8, bad);
    EXPECT_EQ(mm_handlesize(h), HEAP_END - data(h)) << std::hex << bad;
    EXPECT_EQ(os(0xA025, 0, h).d0, HEAP_END - data(h)) << std::hex << bad;  // GetHandleSize
    EXPECT_EQ(mm_ptrsize(p), HEAP_END - p) << std::hex << bad;

    wl(data(h) - 4, bad);  // capacity
    EXPECT_EQ(mm_sethandlesize(h, 0xFFFFFF00u), -108) << std::hex << bad;
    EXPECT_EQ(mm_sethandlesize(h, 64), 0);
    EXPECT_EQ(mm_handlesize(h), 64u);
  }
}

TEST_F(MemoryManager, HandleFromHostBytes) {
  uint32_t h = mm_newhandle_from("\x01\x02\x03", 3);
  ASSERT_TRUE(mm_is_handle(h));
  EXPECT_EQ(mm_handlesize(h), 3u);
  EXPECT_EQ(rl(data(h)) >> 8, 0x010203u);
  EXPECT_FALSE(mm_is_handle(h + 2));
  EXPECT_FALSE(mm_is_handle(h + 4));  // never handed out

  // No bytes at all: the host buffer may be null and is never touched.
  uint32_t empty = mm_newhandle_from(nullptr, 0);
  ASSERT_TRUE(mm_is_handle(empty));
  EXPECT_EQ(mm_handlesize(empty), 0u);
  ram_read(nullptr, data(h), 0);
}

}  // namespace
