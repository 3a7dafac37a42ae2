| A division by zero goes through exception vector 5, which nobody set: a jump to address 0.
        .text
start:
        moveq   #0,d1
        moveq   #7,d0
        divu.w  d1,d0
        bra.s   start
