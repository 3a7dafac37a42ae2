| Small 68020 routines for the instruction tests. Each one sets its own inputs, runs the instruction
| under test last (so the condition codes are its own) and returns with RTS. The test reads the
| registers, the condition codes and the memory below afterwards.

bfextu_reg:
        move.l  #0x12345678,d0
        bfextu  d0{4:8},d1
        rts
bfextu_wrap:                    | a register field wraps from bit 0 to bit 31
        move.l  #0x12345678,d0
        bfextu  d0{28:8},d1
        rts
bfexts_reg:
        move.l  #0x0000f000,d0
        bfexts  d0{16:4},d1
        rts
bfins_reg:
        moveq   #-1,d0
        moveq   #5,d1
        bfins   d1,d0{12:4}
        rts
bfins_dynamic:                  | offset and width from data registers
        move.l  #0xab,d1
        moveq   #24,d2
        moveq   #8,d3
        moveq   #0,d0
        bfins   d1,d0{d2:d3}
        rts
bfset_mem:
        lea     bfdata(pc),a0
        clr.l   (a0)
        clr.l   4(a0)
        bfset   (a0){4:12}
        rts
bfset_negative_offset:          | offset -4 reaches back into the byte before the address
        lea     bfdata+4(pc),a0
        clr.l   -4(a0)
        clr.l   (a0)
        moveq   #-4,d2
        bfset   (a0){d2:8}
        rts
bfextu_five_bytes:              | 32 bits at bit offset 4 span five bytes
        lea     bfdata(pc),a0
        move.l  #0x12345678,(a0)
        move.b  #0x9a,4(a0)
        bfextu  (a0){4:32},d1
        rts
bfchg_mem:
        lea     bfdata(pc),a0
        move.l  #0xff00ff00,(a0)
        bfchg   (a0){8:16}
        rts
bfffo_reg:
        move.l  #0x00100000,d0
        bfffo   d0{4:16},d1
        rts
bfffo_none:
        moveq   #0,d0
        bfffo   d0{4:8},d1
        rts
bftst_top_bit:
        move.l  #0x80000000,d0
        bftst   d0{0:1}
        rts

mulu_l_overflow:
        move.l  #0x10000,d2
        move.l  #0x10000,d3
        mulu.l  d2,d3
        rts
mulu_l_quad:
        move.l  #0x10000,d2
        move.l  #0x10000,d3
        mulu.l  d2,d4:d3
        rts
muls_l_quad:
        moveq   #-2,d2
        move.l  #0x40000000,d3
        muls.l  d2,d4:d3
        rts
muls_l_long:
        moveq   #-3,d2
        moveq   #7,d3
        muls.l  d2,d3
        rts
divul_l:
        move.l  #100,d3
        moveq   #7,d2
        divul.l d2,d4:d3
        rts
divu_l_quad:
        moveq   #1,d4
        moveq   #0,d3
        moveq   #2,d2
        divu.l  d2,d4:d3
        rts
divu_l_overflow:                | quotient 2^32 does not fit: V set, registers unchanged
        moveq   #1,d4
        moveq   #0,d3
        moveq   #1,d2
        divu.l  d2,d4:d3
        rts
divsl_l:
        moveq   #-7,d3
        moveq   #2,d2
        divsl.l d2,d4:d3
        rts
divs_l_quotient_only:
        move.l  #-100,d3
        moveq   #10,d2
        divs.l  d2,d3
        rts

extb_l:
        move.l  #0x12345680,d0
        extb.l  d0
        rts
link_l:
        movea.l #0x1234,a6
        movea.l sp,a1
        link.l  a6,#-0x10000
        move.l  sp,d0
        sub.l   a1,d0
        move.l  a6,d1
        sub.l   a1,d1
        unlk    a6
        rts
bra_l:
        moveq   #0,d0
        bra.l   1f
        moveq   #1,d0
1:      rts
bsr_l:
        moveq   #0,d0
        bsr.l   bsr_l_sub
        addq.l  #1,d0
        rts
bsr_l_sub:
        moveq   #5,d0
        rts
rtd_pops:
        movea.l sp,a1
        pea     0x1234.w
        bsr.s   rtd_sub
        move.l  a1,d0
        sub.l   sp,d0
        rts
rtd_sub:
        rtd     #4
move_from_ccr:
        moveq   #0,d0
        move    #0x1f,ccr
        move    ccr,d0
        rts
tst_an:
        moveq   #1,d0
        suba.l  a0,a0
        tst.l   a0
        rts
