| Calls every OS and utility word the dispatcher answers itself, once or more, and checks each result,
| each pop and the condition codes of the register traps. A failed check logs "FAIL <what>" through
| DebugStr; the program ends with "[DebugStr] checked: all passed" (or "some failed") and ExitToShell.
| d7 counts failures; a4 holds the stack pointer from before a stack trap's arguments were pushed.
        .include "traps.inc"
        .include "checks.inc"

        .equ    BUF, -512               | scratch below A5
        .equ    REC, -256
        .equ    NAME, -128
        .equ    REFNUM, -130
        .equ    PARAM, -136
        .equ    APP_PARM_HANDLE, 0xAEC

| The stack lies `result` bytes below a4: the trap removed exactly its arguments.
        .macro  popped  result, name
        lea     -\result(a4),a0
        cmpa.l  a0,sp
        ensure  eq, "\name pop"
        .endm

| An OS word that answers noErr and does nothing: D0 comes back 0 whatever it held.
        .macro  no_effect word
        moveq   #-1,d0
        aline   \word
        ensure  eq, "OS word \word"
        .endm

| A resource getter: ID 128 exists in the fixture's resources, ID 999 does not.
        .macro  getter word
        clr.l   -(sp)
        move.w  #128,-(sp)
        aline   \word
        popped  4, "getter \word"
        tst.l   (sp)+
        ensure  ne, "getter \word 128"
        clr.l   -(sp)
        move.w  #999,-(sp)
        aline   \word
        tst.l   (sp)+
        ensure  eq, "getter \word 999"
        .endm

        .text
start:
        moveq   #0,d7
        move.l  sp,a4

| ---- OS traps: registers in, D0 out, condition codes from D0
        move.w  #3,a0                   | PostEvent(keyDown, 'a')
        move.l  #0x00000061,d0
        _PostEvent
        ensure  eq, "PostEvent"
        lea     BUF(a5),a0              | OSEventAvail(no kind): a null event, D0 = -1
        moveq   #0,d0
        aline   0xA030                  | OSEventAvail
        ensure  mi, "OSEventAvail flags"
        cmpi.w  #0,(a0)
        ensure  eq, "OSEventAvail what"
        lea     BUF(a5),a0
        moveq   #0,d0
        _GetOSEvent
        ensure  mi, "GetOSEvent"
        move.l  #0x0000FFFF,d0          | FlushEvents(everyEvent, 0)
        _FlushEvents
        ensure  eq, "FlushEvents"

        lea     BUF(a5),a0
        _ReadDateTime
        ensure  eq, "ReadDateTime"
        move.l  BUF(a5),d0
        cmp.l   0x20C,d0
        ensure  eq, "ReadDateTime value"

        move.l  0x16A,d6                | Delay(2): D0 = Ticks at the end, at least 2 later
        move.w  #2,a0
        _Delay
        sub.l   d6,d0
        cmpi.l  #2,d0
        ensure  ge, "Delay"

        lea     abc(pc),a0              | CmpString: "abc" and "ABC", case folded and exact
        lea     ABC(pc),a1
        move.l  #0x00030003,d0
        aline   0xA03C                  | CmpString
        ensure  eq, "CmpString"
        lea     abc(pc),a0
        lea     ABC(pc),a1
        move.l  #0x00030003,d0
        aline   0xA43C                  | CmpString,CASE
        ensure  ne, "CmpString CASE flags"
        cmpi.l  #1,d0
        ensure  eq, "CmpString CASE"

        move.l  #0xA850,d0              | GetTrapAddress(InitCursor), then call through the stub
        _GetTrapAddress
        ensure  eq, "GetTrapAddress"
        cmpa.l  #0xFE1000+4*0x050,a0
        ensure  eq, "GetTrapAddress stub"
        jsr     (a0)
        cmpa.l  a4,sp
        ensure  eq, "InitCursor through its stub"
        move.w  #0x0090,d0              | GetOSTrapAddress(SysEnvirons) differs from Unimplemented
        aline   0xA346
        move.l  a0,d6
        move.w  #0x009F,d0
        aline   0xA746
        cmpa.l  d6,a0
        ensure  ne, "GetToolTrapAddress"

        lea     REC(a5),a0              | SysEnvirons(1, rec)
        moveq   #1,d0
        aline   0xA090
        ensure  eq, "SysEnvirons"
        cmpi.w  #3,REC+6(a5)
        ensure  eq, "SysEnvirons processor"

        no_effect 0xA033                | VInstall
        no_effect 0xA034                | VRemove
        no_effect 0xA03A                | SetDateTime
        no_effect 0xA047                | SetTrapAddress
        no_effect 0xA058                | InsTime
        no_effect 0xA059                | RmvTime
        no_effect 0xA05A                | PrimeTime
        no_effect 0xA05B                | PowerOff
        no_effect 0xA093                | Microseconds
        no_effect 0xA098                | HWPriv

