| A menu bar from 'MENU' and 'MBAR' resources and a menu built with NewMenu and AppendMenu, driven by
| the input script: every mouse-down runs MenuSelect and every command key MenuKey, and each result
| goes to the log through DebugStr as "select MMMMIIII" or "key MMMMIIII" (menuID and item in hex).
| After five results the program quits. The desktop below the bar is painted gray first, so that what
| a pull-down covers is not plain white.
        .include "traps.inc"

        .equ    EVENT, -300             | EventRecord in the application globals
        .equ    TEXT, -340              | the DebugStr message being built
        .equ    GRAY, -28               | QuickDraw's gray pattern (thePort at -4, gray 24 below it)

        .text
start:
        screen_port
        _InitFonts
        _InitWindows
        _InitMenus
        clr.l   -(sp)
        move.w  #128,-(sp)
        aline   0xA9C0                  | GetNewMBar(128): its result is SetMenuBar's argument
        aline   0xA93C                  | SetMenuBar

        clr.l   -(sp)
        move.w  #200,-(sp)
        pea     extra_title(pc)
        aline   0xA931                  | NewMenu(200, "Extra")
        move.l  (sp)+,a4
        move.l  a4,-(sp)
        pea     extra_items(pc)
        aline   0xA933                  | AppendMenu
        move.l  a4,-(sp)
        clr.w   -(sp)
        aline   0xA935                  | InsertMenu(extra, 0): at the end

        clr.l   -(sp)
        move.w  #129,-(sp)
        aline   0xA949                  | GetMHandle(129): CheckItem's first argument
        move.w  #1,-(sp)
        move.w  #0x0100,-(sp)           | TRUE: the high byte
        aline   0xA945                  | CheckItem(style, 1, TRUE)
        aline   0xA937                  | DrawMenuBar

        pea     desktop(pc)
        pea     GRAY(a5)
        aline   0xA8A5                  | FillRect(desktop, gray)

        moveq   #0,d7                   | results reported
loop:
        clr.w   -(sp)
        move.w  #0xFFFF,-(sp)
        pea     EVENT(a5)
        aline   0xA970                  | GetNextEvent(everyEvent, event)
        tst.b   (sp)+
        beq.s   loop
        move.w  EVENT(a5),d0
        cmp.w   #1,d0                   | mouseDown
        beq.s   mouse
        cmp.w   #3,d0                   | keyDown
        beq.s   key
        bra.s   loop

mouse:
        clr.l   -(sp)
        move.l  EVENT+10(a5),-(sp)      | where
        aline   0xA93D                  | MenuSelect
        move.l  (sp)+,d3
        lea     select_text(pc),a0
        bra.s   report

key:
        btst    #0,EVENT+14(a5)         | cmdKey: bit 8 of the modifiers
        beq.s   loop
        clr.l   -(sp)
        move.w  EVENT+4(a5),-(sp)       | the message's low word: the character in its low byte
        aline   0xA93E                  | MenuKey
        move.l  (sp)+,d3
        lea     key_text(pc),a0

| The Pascal string at a0 followed by d3 in eight hex digits, to the log.
report:
        lea     TEXT(a5),a1
        moveq   #0,d0
        move.b  (a0)+,d0
        move.b  d0,(a1)
        addq.b  #8,(a1)+
        subq.w  #1,d0
1:      move.b  (a0)+,(a1)+
        dbra    d0,1b
        moveq   #7,d1
2:      rol.l   #4,d3
        move.w  d3,d2
        andi.w  #15,d2
        move.b  hex_digits(pc,d2.w),(a1)+
        dbra    d1,2b
        pea     TEXT(a5)
        _DebugStr
        clr.w   -(sp)
        aline   0xA938                  | HiliteMenu(0)
        addq.w  #1,d7
        cmp.w   #5,d7
        blt.s   loop
        _ExitToShell

hex_digits:  .ascii "0123456789ABCDEF"
select_text: .byte 7
             .ascii "select "
key_text:    .byte 4
             .ascii "key "
extra_title: .byte 5
             .ascii "Extra"
extra_items: .byte 19
             .ascii "Again/A;(Gone;Zap!*"
        .even
desktop:     .short 20, 0, 342, 512
