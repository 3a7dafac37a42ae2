| A window whose frame comes from a 68k window definition procedure: the program installs the procedure
| below as 'WDEF' 128 (AddResource of a copy), opens a window with procID 2053 (WDEF 128, variation 5),
| asks FindWindow about its frame and content, and disposes of it. The procedure records every call as
| (message, varCode) and, while drawing, asks for a composition (CalcVis), which must come back at once.
| Reports through DebugStr:
|   "calls M V M V ..."  the calls recorded so far
|   "struc T L B R"      the window's structure region's bounding box
|   "find P"             FindWindow's part code on the frame's top edge, then in the content
        .include "traps.inc"
        .include "report.inc"

        .equ    WINDOW, -8
        .equ    EVT, -40
        .equ    WHICH, -44
        .equ    NCALLS, -46             | word: calls recorded
        .equ    CALLS, -110             | (message, varCode) byte pairs
        .equ    BUF, -400

        .text
start:
        init_windows
        clr.w   NCALLS(a5)
        lea     wdef(pc),a0             | the procedure, copied into a handle
        move.l  #wdef_end-wdef,d0
        _PtrToHand
        move.l  a0,-(sp)
        move.l  #0x57444546,-(sp)       | 'WDEF'
        move.w  #128,-(sp)
        pea     no_name(pc)
        aline   0xA9AB                  | AddResource

        clr.l   -(sp)
        clr.l   -(sp)
        pea     bounds(pc)
        pea     title(pc)
        move.w  #0x0100,-(sp)           | visible
        move.w  #2053,-(sp)             | WDEF 128, variation 5
        move.l  #-1,-(sp)
        move.w  #0x0100,-(sp)
        clr.l   -(sp)
        aline   0xA913                  | NewWindow
        move.l  (sp)+,WINDOW(a5)
        bsr.w   report_calls

        clr.b   BUF(a5)
        say     "struc"
        move.l  WINDOW(a5),a0
        move.l  114(a0),a0
        move.l  (a0),a0
        addq.l  #2,a0
        moveq   #3,d2
1:      move.w  (a0)+,d0
        bsr.w   put_num
        dbra    d2,1b
        bsr.w   emit

        move.l  #0x00610096,d3          | the frame's top edge: v 97, h 150
        bsr.w   find
        move.l  #0x00960096,d3          | the content: v 150, h 150
        bsr.w   find
        bsr.w   report_calls

        move.l  WINDOW(a5),-(sp)
        aline   0xA914                  | DisposeWindow
        bsr.w   report_calls
        _ExitToShell

| FindWindow at the point in d3; reports "find P".
find:
        clr.w   -(sp)
        move.l  d3,-(sp)
        pea     WHICH(a5)
        aline   0xA92C
        move.w  (sp)+,d4
        clr.b   BUF(a5)
        say     "find"
        move.w  d4,d0
        bsr.w   put_num
        bsr.w   emit
        rts

report_calls:
        clr.b   BUF(a5)
        say     "calls"
        lea     CALLS(a5),a2
        move.w  NCALLS(a5),d2
        bra.s   2f
1:      moveq   #0,d0
        move.b  (a2)+,d0
        bsr.w   put_num
        moveq   #0,d0
        move.b  (a2)+,d0
        bsr.w   put_num
2:      dbra    d2,1b
        bsr.w   emit
        clr.w   NCALLS(a5)
        rts

        report_routines

| FUNCTION MyWDEF(varCode: INTEGER; theWindow: WindowPtr; message: INTEGER; param: LONGINT): LONGINT
| Position-independent and self-contained: it runs from a copy in a handle. The structure is the
| content grown by 4 pixels, the frame painted black; the top edge is the drag area.
        .equ    PARAM, 8
        .equ    MESSAGE, 12
        .equ    THEWINDOW, 14
        .equ    VARCODE, 18
        .equ    RESULT, 20
wdef:
        link    a6,#-8                  | -8(a6): the content rectangle, global
        movem.l d0-d3/a0-a2,-(sp)
        clr.l   RESULT(a6)
        lea     CALLS(a5),a0            | record (message, varCode)
        move.w  NCALLS(a5),d0
        add.w   d0,d0
        move.b  MESSAGE+1(a6),(a0,d0.w)
        move.b  VARCODE+1(a6),1(a0,d0.w)
        addq.w  #1,NCALLS(a5)
        move.l  THEWINDOW(a6),a2
        move.w  16(a2),d0               | portRect.top - bounds.top
        sub.w   8(a2),d0
        move.w  d0,-8(a6)
        move.w  18(a2),d0               | portRect.left - bounds.left
        sub.w   10(a2),d0
        move.w  d0,-6(a6)
        move.w  20(a2),d0
        sub.w   8(a2),d0
        move.w  d0,-4(a6)
        move.w  22(a2),d0
        sub.w   10(a2),d0
        move.w  d0,-2(a6)
        move.w  MESSAGE(a6),d0
        cmpi.w  #2,d0
        beq.s   calc
        tst.w   d0
        beq.s   draw
        cmpi.w  #1,d0
        beq.s   hit
        bra.s   done
calc:
        move.l  118(a2),-(sp)           | contRgn := the content
        pea     -8(a6)
        aline   0xA8DF                  | RectRgn
        subq.w  #4,-8(a6)
        subq.w  #4,-6(a6)
        addq.w  #4,-4(a6)
        addq.w  #4,-2(a6)
        move.l  114(a2),-(sp)           | strucRgn := the content grown by 4
        pea     -8(a6)
        aline   0xA8DF
        bra.s   done
draw:
        move.l  a2,-(sp)
        aline   0xA909                  | CalcVis: a composition inside a composition
        subq.w  #4,-8(a6)
        subq.w  #4,-6(a6)
        addq.w  #4,-4(a6)
        addq.w  #4,-2(a6)
        pea     -8(a6)
        _PaintRect                      | clipped to the frame by the Window Manager
        bra.s   done
hit:
        move.w  PARAM(a6),d0            | v of the point
        moveq   #1,d1                   | wInContent
        cmp.w   -8(a6),d0
        bge.s   1f
        moveq   #2,d1                   | wInDrag above the content
1:      move.l  d1,RESULT(a6)
done:
        movem.l (sp)+,d0-d3/a0-a2
        unlk    a6
        move.l  (sp)+,a0
        lea     12(sp),sp
        jmp     (a0)
wdef_end:

bounds:         .short  101, 101, 201, 301
title:          .byte   4
                .ascii  "WDEF"
no_name:        .byte   0
                .even
