// Exact text of representative instructions, as the instruction log and the bad-jump report show them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "disasm_memory.h"

namespace {

// One instruction as its words, first word first, and the exact text expected for it, spacing
// included: a mnemonic is padded to eight characters before its operands, and one that fills all
// eight, such as "trapne.w", still gets one space.
struct TextCase {
  std::vector<uint16_t> words;
  const char* text;
};

// Every case is disassembled at $1000, so branch targets read as absolute addresses near it.
const TextCase k_text_cases[] = {
    // 68000 set and every addressing mode.
    {{0x2218}, "move.l  (a0)+,d1"},
    {{0x3230, 0x0210}, "move.w  ($10,a0,d0.w*2),d1"},
    {{0x1029, 0xFFFC}, "move.b  (-$4,a1),d0"},
    {{0x2F3C, 0x1234, 0x5678}, "move.l  #$12345678,-(a7)"},
    {{0x3078, 0x0904}, "movea.w ($904).w,a0"},
    {{0x23F9, 0x0000, 0x016A, 0x00E8, 0x0010}, "move.l  ($16a).l,($e80010).l"},
    {{0x41FA, 0x0010}, "lea     ($10,pc),a0"},
    {{0x303B, 0x1806}, "move.w  ($6,pc,d1.l),d0"},
    {{0x70FF}, "moveq   #-1,d0"},
    {{0x7E7F}, "moveq   #127,d7"},
    {{0x2030, 0x98FE}, "move.l  (-$2,a0,a1.l),d0"},
    {{0x4878, 0x8000}, "pea     ($8000).w"},
    {{0x0680, 0x8000, 0x0000}, "addi.l  #$80000000,d0"},
    {{0x5088}, "addq.l  #8,a0"},
    {{0xE188}, "lsl.l   #8,d0"},
    {{0xE5B8}, "rol.l   d2,d0"},
    {{0xE010}, "roxr.b  #8,d0"},
    {{0x5280}, "addq.l  #1,d0"},
    {{0x5F4F}, "subq.w  #7,a7"},
    {{0x0C40, 0x00FF}, "cmpi.w  #$ff,d0"},
    {{0x0000, 0x0012}, "ori.b   #$12,d0"},
    {{0x027C, 0xF8FF}, "andi.w  #$f8ff,sr"},
    {{0x0A3C, 0x0004}, "eori.b  #$4,ccr"},
    {{0x08C0, 0x0003}, "bset    #3,d0"},
    {{0x0310}, "btst    d1,(a0)"},
    {{0x48E7, 0xFFFE}, "movem.l d0-d7/a0-a6,-(a7)"},
    {{0x4CDF, 0x7FFF}, "movem.l (a7)+,d0-d7/a0-a6"},
    {{0x48A7, 0x8030}, "movem.w d0/a2-a3,-(a7)"},
    {{0x4E56, 0xFFF0}, "link.w  a6,#-$10"},
    {{0x4E5E}, "unlk    a6"},
    {{0x4E75}, "rts"},
    {{0x4E73}, "rte"},
    {{0x4E4F}, "trap    #15"},
    {{0x4EB9, 0x0012, 0x3456}, "jsr     ($123456).l"},
    {{0x4EED, 0x0022}, "jmp     ($22,a5)"},
    {{0x6700, 0x0010}, "beq.w   $1012"},
    {{0x66FE}, "bne.s   $1000"},
    {{0x6100, 0xFFFE}, "bsr.w   $1000"},
    {{0x6E80}, "bgt.s   $f82"},
    {{0x51C8, 0xFFFC}, "dbra    d0,$ffe"},
    {{0x57C0}, "seq     d0"},
    {{0x4A6E, 0x0008}, "tst.w   ($8,a6)"},
    {{0x4281}, "clr.l   d1"},
    {{0x4840}, "swap    d0"},
    {{0x4880}, "ext.w   d0"},
    {{0xC1C1}, "muls.w  d1,d0"},
    {{0x80FC, 0x000A}, "divu.w  #$a,d0"},
    {{0xD1C8}, "adda.l  a0,a0"},
    {{0x9581}, "subx.l  d1,d2"},
    {{0xC308}, "abcd    -(a0),-(a1)"},
    {{0xB308}, "cmpm.b  (a0)+,(a1)+"},
    {{0xC141}, "exg     d0,d1"},
    {{0xC38F}, "exg     d1,a7"},
    {{0xE548}, "lsl.w   #2,d0"},
    {{0xE2A1}, "asr.l   d1,d1"},
    {{0xE7D0}, "rol.w   (a0)"},
    {{0x0188, 0x0004}, "movep.w d0,($4,a0)"},
    {{0x4AFC}, "illegal"},
    {{0x4E72, 0x2700}, "stop    #$2700"},
    {{0x40C0}, "move.w  sr,d0"},
    {{0x4E60}, "move.l  a0,usp"},
    // 68010 additions.
    {{0x42C0}, "move.w  ccr,d0"},
    {{0x4E7A, 0x0801}, "movec   vbr,d0"},
    {{0x4E7B, 0x8002}, "movec   a0,cacr"},
    {{0x4E74, 0x0008}, "rtd     #$8"},
    {{0x484B}, "bkpt    #3"},
    {{0x0E50, 0x1800}, "moves.w d1,(a0)"},
    // 68020 additions.
    {{0xE9C0, 0x2108}, "bfextu  d0{4:8},d2"},
    {{0xEFD0, 0x1A21}, "bfins   d1,(a0){d0:d1}"},
    {{0xECE8, 0x0000, 0x0010}, "bfclr   ($10,a0){0:32}"},
    {{0xEDC0, 0x07DF}, "bfffo   d0{31:31},d0"},
    {{0x4C01, 0x2C00}, "muls.l  d1,d0:d2"},
    {{0x4C41, 0x0000}, "divu.l  d1,d0"},
    {{0x4C41, 0x0801}, "divsl.l d1,d1:d0"},
    {{0x49C0}, "extb.l  d0"},
    {{0x480E, 0xFFFF, 0x0000}, "link.l  a6,#-$10000"},
    {{0x60FF, 0x0001, 0x0000}, "bra.l   $11002"},
    {{0x0CD0, 0x0081}, "cas.w   d1,d2,(a0)"},
    {{0x0EFC, 0x8040, 0x9081}, "cas2.l  d0:d1,d1:d2,(a0):(a1)"},
    {{0x02D0, 0x1800}, "chk2.w  (a0),d1"},
    {{0x00D0, 0x8000}, "cmp2.b  (a0),a0"},
    {{0x8340, 0x0030}, "pack    d0,d1,#$30"},
    {{0x8389, 0x3030}, "unpk    -(a1),-(a1),#$3030"},
    {{0x56FA, 0x0001}, "trapne.w #$1"},
    {{0x51FC}, "trapf"},
    {{0x06D0, 0x0002}, "callm   #2,(a0)"},
    {{0x06C8}, "rtm     a0"},
    {{0x4100}, "chk.l   d0,d0"},
    {{0x4A7A, 0x0010}, "tst.w   ($10,pc)"},
    // Full-format extension words.
    {{0x2030, 0x0131, 0x0000, 0x1000}, "move.l  ([$1000,a0,d0.w]),d0"},
    {{0x2030, 0x0526, 0x0010, 0x0004}, "move.l  ([$10,a0],d0.w*4,$4),d0"},
    {{0x2030, 0x01E1, 0xFFFC}, "move.l  ([-$4]),d0"},
    {{0x2030, 0x01C0}, "move.l  ($0),d0"},
    {{0x203B, 0x01A0, 0x0008}, "move.l  ($8,zpc,d0.w),d0"},
    {{0x2030, 0x1D13, 0x0000, 0x0001}, "move.l  ([a0,d1.l*4],$1),d0"},
    // Words that are not instructions, A-line traps and F-line words.
    {{0xA9F4}, "dc.w    $a9f4"},
    {{0xF123}, "dc.w    $f123"},
    {{0x4AC8}, "dc.w    $4ac8"},
    {{0xE9C0, 0x8000}, "dc.w    $e9c0"},
    {{0x4C00, 0x8000}, "dc.w    $4c00"},
};

// The checks are EXPECT, so one wrong case does not hide those after it.
TEST(DisassemblerText, RepresentativeInstructions) {
  for (const TextCase& c : k_text_cases) {
    g_dmem.put_words(0x1000, c.words);
    // Each case overwrites the one before at the same address, and words of a longer one may
    // remain behind it. The nops give a decode that runs past its own words the same thing to read
    // each time.
    g_dmem.put_words(0x1000 + 2 * static_cast<uint32_t>(c.words.size()), {0x4E71, 0x4E71, 0x4E71});
    unsigned length = 0;
    // Branch displacements count from $1002, the address after the first word: 0x6700 with 0x0010
    // gives $1002 + $10 = $1012, and 0x6E80, whose low byte is -$80, gives $f82.
    std::string text = disasm_at(0x1000, length);
    EXPECT_EQ(text, c.text);
    // strncmp returns 0 for a dc.w text, which selects 2: a rejected first word stands alone, so
    // {0xE9C0, 0x8000} is 2 bytes long although two words were laid. Any other case must use up
    // all its words, as {0x2F3C, 0x1234, 0x5678} does with 6 bytes.
    unsigned expected_length = strncmp(c.text, "dc.w", 4) ? 2 * c.words.size() : 2;
    EXPECT_EQ(length, expected_length) << c.text;
  }
}

}  // namespace

