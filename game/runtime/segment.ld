/* One code segment holding everything: code, constants, initialised data and zeroed data. It is linked
   twice at two addresses; the longs that differ are the relocations, appended by reloc_table at
   _reloc_table, where the long 0 stands for "no relocations" until then. */
ENTRY(_start)
SECTIONS
{
  .text : {
    *(.segment_header)
    *(.text.start)
    *(.text .text.*)
    *(.rodata .rodata.*)
    *(.data .data.*)
    *(.bss .bss.* COMMON)
    . = ALIGN(4);
    _reloc_table = .;
    LONG(0)
  }
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.debug*) }
}
