| Draws text in the built-in fonts and styles, copies part of the screen enlarged with CopyBits, plots
| an icon and plays a picture, all through the real traps, then quits. The screen dump is compared
| with a golden image. Rectangles are top, left, bottom, right; points are v, h.
        .include "traps.inc"

        .text
start:
        screen_port                     | thePort: the whole screen, in a3

| The system font, 12 point: plain, then bold, then underlined with the width measured by StringWidth
| drawn as a line two pixels below the baseline.
        move.w  #0,-(sp)
        _TextFont
        move.w  #12,-(sp)
        _TextSize
        move.w  #10,-(sp)
        move.w  #24,-(sp)
        _MoveTo
        pea     hello(pc)
        _DrawString
        move.w  #1,-(sp)                | bold: the byte is the high half of the word
        move.b  #1,(sp)
        aline   0xA888                  | TextFace
        pea     hello(pc)
        _DrawString
        clr.w   -(sp)
        pea     hello(pc)
        aline   0xA88C                  | StringWidth -> INTEGER
        move.w  (sp)+,d3
        move.w  #10,-(sp)
        move.w  #26,-(sp)
        _MoveTo
        move.w  d3,-(sp)
        clr.w   -(sp)
        aline   0xA892                  | Line(width, 0)
        clr.w   -(sp)
        aline   0xA888                  | TextFace(plain)

| The monospaced fonts, 9 and 12 point, and notSrcCopy text.
        move.w  #4,-(sp)
        _TextFont
        move.w  #9,-(sp)
        _TextSize
        move.w  #10,-(sp)
        move.w  #44,-(sp)
        _MoveTo
        pea     digits(pc)
        _DrawString
        move.w  #12,-(sp)
        _TextSize
        move.w  #4,-(sp)
        aline   0xA889                  | TextMode(notSrcCopy)
        move.w  #10,-(sp)
        move.w  #62,-(sp)
        _MoveTo
        pea     digits(pc)
        _DrawString
        move.w  #1,-(sp)
        aline   0xA889                  | TextMode(srcOr)
        move.w  #'!',-(sp)
        _DrawChar

| CopyBits: the first line of text, enlarged three times, from the screen to the screen.
        pea     -126(a5)                | screenBits, 122 bytes below thePort
        pea     -126(a5)
        pea     copy_src(pc)
        pea     copy_dst(pc)
        clr.w   -(sp)                   | srcCopy
        clr.l   -(sp)                   | no mask region
        aline   0xA8EC                  | CopyBits

| PlotIcon: a 32 x 32 icon made of stripes, in a handle, drawn at twice its size.
        move.l  #128,d0
        _NewHandle
        move.l  a0,a4
        move.l  (a4),a1
        moveq   #31,d1
1:      move.l  #0xF0F0F0F0,(a1)+
        move.l  d1,d2
        andi.l  #4,d2
        beq.s   2f
        move.l  #0xFFFF0000,-4(a1)
2:      dbra    d1,1b
        pea     icon_rect(pc)
        move.l  a4,-(sp)
        aline   0xA94B                  | PlotIcon

| DrawPicture: the picture below, copied into a handle, drawn twice its frame's size.
        lea     picture(pc),a0
        move.l  #picture_end-picture,d0
        _PtrToHand
        move.l  a0,-(sp)
        pea     pict_dst(pc)
        aline   0xA8F6                  | DrawPicture
        _ExitToShell

hello:  .byte   11
        .ascii  "Hello world"
digits: .byte   20
        .ascii  "0123456789 ABCxyz @#"
        .even
copy_src:  .short 10, 10, 28, 90
copy_dst:  .short 80, 10, 134, 250
icon_rect: .short 150, 300, 214, 364
pict_dst:  .short 220, 20, 320, 220

| A version 1 picture with a 100 x 50 frame: a framed rectangle, a painted oval, a line, text and a
| packed bit image.
picture:
        .short  0                       | picSize (not read)
        .short  0, 0, 50, 100           | picFrame
        .byte   0x11, 0x01              | picVersion 1
        .byte   0x30
        .short  2, 2, 48, 98            | frameRect
        .byte   0x51
        .short  8, 8, 24, 40            | paintOval
        .byte   0x20
        .short  30, 8, 44, 40           | line
        .byte   0x28
        .short  20, 50
        .byte   4
        .ascii  "PICT"
        .byte   0x98                    | packBitsRect: 16 x 8 checker, rowBytes 8
        .short  8
        .short  0, 0, 8, 64             | bounds
        .short  0, 0, 8, 16             | srcRect
        .short  28, 60, 44, 92          | dstRect (picture units)
        .short  0                       | srcCopy
        .byte   2, 0xFD, 0xF0
        .byte   2, 0xFD, 0xF0
        .byte   2, 0xFD, 0xF0
        .byte   2, 0xFD, 0xF0
        .byte   2, 0xFD, 0x0F
        .byte   2, 0xFD, 0x0F
        .byte   2, 0xFD, 0x0F
        .byte   2, 0xFD, 0x0F
        .byte   0xFF
picture_end:
        .even
