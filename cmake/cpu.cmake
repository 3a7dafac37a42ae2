# The CPU core calls the embedder's memory callbacks, which live in vdr (core/memory.cpp). The program's
# link line names vdr before m68k, so name vdr again after it to resolve them.
cmake_language(DEFER CALL target_link_libraries veldramo PRIVATE m68k vdr)

# Assembles a 68020 source file into a flat binary loaded at BASE, plus its symbol list (nm output):
# ${CMAKE_CURRENT_BINARY_DIR}/NAME.bin and NAME.sym, built by the target NAME_68k.
function(m68k_flat_binary NAME SOURCE BASE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${NAME})
  add_custom_command(
    OUTPUT ${out}.bin ${out}.sym
    COMMAND m68k-linux-gnu-as -m68020 --register-prefix-optional -o ${out}.o ${SOURCE}
    COMMAND m68k-linux-gnu-ld -e 0 -Ttext=${BASE} -o ${out}.elf ${out}.o
    COMMAND m68k-linux-gnu-objcopy -O binary ${out}.elf ${out}.bin
    COMMAND sh -c "m68k-linux-gnu-nm ${out}.elf > ${out}.sym"
    DEPENDS ${SOURCE}
    VERBATIM)
  add_custom_target(${NAME}_68k DEPENDS ${out}.bin ${out}.sym)
endfunction()

# The core interprets every instruction the game runs: build it with full optimisation in every
# build type that optimises at all. Without the SLP vectoriser, which packs the separate condition-code
# stores of a handler into one word at the cost of several shifts.
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  target_compile_options(m68k PRIVATE -O3 -fno-tree-slp-vectorize)
endif()

# With GCC, the core's objects also carry the compiler's intermediate code (link-time optimisation).
# An embedder compiled and linked with -flto, as the CPU benchmarks are, then gets its memory
# callbacks inlined into the instruction handlers, which no longer call out nor save registers around
# the calls. The objects keep ordinary code too (fat), so the program and the tests link them as they
# are. Not in the sanitizer and fuzzing builds.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT VDR_SANITIZE
   AND NOT VDR_FUZZ)
  target_compile_options(m68k PRIVATE -flto=auto -ffat-lto-objects)
  set(M68K_LTO ON)
endif()
