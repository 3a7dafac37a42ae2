// The 68020 integer disassembler: one instruction as Motorola-syntax text, for the instruction log and
// the bad-jump report. It reads memory only through the embedder's disassembler callbacks and reads at
// most 22 bytes per instruction, so garbage can never make it run away. A first word that is not an
// instruction, or whose extension words make it invalid, comes out as "dc.w    $xxxx" with length 2;
// so do the A-line trap words and every F-line word (this CPU has no coprocessor: each F-line word
// raises the line-1111 exception by itself).
//
// Opcodes are decoded through a 65,536-entry table built on first use from the pattern list at the end
// of this file; each pattern names the effective-address modes its instruction accepts, so an invalid
// mode falls through to the next pattern or to dc.w.
#include "m68k.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// ---- Output text --------------------------------------------------------------------------------

struct Text {
  char s[96];
  unsigned n = 0;
  Text() { s[0] = 0; }
  void add(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
    if (n >= sizeof s - 1) return;
    va_list ap;
    va_start(ap, fmt);
    int k = vsnprintf(s + n, sizeof s - n, fmt, ap);
    va_end(ap);
    if (k > 0) n += static_cast<unsigned>(k);
    if (n > sizeof s - 1) n = sizeof s - 1;
  }
};

// Signed hexadecimal: "$10", "-$10".
void add_signed(Text& t, int32_t v) {
  if (v < 0) t.add("-$%x", static_cast<uint32_t>(-static_cast<int64_t>(v)));
  else t.add("$%x", static_cast<uint32_t>(v));
}

// ---- Decoding state -----------------------------------------------------------------------------

struct Dis {
  uint32_t pc;     // address of the first word
  uint32_t pos;    // address of the next extension word
  uint16_t op;
  bool bad = false;  // an extension word is not valid for this instruction
  Text mn;           // mnemonic
  Text ops;          // operands
};

uint16_t fetch16(Dis& d) {
  uint16_t v = static_cast<uint16_t>(m68k_read_disassembler_16(d.pos));
  d.pos += 2;
  return v;
}

uint32_t fetch32(Dis& d) {
  uint32_t v = m68k_read_disassembler_32(d.pos);
  d.pos += 4;
  return v;
}

constexpr const char* k_cond[16] = {"t", "f", "hi", "ls", "cc", "cs", "ne", "eq",
                                    "vc", "vs", "pl", "mi", "ge", "lt", "gt", "le"};
constexpr char k_size_letter[4] = {'b', 'w', 'l', '?'};
constexpr unsigned k_size_bytes[4] = {1, 2, 4, 0};

unsigned bits(unsigned v, unsigned lo, unsigned count) { return (v >> lo) & ((1u << count) - 1); }

// Size field in bits 7-6 (00 byte, 01 word, 10 long).
unsigned size76(const Dis& d) { return bits(d.op, 6, 2); }

// ---- Effective addresses ------------------------------------------------------------------------

// Effective-address kinds as bits, for the mode sets of the patterns.
enum : uint16_t {
  EA_DN = 1 << 0, EA_AN = 1 << 1, EA_IND = 1 << 2, EA_POSTINC = 1 << 3, EA_PREDEC = 1 << 4,
  EA_D16 = 1 << 5, EA_INDEX = 1 << 6, EA_ABSW = 1 << 7, EA_ABSL = 1 << 8, EA_PCD16 = 1 << 9,
  EA_PCINDEX = 1 << 10, EA_IMM = 1 << 11,
};
constexpr uint16_t EA_ALL = 0xFFF;
constexpr uint16_t EA_DATA = EA_ALL & ~EA_AN;
constexpr uint16_t EA_ALT = EA_DN | EA_AN | EA_IND | EA_POSTINC | EA_PREDEC | EA_D16 | EA_INDEX |
                            EA_ABSW | EA_ABSL;
constexpr uint16_t EA_DALT = EA_ALT & ~EA_AN;
constexpr uint16_t EA_MALT = EA_DALT & ~EA_DN;
constexpr uint16_t EA_CTRL = EA_IND | EA_D16 | EA_INDEX | EA_ABSW | EA_ABSL | EA_PCD16 | EA_PCINDEX;
constexpr uint16_t EA_CALT = EA_CTRL & EA_ALT;
constexpr uint16_t EA_DATA_NOIMM = EA_DATA & ~EA_IMM;

uint16_t ea_kind(unsigned mode, unsigned reg) {
  if (mode < 7) return static_cast<uint16_t>(1u << mode);
  return reg <= 4 ? static_cast<uint16_t>(EA_ABSW << reg) : 0;
}

// Index register of an extension word: "d0.w", "a3.l*4".
void add_index(Text& t, uint16_t ext) {
  t.add("%c%u.%c", (ext & 0x8000) ? 'a' : 'd', bits(ext, 12, 3), (ext & 0x0800) ? 'l' : 'w');
  unsigned scale = bits(ext, 9, 2);
  if (scale) t.add("*%u", 1u << scale);
}

// Joins the non-empty parts of an address with commas.
struct Parts {
  Text t;
  bool any = false;
  Text& next() {
    if (any) t.add(",");
    any = true;
    return t;
  }
};

