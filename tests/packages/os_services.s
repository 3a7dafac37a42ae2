| Calls each OS service of the File Manager's information calls, sound, Standard File, SANE, number
| conversion and printing once through the real traps, and checks what comes back. A failed check logs
| "FAIL <what>" through DebugStr; the program ends with "[DebugStr] checked: all passed" (or "some
| failed") and ExitToShell. The test runs it with the stand-in chooser on PATH, which picks the file
| "Letter" ("hello, letter") in a folder outside the save folder. d7 counts failures.
        .include "traps.inc"
        .include "checks.inc"

        .equ    PB, -128                | a parameter block, 80 bytes
        .equ    REPLY, -208             | an SFReply, 74 bytes
        .equ    NAMEBUF, -480           | a Str255
        .equ    BUF, -520               | 32 bytes
        .equ    TICKS, 0x16A
        .equ    PRINT_ERR, 0x944


        .macro  _Pack3
        .short  0xA9EA
        .endm
        .macro  _FP68K
        .short  0xA9EB
        .endm
        .macro  _Pack7
        .short  0xA9EE
        .endm
        .macro  _PrGlue
        .short  0xA8FD
        .endm
        .macro  _SndPlay
        .short  0xA805
        .endm
        .macro  _GetVolInfo
        .short  0xA007
        .endm
        .macro  _HFSDispatch
        .short  0xA260
        .endm

        .text
start:
        moveq   #0,d7

| ---- File information: Create, SetFileInfo 'TEXT', GetFileInfo reads it back
        bsr.w   clear_pb
        lea     doc_name(pc),a1
        move.l  a1,18(a0)
        _Create
        ensure  eq, "Create"
        move.l  #0x54455854,32(a0)      | fdType 'TEXT'
        move.l  #0x56647230,36(a0)      | fdCreator 'Vdr0'
        _SetFileInfo
        ensure  eq, "SetFileInfo"
        clr.l   32(a0)
        _GetFileInfo
        ensure  eq, "GetFileInfo"
        cmpi.l  #0x54455854,32(a0)
        ensure  eq, "GetFileInfo fdType"
        cmpi.l  #1,48(a0)
        ensure  eq, "GetFileInfo ioFlNum"
        move.w  #1,28(a0)               | indexed: the first plain file of the save folder
        lea     NAMEBUF(a5),a1
        move.l  a1,18(a0)
        clr.b   (a1)
        _GetFileInfo
        ensure  eq, "indexed GetFileInfo"
        tst.b   NAMEBUF(a5)
        ensure  ne, "indexed GetFileInfo name"

| ---- The volume: GetVolInfo, GetVol, OpenWD
        bsr.w   clear_pb
        lea     NAMEBUF(a5),a1
        move.l  a1,18(a0)
        _GetVolInfo
        ensure  eq, "GetVolInfo"
        cmpi.l  #0x03564452,NAMEBUF(a5) | "VDR"
        ensure  eq, "GetVolInfo name"
        cmpi.w  #-1,22(a0)
        ensure  eq, "GetVolInfo vRefNum"
        cmpi.w  #2,40(a0)               | the manual and "Doc"
        ensure  hs, "GetVolInfo files"
        bsr.w   clear_pb
        _GetVol
        ensure  eq, "GetVol"
        cmpi.w  #-1,22(a0)
        ensure  eq, "GetVol vRefNum"
        moveq   #1,d0                   | OpenWD
        _HFSDispatch
        ensure  eq, "OpenWD"

| ---- SndPlay of the fixture's 'snd ' 128
        clr.l   -(sp)
        move.l  #0x736E6420,-(sp)       | 'snd '
        move.w  #128,-(sp)
        _GetResource
        move.l  (sp)+,d0
        ensure  ne, "GetResource snd"
        clr.w   -(sp)                   | result
        clr.l   -(sp)                   | chan
        move.l  d0,-(sp)                | sndHdl
        clr.w   -(sp)                   | async
        _SndPlay
        tst.w   (sp)+
        ensure  eq, "SndPlay"

| ---- A free-form write to .Sound: its completion runs once the sound has played out
        bsr.w   clear_pb
        lea     sound_name(pc),a1
        move.l  a1,18(a0)
        _Open
        ensure  eq, "Open .Sound"
        cmpi.w  #-4,24(a0)
        ensure  eq, ".Sound refNum"
        lea     completion(pc),a1
        move.l  a1,12(a0)
        lea     ff_record(pc),a1
        move.l  a1,32(a0)               | ioBuffer
        move.l  #ff_end-ff_record,36(a0)
        move.l  TICKS,d6
        _Write
        ensure  eq, "Write .Sound"
        lea     seen_a0(pc),a1
        tst.l   (a1)
        ensure  eq, "the completion ran inside the Write"
        move.w  #120,d5                 | up to two seconds, a tick at a time
1:      moveq   #1,d0
        move.l  d0,a0
        _Delay
        lea     seen_a0(pc),a1
        tst.l   (a1)
        dbne    d5,1b
        lea     PB(a5),a0
        cmpa.l  (a1),a0
        ensure  eq, ".Sound completion A0"
        move.l  seen_ticks(pc),d0
        sub.l   d6,d0
        cmpi.l  #5,d0                   | 2000 samples at 22257 Hz: 5 ticks
        ensure  ge, ".Sound completion tick"

| ---- Standard File: the stand-in chooser picks "Letter" outside the save folder
        clr.l   -(sp)                   | where
        clr.l   -(sp)                   | prompt
        clr.l   -(sp)                   | fileFilter
        move.w  #-1,-(sp)               | numTypes
        clr.l   -(sp)                   | typeList
        clr.l   -(sp)                   | dlgHook
        pea     REPLY(a5)
        move.w  #2,-(sp)                | SFGetFile
        _Pack3
        tst.b   REPLY(a5)
        ensure  ne, "SFGetFile good"
        cmpi.w  #-1,REPLY+6(a5)
        ensure  eq, "SFGetFile vRefNum"
        bsr.w   clear_pb                | the copy opens through the File Manager under the reply's name
        pea     REPLY+10(a5)
        move.l  (sp)+,18(a0)
        _Open
        ensure  eq, "Open the chosen file"
        lea     BUF(a5),a1
        move.l  a1,32(a0)
        moveq   #5,d0
        move.l  d0,36(a0)
        _Read
        ensure  eq, "Read the chosen file"
        cmpi.l  #0x68656C6C,BUF(a5)     | "hell"
        ensure  eq, "the chosen file's bytes"
        _Close
        clr.l   -(sp)                   | where
        pea     save_prompt(pc)
        pea     doc_name(pc)            | origName
        clr.l   -(sp)                   | dlgHook
        pea     REPLY(a5)
        move.w  #1,-(sp)                | SFPutFile
        _Pack3
        tst.b   REPLY(a5)
        ensure  ne, "SFPutFile good"
        cmpi.l  #0x064C6574,REPLY+10(a5) | length 6, "Let"
        ensure  eq, "SFPutFile name"

| ---- SANE: 2.0 + 1.5 (single) = 3.5; FOX2Z of 2.5 to integer gives 3
        lea     BUF(a5),a0
        move.l  #0x40008000,(a0)        | the extended 2.0
        clr.l   4(a0)
        clr.w   8(a0)
        pea     single_1_5(pc)
        pea     BUF(a5)
        move.w  #0x1000,-(sp)           | FOADD, source single
        _FP68K
        cmpi.l  #0x4000E000,BUF(a5)
        ensure  eq, "FOADD"
        lea     BUF(a5),a0
        move.l  #0x4000A000,(a0)        | the extended 2.5
        pea     BUF(a5)
        pea     BUF+16(a5)
        move.w  #0x2010,-(sp)           | FOX2Z to integer
        _FP68K
        cmpi.w  #3,BUF+16(a5)
        ensure  eq, "FOX2Z"

| ---- Number conversion
        moveq   #-42,d0
        lea     NAMEBUF(a5),a0
        move.w  #0,-(sp)                | NumToString
        _Pack7
        cmpi.l  #0x032D3432,NAMEBUF(a5) | length 3, "-42"
        ensure  eq, "NumToString"
        lea     number(pc),a0
        move.w  #1,-(sp)                | StringToNum
        _Pack7
        cmpi.l  #123,d0
        ensure  eq, "StringToNum"

| ---- Printing: PrError answers iPrAbort
        clr.w   -(sp)
        move.l  #0xBA000000,-(sp)
        _PrGlue
        cmpi.w  #128,(sp)+
        ensure  eq, "PrError"
        cmpi.w  #128,PRINT_ERR
        ensure  eq, "PrintErr"

        checks_report
        _ExitToShell
9:      bra.s   9b

| a0 = the parameter block, cleared
clear_pb:
        lea     PB(a5),a0
        moveq   #19,d0
1:      clr.l   (a0)+
        dbra    d0,1b
        lea     PB(a5),a0
        rts

        checks_fail

completion:                             | records A0 and the tick it ran at
        lea     seen_a0(pc),a1
        move.l  a0,(a1)
        lea     seen_ticks(pc),a1
        move.l  TICKS,(a1)
        rts

seen_a0:     .long 0
seen_ticks:  .long 0
single_1_5:  .long 0x3FC00000
doc_name:    .byte 3
             .ascii "Doc"
sound_name:  .byte 6
             .ascii ".Sound"
save_prompt: .byte 8
             .ascii "Save as?"
number:      .byte 6
             .ascii "123abc"
        .even
ff_record:                              | ffMode, rate 1.0 (22257 Hz), 2000 samples of silence
        .word   0
        .long   0x00010000
        .fill   2000,1,0x80
ff_end:
