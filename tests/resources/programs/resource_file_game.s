| A resource file of the game's own in the save folder: CreateResFile "Scores", OpenResFile, AddResource
| of a handle holding "top", CloseResFile; then OpenResFile again, Get1Resource('HISC', 1) and compare.
| Creates "ok" when everything matched, "failed" otherwise.
        .include "traps.inc"
        .text
start:
        pea     scores(pc)
        aline   0xA9B1                  | CreateResFile
        bsr     check_reserr
        bsr     open_scores
        move.w  d0,d7                   | refNum
        moveq   #4,d0
        _NewHandle
        move.l  a0,a2
        move.l  (a2),a1
        move.l  #0x746F7000,(a1)        | "top\0"
        move.l  a2,-(sp)                | AddResource(h, 'HISC', 1, "")
        move.l  #0x48495343,-(sp)
        move.w  #1,-(sp)
        pea     empty(pc)
        aline   0xA9AB
        bsr     check_reserr
        move.w  d7,-(sp)
        aline   0xA99A                  | CloseResFile
        bsr     check_reserr
        bsr     open_scores
        clr.l   -(sp)
        move.l  #0x48495343,-(sp)
        move.w  #1,-(sp)
        _Get1Resource
        move.l  (sp)+,d0
        beq     failed
        move.l  d0,a0
        move.l  (a0),a0
        cmp.l   #0x746F7000,(a0)
        bne     failed
        lea     ok_name(pc),a1
        bra.s   create

open_scores:                            | d0 = OpenResFile("Scores"), fails below 0
        clr.w   -(sp)
        pea     scores(pc)
        aline   0xA997
        move.w  (sp)+,d0
        bmi.s   failed_pop
        rts
check_reserr:
        clr.w   -(sp)
        _ResError
        tst.w   (sp)+
        bne.s   failed_pop
        rts
failed_pop:
        addq.l  #4,sp
failed:
        lea     failed_name(pc),a1
create:
        lea     pb(pc),a0
        move.l  a1,18(a0)
        _Create
        _ExitToShell

scores:       .byte 6
              .ascii "Scores"
empty:        .byte 0
ok_name:      .byte 2
              .ascii "ok"
failed_name:  .byte 6
              .ascii "failed"
              .even
pb:           .space 80