// Indexed modes (d8,An,Xn) and the 68020 full format with memory indirection. `base` is "a0".."a7"
// or "pc". The sizes follow the encoding alone: a base displacement of size 0 or 1 is null, and the
// outer displacement is null, word or long by the low two bits of I/IS; reserved combinations are
// shown in the closest form with the same length.
void ea_indexed(Dis& d, Text& t, const char* base, bool is_pc) {
  uint16_t ext = fetch16(d);
  if (!(ext & 0x0100)) {
    t.add("(");
    add_signed(t, static_cast<int8_t>(ext & 0xFF));
    t.add(",%s,", base);
    add_index(t, ext);
    t.add(")");
    return;
  }
  bool base_suppressed = ext & 0x80;
  bool index_suppressed = ext & 0x40;
  unsigned bd_size = bits(ext, 4, 2);
  unsigned iis = ext & 7;
  int32_t bd = 0, od = 0;
  if (bd_size == 2) bd = static_cast<int16_t>(fetch16(d));
  else if (bd_size == 3) bd = static_cast<int32_t>(fetch32(d));
  unsigned od_size = iis ? (iis & 3) : 0;
  if (od_size == 2) od = static_cast<int16_t>(fetch16(d));
  else if (od_size == 3) od = static_cast<int32_t>(fetch32(d));

  Parts inner;
  if (bd_size >= 2) add_signed(inner.next(), bd);
  if (!base_suppressed) inner.next().add("%s", base);
  else if (is_pc) inner.next().add("zpc");
  bool post = !index_suppressed && (iis & 4);
  if (!index_suppressed && !post) add_index(inner.next(), ext);
  if (!inner.any) inner.next().add("$0");

  if (iis == 0) {
    t.add("(%s)", inner.t.s);
    return;
  }
  t.add("([%s]", inner.t.s);
  if (post) {
    t.add(",");
    add_index(t, ext);
  }
  if (od_size >= 2) {
    t.add(",");
    add_signed(t, od);
  }
  t.add(")");
}

// Appends the effective address; `size` (1, 2, 4) is the operand size, needed for immediates.
void ea(Dis& d, Text& t, unsigned mode, unsigned reg, unsigned size) {
  char an[3] = {'a', static_cast<char>('0' + reg), 0};
  switch (mode) {
    case 0: t.add("d%u", reg); return;
    case 1: t.add("a%u", reg); return;
    case 2: t.add("(a%u)", reg); return;
    case 3: t.add("(a%u)+", reg); return;
    case 4: t.add("-(a%u)", reg); return;
    case 5:
      t.add("(");
      add_signed(t, static_cast<int16_t>(fetch16(d)));
      t.add(",a%u)", reg);
      return;
    case 6: ea_indexed(d, t, an, false); return;
  }
  switch (reg) {
    case 0: t.add("($%x).w", fetch16(d)); return;
    case 1: t.add("($%x).l", fetch32(d)); return;
    case 2:
      t.add("(");
      add_signed(t, static_cast<int16_t>(fetch16(d)));
      t.add(",pc)");
      return;
    case 3: ea_indexed(d, t, "pc", true); return;
    case 4:
      if (size == 4) t.add("#$%x", fetch32(d));
      else if (size == 2) t.add("#$%x", fetch16(d));
      else t.add("#$%x", fetch16(d) & 0xFF);
      return;
  }
  d.bad = true;  // not reached: the patterns admit only valid modes
}

// The effective address in the low six bits of the opcode.
void ea_low(Dis& d, Text& t, unsigned size) { ea(d, t, bits(d.op, 3, 3), d.op & 7, size); }

void set_mn(Dis& d, const char* name) { d.mn.add("%s", name); }
void set_mn_sized(Dis& d, const char* name, unsigned size_code) {
  d.mn.add("%s.%c", name, k_size_letter[size_code]);
}

unsigned reg9(const Dis& d) { return bits(d.op, 9, 3); }

// ---- Handlers -----------------------------------------------------------------------------------
// Each handler writes the mnemonic and operands of one instruction shape. `name` comes from its pattern.

using Handler = void (*)(Dis&, const char* name);

void h_plain(Dis& d, const char* name) { set_mn(d, name); }

// ori/andi/eori to CCR (byte) or SR (word).
void h_imm_ccr_sr(Dis& d, const char* name) {
  bool sr = d.op & 0x40;
  set_mn_sized(d, name, sr ? 1 : 0);
  uint16_t v = fetch16(d);
  d.ops.add("#$%x,%s", sr ? v : (v & 0xFF), sr ? "sr" : "ccr");
}

// ori, andi, subi, addi, eori, cmpi: #imm,<ea>.
void h_imm_ea(Dis& d, const char* name) {
  unsigned sz = size76(d);
  set_mn_sized(d, name, sz);
  ea(d, d.ops, 7, 4, k_size_bytes[sz]);
  d.ops.add(",");
  ea_low(d, d.ops, k_size_bytes[sz]);
}

// btst/bchg/bclr/bset with the bit number in a data register.
void h_bit_dyn(Dis& d, const char* name) {
  set_mn(d, name);
  d.ops.add("d%u,", reg9(d));
  ea_low(d, d.ops, 1);
}

// btst/bchg/bclr/bset with an immediate bit number.
void h_bit_static(Dis& d, const char* name) {
  set_mn(d, name);
  d.ops.add("#%u,", fetch16(d) & 0xFF);
  ea_low(d, d.ops, 1);
}

