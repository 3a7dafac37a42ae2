| Run twice over one save folder. The game's 'PREF' 128 is one zero byte. The first run finds 0, stores 1
| in the handle, marks the resource changed and writes its file (UpdateResFile of CurResFile), then
| creates the file "first run". The second run, reading the settings layer, finds 1 and creates
| "second run". Anything unexpected creates "failed".
        .include "traps.inc"
        .text
start:
        clr.l   -(sp)                   | GetResource('PREF', 128)
        move.l  #0x50524546,-(sp)
        move.w  #128,-(sp)
        _GetResource
        move.l  (sp)+,d0
        beq     failed
        move.l  d0,a2
        move.l  (a2),a0
        tst.b   (a0)
        bne.s   second
        move.b  #1,(a0)
        move.l  a2,-(sp)
        aline   0xA9AA                  | ChangedResource
        clr.w   -(sp)
        aline   0xA994                  | CurResFile: its result is UpdateResFile's argument
        aline   0xA999                  | UpdateResFile
        clr.w   -(sp)
        _ResError
        tst.w   (sp)+
        bne.s   failed
        lea     first_name(pc),a1
        bra.s   create
second:
        lea     second_name(pc),a1
        bra.s   create
failed:
        lea     failed_name(pc),a1
create:
        lea     pb(pc),a0
        move.l  a1,18(a0)               | ioNamePtr
        _Create
        _ExitToShell

first_name:   .byte 9
              .ascii "first run"
second_name:  .byte 10
              .ascii "second run"
failed_name:  .byte 6
              .ascii "failed"
              .even
pb:           .space 80