movec_vbr:
        move.l  #0x1000,d0
        movec   d0,vbr
        movec   vbr,d1
        moveq   #0,d0
        movec   d0,vbr
        rts

movem_predec_self:              | A2 in the list is stored as its initial value minus 4
        lea     movemdst+8(pc),a2
        moveq   #7,d0
        movem.l d0/a2,-(a2)
        rts
tas_sets_bit7:
        lea     tasbyte(pc),a0
        clr.b   (a0)
        moveq   #1,d0
        tas     (a0)
        rts

cas_equal:
        lea     casdata(pc),a0
        moveq   #5,d0
        move.l  d0,(a0)
        moveq   #9,d1
        cas.l   d0,d1,(a0)
        rts
cas_differ:
        lea     casdata(pc),a0
        moveq   #5,d0
        move.l  d0,(a0)
        moveq   #4,d0
        moveq   #9,d1
        cas.l   d0,d1,(a0)
        rts
cas2_equal:
        lea     casdata(pc),a0
        lea     casdata+4(pc),a1
        moveq   #1,d0
        moveq   #2,d1
        move.l  d0,(a0)
        move.l  d1,(a1)
        moveq   #7,d2
        moveq   #8,d3
        cas2.l  d0:d1,d2:d3,(a0):(a1)
        rts
cas2_second_differs:
        lea     casdata(pc),a0
        lea     casdata+4(pc),a1
        moveq   #1,d0
        move.l  d0,(a0)
        moveq   #3,d1
        move.l  d1,(a1)
        moveq   #2,d1
        moveq   #7,d2
        moveq   #8,d3
        cas2.l  d0:d1,d2:d3,(a0):(a1)
        rts

cmp2_inside:
        lea     bounds_w(pc),a0
        moveq   #15,d0
        cmp2.w  (a0),d0
        rts
cmp2_on_upper:
        lea     bounds_w(pc),a0
        moveq   #20,d0
        cmp2.w  (a0),d0
        rts
cmp2_above:
        lea     bounds_w(pc),a0
        moveq   #21,d0
        cmp2.w  (a0),d0
        rts
cmp2_signed_below:
        lea     bounds_signed(pc),a0
        move.l  #0x1234fffa,d0  | word -6 below -5
        cmp2.w  (a0),d0
        rts
cmp2_signed_inside:
        lea     bounds_signed(pc),a0
        move.l  #0x1234fffd,d0  | word -3
        cmp2.w  (a0),d0
        rts
cmp2_address_inside:            | byte bounds -16..16, sign-extended against all of A1
        lea     bounds_b(pc),a0
        movea.l #-8,a1
        cmp2.b  (a0),a1
        rts
cmp2_address_outside:
        lea     bounds_b(pc),a0
        movea.l #0x80,a1
        cmp2.b  (a0),a1
        rts
chk2_inside:
        lea     bounds_w(pc),a0
        moveq   #10,d0
        chk2.w  (a0),d0
        moveq   #1,d1
        rts

pack_reg:
        moveq   #0,d1
        move.w  #0x0305,d0
        pack    d0,d1,#0
        rts
pack_ascii:
        moveq   #0,d1
        move.w  #0x3637,d0
        pack    d0,d1,#0xcfd0
        rts
unpk_reg:
        moveq   #0,d1
        moveq   #0x47,d0
        unpk    d0,d1,#0x3030
        rts
pack_mem:
        lea     packsrc+2(pc),a0
        lea     packdst+2(pc),a1
        pack    -(a0),-(a1),#0
        rts
unpk_mem:
        lea     unpksrc+1(pc),a0
        lea     packdst+2(pc),a1
        unpk    -(a0),-(a1),#0x3030
        rts

full_pre_indexed:               | long at (A0 + 8 + D1*4), plus 12
        lea     ftable(pc),a0
        moveq   #1,d1
        move.l  ([8,a0,d1.w*4],12),d2
        rts
full_post_indexed:              | long at (A0 + 16), plus D1*4 + 8
        lea     ftable(pc),a0
        moveq   #1,d1
        move.l  ([16,a0],d1.l*4,8),d2
        rts
brief_scaled:
        lea     ftable(pc),a0
        moveq   #4,d1
        move.l  (4,a0,d1.w*4),d2
        rts
pc_memory_indirect:
        move.l  ([fptr,pc]),d2
        rts
base_suppressed_indirect:
        move.l  ([fptr]),d2
        rts