void h_movep(Dis& d, const char*) {
  unsigned opmode = bits(d.op, 6, 3);
  set_mn_sized(d, "movep", (opmode & 1) ? 2 : 1);
  int16_t disp = static_cast<int16_t>(fetch16(d));
  Text mem;
  mem.add("(");
  add_signed(mem, disp);
  mem.add(",a%u)", d.op & 7);
  if (opmode & 2) d.ops.add("d%u,%s", reg9(d), mem.s);
  else d.ops.add("%s,d%u", mem.s, reg9(d));
}

// Size in bits 10-9 (cas: 01 byte, 10 word, 11 long; chk2/cmp2: 00 byte, 01 word, 10 long).
void h_cas(Dis& d, const char*) {
  unsigned sz = bits(d.op, 9, 2) - 1;
  set_mn_sized(d, "cas", sz);
  uint16_t ext = fetch16(d);
  if (ext & 0xFE38) d.bad = true;
  d.ops.add("d%u,d%u,", ext & 7, bits(ext, 6, 3));
  ea_low(d, d.ops, k_size_bytes[sz]);
}

void h_cas2(Dis& d, const char*) {
  set_mn_sized(d, "cas2", (d.op & 0x0200) ? 2 : 1);
  uint16_t e1 = fetch16(d), e2 = fetch16(d);
  // Only the first word's zero bits are checked: binutils accepts any second word, and the lengths
  // here agree with it.
  if (e1 & 0x0E38) d.bad = true;
  d.ops.add("d%u:d%u,d%u:d%u,(%c%u):(%c%u)", e1 & 7, e2 & 7, bits(e1, 6, 3), bits(e2, 6, 3),
            (e1 & 0x8000) ? 'a' : 'd', bits(e1, 12, 3), (e2 & 0x8000) ? 'a' : 'd', bits(e2, 12, 3));
}

void h_chk2_cmp2(Dis& d, const char*) {
  unsigned sz = bits(d.op, 9, 2);
  uint16_t ext = fetch16(d);
  if (ext & 0x07FF) d.bad = true;
  set_mn_sized(d, (ext & 0x0800) ? "chk2" : "cmp2", sz);
  ea_low(d, d.ops, k_size_bytes[sz]);
  d.ops.add(",%c%u", (ext & 0x8000) ? 'a' : 'd', bits(ext, 12, 3));
}

void h_callm(Dis& d, const char*) {
  set_mn(d, "callm");
  d.ops.add("#%u,", fetch16(d) & 0xFF);
  ea_low(d, d.ops, 1);
}

void h_rtm(Dis& d, const char*) {
  set_mn(d, "rtm");
  d.ops.add("%c%u", (d.op & 8) ? 'a' : 'd', d.op & 7);
}

void h_moves(Dis& d, const char*) {
  unsigned sz = size76(d);
  set_mn_sized(d, "moves", sz);
  uint16_t ext = fetch16(d);
  if (ext & 0x07FF) d.bad = true;
  Text reg;
  reg.add("%c%u", (ext & 0x8000) ? 'a' : 'd', bits(ext, 12, 3));
  if (ext & 0x0800) {
    d.ops.add("%s,", reg.s);
    ea_low(d, d.ops, k_size_bytes[sz]);
  } else {
    ea_low(d, d.ops, k_size_bytes[sz]);
    d.ops.add(",%s", reg.s);
  }
}

// move.b/.w/.l and movea.w/.l; the size is in bits 13-12 (01 byte, 11 word, 10 long).
void h_move(Dis& d, const char*) {
  constexpr unsigned size_code[4] = {0, 0, 2, 1};
  unsigned sz = size_code[bits(d.op, 12, 2)];
  unsigned dmode = bits(d.op, 6, 3);
  set_mn_sized(d, dmode == 1 ? "movea" : "move", sz);
  ea_low(d, d.ops, k_size_bytes[sz]);
  d.ops.add(",");
  ea(d, d.ops, dmode, reg9(d), k_size_bytes[sz]);
}

void h_moveq(Dis& d, const char*) {
  set_mn(d, "moveq");
  d.ops.add("#%d,d%u", static_cast<int8_t>(d.op & 0xFF), reg9(d));
}

// One operand without a size: nbcd, pea, jsr, jmp, tas, scc.
void h_ea(Dis& d, const char* name) {
  set_mn(d, name);
  ea_low(d, d.ops, 1);
}

// One sized operand: negx, clr, neg, not, tst.
void h_ea_sized(Dis& d, const char* name) {
  set_mn_sized(d, name, size76(d));
  ea_low(d, d.ops, k_size_bytes[size76(d)]);
}

void h_stop(Dis& d, const char* name) {
  set_mn(d, name);
  d.ops.add("#$%x", fetch16(d));
}

void h_rtd(Dis& d, const char*) {
  set_mn(d, "rtd");
  d.ops.add("#");
  add_signed(d.ops, static_cast<int16_t>(fetch16(d)));
}

void add_control_reg(Text& t, unsigned code) {
  switch (code) {
    case 0x000: t.add("sfc"); return;
    case 0x001: t.add("dfc"); return;
    case 0x002: t.add("cacr"); return;
    case 0x800: t.add("usp"); return;
    case 0x801: t.add("vbr"); return;
    case 0x802: t.add("caar"); return;
    case 0x803: t.add("msp"); return;
    case 0x804: t.add("isp"); return;
  }
  t.add("$%x", code);
}

