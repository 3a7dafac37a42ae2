// Fuzz target: one trap, any arguments. The machine is started once, as the program starts it (memory,
// the built-in game's resource fork with its A5 world, then InitGraf and the other managers' set-up
// calls); each input then fills the registers and the stack and calls one trap word through the
// dispatcher. Whatever the arguments, the trap must stay inside the emulated memory, end, and leave the
// process running.
//
// Input: 2 bytes trap word (low 12 bits; $A000 is added), 15 longs D0-D7 and A0-A6, then up to 128
// bytes of stack above the exception frame; the same bytes, repeated, fill a scratch area. A long whose
// top byte is $FE becomes an address in the scratch area, $FD one of a few live objects (handles, a
// port, a region, a resource, a window, a control, a menu, a dialog), $FC one of four small 68k routines (return, loop for ever, return 1, pop
// 8 bytes and return), so pointer arguments and call-back procedures are mostly meaningful.
//
// Damage trailer: bytes past the first 190 (trap word, registers, 128 stack bytes) are 6-byte entries
// T O V0 V1 V2 V3 that overwrite a live object before the call, as a game can overwrite any record or
// block header it sees. T % 64 picks the object from a table (the handles and the pointer blocks above,
// the window's and the dialog's regions, titles and controls, the dialog's item list and an item's
// text; a disposed one is skipped), T >> 6 what is written: 0 the header long O % 3 (owner, logical
// size, capacity, 12 bytes before the block's data), 1 the long V at O into the block, 2 the word V0 V1,
// 3 the byte V0; O is taken modulo the block's logical size, so writes stay in the object. Longs go
// through the tags above, so a field can name another live object. After the call every byte the
// trailer wrote that still holds the written value gets its old value back, so one input's damage does
// not reach the next. Shorter inputs have no trailer and mean what they meant before it existed; the
// scratch area repeats only the first 190 bytes.
//
// Bounds: a trap that runs 68k code or waits stops once the code runs 300,000 instructions, jumps
// where no code can be (the program would stop there with its bad-jump report) or reads the clock
// 10,000 times (each read advances it 1 ms): the quit flag is then set, as when the player quits, and
// every native wait and nested run must end.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/call68k.h"
#include "core/host_tick.h"
#include "core/memory.h"
#include "core/memory_manager.h"
#include "core/resource_files.h"
#include "core/startup.h"
#include "core/trap_internal.h"
#include "cpu/m68k.h"
#include "host/host_window.h"

