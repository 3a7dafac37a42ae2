| Runs until stopped from outside (the script or the slice limit), counting in the top screen row.
        .text
start:
        addq.l  #1,0xF00000
        bra.s   start