void h_movec(Dis& d, const char*) {
  set_mn(d, "movec");
  uint16_t ext = fetch16(d);
  Text reg, cr;
  reg.add("%c%u", (ext & 0x8000) ? 'a' : 'd', bits(ext, 12, 3));
  add_control_reg(cr, ext & 0x0FFF);
  if (d.op & 1) d.ops.add("%s,%s", reg.s, cr.s);
  else d.ops.add("%s,%s", cr.s, reg.s);
}

void h_trap(Dis& d, const char*) {
  set_mn(d, "trap");
  d.ops.add("#%u", d.op & 15);
}

void h_bkpt(Dis& d, const char*) {
  set_mn(d, "bkpt");
  d.ops.add("#%u", d.op & 7);
}

// link.w (4E50) and link.l (4808).
void h_link(Dis& d, const char* name) {
  set_mn(d, name);
  bool word = (d.op & 0xFFF8) == 0x4E50;
  int32_t disp = word ? static_cast<int16_t>(fetch16(d)) : static_cast<int32_t>(fetch32(d));
  d.ops.add("a%u,#", d.op & 7);
  add_signed(d.ops, disp);
}

// A data register in the low three bits: swap, ext.
void h_dreg(Dis& d, const char* name) {
  set_mn(d, name);
  d.ops.add("d%u", d.op & 7);
}

void h_unlk(Dis& d, const char*) {
  set_mn(d, "unlk");
  d.ops.add("a%u", d.op & 7);
}

void h_move_usp(Dis& d, const char*) {
  set_mn_sized(d, "move", 2);
  if (d.op & 8) d.ops.add("usp,a%u", d.op & 7);
  else d.ops.add("a%u,usp", d.op & 7);
}

// Register list of movem; `reversed` for the predecrement form, whose mask runs a7..d0.
void add_reg_list(Text& t, uint16_t mask, bool reversed) {
  uint16_t m = mask;
  if (reversed) {
    m = 0;
    for (unsigned i = 0; i < 16; ++i)
      if (mask & (1u << i)) m |= static_cast<uint16_t>(1u << (15 - i));
  }
  bool first = true;
  for (unsigned i = 0; i < 16;) {
    if (!(m & (1u << i))) { ++i; continue; }
    unsigned j = i;
    while (j + 1 < 16 && (j + 1) / 8 == i / 8 && (m & (1u << (j + 1)))) ++j;
    if (!first) t.add("/");
    first = false;
    t.add("%c%u", i < 8 ? 'd' : 'a', i & 7);
    if (j > i) t.add("-%c%u", j < 8 ? 'd' : 'a', j & 7);
    i = j + 1;
  }
  if (first) t.add("#0");
}

void h_movem(Dis& d, const char*) {
  unsigned sz = (d.op & 0x40) ? 2 : 1;
  set_mn_sized(d, "movem", sz);
  uint16_t mask = fetch16(d);
  bool to_regs = d.op & 0x0400;
  if (to_regs) {
    ea_low(d, d.ops, k_size_bytes[sz]);
    d.ops.add(",");
    add_reg_list(d.ops, mask, false);
  } else {
    add_reg_list(d.ops, mask, bits(d.op, 3, 3) == 4);
    d.ops.add(",");
    ea_low(d, d.ops, k_size_bytes[sz]);
  }
}

// mulu.l/muls.l and divu.l/divs.l/divul.l/divsl.l with their extension word.
void h_muldiv_long(Dis& d, const char*) {
  bool div = d.op & 0x40;
  uint16_t ext = fetch16(d);
  if (ext & 0x83F8) d.bad = true;
  bool is_signed = ext & 0x0800, is64 = ext & 0x0400;
  unsigned dl = bits(ext, 12, 3), dh = ext & 7;
  const char* name;
  if (!div) name = is_signed ? "muls.l" : "mulu.l";
  else if (is64 || dh == dl) name = is_signed ? "divs.l" : "divu.l";
  else name = is_signed ? "divsl.l" : "divul.l";
  set_mn(d, name);
  ea_low(d, d.ops, 4);
  if (is64 || (div && dh != dl)) d.ops.add(",d%u:d%u", dh, dl);
  else d.ops.add(",d%u", dl);
}

// move sr,<ea> / move ccr,<ea> / move <ea>,ccr / move <ea>,sr.
void h_move_sr_ccr(Dis& d, const char*) {
  set_mn_sized(d, "move", 1);
  switch (d.op & 0x0600) {
    case 0x0000: d.ops.add("sr,"); ea_low(d, d.ops, 2); return;
    case 0x0200: d.ops.add("ccr,"); ea_low(d, d.ops, 2); return;
    case 0x0400: ea_low(d, d.ops, 2); d.ops.add(",ccr"); return;
    default: ea_low(d, d.ops, 2); d.ops.add(",sr"); return;
  }
}

// <ea>,Dn or <ea>,An with the size in the name: chk, lea, mulu.w, divs.w, ...
void h_ea_to_reg(Dis& d, const char* name) {
  set_mn(d, name);
  bool addr = !strcmp(name, "lea");
  bool word = strstr(name, ".w") != nullptr;
  ea_low(d, d.ops, word ? 2 : 4);
  d.ops.add(",%c%u", addr ? 'a' : 'd', reg9(d));
}

void h_dbcc(Dis& d, const char*) {
  d.mn.add("db%s", bits(d.op, 8, 4) == 1 ? "ra" : k_cond[bits(d.op, 8, 4)]);
  int16_t disp = static_cast<int16_t>(fetch16(d));
  d.ops.add("d%u,$%x", d.op & 7, d.pc + 2 + static_cast<uint32_t>(static_cast<int32_t>(disp)));
}

