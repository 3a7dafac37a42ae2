| The built-in stand-in game: clears the screen, writes its name and a prompt straight into screen
| memory with a small font of its own (pixels doubled), waits for a click or a key and quits.
| Position independent: the segment is loaded wherever the heap puts it.
        .include "traps.inc"

        .equ    SCREEN, 0xF00000
        .equ    ROW_BYTES, 64
        .equ    MBSTATE, 0x172          | $00 while the button is down, $80 when up
        .equ    KEYMAP, 0x174           | 16 bytes, one bit per key code

        .text
start:
        lea     SCREEN,a0
        move.w  #(ROW_BYTES*342/4)-1,d0
1:      clr.l   (a0)+
        dbra    d0,1b

        lea     title(pc),a1
        lea     SCREEN+140*ROW_BYTES+24,a2
        bsr     draw_string
        lea     prompt(pc),a1
        lea     SCREEN+180*ROW_BYTES+4,a2
        bsr     draw_string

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

| Draws the zero-terminated string at a1 with its top-left byte at a2, 16 x 16 pixels a character.
| Characters missing from the font stay blank.
draw_string:
        moveq   #0,d0
        move.b  (a1)+,d0
        beq.s   9f
        lea     font(pc),a0
3:      tst.b   (a0)
        beq.s   8f                      | end of the font: a blank
        cmp.b   (a0)+,d0
        beq.s   4f
        addq.l  #8,a0
        bra.s   3b
4:      move.l  a2,a3
        moveq   #7,d1
5:      move.b  (a0)+,d2
        moveq   #0,d3
        moveq   #7,d4
6:      lsl.w   #2,d3                   | every pixel of the row twice
        btst    d4,d2
        beq.s   7f
        addq.w  #3,d3
7:      dbra    d4,6b
        move.w  d3,(a3)
        move.w  d3,ROW_BYTES(a3)
        lea     2*ROW_BYTES(a3),a3
        dbra    d1,5b
8:      addq.l  #2,a2
        bra.s   draw_string
9:      rts

title:  .asciz  "VELDRAMO"
prompt: .asciz  "CLICK OR PRESS A KEY TO QUIT"
| Keys that count: every key but the modifiers (key codes $37-$3B) and keys without a code ($7F).
key_mask:
        .byte   0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0x7F,0xF0
        .byte   0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0xFF,0x7F

| The font: a character, then its 8 rows, most significant bit leftmost; a zero byte ends it.
        .even