| ---- Secs2Date and Date2Secs: register traps
        moveq   #0,d0
        lea     REC(a5),a0
        aline   0xA9C6                  | Secs2Date
        cmpi.w  #1904,REC(a5)
        ensure  eq, "Secs2Date year"
        cmpi.w  #6,REC+12(a5)
        ensure  eq, "Secs2Date dayOfWeek"
        move.w  #1970,REC(a5)
        lea     REC(a5),a0
        aline   0xA9C7                  | Date2Secs
        ensure  mi, "Date2Secs flags"
        cmpi.l  #0x7C25B080,d0
        ensure  eq, "Date2Secs"

| ---- Arithmetic
                                        | FixDiv(1.0, 2.0)
        clr.l   -(sp)
        move.l  #0x00010000,-(sp)
        move.l  #0x00020000,-(sp)
        aline   0xA84D
        popped  4, FixDiv
        cmpi.l  #0x8000,(sp)+
        ensure  eq, FixDiv

        clr.l   -(sp)                   | FixMul(1.5, 2.0)
        move.l  #0x00018000,-(sp)
        move.l  #0x00020000,-(sp)
        aline   0xA868
        popped  4, FixMul
        cmpi.l  #0x30000,(sp)+
        ensure  eq, FixMul

        clr.l   -(sp)                   | FixRatio(1, 3)
        move.w  #1,-(sp)
        move.w  #3,-(sp)
        aline   0xA869
        popped  4, FixRatio
        cmpi.l  #0x5555,(sp)+
        ensure  eq, FixRatio

        clr.w   -(sp)                   | FixRound(-0.5)
        move.l  #0xFFFF8000,-(sp)
        aline   0xA86C
        popped  2, FixRound
        tst.w   (sp)+
        ensure  eq, FixRound

        clr.w   -(sp)                   | HiWord, LoWord
        move.l  #0x12345678,-(sp)
        aline   0xA86A
        popped  2, HiWord
        cmpi.w  #0x1234,(sp)+
        ensure  eq, HiWord
        clr.w   -(sp)
        move.l  #0x12345678,-(sp)
        aline   0xA86B
        popped  2, LoWord
        cmpi.w  #0x5678,(sp)+
        ensure  eq, LoWord

        clr.l   -(sp)                   | BitAnd, BitXor, BitOr, BitNot
        move.l  #0xFF00FF00,-(sp)
        move.l  #0x0FF00FF0,-(sp)
        aline   0xA858
        popped  4, BitAnd
        cmpi.l  #0x0F000F00,(sp)+
        ensure  eq, BitAnd
        clr.l   -(sp)
        move.l  #0xFF00FF00,-(sp)
        move.l  #0x0FF00FF0,-(sp)
        aline   0xA859
        popped  4, BitXor
        cmpi.l  #0xF0F0F0F0,(sp)+
        ensure  eq, BitXor
        clr.l   -(sp)
        move.l  #0xFF00FF00,-(sp)
        move.l  #0x0FF00FF0,-(sp)
        aline   0xA85B
        popped  4, BitOr
        cmpi.l  #0xFFF0FFF0,(sp)+
        ensure  eq, BitOr
        clr.l   -(sp)
        move.l  #0x0000FFFF,-(sp)
        aline   0xA85A
        popped  4, BitNot
        cmpi.l  #0xFFFF0000,(sp)+
        ensure  eq, BitNot

        clr.l   -(sp)                   | BitShift(1, 33) = 2
        pea     1
        move.w  #33,-(sp)
        aline   0xA85C
        popped  4, BitShift
        cmpi.l  #2,(sp)+
        ensure  eq, BitShift

        clr.w   BUF(a5)                 | BitSet(buf, 15), BitTst(buf, 15), BitClr(buf, 15)
        pea     BUF(a5)
        pea     15
        aline   0xA85E
        popped  0, BitSet
        cmpi.w  #0x0001,BUF(a5)
        ensure  eq, BitSet
        clr.w   -(sp)
        pea     BUF(a5)
        pea     15
        aline   0xA85D
        popped  2, BitTst
        cmpi.w  #0x0100,(sp)+
        ensure  eq, BitTst
        pea     BUF(a5)
        pea     15
        aline   0xA85F
        popped  0, BitClr
        tst.w   BUF(a5)
        ensure  eq, BitClr

        pea     -2                      | LongMul(-2, 3, buf)
        pea     3
        pea     BUF(a5)
        aline   0xA867
        popped  0, LongMul
        cmpi.l  #0xFFFFFFFF,BUF(a5)
        ensure  eq, "LongMul high"
        cmpi.l  #0xFFFFFFFA,BUF+4(a5)
        ensure  eq, "LongMul low"