// The logs disassemble whatever a bad jump lands on: every first word, with any extension words,
// must give a short text and a length of 2 to 22 bytes, reading nothing outside that length.
TEST(DisassemblerText, AnyWordsGiveBoundedTextAndReads) {
  // A fixed seed gives the same extension words on every run, so a failure can be repeated.
  uint32_t seed = 1;
  for (uint32_t op = 0; op < 0x10000; ++op) {
    std::vector<uint16_t> words = {static_cast<uint16_t>(op)};
    for (unsigned i = 0; i < 10; ++i) {
      // Unsigned arithmetic wraps at 32 bits, which the generator relies on.
      seed = seed * 1103515245 + 12345;
      // Bits 8 to 23 are used because the lowest bits of such a generator repeat after very few
      // steps; bit 0 merely alternates.
      words.push_back(static_cast<uint16_t>(seed >> 8));
    }
    // The mask keeps pc even, from $FFFFF0 to $FFFFFE. The 22 bytes laid there cross the end of
    // the 16 MB for every pc: from $FFFFF0 the last six land at 0 to 5, from $FFFFFE all but the
    // first two wrap.
    uint32_t pc = 0xFFFFF0 + (op & 0xE);  // near the top of memory: addresses wrap, nothing breaks
    g_dmem.put_words(pc, words);
    // Must come before each decode, or the marks would still include the reads of earlier
    // instructions. Laying the words does not move them.
    g_dmem.forget_reads();
    unsigned length = 0;
    std::string text = disasm_at(pc, length);
    // ASSERT ends the test at the first bad word instead of repeating a failure for up to 65,536
    // of them. The limit also leaves at least 20 bytes spare in the 100-byte buffer of disasm_at.
    ASSERT_LT(text.size(), 80u) << text;
    // 22 bytes are the first word and the ten extension words laid after it.
    ASSERT_TRUE(length >= 2 && length <= 22 && length % 2 == 0) << text;
    // Both comparisons hold across the wrap because the marks are kept unwrapped: a byte fetched
    // from index 0 counts as $1000000, above pc.
    ASSERT_GE(g_dmem.lowest_read, pc) << text;
    // The bound is the longest length rather than this instruction's own, since a word rejected
    // for its extension words has length 2 but has already read beyond it.
    ASSERT_LT(g_dmem.highest_read, pc + 22) << text;
  }
}
