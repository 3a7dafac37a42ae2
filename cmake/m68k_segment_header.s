| The 4-byte header of code segment 1: first jump-table entry 0, one entry. Linked first, so the
| program's own code starts right after it, at offset 4 of the segment.
        .text
        .short 0, 1