| ---- Cursor
        aline   0xA850                  | InitCursor
        popped  0, InitCursor
        clr.l   -(sp)                   | SetCursor(*GetCursor(128))
        move.w  #128,-(sp)
        aline   0xA9B9
        popped  4, GetCursor
        move.l  (sp)+,d0
        ensure  ne, "GetCursor handle"
        move.l  d0,a0
        move.l  (a0),-(sp)
        aline   0xA851
        popped  0, SetCursor
        aline   0xA852                  | HideCursor
        aline   0xA853                  | ShowCursor
        popped  0, "Hide and ShowCursor"
        pea     BUF(a5)                 | ShieldCursor(rect, point)
        clr.l   -(sp)
        aline   0xA855
        popped  0, ShieldCursor
        aline   0xA856                  | ObscureCursor
        popped  0, ObscureCursor

| ---- Resources and strings
        clr.l   -(sp)                   | GetString(128): 'STR ' 128 holds "hello"
        move.w  #128,-(sp)
        aline   0xA9BA
        popped  4, GetString
        move.l  (sp)+,d0
        ensure  ne, "GetString handle"
        move.l  d0,a0
        move.l  (a0),a0
        cmpi.b  #5,(a0)
        ensure  eq, "GetString data"
        getter  0xA9B8                  | GetPattern
        getter  0xA9BB                  | GetIcon
        getter  0xA9BC                  | GetPicture
        clr.l   -(sp)                   | NewString("abc")
        pea     abc-1(pc)
        aline   0xA906
        popped  4, NewString
        move.l  (sp)+,d6
        ensure  ne, "NewString handle"
        move.l  d6,a0
        move.l  (a0),a0
        cmpi.l  #0x03616263,(a0)
        ensure  eq, "NewString data"
        move.l  d6,-(sp)                | SetString(h, "hello")
        pea     hello(pc)
        aline   0xA907
        popped  0, SetString
        move.l  d6,a0
        move.l  (a0),a0
        cmpi.b  #5,(a0)
        ensure  eq, "SetString data"
        move.l  d6,a0
        _GetHandleSize
        cmpi.l  #6,d0
        ensure  eq, "SetString size"

| ---- Time, system, desk accessories, segments, packages
        clr.l   -(sp)                   | TickCount
        aline   0xA975
        popped  4, TickCount
        addq.l  #4,sp
        aline   0xA9B4                  | SystemTask
        popped  0, SystemTask
        move.w  #-1,-(sp)               | SystemEvent(event): FALSE
        pea     BUF(a5)
        aline   0xA9B2
        popped  2, SystemEvent
        tst.w   (sp)+
        ensure  eq, SystemEvent
        pea     BUF(a5)                 | SystemClick(event, window)
        clr.l   -(sp)
        aline   0xA9B3
        popped  0, SystemClick
        clr.l   -(sp)                   | SystemMenu(menuResult)
        aline   0xA9B5
        popped  0, SystemMenu
        move.w  #-1,-(sp)               | OpenDeskAcc(name): 0
        pea     hello(pc)
        aline   0xA9B6
        popped  2, OpenDeskAcc
        tst.w   (sp)+
        ensure  eq, OpenDeskAcc
        move.w  #-12,-(sp)              | CloseDeskAcc(refNum)
        aline   0xA9B7
        popped  0, CloseDeskAcc
        move.w  #-1,-(sp)               | SysEdit(undoCmd): FALSE
        clr.w   -(sp)
        aline   0xA9C2
        popped  2, SysEdit
        tst.w   (sp)+
        ensure  eq, SysEdit
        move.w  #1,-(sp)                | SysBeep(1)
        aline   0xA9C8
        popped  0, SysBeep
        move.l  #-1,-(sp)               | Munger: six arguments, result 0
        moveq   #5,d0
3:      clr.l   -(sp)
        dbra    d0,3b
        aline   0xA9E0
        popped  4, Munger
        tst.l   (sp)+
        ensure  eq, Munger
        move.w  #4,-(sp)                | InitPack(4), InitAllPacks
        aline   0xA9E5
        popped  0, InitPack
        aline   0xA9E6
        popped  0, InitAllPacks
        move.w  #1,-(sp)                | LoadSeg(1), UnloadSeg(start)
        aline   0xA9F0
        popped  0, LoadSeg
        pea     start(pc)
        aline   0xA9F1
        popped  0, UnloadSeg

        pea     NAME(a5)                | GetAppParms(name, refNum, param)
        pea     REFNUM(a5)
        pea     PARAM(a5)
        aline   0xA9F5
        popped  0, GetAppParms
        cmpi.l  #0x0856656C,NAME(a5)    | length 8, "Vel"
        ensure  eq, "GetAppParms name"
        cmpi.w  #3,REFNUM(a5)
        ensure  eq, "GetAppParms refNum"
        move.l  PARAM(a5),d0
        cmp.l   APP_PARM_HANDLE,d0
        ensure  eq, "GetAppParms param"

        aline   0xA9FF                  | Debugger
        popped  0, Debugger
        checks_report
        popped  0, DebugStr
        _ExitToShell
9:      bra.s   9b                      | never reached: ExitToShell ends the run

        checks_fail
        .byte   3
abc:    .ascii  "abc"
ABC:    .ascii  "ABC"
hello:  .byte   5
        .ascii  "hello"
        .even