void h_trapcc(Dis& d, const char*) {
  const char* cond = k_cond[bits(d.op, 8, 4)];
  switch (d.op & 7) {
    case 2: d.mn.add("trap%s.w", cond); d.ops.add("#$%x", fetch16(d)); return;
    case 3: d.mn.add("trap%s.l", cond); d.ops.add("#$%x", fetch32(d)); return;
    default: d.mn.add("trap%s", cond); return;
  }
}

void h_scc(Dis& d, const char*) {
  d.mn.add("s%s", k_cond[bits(d.op, 8, 4)]);
  ea_low(d, d.ops, 1);
}

// addq/subq.
void h_quick(Dis& d, const char* name) {
  unsigned sz = size76(d);
  set_mn_sized(d, name, sz);
  unsigned v = reg9(d);
  d.ops.add("#%u,", v ? v : 8);
  ea_low(d, d.ops, k_size_bytes[sz]);
}

void h_bcc(Dis& d, const char*) {
  unsigned cond = bits(d.op, 8, 4);
  const char* name = cond == 0 ? "bra" : cond == 1 ? "bsr" : nullptr;
  int32_t disp = static_cast<int8_t>(d.op & 0xFF);
  char sz = 's';
  if (disp == 0) {
    disp = static_cast<int16_t>(fetch16(d));
    sz = 'w';
  } else if (disp == -1) {
    disp = static_cast<int32_t>(fetch32(d));
    sz = 'l';
  }
  if (name) d.mn.add("%s.%c", name, sz);
  else d.mn.add("b%s.%c", k_cond[cond], sz);
  d.ops.add("$%x", d.pc + 2 + static_cast<uint32_t>(disp));
}

// <ea>,Dn sized by bits 7-6: or, sub, cmp, and, add.
void h_ea_dn(Dis& d, const char* name) {
  unsigned sz = size76(d);
  set_mn_sized(d, name, sz);
  ea_low(d, d.ops, k_size_bytes[sz]);
  d.ops.add(",d%u", reg9(d));
}

// Dn,<ea> sized by bits 7-6: or, sub, eor, and, add.
void h_dn_ea(Dis& d, const char* name) {
  unsigned sz = size76(d);
  set_mn_sized(d, name, sz);
  d.ops.add("d%u,", reg9(d));
  ea_low(d, d.ops, k_size_bytes[sz]);
}

// adda, suba, cmpa: the size is bit 8.
void h_ea_an(Dis& d, const char* name) {
  unsigned sz = (d.op & 0x100) ? 2 : 1;
  set_mn_sized(d, name, sz);
  ea_low(d, d.ops, k_size_bytes[sz]);
  d.ops.add(",a%u", reg9(d));
}

// abcd, sbcd (unsized) and addx, subx (sized): Dy,Dx or -(Ay),-(Ax).
void add_rr(Dis& d) {
  if (d.op & 8) d.ops.add("-(a%u),-(a%u)", d.op & 7, reg9(d));
  else d.ops.add("d%u,d%u", d.op & 7, reg9(d));
}
void h_bcd(Dis& d, const char* name) { set_mn(d, name); add_rr(d); }
void h_x(Dis& d, const char* name) { set_mn_sized(d, name, size76(d)); add_rr(d); }

void h_cmpm(Dis& d, const char*) {
  set_mn_sized(d, "cmpm", size76(d));
  d.ops.add("(a%u)+,(a%u)+", d.op & 7, reg9(d));
}

// pack/unpk with their adjustment word.
void h_pack(Dis& d, const char* name) {
  set_mn(d, name);
  add_rr(d);
  d.ops.add(",#$%x", fetch16(d));
}

void h_exg(Dis& d, const char*) {
  set_mn(d, "exg");
  switch (bits(d.op, 3, 5)) {
    case 0x08: d.ops.add("d%u,d%u", reg9(d), d.op & 7); return;
    case 0x09: d.ops.add("a%u,a%u", reg9(d), d.op & 7); return;
    default: d.ops.add("d%u,a%u", reg9(d), d.op & 7); return;
  }
}

constexpr const char* k_shift_name[4] = {"as", "ls", "rox", "ro"};

void h_shift_reg(Dis& d, const char*) {
  unsigned sz = size76(d);
  d.mn.add("%s%c.%c", k_shift_name[bits(d.op, 3, 2)], (d.op & 0x100) ? 'l' : 'r', k_size_letter[sz]);
  unsigned count = reg9(d);
  if (d.op & 0x20) d.ops.add("d%u,d%u", count, d.op & 7);
  else d.ops.add("#%u,d%u", count ? count : 8, d.op & 7);
}

void h_shift_mem(Dis& d, const char*) {
  d.mn.add("%s%c.w", k_shift_name[bits(d.op, 9, 2)], (d.op & 0x100) ? 'l' : 'r');
  ea_low(d, d.ops, 2);
}

