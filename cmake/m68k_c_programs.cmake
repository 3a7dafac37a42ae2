# 68k programs written in C, compiled at build time with Debian's m68k cross gcc.
#
#   vdr_68k_c_game(NAME SOURCES file.c ... [RSRC description.txt] [GLOBALS bytes] [INCLUDES dir ...])
#
# Compiles the sources freestanding for the 68020 (A5 left to the Toolbox: it finds the QuickDraw
# globals through it), with game/runtime on the include path for toolbox.h (and tests/fixtures for
# c_report.h, the reporting of test programs), and links them after the
# start-up code of game/runtime. The segment is linked at two addresses; tools/reloc_table turns the
# difference into the relocation table that the start-up code applies at the load address, so the C
# code may use absolute addresses (initialised pointers, function tables) anywhere in the heap. The
# segment is then packed like any vdr_68k_game: ${CMAKE_BINARY_DIR}/games/NAME/VDR.rsrc, target
# game_NAME, VDR_GAME_DIR_NAME set in the caller's scope. Globals of the C code live in the segment;
# GLOBALS sizes the area below A5 (the QuickDraw globals; default 1024).
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/m68k_programs.cmake)

find_program(M68K_GCC m68k-linux-gnu-gcc REQUIRED)
set(VDR_68K_RUNTIME ${CMAKE_SOURCE_DIR}/game/runtime)
set(VDR_68K_CFLAGS -m68020 -msoft-float -O2 -std=gnu11 -ffreestanding -ffixed-a5 -fno-pic -fno-common
    -fno-tree-loop-distribute-patterns -fno-asynchronous-unwind-tables -fno-stack-protector
    -Wall -Wextra -Wno-unused-parameter)
execute_process(COMMAND ${M68K_GCC} -m68020 -msoft-float -print-libgcc-file-name
                OUTPUT_VARIABLE VDR_68K_LIBGCC OUTPUT_STRIP_TRAILING_WHITESPACE)

function(vdr_68k_c_game NAME)
  cmake_parse_arguments(G "" "RSRC;GLOBALS" "SOURCES;INCLUDES" ${ARGN})
  set(work ${CMAKE_BINARY_DIR}/m68k/${NAME})
  set(includes -I ${VDR_68K_RUNTIME} -I ${CMAKE_SOURCE_DIR}/tests/fixtures)
  foreach(dir ${G_INCLUDES})
    get_filename_component(dir ${dir} ABSOLUTE)
    list(APPEND includes -I ${dir})
  endforeach()

  set(objects)
  set(index 0)
  foreach(src ${VDR_68K_RUNTIME}/start.s ${VDR_68K_RUNTIME}/c_support.c ${G_SOURCES})
    get_filename_component(src ${src} ABSOLUTE)
    set(obj ${work}/${index}.o)
    add_custom_command(OUTPUT ${obj}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${work}
      COMMAND ${M68K_GCC} ${VDR_68K_CFLAGS} ${includes} -MD -MF ${obj}.d -c -o ${obj} ${src}
      DEPENDS ${src}
      DEPFILE ${obj}.d
      COMMENT "Compiling ${NAME}: ${src}" VERBATIM)
    list(APPEND objects ${obj})
    math(EXPR index "${index} + 1")
  endforeach()

  set(ld ${M68K_LD} -T ${VDR_68K_RUNTIME}/segment.ld --no-warn-rwx-segments)
  add_custom_command(OUTPUT ${work}/code1.bin
    COMMAND ${ld} -Ttext=0 -o ${work}/at0.elf ${objects} ${VDR_68K_LIBGCC}
    COMMAND ${ld} -Ttext=0x100000 -o ${work}/at1M.elf ${objects} ${VDR_68K_LIBGCC}
    COMMAND ${M68K_OBJCOPY} -O binary ${work}/at0.elf ${work}/at0.bin
    COMMAND ${M68K_OBJCOPY} -O binary ${work}/at1M.elf ${work}/at1M.bin
    COMMAND reloc_table ${work}/at0.bin ${work}/at1M.bin 0x100000 ${work}/code1.bin
    DEPENDS ${objects} ${VDR_68K_RUNTIME}/segment.ld reloc_table
    COMMENT "Linking ${NAME}" VERBATIM)
  vdr_68k_pack(${NAME} ${work}/code1.bin "${G_RSRC}" "${G_GLOBALS}")
  set(VDR_GAME_DIR_${NAME} ${VDR_GAME_DIR_${NAME}} PARENT_SCOPE)
endfunction()
