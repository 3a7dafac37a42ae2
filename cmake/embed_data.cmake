# cmake -DINPUT=file -DSYMBOL=name -DOUTPUT=file.cpp -P embed_data.cmake
# Writes a C++ source defining `const uint8_t SYMBOL[]` with the file's bytes and `SYMBOL_len`.
# Only a script: the build's own inclusion of every cmake/*.cmake file finds nothing to do here.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  return()
endif()
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR len "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n  " bytes "${bytes}")
file(WRITE ${OUTPUT}.tmp
  "// Generated at build time from ${INPUT}.\n#include <cstdint>\n\n"
  "extern const uint8_t ${SYMBOL}[] = {\n  ${bytes}0};\n"
  "extern const uint32_t ${SYMBOL}_len = ${len};\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
