| An asynchronous Create ($A408) with a completion routine: the result is in ioResult and D0 at once,
| the routine has not run yet when the trap returns, and it runs at a later host tick (SystemTask runs
| one) with A0 = the parameter block. Creates "ran later" when all of that held, "failed" otherwise.
        .include "traps.inc"
        .text
start:
        lea     pb(pc),a0
        lea     new_name(pc),a1
        move.l  a1,18(a0)               | ioNamePtr
        lea     completion(pc),a1
        move.l  a1,12(a0)               | ioCompletion
        aline_autopop 0xA008            | Create, asynchronous
        tst.w   d0
        bne.s   failed
        lea     pb(pc),a0
        tst.w   16(a0)                  | ioResult
        bne.s   failed
        lea     seen_a0(pc),a1
        tst.l   (a1)
        bne.s   failed                  | the routine ran inside the trap
        move.w  #200,d7
wait:   _SystemTask
        tst.l   (a1)
        dbne    d7,wait
        lea     pb(pc),a0
        cmp.l   (a1),a0
        bne.s   failed                  | not run, or run with another A0
        lea     ok_name(pc),a1
        bra.s   create
failed:
        lea     failed_name(pc),a1
create:
        lea     pb2(pc),a0
        move.l  a1,18(a0)
        _Create
        _ExitToShell

completion:                             | records the A0 it was called with
        lea     seen_a0(pc),a1
        move.l  a0,(a1)
        rts

new_name:     .byte 5
              .ascii "async"
ok_name:      .byte 9
              .ascii "ran later"
failed_name:  .byte 6
              .ascii "failed"
              .even
seen_a0:      .long 0
pb:           .space 80
pb2:          .space 80