font:
        .byte   'A'
        .byte   0b00111000    | .###.
        .byte   0b01000100    | #...#
        .byte   0b01000100    | #...#
        .byte   0b01111100    | #####
        .byte   0b01000100    | #...#
        .byte   0b01000100    | #...#
        .byte   0b01000100    | #...#
        .byte   0b00000000    | .....
        .byte   'C'
        .byte   0b00111000    | .###.
        .byte   0b01000100    | #...#
        .byte   0b01000000    | #....
        .byte   0b01000000    | #....
        .byte   0b01000000    | #....
        .byte   0b01000100    | #...#
        .byte   0b00111000    | .###.
        .byte   0b00000000    | .....
        .byte   'D'
        .byte   0b01111000    | ####.
        .byte   0b01000100    | #...#
        .byte   0b01000100    | #...#
        .byte   0b01000100    | #...#
        .byte   0b01000100    | #...#
        .byte   0b01000100    | #...#
        .byte   0b01111000    | ####.
        .byte   0b00000000    | .....
        .byte   'E'
        .byte   0b01111100    | #####
        .byte   0b01000000    | #....
        .byte   0b01000000    | #....
        .byte   0b01111000    | ####.
        .byte   0b01000000    | #....
        .byte   0b01000000    | #....
        .byte   0b01111100    | #####
        .byte   0b00000000    | .....
        .byte   'I'
        .byte   0b00111000    | .###.
        .byte   0b00010000    | ..#..
        .byte   0b00010000    | ..#..
        .byte   0b00010000    | ..#..
        .byte   0b00010000    | ..#..
        .byte   0b00010000    | ..#..
        .byte   0b00111000    | .###.
        .byte   0b00000000    | .....
        .byte   'K'
        .byte   0b01000100    | #...#
        .byte   0b01001000    | #..#.
        .byte   0b01010000    | #.#..
        .byte   0b01100000    | ##...
        .byte   0b01010000    | #.#..
        .byte   0b01001000    | #..#.
        .byte   0b01000100    | #...#
        .byte   0b00000000    | .....
        .byte   'L'
        .byte   0b01000000    | #....
        .byte   0b01000000    | #....
        .byte   0b01000000    | #....
        .byte   0b01000000    | #....
        .byte   0b01000000    | #....
        .byte   0b01000000    | #....
        .byte   0b01111100    | #####
        .byte   0b00000000    | .....
        .byte   'M'
        .byte   0b01000100    | #...#
        .byte   0b01101100    | ##.##
        .byte   0b01010100    | #.#.#
        .byte   0b01010100    | #.#.#
        .byte   0b01000100    | #...#
        .byte   0b01000100    | #...#
        .byte   0b01000100    | #...#
        .byte   0b00000000    | .....
        .byte   'O'
        .byte   0b00111000    | .###.
        .byte   0b01000100    | #...#
        .byte   0b01000100    | #...#
        .byte   0b01000100    | #...#
        .byte   0b01000100    | #...#
        .byte   0b01000100    | #...#
        .byte   0b00111000    | .###.
        .byte   0b00000000    | .....
        .byte   'P'
        .byte   0b01111000    | ####.
        .byte   0b01000100    | #...#
        .byte   0b01000100    | #...#
        .byte   0b01111000    | ####.
        .byte   0b01000000    | #....
        .byte   0b01000000    | #....
        .byte   0b01000000    | #....
        .byte   0b00000000    | .....
        .byte   'Q'
        .byte   0b00111000    | .###.
        .byte   0b01000100    | #...#
        .byte   0b01000100    | #...#
        .byte   0b01000100    | #...#
        .byte   0b01010100    | #.#.#
        .byte   0b01001000    | #..#.
        .byte   0b00110100    | .##.#
        .byte   0b00000000    | .....
        .byte   'R'
        .byte   0b01111000    | ####.
        .byte   0b01000100    | #...#
        .byte   0b01000100    | #...#
        .byte   0b01111000    | ####.
        .byte   0b01010000    | #.#..
        .byte   0b01001000    | #..#.
        .byte   0b01000100    | #...#
        .byte   0b00000000    | .....
        .byte   'S'
        .byte   0b00111100    | .####
        .byte   0b01000000    | #....
        .byte   0b01000000    | #....
        .byte   0b00111000    | .###.
        .byte   0b00000100    | ....#
        .byte   0b00000100    | ....#
        .byte   0b01111000    | ####.
        .byte   0b00000000    | .....
        .byte   'T'
        .byte   0b01111100    | #####
        .byte   0b00010000    | ..#..
        .byte   0b00010000    | ..#..
        .byte   0b00010000    | ..#..
        .byte   0b00010000    | ..#..
        .byte   0b00010000    | ..#..
        .byte   0b00010000    | ..#..
        .byte   0b00000000    | .....
        .byte   'U'
        .byte   0b01000100    | #...#
        .byte   0b01000100    | #...#
        .byte   0b01000100    | #...#
        .byte   0b01000100    | #...#
        .byte   0b01000100    | #...#
        .byte   0b01000100    | #...#
        .byte   0b00111000    | .###.
        .byte   0b00000000    | .....
        .byte   'V'
        .byte   0b01000100    | #...#
        .byte   0b01000100    | #...#
        .byte   0b01000100    | #...#
        .byte   0b01000100    | #...#
        .byte   0b01000100    | #...#
        .byte   0b00101000    | .#.#.
        .byte   0b00010000    | ..#..
        .byte   0b00000000    | .....
        .byte   'Y'
        .byte   0b01000100    | #...#
        .byte   0b01000100    | #...#
        .byte   0b00101000    | .#.#.
        .byte   0b00010000    | ..#..
        .byte   0b00010000    | ..#..
        .byte   0b00010000    | ..#..
        .byte   0b00010000    | ..#..
        .byte   0b00000000    | .....
        .byte   0
