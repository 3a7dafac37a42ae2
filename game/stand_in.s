| The built-in stand-in game: clears the screen, draws its name and a prompt through QuickDraw, waits
| for a click or a key and quits. Position independent: the segment is loaded wherever the heap puts it.
        .include "traps.inc"

        .equ    MBSTATE, 0x172          | $00 while the button is down, $80 when up
        .equ    KEYMAP, 0x174           | 16 bytes, one bit per key code

        .text
start:
| QuickDraw: globals below A5, a port on the whole screen, erased to white. Drawing through the
| traps (not into screen memory directly) is what tells the host window that the screen changed.
        screen_port                     | thePort: the whole screen, in a3
        pea     16(a3)                  | its portRect
        _EraseRect

        move.w  #1,-(sp)
        aline   0xA888                  | TextFace(bold)
        lea     title(pc),a1
        move.w  #152,d1
        bsr     draw_centred
        clr.w   -(sp)
        aline   0xA888                  | TextFace(plain)
        lea     prompt(pc),a1
        move.w  #192,d1
        bsr     draw_centred

| Low memory reads "button down" until the first host tick has filled it in: wait for "up" first.
wait_up:
        bsr     pace
        tst.b   MBSTATE
        beq.s   wait_up
wait_input:
        bsr     pace
        tst.b   MBSTATE
        beq.s   quit
        lea     KEYMAP,a0
        lea     key_mask(pc),a1
        moveq   #15,d1
2:      move.b  (a0)+,d0
        and.b   (a1)+,d0
        bne.s   quit
        dbra    d1,2b
| GetNextEvent(mDownMask + keyDownMask, event). Served or not, its result lies just below the stack
| pointer saved before the call, and restoring that pointer removes whatever is left.
        move.l  sp,a4
        clr.w   -(sp)
        move.w  #0x000A,-(sp)
        pea     -16(a5)
        _GetNextEvent
        move.b  -2(a4),d0
        move.l  a4,sp
        tst.b   d0
        bne.s   quit
        bra.s   wait_input

quit:
        _ExitToShell
        bra.s   quit

| TickCount paces the polling loop once the host tick serves it; its result is not needed.
pace:
        move.l  sp,a4
        clr.l   -(sp)
        _TickCount
        move.l  a4,sp
        rts

| Draws the Pascal string at a1 centred on the screen, with its baseline at row d1.
draw_centred:
        clr.w   -(sp)
        move.l  a1,-(sp)
        aline   0xA88C                  | StringWidth
        move.w  (sp)+,d0
        neg.w   d0
        add.w   #512,d0
        asr.w   #1,d0
        move.w  d0,-(sp)
        move.w  d1,-(sp)
        _MoveTo
        move.l  a1,-(sp)
        _DrawString
        rts

title:  .byte   8
        .ascii  "Veldramo"
prompt: .byte   28
        .ascii  "Click or press a key to quit"
| Keys that count: every key but the modifiers (key codes $37-$3B) and keys without a code ($7F).
key_mask:
        .byte   0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0x7F,0xF0
        .byte   0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0x7F
