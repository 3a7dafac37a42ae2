| The Memory Manager seen from a game: allocation, growth in place and by moving, reuse of a master
| pointer, MemErr. Results: $FF (passed) or $00 in byte N of the top screen row.
        .include "traps.inc"
        .equ    R, 0xF00000
        .equ    MEMERR, 0x220

        .text
start:
        moveq   #10,d0
        _NewHandle
        seq     R+0
        move.l  a0,a2                   | the handle
        move.l  (a2),a1
        move.l  #0x41424344,(a1)        | "ABCD"
| Within the capacity (12) the block stays.
        move.l  a2,a0
        moveq   #12,d0
        _SetHandleSize
        seq     R+1
        cmpa.l  (a2),a1
        seq     R+2
| Beyond it the block moves, locked or not, with its contents and flags.
        move.l  a2,a0
        _HLock
        move.l  a2,a0
        moveq   #100,d0
        _SetHandleSize
        seq     R+3
        move.l  (a2),d1
        and.l   #0x00FFFFFF,d1
        cmp.l   a1,d1
        sne     R+4
        move.l  d1,a1
        cmp.l   #0x41424344,(a1)
        seq     R+5
        move.l  a2,a0
        _HGetState
        cmp.b   #0x80,d0
        seq     R+6
| A disposed master pointer is handed out again first.
        move.l  a2,a0
        _DisposHandle
        moveq   #8,d0
        _NewHandle
        cmpa.l  a2,a0
        seq     R+7
| MemErr follows the last allocation.
        move.l  #0x00F00000,d0
        _NewPtr
        cmp.w   #-108,MEMERR
        seq     R+8
        moveq   #4,d0
        _NewPtr
        tst.w   MEMERR
        seq     R+9
done:
        _ExitToShell
        bra.s   done