namespace {

constexpr uint32_t STACK = 0xDF0000;       // SP at the trap: the exception frame, then the arguments
constexpr uint32_t TRAP_PC = 0xE90000;     // where the trap word lies (above A5, clear of the jump table)
constexpr uint32_t ROUTINES = 0xE90100;    // the four 68k call-back routines, 16 bytes apart
constexpr uint32_t SCRATCH = 0xE40000;     // 64 KB filled with the input's bytes
constexpr uint32_t SCRATCH_SIZE = 0x10000;
constexpr uint32_t QD_GLOBALS = 0xE7FFFC;  // thePort: InitGraf's argument
constexpr int64_t STEP_LIMIT = 300000;
constexpr int64_t CLOCK_LIMIT = 10000;

// What each input restores: low memory with the vectors, the stack and globals, the stubs and the
// A-line entry. The heap keeps what earlier inputs did to it, as a game's would.
struct Region {
  uint32_t start, end;
};
constexpr Region RESTORED[] = {{0, 0x3000}, {0xD00000, 0xF00000}, {0xFE0000, 0x1000000}};

std::vector<uint8_t> g_saved[std::size(RESTORED)];
std::vector<uint8_t> g_cpu;
std::vector<uint32_t> g_objects;

// An object the damage trailer can overwrite: a handle (its block is *h) or a pointer block.
struct Target {
  uint32_t ref;
  bool handle;
};
std::vector<Target> g_targets;

// One byte the trailer wrote: where, what was there, what it wrote.
struct Damage {
  uint32_t addr;
  uint8_t old, written;
};
std::vector<Damage> g_damage;

constexpr size_t PREFIX = 2 + 15 * 4 + 128;  // trap word, registers, stack
constexpr size_t ENTRY = 6;
int64_t g_steps = 0, g_clock_reads = 0;
uint32_t g_now = 0;

void stop_everything() {
  g_quit = 1;
  m68k_end_timeslice();
}

bool is_bad_pc(uint32_t pc) { return pc < 0x3000 || pc >= 0x1000000 || (pc >= 0xD00000 && pc < 0xE80000); }

void bounded_hook(unsigned pc) {
  if (pc != ALINE_ENTRY && pc != RETURN_SENTINEL && (is_bad_pc(pc) || ++g_steps > STEP_LIMIT)) {
    stop_everything();
    return;
  }
  instr_hook(pc);
}

uint32_t fake_clock() {
  if (++g_clock_reads > CLOCK_LIMIT) g_quit = 1;
  return ++g_now;
}

void fake_sleep(uint32_t ms) { g_now += ms; }

// A trap called the way the game calls it: the frame the CPU pushes, then the dispatcher.
void call_trap(uint32_t word) {
  ww(TRAP_PC, word);
  m68k_set_reg(M68K_REG_SP, STACK);
  ww(STACK, 0x2700);
  wl(STACK + 2, TRAP_PC);
  ww(STACK + 6, 0x0028);
  on_aline();
}

// One Pascal argument: a long, a word, or a Boolean (a word whose high byte is the value).
struct Arg {
  uint32_t value;
  char kind;  // 'L', 'W' or 'B'
};

// A Pascal call as the game makes it: result space, then the arguments left to right, right above the
// exception frame; returns the function result (result bytes 0, 2 or 4).
uint32_t pascal_call(uint32_t word, std::initializer_list<Arg> args, int result = 0) {
  uint32_t len = result;
  for (const Arg& a : args) len += a.kind == 'L' ? 4 : 2;
  uint32_t at = STACK + 8 + len;
  at -= result;
  wl(at, 0);
  for (const Arg& a : args) {
    if (a.kind == 'L') {
      at -= 4;
      wl(at, a.value);
    } else {
      at -= 2;
      ww(at, a.kind == 'B' ? (a.value & 0xFF) << 8 : a.value);
    }
  }
  call_trap(word);
  uint32_t slot = STACK + 8 + len - result;
  return result == 4 ? rl(slot) : result == 2 ? rw(slot) : 0;
}

void write_routines() {
  const uint16_t code[4][8] = {
      {0x4E75},                           // RTS
      {0x60FE},                           // BRA.S * (never returns)
      {0x7001, 0x2F40, 0x0004, 0x4E75},   // MOVEQ #1,D0; MOVE.L D0,4(SP); RTS
      {0x205F, 0x508F, 0x4ED0},           // MOVEA.L (SP)+,A0; ADDQ.L #8,SP; JMP (A0)
  };
  for (int r = 0; r < 4; r++)
    for (int i = 0; i < 8; i++) ww(ROUTINES + 16 * r + 2 * i, code[r][i]);
}

void start_machine() {
  std::string save = (std::filesystem::temp_directory_path() / "vdr-trap-fuzz-save").string();
  setenv("VDR_SAVE", save.c_str(), 1);
  setenv("VDR_HIDDEN", "1", 1);
  setenv("VDR_NOSOUND", "1", 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  char name[] = "veldramo";
  char* argv[] = {name, nullptr};
  hle_start(1, argv);
  host_set_clock(fake_clock);
  host_set_sleep(fake_sleep);
  m68k_set_instr_hook_callback(bounded_hook);
  write_routines();

  // The set-up calls every game makes: InitGraf(@thePort), InitFonts, InitWindows, InitMenus, TEInit,
  // InitDialogs(nil), InitCursor.
  pascal_call(0xA86E, {{QD_GLOBALS, 'L'}});
  for (uint32_t w : {0xA8FEu, 0xA912u, 0xA930u, 0xA9CCu}) pascal_call(w, {});
  pascal_call(0xA97B, {{0, 'L'}});
  pascal_call(0xA850, {});

  // A window with a control, and a menu, through their traps: NewWindow(nil, rect, title, visible,
  // documentProc, in front, goAway, refCon), NewControl(window, rect, title, visible, 0, 0, 10,
  // scrollBarProc, refCon), NewMenu(128, title).
  uint32_t rect = TRAP_PC + 0x200, title = TRAP_PC + 0x210, small = TRAP_PC + 0x220;
  for (uint32_t i = 0; i < 4; i++) ww(rect + 2 * i, std::array<uint32_t, 4>{50, 20, 250, 400}[i]);
  for (uint32_t i = 0; i < 4; i++) ww(small + 2 * i, std::array<uint32_t, 4>{10, 10, 26, 150}[i]);
  wb(title, 4);
  wl(title + 1, 0x46757A7A);  // "Fuzz"
  uint32_t window = pascal_call(0xA913, {{0, 'L'}, {rect, 'L'}, {title, 'L'}, {1, 'B'}, {0, 'W'},
                                         {0xFFFFFFFF, 'L'}, {1, 'B'}, {0, 'L'}}, 4);
  uint32_t control = pascal_call(0xA954, {{window, 'L'}, {small, 'L'}, {title, 'L'}, {1, 'B'}, {0, 'W'},
                                          {0, 'W'}, {10, 'W'}, {16, 'W'}, {0, 'L'}}, 4);
  uint32_t menu = pascal_call(0xA931, {{128, 'W'}, {title, 'L'}}, 4);

  // A dialog with a button "OK" and the static text "Hi": NewDialog(nil, rect, title, visible,
  // dBoxProc, in front, no goAway, refCon, items).
  const uint8_t items[] = {0, 1,                                                       // two items
                           0, 0, 0, 0, 0, 60, 0, 20, 0, 80, 0, 90, 4, 2, 'O', 'K',    // button
                           0, 0, 0, 0, 0, 10, 0, 10, 0, 30, 0, 150, 8, 2, 'H', 'i'};  // static text
  uint32_t dialog = pascal_call(0xA97D, {{0, 'L'}, {rect, 'L'}, {title, 'L'}, {1, 'B'}, {1, 'W'},
                                         {0xFFFFFFFF, 'L'}, {0, 'B'}, {0, 'L'},
                                         {mm_newhandle_from(items, sizeof items), 'L'}}, 4);

  // Live objects the inputs can name: handles of several sizes, a locked one, an empty one, a pointer,
  // a region, a port and a resource of the game.
  for (uint32_t size : {0u, 4u, 16u, 300u, 4096u}) g_objects.push_back(mm_newhandle(size, 1));
  uint32_t locked = mm_newhandle(64, 1);
  wb(locked, rb(locked) | 0x80);
  g_objects.push_back(locked);
  g_objects.push_back(rl(g_objects[3]) & ADDR_MASK);     // a pointer into a handle's block
  g_objects.push_back(pascal_call(0xA8D8, {}, 4));        // NewRgn
  g_objects.push_back(rl(QD_GLOBALS));                     // thePort
  g_objects.push_back(rs_get(0x434F4445, 0));             // 'CODE' 0
  for (uint32_t object : {window, control, menu, dialog}) g_objects.push_back(object);
  g_objects.push_back(0);

  // What the damage trailer can reach: the handles and pointer blocks above, then the handles the
  // window and the dialog hold (regions, title, controls, the item list and the static text's handle).
  for (size_t i = 0; i < 6; i++) g_targets.push_back({g_objects[i], true});
  g_targets.push_back({g_objects[7], true});   // the region
  g_targets.push_back({g_objects[8], false});  // thePort
  g_targets.push_back({g_objects[9], true});   // 'CODE' 0
  g_targets.push_back({window, false});
  g_targets.push_back({control, true});
  g_targets.push_back({menu, true});
  g_targets.push_back({dialog, false});
  uint32_t item_list = rl(dialog + 156);
  g_targets.push_back({item_list, true});
  for (uint32_t w : {window, dialog})
    for (uint32_t field : {114u, 118u, 122u, 24u, 28u, 134u, 140u}) g_targets.push_back({rl(w + field), true});
  g_targets.push_back({rl((rl(item_list) & ADDR_MASK) + 18), true});  // item 2's text handle

  for (size_t i = 0; i < std::size(RESTORED); i++)
    g_saved[i].assign(g_ram + RESTORED[i].start, g_ram + RESTORED[i].end);
  g_cpu.resize(m68k_context_size());
  m68k_get_context(g_cpu.data());
}

void restore_machine() {
  for (size_t i = 0; i < std::size(RESTORED); i++) memcpy(g_ram + RESTORED[i].start, g_saved[i].data(), g_saved[i].size());
  m68k_set_context(g_cpu.data());
  g_quit = 0;
  g_steps = g_clock_reads = 0;
}

uint32_t value_of(uint32_t v) {
  switch (v >> 24) {
    case 0xFE: return SCRATCH + (v & (SCRATCH_SIZE - 2));
    case 0xFD: return g_objects[(v & 0xFF) % g_objects.size()];
    case 0xFC: return ROUTINES + 16 * (v & 3);
    default: return v;
  }
}

uint32_t read_be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

void damage_byte(uint32_t addr, uint8_t value) {
  addr &= ADDR_MASK;
  g_damage.push_back({addr, uint8_t(rb(addr)), value});
  wb(addr, value);
}

void damage_bytes(uint32_t addr, uint32_t value, int count) {
  for (int i = 0; i < count; i++) damage_byte(addr + i, uint8_t(value >> (8 * (count - 1 - i))));
}

// The block of a target, 0 when it is gone (disposed, or its master pointer or header overwritten by an
// earlier call), with its logical size.
uint32_t target_block(const Target& t, uint32_t* size) {
  if (t.handle) {
    if (!mm_is_handle(t.ref)) return 0;
    uint32_t data = rl(t.ref) & ADDR_MASK;
    if (mm_recover(data) != t.ref) return 0;
    *size = mm_handlesize(t.ref);
    return data;
  }
  if (rl(t.ref - 12) != 0) return 0;  // a pointer block has no owner; a freed one has $FFFFFFFF
  *size = mm_ptrsize(t.ref);
  return t.ref;
}

// Applies the trailer's entries in order; every target is looked up before any damage, so an entry
// that overwrites a header does not change where a later one lands.
void apply_damage(const uint8_t* p, size_t size) {
  struct Place {
    uint32_t data, size;
  };
  std::vector<Place> places;
  for (const Target& t : g_targets) {
    Place pl{0, 0};
    pl.data = target_block(t, &pl.size);
    places.push_back(pl);
  }
  for (; size >= ENTRY; p += ENTRY, size -= ENTRY) {
    const Place& pl = places[(p[0] & 0x3F) % places.size()];
    if (pl.data == 0) continue;
    uint32_t v = read_be32(p + 2);
    int kind = p[0] >> 6;
    if (kind == 0) {
      damage_bytes(pl.data - 12 + 4 * (p[1] % 3), value_of(v), 4);
    } else if (pl.size != 0) {
      uint32_t at = pl.data + p[1] % pl.size;
      if (kind == 1) damage_bytes(at, value_of(v), 4);
      else if (kind == 2) damage_bytes(at, v >> 16, 2);
      else damage_bytes(at, v >> 24, 1);
    }
  }
}

// Puts back every damaged byte the call left as the trailer wrote it, newest first, so bytes written
// twice end with their first value. A byte the call rewrote keeps what the call made of it.
void undo_damage() {
  for (auto d = g_damage.rbegin(); d != g_damage.rend(); ++d)
    if (rb(d->addr) == d->written) wb(d->addr, d->old);
  g_damage.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    start_machine();
    started = true;
  }
  if (size < 2) return 0;
  restore_machine();
  uint32_t word = 0xA000 | (((data[0] << 8) | data[1]) & 0x0FFF);
  const uint8_t* trailer = data + PREFIX;
  size_t trailer_size = size > PREFIX ? size - PREFIX : 0;
  size -= trailer_size;
  data += 2;
  size -= 2;

  for (uint32_t i = 0; i < SCRATCH_SIZE && size; i++) wb(SCRATCH + i, data[i % size]);
  for (int r = 0; r < 15; r++) {
    uint32_t v = 0;
    if (size >= 4) {
      v = value_of(read_be32(data));
      data += 4;
      size -= 4;
    }
    m68k_set_reg(M68K_REG_D0 + r, v);  // D0-D7 then A0-A6
  }
  uint32_t stack_bytes = size < 128 ? uint32_t(size) : 128;
  for (uint32_t i = 0; i + 4 <= stack_bytes; i += 4) wl(STACK + 8 + i, value_of(read_be32(data + i)));
  for (uint32_t i = stack_bytes & ~3u; i < stack_bytes; i++) wb(STACK + 8 + i, data[i]);

  apply_damage(trailer, trailer_size);
  uint32_t saved_sp = STACK;
  m68k_set_reg(M68K_REG_SP, saved_sp);
  call_trap(word);
  undo_damage();
  return 0;
}
