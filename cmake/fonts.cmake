# The three built-in fonts: tools/mkfont turns the glyph art in data/fonts/ into FONT records, compiled
# into the program as byte arrays. The build needs no font package.
add_executable(mkfont ${CMAKE_SOURCE_DIR}/tools/mkfont.cpp)
set(VDR_FONT_ART
  ${CMAKE_SOURCE_DIR}/data/fonts/tower12.txt
  ${CMAKE_SOURCE_DIR}/data/fonts/radar9.txt
  ${CMAKE_SOURCE_DIR}/data/fonts/radar12.txt)
set(VDR_FONT_CPP ${CMAKE_BINARY_DIR}/generated/builtin_fonts.cpp)
add_custom_command(
  OUTPUT ${VDR_FONT_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND mkfont ${VDR_FONT_CPP} ${VDR_FONT_ART}
  DEPENDS mkfont ${VDR_FONT_ART}
  COMMENT "Building the built-in fonts from their glyph art")
target_sources(vdr PRIVATE ${VDR_FONT_CPP})
