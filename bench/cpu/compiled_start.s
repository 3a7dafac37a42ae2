| Entry of the compiled-C workload: calls workload_main(iterations from D7), leaves its checksum
| in D0 and jumps to $FFF010, where the benchmark's hook ends the run.
        .text
        .globl  _start
_start:
        move.l  d7,-(sp)
        jsr     workload_main
        addq.l  #4,sp
        jmp     0xfff010
