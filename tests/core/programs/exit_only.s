| Nothing but ExitToShell.
        .include "traps.inc"
        .text
start:
        _ExitToShell
        bra.s   start
