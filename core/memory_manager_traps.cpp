// The Memory Manager's OS traps and the register-based Toolbox words that copy between pointers and
// handles. Arguments come in A0, A1 and D0; results go to D0 and A0. The dispatcher sets the condition
// codes from D0 afterwards.
#include "core/memory_manager_traps.h"

#include "core/builtin_traps.h"
#include "core/memory.h"
#include "core/memory_manager.h"
#include "core/cpu_access.h"
#include "cpu/m68k.h"

namespace {

constexpr uint32_t APPL_ZONE = 0x2AA;
constexpr uint32_t memFullErr = static_cast<uint32_t>(-108);
constexpr uint32_t nilHandleErr = static_cast<uint32_t>(-109);
constexpr uint32_t CLEAR_BIT = 0x200;

uint32_t err(int e) { return static_cast<uint32_t>(e); }
uint32_t data_of(uint32_t h) { return rl(h) & ADDR_MASK; }

// The flags byte of a handle's master pointer, changed only for a value that is a handle.
void set_flags(uint32_t h, uint32_t keep, uint32_t set) {
  if (!mm_is_handle(h)) return;
  uint32_t mp = rl(h);
  uint32_t flags = ((mp >> 24) & keep) | set;
  wl(h, (flags << 24) | (mp & ADDR_MASK));
}

void set_ptr_size(MmRegs* r) {
  uint32_t p = r->a0 & ADDR_MASK;
  uint32_t size = r->d0;
  uint32_t current = mm_ptrsize(p);
  if (current == 0 && !(p >= 0x12000C && p < 0xD00000)) {
    r->d0 = size == 0 ? 0 : memFullErr;
    return;
  }
  // A pointer never grows, not even within its capacity.
  if (size > current) {
    r->d0 = memFullErr;
    return;
  }
  wl(p - 8, size);
  r->d0 = 0;
}

// HandToHand, PtrToHand: a new handle holding count bytes from src.
void copy_to_new_handle(MmRegs* r, uint32_t src, uint32_t count) {
  uint32_t h = mm_newhandle(count, 0);
  if (!h) {
    r->a0 = 0;
    r->d0 = memFullErr;
    return;
  }
  ram_move(data_of(h), src, count);
  r->a0 = h;
  r->d0 = 0;
}

// PtrToXHand, HandAndHand, PtrAndHand: dest resized to keep + count bytes, then count bytes from src
// (its address taken by src_of after the resize, so a handle appended to itself reads its new place).
template <typename SrcOf>
void put_into_handle(MmRegs* r, uint32_t dest, uint32_t keep, uint32_t count, SrcOf src_of) {
  uint64_t total = static_cast<uint64_t>(keep) + count;
  int e = total > 0xFFFFFFFFu ? -108 : mm_sethandlesize(dest, static_cast<uint32_t>(total));
  r->a0 = dest;
  if (e) {
    r->d0 = err(e);
    return;
  }
  ram_move(data_of(dest) + keep, src_of(), count);
  r->d0 = 0;
}

}  // namespace

