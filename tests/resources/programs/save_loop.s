| Rewrites its resources and saves them, over and over, until it is killed: the tests kill it at many
| moments and check that every save on disk is a whole old or a whole new version.
|
| Two resources of SIZE bytes: the game's own 'SAVE' 128 (saved in the settings file) and 'HISC' 1 of
| the game's resource file "Scores" in the save folder (created on the first run). Version k of each
| holds k in its first long and the low byte of k in every other byte. Each pass makes the next version
| of both, marks them changed and writes both files (UpdateResFile); a restart continues from the
| version it finds in 'SAVE' 128. Anything unexpected creates the file "failed" and quits.
        .include "traps.inc"
        .equ    SIZE, 0x40000
        .text
start:
        clr.w   -(sp)                   | the game's file, current at start
        aline   0xA994                  | CurResFile
        move.w  (sp)+,d5
        clr.l   -(sp)                   | GetResource('SAVE', 128)
        move.l  #0x53415645,-(sp)
        move.w  #128,-(sp)
        _GetResource
        move.l  (sp)+,d0
        beq     failed
        move.l  d0,a3
        move.l  (a3),a0
        move.l  (a0),d6                 | the version saved last
        move.l  a3,a0
        move.l  #SIZE,d0
        _SetHandleSize
        tst.w   d0
        bne     failed

        bsr     open_scores             | the game's own resource file "Scores"
        bpl.s   have_scores
        pea     scores(pc)
        aline   0xA9B1                  | CreateResFile
        bsr     open_scores
        bmi     failed
have_scores:
        move.w  d0,d7
        clr.l   -(sp)                   | Get1Resource('HISC', 1)
        move.l  #0x48495343,-(sp)
        move.w  #1,-(sp)
        _Get1Resource
        move.l  (sp)+,d0
        bne.s   have_hisc
        move.l  #SIZE,d0
        _NewHandleClear
        move.l  a0,d0
        beq     failed
        move.l  a0,a4
        move.l  a4,-(sp)                | AddResource(h, 'HISC', 1, "")
        move.l  #0x48495343,-(sp)
        move.w  #1,-(sp)
        pea     empty(pc)
        aline   0xA9AB
        bra.s   loop
have_hisc:
        move.l  d0,a4
        move.l  a4,a0
        move.l  #SIZE,d0
        _SetHandleSize
        tst.w   d0
        bne     failed

loop:
        addq.l  #1,d6
        move.l  a3,a0
        bsr     fill
        move.l  a4,a0
        bsr     fill
        move.l  a3,-(sp)
        aline   0xA9AA                  | ChangedResource
        move.l  a4,-(sp)
        aline   0xA9AA
        move.w  d5,-(sp)
        aline   0xA999                  | UpdateResFile(the game's file): the settings file
        move.w  d7,-(sp)
        aline   0xA999                  | UpdateResFile("Scores")
        clr.w   -(sp)
        _ResError
        tst.w   (sp)+
        bne.s   failed
        bra.s   loop

| Writes version d6 into the block of the handle in a0.
fill:
        move.l  (a0),a0
        move.l  d6,(a0)+
        moveq   #0,d0
        move.b  d6,d0
        mulu.w  #0x0101,d0
        move.w  d0,d1
        swap    d0
        move.w  d1,d0                   | the low byte of k in all four bytes
        move.l  #SIZE/4-2,d1
1:      move.l  d0,(a0)+
        dbra    d1,1b
        rts

open_scores:                            | d0 = OpenResFile("Scores"), negative when it fails
        clr.w   -(sp)
        pea     scores(pc)
        aline   0xA997
        move.w  (sp)+,d0
        rts
failed:
        lea     pb(pc),a0
        lea     failed_name(pc),a1
        move.l  a1,18(a0)
        _Create
        _ExitToShell

scores:       .byte 6
              .ascii "Scores"
empty:        .byte 0
failed_name:  .byte 6
              .ascii "failed"
              .even
pb:           .space 80
