# 68k programs assembled at build time and packed into a game folder the program can run.
#
#   vdr_68k_game(NAME ASM file.s [file.s ...] [RSRC description.txt] [GLOBALS bytes])
#
# Assembles the sources (Motorola mnemonics, registers without %; tests/fixtures is on the include path
# for traps.inc), links them as one flat position-independent binary and writes
# ${CMAKE_BINARY_DIR}/games/NAME/VDR.rsrc holding:
#   'Vdro' 0   the game marker
#   'CODE' 0   the jump table: one entry, to offset 0 of segment 1; GLOBALS bytes below A5 (default 1024)
#   'CODE' 1   the segment header, then the code: the program starts at the first byte of its first source
#   and every line of the optional description (mkrsrc's format; relative file= paths are taken from the
#   description's folder).
# Target: game_NAME (built with ALL). After the call VDR_GAME_DIR_NAME holds the game folder in the
# caller's scope. Put everything in .text: the segment is loaded at a heap address chosen at run time.
include_guard(GLOBAL)

find_program(M68K_AS m68k-linux-gnu-as REQUIRED)
find_program(M68K_LD m68k-linux-gnu-ld REQUIRED)
find_program(M68K_OBJCOPY m68k-linux-gnu-objcopy REQUIRED)
set(VDR_68K_HEADER ${CMAKE_CURRENT_LIST_DIR}/m68k_segment_header.s)
file(GLOB VDR_68K_INCLUDES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fixtures/*.inc)  # on the include path

function(vdr_68k_game NAME)
  cmake_parse_arguments(G "" "RSRC;GLOBALS" "ASM" ${ARGN})
  set(work ${CMAKE_BINARY_DIR}/m68k/${NAME})

  set(objects)
  set(index 0)
  foreach(src ${VDR_68K_HEADER} ${G_ASM})
    get_filename_component(src ${src} ABSOLUTE)
    set(obj ${work}/${index}.o)
    add_custom_command(OUTPUT ${obj}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${work}
      COMMAND ${M68K_AS} -m68020 --register-prefix-optional -I ${CMAKE_SOURCE_DIR}/tests/fixtures
              -o ${obj} ${src}
      DEPENDS ${src} ${VDR_68K_INCLUDES}
      COMMENT "Assembling ${NAME}: ${src}" VERBATIM)
    list(APPEND objects ${obj})
    math(EXPR index "${index} + 1")
  endforeach()

  add_custom_command(OUTPUT ${work}/code1.bin
    COMMAND ${M68K_LD} -Ttext=0 -e 0 -o ${work}/code.elf ${objects}
    COMMAND ${M68K_OBJCOPY} -O binary ${work}/code.elf ${work}/code1.bin
    DEPENDS ${objects}
    COMMENT "Linking ${NAME}" VERBATIM)
  vdr_68k_pack(${NAME} ${work}/code1.bin "${G_RSRC}" "${G_GLOBALS}")
  set(VDR_GAME_DIR_${NAME} ${VDR_GAME_DIR_${NAME}} PARENT_SCOPE)
endfunction()

# vdr_68k_pack(NAME code1.bin rsrc globals): packs a linked code segment into the game folder
# ${CMAKE_BINARY_DIR}/games/NAME (see vdr_68k_game); rsrc and globals may be "".
function(vdr_68k_pack NAME code1 G_RSRC G_GLOBALS)
  if(NOT G_GLOBALS)
    set(G_GLOBALS 1024)
  endif()
  set(work ${CMAKE_BINARY_DIR}/m68k/${NAME})
  set(out ${CMAKE_BINARY_DIR}/games/${NAME})
  # CODE 0: above-A5 size, below-A5 size, jump-table length 8, offset 32, then the entry
  # (routine offset 0, segment 1, in its unloaded form).
  math(EXPR below "${G_GLOBALS}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${below}" 2 -1 below)
  string(LENGTH "${below}" len)
  while(len LESS 8)
    set(below "0${below}")
    string(LENGTH "${below}" len)
  endwhile()
  set(desc "# Generated for the 68k program ${NAME}.\n")
  string(APPEND desc "'Vdro' 0 text=\"${NAME}\"\n")
  string(APPEND desc "'CODE' 0 hex=00000028${below}00000008000000200000" "3F3C0001A9F0\n")
  string(APPEND desc "'CODE' 1 file=${code1}\n")
  set(depends ${code1})
  if(G_RSRC)
    get_filename_component(rsrc ${G_RSRC} ABSOLUTE)
    get_filename_component(rsrc_dir ${rsrc} DIRECTORY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${rsrc})
    file(READ ${rsrc} text)
    string(REGEX REPLACE "( file=)([^/ \n][^ \n]*)" "\\1${rsrc_dir}/\\2" text "${text}")
    string(APPEND desc "${text}\n")
    string(REGEX MATCHALL " file=[^ \n]+" files "${text}")
    foreach(f IN LISTS files)
      string(SUBSTRING "${f}" 6 -1 f)
      list(APPEND depends ${f})
    endforeach()
  endif()
  file(GENERATE OUTPUT ${work}/description.txt CONTENT "${desc}")

  add_custom_command(OUTPUT ${out}/VDR.rsrc
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
    COMMAND mkrsrc ${out}/VDR.rsrc ${work}/description.txt
    DEPENDS mkrsrc ${depends} ${work}/description.txt
    COMMENT "Packing the game ${NAME}" VERBATIM)
  add_custom_target(game_${NAME} ALL DEPENDS ${out}/VDR.rsrc)
  set(VDR_GAME_DIR_${NAME} ${out} PARENT_SCOPE)
endfunction()

# vdr_program_tests(NAME SOURCES file.cpp ... [GAMES name ...])
#   A GoogleTest program whose tests run build/veldramo as a separate process (tests/core/run_program.h)
#   on the named vdr_68k_game folders; it is built after the program and those games.
function(vdr_program_tests NAME)
  cmake_parse_arguments(P "" "" "SOURCES;GAMES" ${ARGN})
  add_executable(${NAME} ${P_SOURCES} ${CMAKE_SOURCE_DIR}/tests/core/run_program.cpp)
  target_compile_definitions(${NAME} PRIVATE
    VDR_EXE="$<TARGET_FILE:veldramo>"
    VDR_GAMES_DIR="${CMAKE_BINARY_DIR}/games"
    VDR_TEST_WORK="${CMAKE_CURRENT_BINARY_DIR}/runs")
  target_include_directories(${NAME} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${NAME} PRIVATE GTest::gtest_main)
  add_dependencies(${NAME} veldramo)
  foreach(game ${P_GAMES})
    add_dependencies(${NAME} game_${game})
  endforeach()
  gtest_discover_tests(${NAME})
endfunction()
