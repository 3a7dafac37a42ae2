| A CPU-bound workload shaped like compiled application code: arithmetic, memory copies and
| structure accesses, compare-and-branch, subroutine calls with MOVEM and LINK. It ends by jumping
| to $FFF010, where the benchmark's hook ends the run.
        .equ    ITERATIONS, 1000000

start:
        lea     buffer(pc),a0
        lea     buffer2(pc),a1
        tst.l   d7                      | the benchmark may preset the iteration count
        bne.s   0f
        move.l  #ITERATIONS,d7
0:
        moveq   #0,d1
        moveq   #0,d2
outer:
        move.l  d7,d0                   | arithmetic
        mulu.w  #3,d0
        add.l   d0,d1
        eor.l   d1,d2
        lsl.l   #3,d2
        swap    d2
        ext.l   d2
        movea.l a0,a2                   | copy 8 longs
        movea.l a1,a3
        moveq   #7,d3
1:      move.l  (a2)+,(a3)+
        dbra    d3,1b
        move.w  d1,4(a0)                | structure fields
        move.b  d2,9(a0)
        add.w   6(a1),d4
        tst.w   d4
        bpl.s   2f
        neg.w   d4
2:      subq.l  #2,sp                   | a Pascal-style function call: result slot, two arguments
        pea     (a0)
        move.w  d1,-(sp)
        bsr.s   sum_words
        move.w  (sp)+,d5
        cmpi.l  #100000,d1              | compare and branch
        bcs.s   3f
        subi.l  #100000,d1
3:      subq.l  #1,d7
        bne     outer
        jmp     0xfff010

| FUNCTION sum_words(p: Ptr; n: INTEGER): INTEGER: adds (n & 3) + 1 words at p; pops its arguments.
sum_words:
        link    a6,#-4
        movem.l d0-d2/a0,-(sp)
        movea.l 10(a6),a0
        move.w  8(a6),d2
        andi.w  #3,d2
        moveq   #0,d0
4:      add.w   (a0)+,d0
        dbra    d2,4b
        move.w  d0,14(a6)
        movem.l (sp)+,d0-d2/a0
        unlk    a6
        movea.l (sp)+,a4
        addq.l  #6,sp
        jmp     (a4)
        .even
buffer:  .fill 16,4,0x01020304
buffer2: .fill 16,4,0
