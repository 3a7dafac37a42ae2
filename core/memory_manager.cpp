// The Memory Manager: one heap for everything, best-fit reuse of freed blocks without merging, otherwise
// a bump allocator. Nothing is purged or compacted; a block moves only when SetHandleSize grows it
// beyond its capacity, locked or not.
#include "core/memory_manager.h"

#include <algorithm>
#include <bitset>

#include "core/log.h"
#include "core/memory.h"

namespace {

constexpr uint32_t MP_START = 0x100000;   // master pointers, 4 bytes each
constexpr uint32_t MP_END = 0x120000;
constexpr uint32_t HEAP_START = 0x120000;
constexpr uint32_t HEAP_END = 0xD00000;   // exclusive
constexpr uint32_t HEADER = 12;           // owner, logical size, capacity
constexpr int FREE_SLOTS = 4096;
constexpr uint32_t MEM_ERR = 0x220;
constexpr int16_t memFullErr = -108;
constexpr int16_t nilHandleErr = -109;
constexpr uint32_t LOCKED = 0x80;

// Owner value written into the header of a freed block. No live block carries it (owners are 0 or a
// master-pointer address), so a second disposal of the same block is recognised and ignored instead of
// putting the block on the free list twice, from where it would be handed out twice.
constexpr uint32_t FREED_OWNER = 0xFFFFFFFF;

struct FreeBlock {
  uint32_t data;
  uint32_t capacity;
};

uint32_t g_bump = HEAP_START;
uint32_t g_mp_next = MP_START;
uint32_t g_mp_free = 0;
FreeBlock g_free[FREE_SLOTS];
int g_nfree = 0;
// Master pointers on the free chain. A freed master pointer holds a chain link, so a call on a stale
// handle must not treat it as a block address or set flags in it: such a value is no handle any more.
std::bitset<(MP_END - MP_START) / 4> g_mp_freed;

bool in_heap(uint32_t data) { return data >= HEAP_START + HEADER && data < HEAP_END; }

// A block header lies in emulated memory, where the game can overwrite it. No block reaches past the
// end of the heap, so a size read from a header is cut there: every caller may use it on host memory
// or as an allocation size without a further check.
uint32_t within_heap(uint32_t data, uint32_t size) { return std::min(size, HEAP_END - data); }
uint32_t owner_of(uint32_t data) { return rl(data - 12); }
uint32_t logical_of(uint32_t data) { return within_heap(data, rl(data - 8)); }
uint32_t capacity_of(uint32_t data) { return within_heap(data, rl(data - 4)); }
size_t mp_index(uint32_t h) { return ((h & ADDR_MASK) - MP_START) / 4; }

// The free master pointers are chained through their own longs, in emulated memory, where the game
// can overwrite them. A link that does not name another free master pointer ends the chain: the rest
// of it is lost (new master pointers come from the unused range), never followed out of the table.
uint32_t next_free_mp(uint32_t h) {
  uint32_t next = rl(h) & ADDR_MASK;
  if (next == 0) return 0;
  if (next % 4 != 0 || next < MP_START || next >= g_mp_next || !g_mp_freed[mp_index(next)] || next == h) {
    logf_("[mem] free master pointer %06X was overwritten (%06X); its chain is dropped\n", h, next);
    return 0;
  }
  return next;
}

void set_memerr(int16_t err) { ww(MEM_ERR, static_cast<uint16_t>(err)); }

void free_block(uint32_t data) {
  data &= ADDR_MASK;
  if (!in_heap(data) || data >= g_bump) return;
  if (owner_of(data) == FREED_OWNER) {
    logf_("[mem] block %06X freed twice; ignored\n", data);
    return;
  }
  uint32_t cap = capacity_of(data);
  wl(data - 12, FREED_OWNER);
  if (static_cast<uint64_t>(data) + cap == g_bump) {
    g_bump = data - HEADER;
  } else if (g_nfree < FREE_SLOTS) {
    g_free[g_nfree++] = {data, cap};
  }
}

}  // namespace

