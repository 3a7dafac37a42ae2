| Jumps to $2000, below the lowest address code may run from, after one trap.
        .include "traps.inc"
        .text
start:
        _FreeMem
        move.l  #0x2000,a0
        jmp     (a0)
