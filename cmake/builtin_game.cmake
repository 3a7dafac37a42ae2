# The built-in game: our own stand-in, assembled from game/ and packed like any 68k program, then built
# into the executable as vdr_app together with the manual text vdr_manual.
include(${CMAKE_CURRENT_LIST_DIR}/m68k_programs.cmake)

vdr_68k_game(builtin ASM ${CMAKE_SOURCE_DIR}/game/stand_in.s)

set(VDR_EMBEDDED ${CMAKE_BINARY_DIR}/generated/embedded)
function(vdr_embed input symbol)
  add_custom_command(OUTPUT ${VDR_EMBEDDED}/${symbol}.cpp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VDR_EMBEDDED}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DSYMBOL=${symbol} -DOUTPUT=${VDR_EMBEDDED}/${symbol}.cpp
            -P ${CMAKE_SOURCE_DIR}/cmake/embed_data.cmake
    DEPENDS ${input} ${CMAKE_SOURCE_DIR}/cmake/embed_data.cmake
    COMMENT "Embedding ${symbol}" VERBATIM)
  target_sources(vdr PRIVATE ${VDR_EMBEDDED}/${symbol}.cpp)
endfunction()

vdr_embed(${VDR_GAME_DIR_builtin}/VDR.rsrc vdr_app)
vdr_embed(${CMAKE_SOURCE_DIR}/data/manual.txt vdr_manual)