static uint32_t blk_alloc(uint32_t size, int clear) {
  uint64_t need = (static_cast<uint64_t>(size) + 3) & ~uint64_t{3};
  if (need < 4) need = 4;
  int best = -1;
  for (int i = 0; i < g_nfree; i++) {
    if (g_free[i].capacity >= need && (best < 0 || g_free[i].capacity < g_free[best].capacity)) best = i;
  }
  uint32_t data, cap;
  if (best >= 0) {
    data = g_free[best].data;
    cap = g_free[best].capacity;
    g_free[best] = g_free[--g_nfree];
  } else {
    if (g_bump + HEADER + need > HEAP_END) {
      set_memerr(memFullErr);
      return 0;
    }
    data = g_bump + HEADER;
    cap = static_cast<uint32_t>(need);
    g_bump += HEADER + cap;
  }
  wl(data - 12, 0);
  wl(data - 8, size);
  wl(data - 4, cap);
  if (clear) ram_fill(data, 0, cap);
  set_memerr(0);
  return data;
}

void mm_init() {
  g_bump = HEAP_START;
  g_mp_next = MP_START;
  g_mp_free = 0;
  g_nfree = 0;
  g_mp_freed.reset();
}

uint32_t mm_newptr(uint32_t size, int clear) { return blk_alloc(size, clear); }

void mm_disposptr(uint32_t ptr) { free_block(ptr); }

uint32_t mm_ptrsize(uint32_t ptr) {
  ptr &= ADDR_MASK;
  return in_heap(ptr) ? logical_of(ptr) : 0;
}

int mm_is_handle(uint32_t value) {
  uint32_t a = value & ADDR_MASK;
  if (value % 4 != 0 || a < MP_START || a >= g_mp_next) return 0;
  return g_mp_freed[mp_index(a)] ? 0 : 1;
}

uint32_t mm_newhandle(uint32_t size, int clear) {
  uint32_t data = blk_alloc(size, clear);
  if (!data) return 0;
  uint32_t h;
  if (g_mp_free) {
    h = g_mp_free;
    g_mp_free = next_free_mp(h);
    g_mp_freed[mp_index(h)] = false;
  } else if (g_mp_next < MP_END) {
    h = g_mp_next;
    g_mp_next += 4;
  } else {
    free_block(data);
    // The request failed: MemErr says so even though the block itself could be had.
    set_memerr(memFullErr);
    return 0;
  }
  wl(h, data);
  wl(data - 12, h);
  return h;
}

uint32_t mm_newhandle_from(const void* src, uint32_t len) {
  uint32_t h = mm_newhandle(len, 0);
  if (h) ram_write(rl(h) & ADDR_MASK, src, len);
  return h;
}

void mm_disposhandle(uint32_t handle) {
  if (!mm_is_handle(handle)) return;
  uint32_t h = handle & ADDR_MASK;
  uint32_t p = rl(h) & ADDR_MASK;
  if (in_heap(p)) free_block(p);
  wl(h, g_mp_free);
  g_mp_free = h;
  g_mp_freed[mp_index(h)] = true;
}

uint32_t mm_handlesize(uint32_t handle) {
  if (!mm_is_handle(handle)) return 0;
  uint32_t p = rl(handle) & ADDR_MASK;
  return in_heap(p) ? logical_of(p) : 0;
}

int mm_sethandlesize(uint32_t handle, uint32_t size) {
  if (!mm_is_handle(handle)) return nilHandleErr;
  uint32_t h = handle & ADDR_MASK;
  uint32_t mp = rl(h);
  uint32_t p = mp & ADDR_MASK;
  uint32_t flags = mp >> 24;
  if (!in_heap(p)) p = 0;
  if (p && capacity_of(p) >= size) {
    wl(p - 8, size);
    return 0;
  }
  uint64_t want = static_cast<uint64_t>(size) + size / 4;
  uint32_t q = want > HEAP_END ? (set_memerr(memFullErr), 0) : blk_alloc(static_cast<uint32_t>(want), 0);
  if (!q) return memFullErr;
  wl(q - 8, size);
  wl(q - 12, h);
  if (p) {
    uint32_t old = logical_of(p);
    ram_move(q, p, old < size ? old : size);
    free_block(p);
  }
  if (flags & LOCKED) logf_("[mem] locked handle %06X moved to grow to %u\n", h, size);
  wl(h, (flags << 24) | q);
  return 0;
}

uint32_t mm_recover(uint32_t ptr) {
  ptr &= ADDR_MASK;
  if (!in_heap(ptr)) return 0;
  uint32_t owner = owner_of(ptr);
  return owner == FREED_OWNER ? 0 : owner;
}

uint32_t mm_freemem() { return HEAP_END - g_bump; }
