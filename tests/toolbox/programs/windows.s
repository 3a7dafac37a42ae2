| Opens three overlapping document windows and runs an event loop driven by the input script. Every
| event it handles is reported through DebugStr, one line each:
|   "act N A"          activate (A 1) or deactivate (A 0) event for window N (1 back .. 3 front, 0 other)
|   "upd N T L B R"    update event for window N with its update region's bounding box (global)
|   "down P N"         mouseDown: FindWindow's part code P and window N
|   "moved N H V"      after DragWindow: the global position of window N's content
|   "close N R"        after TrackGoAway: R 1 when released over the close box; the window is disposed
|   "key C"            keyDown with character code C; 'q' ends the program
| Update events repaint the content: a frame inset by 8 pixels and the window's title.
        .include "traps.inc"
        .include "report.inc"

        .equ    WINS, -16               | three WindowPtrs: back, middle, front
        .equ    EVT, -48                | EventRecord
        .equ    WHICH, -52
        .equ    BUF, -320               | the line being built
        .equ    TITLE, -576

        .equ    WHAT, EVT
        .equ    MESSAGE, EVT+2
        .equ    WHERE, EVT+10
        .equ    MODS, EVT+14

        .text
start:
        init_windows
        lea     back_rect(pc),a2
        lea     back_title(pc),a3
        moveq   #0,d3
        bsr.w   open_window
        move.l  a0,WINS(a5)
        lea     middle_rect(pc),a2
        lea     middle_title(pc),a3
        moveq   #4,d3                   | noGrowDocProc
        bsr.w   open_window
        move.l  a0,WINS+4(a5)
        lea     front_rect(pc),a2
        lea     front_title(pc),a3
        moveq   #0,d3
        bsr.w   open_window
        move.l  a0,WINS+8(a5)

loop:
        clr.w   -(sp)
        move.w  #-1,-(sp)               | everyEvent
        pea     EVT(a5)
        move.l  #10,-(sp)               | sleep 10 ticks
        clr.l   -(sp)
        _WaitNextEvent
        tst.w   (sp)+
        beq.s   loop
        move.w  WHAT(a5),d0
        cmpi.w  #8,d0
        beq.w   on_activate
        cmpi.w  #6,d0
        beq.w   on_update
        cmpi.w  #1,d0
        beq.w   on_mouse_down
        cmpi.w  #3,d0
        beq.w   on_key
        bra.s   loop

on_activate:
        clr.b   BUF(a5)
        say     "act"
        move.l  MESSAGE(a5),a0
        bsr.w   put_index
        move.w  MODS(a5),d0
        andi.w  #1,d0
        bsr.w   put_num
        bsr.w   emit
        bra.w   loop

on_update:
        move.l  MESSAGE(a5),a4
        clr.b   BUF(a5)
        say     "upd"
        move.l  a4,a0
        bsr.w   put_index
        move.l  122(a4),a0              | updateRgn
        move.l  (a0),a0
        addq.l  #2,a0                   | its bounding box
        moveq   #3,d2
1:      move.w  (a0)+,d0
        bsr.w   put_num
        dbra    d2,1b
        bsr.w   emit
        move.l  a4,-(sp)
        aline   0xA922                  | BeginUpdate
        move.l  a4,-(sp)
        _SetPort
        subq.l  #8,sp                   | portRect, inset by 8
        move.l  16(a4),(sp)
        move.l  20(a4),4(sp)
        addq.w  #8,(sp)
        addq.w  #8,2(sp)
        subq.w  #8,4(sp)
        subq.w  #8,6(sp)
        pea     (sp)
        _FrameRect
        addq.l  #8,sp
        move.w  #20,-(sp)
        move.w  #30,-(sp)
        _MoveTo
        move.l  a4,-(sp)
        pea     TITLE(a5)
        aline   0xA919                  | GetWTitle
        pea     TITLE(a5)
        _DrawString
        move.l  a4,-(sp)
        aline   0xA923                  | EndUpdate
        bra.w   loop