// Bit-field instructions: "<ea>{offset:width}", with a data register after (bfextu, bfexts, bfffo)
// or before (bfins) it.
void h_bitfield(Dis& d, const char* name) {
  set_mn(d, name);
  uint16_t ext = fetch16(d);
  if (ext & 0x8000) d.bad = true;
  unsigned kind = bits(d.op, 8, 3);  // 0 tst, 1 extu, 2 chg, 3 exts, 4 clr, 5 ffo, 6 set, 7 ins
  bool takes_reg = kind == 1 || kind == 3 || kind == 5 || kind == 7;
  if (!takes_reg && (ext & 0x7000)) d.bad = true;
  if (kind == 7) d.ops.add("d%u,", bits(ext, 12, 3));
  ea_low(d, d.ops, 1);
  d.ops.add("{");
  if (ext & 0x0800) d.ops.add("d%u", bits(ext, 6, 3));
  else d.ops.add("%u", bits(ext, 6, 5));
  d.ops.add(":");
  if (ext & 0x0020) d.ops.add("d%u", ext & 7);
  else d.ops.add("%u", (ext & 31) ? (ext & 31) : 32);
  d.ops.add("}");
  if (takes_reg && kind != 7) d.ops.add(",d%u", bits(ext, 12, 3));
}

// ---- Patterns -----------------------------------------------------------------------------------

// Pattern flags.
enum : uint8_t {
  SIZED = 1,       // bits 7-6 hold a size: 11 is not an instruction
  BYTE_NO_AN = 2,  // address registers are not byte operands
};

struct Pattern {
  uint16_t mask, match;
  uint16_t ea;   // modes allowed for the effective address in bits 5-0; 0 = no check
  uint16_t ea2;  // modes allowed for the destination of move in bits 11-6; 0 = no check
  uint8_t flags;
  const char* name;
  Handler handler;
};