int mm_os_call(uint32_t word, MmRegs* r) {
  int clear = (word & CLEAR_BIT) ? 1 : 0;
  switch (word & 0xFF) {
    case 0x19: case 0x1B: case 0x2C: case 0x2D: case 0x36:  // InitZone SetZone InitApplZone SetApplLimit MoreMasters
    case 0x4B: case 0x4D: case 0x57: case 0x63: case 0x64:  // SetGrowZone PurgeMem SetAppBase MaxApplZone MoveHHi
      r->d0 = 0;
      return 1;
    case 0x1A:  // GetZone
    case 0x26:  // HandleZone
      r->a0 = rl(APPL_ZONE);
      r->d0 = 0;
      return 1;
    case 0x1C:  // FreeMem
    case 0x4C:  // CompactMem
      r->d0 = mm_freemem();
      return 1;
    case 0x1D:  // MaxMem
    case 0x62:  // PurgeSpace
      r->d0 = r->a0 = mm_freemem();
      return 1;
    case 0x1E:  // NewPtr
      r->a0 = mm_newptr(r->d0, clear);
      r->d0 = r->a0 ? 0 : memFullErr;
      return 1;
    case 0x1F:  // DisposPtr
      mm_disposptr(r->a0);
      r->d0 = 0;
      return 1;
    case 0x20:  // SetPtrSize
      set_ptr_size(r);
      return 1;
    case 0x21:  // GetPtrSize
      r->d0 = mm_ptrsize(r->a0);
      return 1;
    case 0x22:  // NewHandle
      r->a0 = mm_newhandle(r->d0, clear);
      r->d0 = r->a0 ? 0 : memFullErr;
      return 1;
    case 0x23:  // DisposHandle
      mm_disposhandle(r->a0);
      r->d0 = 0;
      return 1;
    case 0x24:  // SetHandleSize
    case 0x27:  // ReallocHandle: keeps the contents up to the new size
      r->d0 = err(mm_sethandlesize(r->a0, r->d0));
      return 1;
    case 0x25:  // GetHandleSize
      r->d0 = mm_is_handle(r->a0) ? mm_handlesize(r->a0) : nilHandleErr;
      return 1;
    case 0x28:  // RecoverHandle
      r->a0 = mm_recover(r->a0);
      r->d0 = 0;
      return 1;
    case 0x29: set_flags(r->a0, 0xFF, 0x80); r->d0 = 0; return 1;  // HLock
    case 0x2A: set_flags(r->a0, 0x7F, 0); r->d0 = 0; return 1;     // HUnlock
    case 0x49: set_flags(r->a0, 0xFF, 0x40); r->d0 = 0; return 1;  // HPurge
    case 0x4A: set_flags(r->a0, 0xBF, 0); r->d0 = 0; return 1;     // HNoPurge
    case 0x67: set_flags(r->a0, 0xFF, 0x20); r->d0 = 0; return 1;  // HSetRBit
    case 0x68: set_flags(r->a0, 0xDF, 0); r->d0 = 0; return 1;     // HClrRBit
    case 0x6A: set_flags(r->a0, 0x1F, r->d0 & 0xE0); r->d0 = 0; return 1;  // HSetState
    case 0x69:  // HGetState
      r->d0 = mm_is_handle(r->a0) ? (rl(r->a0) >> 24) & 0xE0 : 0;
      return 1;
    case 0x2B:  // EmptyHandle: the logical size becomes 0, the block stays
      if (mm_is_handle(r->a0) && data_of(r->a0)) mm_sethandlesize(r->a0, 0);
      r->d0 = 0;
      return 1;
    case 0x2E:  // BlockMove
      if (r->d0 >= 1 && r->d0 <= 0xFFFFFF) ram_move(r->a1, r->a0, r->d0);
      r->d0 = 0;
      return 1;
    case 0x55:  // StripAddress
      r->d0 &= ADDR_MASK;
      return 1;
    default:
      return 0;
  }
}

int mm_reg_call(uint32_t word, MmRegs* r) {
  switch (word & 0xFBFF) {
    case 0xA9E1: {  // HandToHand
      uint32_t src = r->a0;
      uint32_t n = mm_handlesize(src);
      uint32_t h = mm_newhandle(n, 0);
      if (!h) {
        r->a0 = 0;
        r->d0 = memFullErr;
        return 1;
      }
      ram_move(data_of(h), data_of(src), n);
      r->a0 = h;
      r->d0 = 0;
      return 1;
    }
    case 0xA9E2:  // PtrToXHand
      put_into_handle(r, r->a1, 0, r->d0, [src = r->a0] { return src; });
      return 1;
    case 0xA9E3:  // PtrToHand
      copy_to_new_handle(r, r->a0, r->d0);
      return 1;
    case 0xA9E4: {  // HandAndHand
      uint32_t src = r->a0;
      put_into_handle(r, r->a1, mm_handlesize(r->a1), mm_handlesize(src), [src] { return data_of(src); });
      return 1;
    }
    case 0xA9EF:  // PtrAndHand
      put_into_handle(r, r->a1, mm_handlesize(r->a1), r->d0, [src = r->a0] { return src; });
      return 1;
    default:
      return 0;
  }
}

static int with_live_registers(uint32_t word, int (*call)(uint32_t, MmRegs*)) {
  MmRegs r{cpu_reg(M68K_REG_D0), cpu_reg(M68K_REG_A0), cpu_reg(M68K_REG_A1)};
  if (!call(word, &r)) return 0;
  cpu_set_reg(M68K_REG_D0, r.d0);
  cpu_set_reg(M68K_REG_A0, r.a0);
  return 1;
}

int mm_os_trap(uint32_t word) { return with_live_registers(word, mm_os_call); }
int mm_reg_trap(uint32_t word) { return with_live_registers(word, mm_reg_call); }