on_mouse_down:
        clr.w   -(sp)
        move.l  WHERE(a5),-(sp)
        pea     WHICH(a5)
        aline   0xA92C                  | FindWindow
        move.w  (sp)+,d4
        move.l  WHICH(a5),a4
        clr.b   BUF(a5)
        say     "down"
        move.w  d4,d0
        bsr.w   put_num
        move.l  a4,a0
        bsr.w   put_index
        bsr.w   emit
        cmpi.w  #4,d4
        beq.s   drag
        cmpi.w  #6,d4
        beq.s   go_away
        cmpi.w  #3,d4
        bne.w   loop
        move.l  a4,-(sp)
        aline   0xA91F                  | SelectWindow
        bra.w   loop
drag:
        move.l  a4,-(sp)
        move.l  WHERE(a5),-(sp)
        pea     drag_limit(pc)
        aline   0xA925                  | DragWindow
        clr.b   BUF(a5)
        say     "moved"
        move.l  a4,a0
        bsr.w   put_index
        move.w  10(a4),d0               | -portBits.bounds.left
        neg.w   d0
        bsr.w   put_num
        move.w  8(a4),d0
        neg.w   d0
        bsr.w   put_num
        bsr.w   emit
        bra.w   loop
go_away:
        clr.w   -(sp)
        move.l  a4,-(sp)
        move.l  WHERE(a5),-(sp)
        aline   0xA91E                  | TrackGoAway
        move.w  (sp)+,d5
        clr.b   BUF(a5)
        say     "close"
        move.l  a4,a0
        bsr.w   put_index
        moveq   #0,d0
        tst.w   d5
        beq.s   1f
        moveq   #1,d0
1:      bsr.w   put_num
        bsr.w   emit
        tst.w   d5
        beq.w   loop
        move.l  a4,a0
        bsr.w   forget
        move.l  a4,-(sp)
        aline   0xA914                  | DisposeWindow
        bra.w   loop

on_key:
        clr.b   BUF(a5)
        say     "key"
        moveq   #0,d0
        move.b  MESSAGE+3(a5),d0
        bsr.w   put_num
        bsr.w   emit
        cmpi.b  #'q',MESSAGE+3(a5)
        bne.w   loop
        _ExitToShell

| NewWindow(nil, a2 rect, a3 title, visible, procID d3, in front, goAway, refCon 0) -> a0
open_window:
        clr.l   -(sp)
        clr.l   -(sp)
        move.l  a2,-(sp)
        move.l  a3,-(sp)
        move.w  #0x0100,-(sp)
        move.w  d3,-(sp)
        move.l  #-1,-(sp)
        move.w  #0x0100,-(sp)
        clr.l   -(sp)
        aline   0xA913                  | NewWindow
        move.l  (sp)+,a0
        rts

| Appends " N", N the number of window a0 (1-3), 0 for any other.
put_index:
        moveq   #0,d0
        lea     WINS(a5),a1
        moveq   #2,d1
1:      cmpa.l  (a1)+,a0
        beq.s   2f
        dbra    d1,1b
        bra.s   put_num
2:      moveq   #3,d0
        sub.w   d1,d0
        bra.s   put_num

| The window a0 is gone: its slot no longer matches any window.
forget:
        lea     WINS(a5),a1
        moveq   #2,d1
1:      cmpa.l  (a1),a0
        bne.s   2f
        move.l  #-1,(a1)
2:      addq.l  #4,a1
        dbra    d1,1b
        rts

        report_routines

back_rect:      .short  60, 40, 200, 260
middle_rect:    .short  100, 120, 240, 380
front_rect:     .short  150, 220, 310, 480
drag_limit:     .short  24, 4, 338, 508
back_title:     .byte   4
                .ascii  "Back"
middle_title:   .byte   6
                .ascii  "Middle"
front_title:    .byte   5
                .ascii  "Front"
                .even