// In order of precedence: the first pattern that matches the opcode and accepts its modes decodes it.
constexpr Pattern k_patterns[] = {
    // Line 0: immediate, bit, movep, cas, cmp2/chk2, callm/rtm, moves.
    {0xFFFF, 0x003C, 0, 0, 0, "ori", h_imm_ccr_sr},
    {0xFFFF, 0x007C, 0, 0, 0, "ori", h_imm_ccr_sr},
    {0xFFFF, 0x023C, 0, 0, 0, "andi", h_imm_ccr_sr},
    {0xFFFF, 0x027C, 0, 0, 0, "andi", h_imm_ccr_sr},
    {0xFFFF, 0x0A3C, 0, 0, 0, "eori", h_imm_ccr_sr},
    {0xFFFF, 0x0A7C, 0, 0, 0, "eori", h_imm_ccr_sr},
    {0xFDFF, 0x0CFC, 0, 0, 0, "cas2", h_cas2},
    {0xFFC0, 0x0800, EA_DATA_NOIMM, 0, 0, "btst", h_bit_static},
    {0xFFC0, 0x0840, EA_DALT, 0, 0, "bchg", h_bit_static},
    {0xFFC0, 0x0880, EA_DALT, 0, 0, "bclr", h_bit_static},
    {0xFFC0, 0x08C0, EA_DALT, 0, 0, "bset", h_bit_static},
    {0xF9C0, 0x08C0, EA_MALT, 0, 0, "cas", h_cas},  // 0AC0, 0CC0, 0EC0 (08C0 is bset above)
    {0xFFF0, 0x06C0, 0, 0, 0, "rtm", h_rtm},
    {0xFFC0, 0x06C0, EA_CTRL, 0, 0, "callm", h_callm},
    {0xF9C0, 0x00C0, EA_CTRL, 0, 0, "cmp2", h_chk2_cmp2},  // 00C0, 02C0, 04C0 (06C0 is above)
    {0xF138, 0x0108, 0, 0, 0, "movep", h_movep},
    {0xF1C0, 0x0100, EA_DATA, 0, 0, "btst", h_bit_dyn},
    {0xF1C0, 0x0140, EA_DALT, 0, 0, "bchg", h_bit_dyn},
    {0xF1C0, 0x0180, EA_DALT, 0, 0, "bclr", h_bit_dyn},
    {0xF1C0, 0x01C0, EA_DALT, 0, 0, "bset", h_bit_dyn},
    {0xFF00, 0x0000, EA_DALT, 0, SIZED, "ori", h_imm_ea},
    {0xFF00, 0x0200, EA_DALT, 0, SIZED, "andi", h_imm_ea},
    {0xFF00, 0x0400, EA_DALT, 0, SIZED, "subi", h_imm_ea},
    {0xFF00, 0x0600, EA_DALT, 0, SIZED, "addi", h_imm_ea},
    {0xFF00, 0x0A00, EA_DALT, 0, SIZED, "eori", h_imm_ea},
    {0xFF00, 0x0C00, EA_DATA_NOIMM, 0, SIZED, "cmpi", h_imm_ea},
    {0xFF00, 0x0E00, EA_MALT, 0, SIZED, "moves", h_moves},

    // Lines 1-3: move and movea.
    {0xF000, 0x1000, EA_ALL & ~EA_AN, EA_DALT, 0, "move", h_move},
    {0xF000, 0x2000, EA_ALL, EA_ALT, 0, "move", h_move},
    {0xF000, 0x3000, EA_ALL, EA_ALT, 0, "move", h_move},

    // Line 4: miscellaneous.
    {0xFFFF, 0x4AFC, 0, 0, 0, "illegal", h_plain},
    {0xFFFF, 0x4E70, 0, 0, 0, "reset", h_plain},
    {0xFFFF, 0x4E71, 0, 0, 0, "nop", h_plain},
    {0xFFFF, 0x4E72, 0, 0, 0, "stop", h_stop},
    {0xFFFF, 0x4E73, 0, 0, 0, "rte", h_plain},
    {0xFFFF, 0x4E74, 0, 0, 0, "rtd", h_rtd},
    {0xFFFF, 0x4E75, 0, 0, 0, "rts", h_plain},
    {0xFFFF, 0x4E76, 0, 0, 0, "trapv", h_plain},
    {0xFFFF, 0x4E77, 0, 0, 0, "rtr", h_plain},
    {0xFFFE, 0x4E7A, 0, 0, 0, "movec", h_movec},
    {0xFFF0, 0x4E40, 0, 0, 0, "trap", h_trap},
    {0xFFF8, 0x4E50, 0, 0, 0, "link.w", h_link},
    {0xFFF8, 0x4E58, 0, 0, 0, "unlk", h_unlk},
    {0xFFF0, 0x4E60, 0, 0, 0, "move", h_move_usp},
    {0xFFC0, 0x4E80, EA_CTRL, 0, 0, "jsr", h_ea},
    {0xFFC0, 0x4EC0, EA_CTRL, 0, 0, "jmp", h_ea},
    {0xFFF8, 0x4808, 0, 0, 0, "link.l", h_link},
    {0xFFF8, 0x4848, 0, 0, 0, "bkpt", h_bkpt},
    {0xFFF8, 0x4840, 0, 0, 0, "swap", h_dreg},
    {0xFFF8, 0x4880, 0, 0, 0, "ext.w", h_dreg},
    {0xFFF8, 0x48C0, 0, 0, 0, "ext.l", h_dreg},
    {0xFFF8, 0x49C0, 0, 0, 0, "extb.l", h_dreg},
    {0xFFC0, 0x4800, EA_DALT, 0, 0, "nbcd", h_ea},
    {0xFFC0, 0x4840, EA_CTRL, 0, 0, "pea", h_ea},
    {0xFF80, 0x4880, EA_CALT | EA_PREDEC, 0, 0, "movem", h_movem},
    {0xFF80, 0x4C80, EA_CTRL | EA_POSTINC, 0, 0, "movem", h_movem},
    {0xFF80, 0x4C00, EA_DATA, 0, 0, "mul.l", h_muldiv_long},
    {0xFDC0, 0x40C0, EA_DALT, 0, 0, "move", h_move_sr_ccr},  // from sr, from ccr
    {0xFDC0, 0x44C0, EA_DATA, 0, 0, "move", h_move_sr_ccr},  // to ccr, to sr
    {0xFFC0, 0x4AC0, EA_DALT, 0, 0, "tas", h_ea},
    {0xFF00, 0x4000, EA_DALT, 0, SIZED, "negx", h_ea_sized},
    {0xFF00, 0x4200, EA_DALT, 0, SIZED, "clr", h_ea_sized},
    {0xFF00, 0x4400, EA_DALT, 0, SIZED, "neg", h_ea_sized},
    {0xFF00, 0x4600, EA_DALT, 0, SIZED, "not", h_ea_sized},
    {0xFF00, 0x4A00, EA_ALL, 0, SIZED | BYTE_NO_AN, "tst", h_ea_sized},
    {0xF1C0, 0x4180, EA_DATA, 0, 0, "chk.w", h_ea_to_reg},
    {0xF1C0, 0x4100, EA_DATA, 0, 0, "chk.l", h_ea_to_reg},
    {0xF1C0, 0x41C0, EA_CTRL, 0, 0, "lea", h_ea_to_reg},

    // Line 5: addq, subq, scc, dbcc, trapcc.
    {0xF0F8, 0x50C8, 0, 0, 0, "dbcc", h_dbcc},
    {0xF0FF, 0x50FA, 0, 0, 0, "trapcc", h_trapcc},
    {0xF0FF, 0x50FB, 0, 0, 0, "trapcc", h_trapcc},
    {0xF0FF, 0x50FC, 0, 0, 0, "trapcc", h_trapcc},
    {0xF0C0, 0x50C0, EA_DALT, 0, 0, "scc", h_scc},
    {0xF100, 0x5000, EA_ALT, 0, SIZED | BYTE_NO_AN, "addq", h_quick},
    {0xF100, 0x5100, EA_ALT, 0, SIZED | BYTE_NO_AN, "subq", h_quick},

    // Lines 6 and 7: branches, moveq.
    {0xF000, 0x6000, 0, 0, 0, "bcc", h_bcc},
    {0xF100, 0x7000, 0, 0, 0, "moveq", h_moveq},

    // Line 8: or, divu.w/divs.w, sbcd, pack, unpk.
    {0xF1C0, 0x80C0, EA_DATA, 0, 0, "divu.w", h_ea_to_reg},
    {0xF1C0, 0x81C0, EA_DATA, 0, 0, "divs.w", h_ea_to_reg},
    {0xF1F0, 0x8100, 0, 0, 0, "sbcd", h_bcd},
    {0xF1F0, 0x8140, 0, 0, 0, "pack", h_pack},
    {0xF1F0, 0x8180, 0, 0, 0, "unpk", h_pack},
    {0xF100, 0x8000, EA_DATA, 0, SIZED, "or", h_ea_dn},
    {0xF100, 0x8100, EA_MALT, 0, SIZED, "or", h_dn_ea},

    // Line 9: sub, suba, subx.
    {0xF0C0, 0x90C0, EA_ALL, 0, 0, "suba", h_ea_an},
    {0xF130, 0x9100, 0, 0, SIZED, "subx", h_x},
    {0xF100, 0x9000, EA_ALL, 0, SIZED | BYTE_NO_AN, "sub", h_ea_dn},
    {0xF100, 0x9100, EA_MALT, 0, SIZED, "sub", h_dn_ea},

    // Line B: cmp, cmpa, cmpm, eor.
    {0xF0C0, 0xB0C0, EA_ALL, 0, 0, "cmpa", h_ea_an},
    {0xF138, 0xB108, 0, 0, SIZED, "cmpm", h_cmpm},
    {0xF100, 0xB000, EA_ALL, 0, SIZED | BYTE_NO_AN, "cmp", h_ea_dn},
    {0xF100, 0xB100, EA_DALT, 0, SIZED, "eor", h_dn_ea},

    // Line C: and, mulu.w/muls.w, abcd, exg.
    {0xF1C0, 0xC0C0, EA_DATA, 0, 0, "mulu.w", h_ea_to_reg},
    {0xF1C0, 0xC1C0, EA_DATA, 0, 0, "muls.w", h_ea_to_reg},
    {0xF1F0, 0xC100, 0, 0, 0, "abcd", h_bcd},
    {0xF1F8, 0xC140, 0, 0, 0, "exg", h_exg},
    {0xF1F8, 0xC148, 0, 0, 0, "exg", h_exg},
    {0xF1F8, 0xC188, 0, 0, 0, "exg", h_exg},
    {0xF100, 0xC000, EA_DATA, 0, SIZED, "and", h_ea_dn},
    {0xF100, 0xC100, EA_MALT, 0, SIZED, "and", h_dn_ea},

    // Line D: add, adda, addx.
    {0xF0C0, 0xD0C0, EA_ALL, 0, 0, "adda", h_ea_an},
    {0xF130, 0xD100, 0, 0, SIZED, "addx", h_x},
    {0xF100, 0xD000, EA_ALL, 0, SIZED | BYTE_NO_AN, "add", h_ea_dn},
    {0xF100, 0xD100, EA_MALT, 0, SIZED, "add", h_dn_ea},

    // Line E: bit fields, shifts and rotates.
    {0xFFC0, 0xE8C0, EA_DN | EA_CTRL, 0, 0, "bftst", h_bitfield},
    {0xFFC0, 0xE9C0, EA_DN | EA_CTRL, 0, 0, "bfextu", h_bitfield},
    {0xFFC0, 0xEAC0, EA_DN | EA_CALT, 0, 0, "bfchg", h_bitfield},
    {0xFFC0, 0xEBC0, EA_DN | EA_CTRL, 0, 0, "bfexts", h_bitfield},
    {0xFFC0, 0xECC0, EA_DN | EA_CALT, 0, 0, "bfclr", h_bitfield},
    {0xFFC0, 0xEDC0, EA_DN | EA_CTRL, 0, 0, "bfffo", h_bitfield},
    {0xFFC0, 0xEEC0, EA_DN | EA_CALT, 0, 0, "bfset", h_bitfield},
    {0xFFC0, 0xEFC0, EA_DN | EA_CALT, 0, 0, "bfins", h_bitfield},
    {0xF8C0, 0xE0C0, EA_MALT, 0, 0, "shift", h_shift_mem},
    {0xF000, 0xE000, 0, 0, SIZED, "shift", h_shift_reg},
};