pc_brief_index:
        moveq   #8,d1
        move.l  (ftable+12,pc,d1.w),d2
        rts
cmpi_pc_relative:
        cmpi.l  #0x55667788,ftable+20(pc)
        rts
negative_index_word:            | a word index is sign-extended before scaling
        lea     ftable+28(pc),a0
        move.l  #0x1234fffe,d1  | -2
        move.l  (0,a0,d1.w*4),d2
        rts

| One instruction of each family with a full-format indexed operand (D1 = 1): word base
| displacements, which the brief format cannot hold, and memory indirection through ixptrs.
full_format_families:
        lea     ixdata(pc),a0
        lea     ixscratch(pc),a3
        moveq   #1,d1
        moveq   #5,d2
        move.l  #0x01020304,d3
        moveq   #0,d4
        moveq   #3,d5
        moveq   #9,d6
        move.l  #0x100,d7
        movea.l d2,a1
        add.l   (0x100,a0,d1.w*4),d2
        sub.w   (0x100,a0,d1.w*4),d3
        cmp.l   (0x100,a0,d1.w*4),d2
        scs     (0x108,a0,d1.w*4)
        add.l   d2,(0x104,a0,d1.w*4)
        sub.b   d3,(0x105,a0,d1.w*4)
        adda.l  (0x100,a0,d1.w*4),a1
        suba.w  (0x104,a0,d1.w*4),a1
        cmpa.l  (0x100,a0,d1.w*4),a1
        addq.l  #3,(0x100,a0,d1.w*4)
        subq.w  #1,(0x102,a0,d1.w*4)
        neg.l   (0x104,a0,d1.w*4)
        negx.w  (0x106,a0,d1.w*4)
        mulu.w  (0x100,a0,d1.w*4),d5
        muls.w  (0x102,a0,d1.w*4),d6
        or.l    (0x100,a0,d1.w*4),d4
        and.w   (0x104,a0,d1.w*4),d4
        or.b    d6,(0x107,a0,d1.w*4)
        and.l   d3,(0x100,a0,d1.w*4)
        eor.w   d5,(0x102,a0,d1.w*4)
        not.b   (0x101,a0,d1.w*4)
        tst.l   (0x104,a0,d1.w*4)
        smi     d0
        clr.w   (0x108,a0,d1.w*4)
        addi.l  #0x10,([0x200,a0,d1.w*8],4)
        subi.w  #0x0102,([0x200,a0,d1.w*8])
        cmpi.b  #1,([0x200,a0,d1.w*8],1)
        ori.w   #0x0100,(0x100,a0,d1.w*4)
        andi.l  #0x00ff00ff,([0x200,a0,d1.w*8],4)
        eori.b  #1,(0x100,a0,d1.w*4)
        lea     ([0x200,a0,d1.w*8],8),a2
        pea     (0x100,a0,d1.w*4)
        move.l  (sp)+,a5
        move.l  (ixval-8,pc,d1.w*4),d0
        jsr     ([0x200,a0,d1.w*4])
        moveq   #3,d4
        jmp     ([0x200,a0,d4.w*4])
        illegal
ixback:
        move.l  (a3)+,([0x200,a0,d1.w*8],8)
        move.l  ([0x200,a0,d1.w*8]),(a3)+
        move.w  (0x100,a0,d1.w*4),(0x104,a0,d1.w*4)
        move.l  (a0,d1.w*4),(0x108,a0,d1.w*4)
        movea.l (0x100,a0,d1.w*4),a4
        rts
ixsub:  addq.l  #7,d7
        rts

        .even
ixdata:     .long 0, 0x0badf00d
            .space 0x104 - 8
ixval:      .long 0x11223344, 0x8899aabb, 0x00000010
            .space 0x200 - 0x104 - 12
ixptrs:     .long 0, ixsub, ixval, ixback
ixscratch:  .long 0xcafebabe, 0
bfdata:     .long 0
bfdata2:    .long 0
casdata:    .long 0, 0
bounds_w:   .word 10, 20
bounds_signed: .word -5, 5
bounds_b:   .byte -16, 16
packsrc:    .byte 0x03, 0x05
unpksrc:    .byte 0x47, 0
packdst:    .long 0
movemdst:   .long 0, 0
tasbyte:    .byte 0, 0
ftable:     .long 0, 0, 0, fdata, fdata, 0x55667788, 0
fptr:       .long fdata+12
fdata:      .long 0, 0, 0, 0x11223344
