| Reads the resources its description added to the game file. Results: $FF (passed) or $00 in byte N of
| the top screen row.
        .include "traps.inc"
        .equ    R, 0xF00000

        .text
start:
| GetResource('TEXT', 128): the bytes of resources/greeting.txt.
        clr.l   -(sp)
        move.l  #0x54455854,-(sp)
        move.w  #128,-(sp)
        _GetResource
        move.l  (sp)+,a0
        move.l  a0,d0
        sne     R+0
        _GetHandleSize
        cmp.l   #17,d0
        seq     R+1
        move.l  (a0),a1
        cmp.l   #0x68656C6C,(a1)        | "hell"
        seq     R+2
| GetResource('STR ', 129): a Pascal string.
        clr.l   -(sp)
        move.l  #0x53545220,-(sp)
        move.w  #129,-(sp)
        _GetResource
        move.l  (sp)+,a0
        move.l  (a0),a1
        cmp.b   #6,(a1)
        seq     R+3
done:
        _ExitToShell
        bra.s   done
