| Trap finishing seen from the game. Each check leaves $FF (passed) or $00 in byte N of the top screen
| row, which the test reads from the screen dump.
        .include "traps.inc"
        .equ    R, 0xF00000

        .text
start:
| A register trap that succeeds: D0 = 0 and the condition codes say zero.
        moveq   #16,d0
        _NewPtr
        seq     R+0
        move.l  a0,a2
| One that fails: D0 = memFullErr (-108), negative.
        move.l  #0xFFFFFFF0,d0
        _NewPtr
        smi     R+1
        cmp.w   #-108,d0
        seq     R+2
| An unserved stack trap leaves its arguments and returns after the trap word.
        move.l  sp,a4
        move.w  #0x1234,-(sp)
        aline   0xAA70
        cmp.w   #0x1234,(sp)+
        seq     R+3
        cmpa.l  a4,sp
        seq     R+4
| With the auto-pop bit it also pops the return address of a call through the trap's stub, and resumes
| there.
        pea     1f(pc)
        aline_autopop 0xAA70
        bra.s   2f
1:      st      R+5
2:      cmpa.l  a4,sp
        seq     R+6
| A register-based Toolbox word, with the auto-pop bit that changes nothing for it.
        move.l  a2,a0
        moveq   #16,d0
        _PtrToHand_autopop
        seq     R+7
        _GetHandleSize
        cmp.l   #16,d0
        seq     R+8
| An unserved OS trap answers D0 = 0.
        moveq   #5,d0
        aline   0xA0F7
        seq     R+9
        tst.l   d0
        seq     R+10
done:
        _ExitToShell
        bra.s   done
