# The built-in game: Reversi, a game of our own written in C (game/*.c), with its resources
# (game/resources.txt.in) and the sounds that tools/make_game_sounds computes at build time. It is
# packed like any 68k program (build/games/reversi) and built into the executable as vdr_app, together
# with its manual, vdr_manual.
include(${CMAKE_CURRENT_LIST_DIR}/m68k_c_programs.cmake)

set(GAME_SOUNDS ${CMAKE_BINARY_DIR}/m68k/reversi_sounds)
set(reversi_sounds ${GAME_SOUNDS}/placed.snd ${GAME_SOUNDS}/refused.snd ${GAME_SOUNDS}/won.snd
    ${GAME_SOUNDS}/lost.snd)
add_custom_command(OUTPUT ${reversi_sounds}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GAME_SOUNDS}
  COMMAND make_game_sounds ${GAME_SOUNDS}
  DEPENDS make_game_sounds
  COMMENT "Making the game's sounds" VERBATIM)
configure_file(${CMAKE_SOURCE_DIR}/game/resources.txt.in ${CMAKE_BINARY_DIR}/m68k/reversi_resources.txt @ONLY)
file(GLOB reversi_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/*.c)
vdr_68k_c_game(reversi SOURCES ${reversi_sources} RSRC ${CMAKE_BINARY_DIR}/m68k/reversi_resources.txt
               INCLUDES ${CMAKE_SOURCE_DIR}/game)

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

vdr_embed(${VDR_GAME_DIR_reversi}/VDR.rsrc vdr_app)
vdr_embed(${CMAKE_SOURCE_DIR}/data/manual.txt vdr_manual)