constexpr unsigned k_pattern_count = sizeof k_patterns / sizeof k_patterns[0];
static_assert(k_pattern_count < 255);
constexpr uint8_t k_no_pattern = 255;

bool pattern_accepts(const Pattern& p, uint16_t op) {
  if ((op & p.mask) != p.match) return false;
  unsigned sz = bits(op, 6, 2);
  if ((p.flags & SIZED) && sz == 3) return false;
  if (p.ea) {
    uint16_t kind = ea_kind(bits(op, 3, 3), op & 7);
    if (!(p.ea & kind)) return false;
    if ((p.flags & BYTE_NO_AN) && sz == 0 && kind == EA_AN) return false;
  }
  if (p.ea2 && !(p.ea2 & ea_kind(bits(op, 6, 3), bits(op, 9, 3)))) return false;
  return true;
}

// Pattern index of every first word, built on first use.
const uint8_t* decode_table() {
  static uint8_t table[65536];
  static bool built = false;
  if (!built) {
    for (unsigned op = 0; op < 65536; ++op) {
      table[op] = k_no_pattern;
      for (unsigned i = 0; i < k_pattern_count; ++i) {
        if (pattern_accepts(k_patterns[i], static_cast<uint16_t>(op))) {
          table[op] = static_cast<uint8_t>(i);
          break;
        }
      }
    }
    built = true;
  }
  return table;
}

}  // namespace

unsigned m68k_disassemble(char* buffer, unsigned pc, unsigned cpu_type) {
  (void)cpu_type;  // every model is disassembled as a 68020
  Dis d;
  d.pc = pc;
  d.op = static_cast<uint16_t>(m68k_read_disassembler_16(pc));
  d.pos = pc + 2;
  uint8_t index = decode_table()[d.op];
  if (index != k_no_pattern) k_patterns[index].handler(d, k_patterns[index].name);
  if (index == k_no_pattern || d.bad) {
    snprintf(buffer, 80, "dc.w    $%04x", d.op);
    return 2;
  }
  if (d.ops.n) snprintf(buffer, 80, "%-7s %s", d.mn.s, d.ops.s);
  else snprintf(buffer, 80, "%s", d.mn.s);
  return d.pos - pc;
}
