| Sets up QuickDraw and the Window Manager, then waits for events forever: WaitNextEvent(everyEvent,
| sleep 60 ticks) in a loop, as an idle game does. idle_cpu.sh ends it through the input script.
        .include "traps.inc"

        .equ    EVT, -32

        .text
start:
        init_windows
wait:
        clr.w   -(sp)
        move.w  #-1,-(sp)               | everyEvent
        pea     EVT(a5)
        move.l  #60,-(sp)               | sleep
        clr.l   -(sp)                   | no mouse region
        _WaitNextEvent
        addq.l  #2,sp
        bra.s   wait
