| Start-up of a 68k program written in C. The segment is loaded at a heap address chosen at run time,
| but the C code was linked at a fixed address: first every long that holds a link-time address is
| moved by the distance between the two (the table at _reloc_table: a count, then offsets from the
| segment header), then main runs, and ExitToShell ends the program when main returns.
        .section .segment_header,"ax"
        .globl  _image
_image:
        .short  0, 1                    | segment header: first jump-table entry 0, one entry

        .section .text.start,"ax"
        .globl  _start
_start:
        lea     _image(%pc),%a0         | where the segment's image lies now
        move.l  %a0,%d1
        sub.l   #_image,%d1             | minus where it was linked: the distance to add
        lea     _reloc_table(%pc),%a1
        move.l  (%a1),%d0               | number of relocations
        clr.l   (%a1)+                  | applied once: a second pass must find nothing to do
        bra.s   2f
1:      move.l  (%a1)+,%d2              | offset of a long holding a link-time address
        add.l   %d1,(%a0,%d2.l)
2:      subq.l  #1,%d0
        bcc.s   1b
        jsr     main
3:      .short  0xA9F4                  | ExitToShell
        bra.s   3b
        .section .note.GNU-stack,"",@progbits
