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
# The alert icons are drawn as rows of '#' and '.' in game/alert_icons.txt, under a line "ICON id name";
# each becomes ICON_<id>_HEX, the hex of its 128 bytes (32 rows of 4 bytes, leftmost pixel in the high
# bit, black 1), for the resource description.
function(vdr_icons_from_art art)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${art})
  file(STRINGS ${art} lines)
  set(digits 0123456789ABCDEF)
  set(id "")
  set(ids "")
  foreach(line IN LISTS lines)
    if(line STREQUAL "" OR line MATCHES "^# ")
      continue()
    elseif(line MATCHES "^ICON (-?[0-9]+) ")
      set(id ${CMAKE_MATCH_1})
      list(APPEND ids ${id})
      set(hex_${id} "")
      set(rows_${id} 0)
    elseif(line MATCHES "^[#.]+$" AND NOT id STREQUAL "")
      string(LENGTH "${line}" width)
      if(NOT width EQUAL 32)
        message(FATAL_ERROR "${art}: a row of ICON ${id} is ${width} pixels wide, not 32: ${line}")
      endif()
      foreach(at RANGE 0 28 4)
        set(nibble 0)
        foreach(bit RANGE 0 3)
          math(EXPR x "${at} + ${bit}")
          string(SUBSTRING "${line}" ${x} 1 pixel)
          math(EXPR nibble "${nibble} * 2")
          if(pixel STREQUAL "#")
            math(EXPR nibble "${nibble} + 1")
          endif()
        endforeach()
        string(SUBSTRING ${digits} ${nibble} 1 digit)
        string(APPEND hex_${id} ${digit})
      endforeach()
      math(EXPR rows_${id} "${rows_${id}} + 1")
      set(ICON_${id}_HEX ${hex_${id}} PARENT_SCOPE)
    else()
      message(FATAL_ERROR "${art}: not a row of '#' and '.', an ICON line or a comment: ${line}")
    endif()
  endforeach()
  foreach(id IN LISTS ids)
    if(NOT rows_${id} EQUAL 32)
      message(FATAL_ERROR "${art}: ICON ${id} has ${rows_${id}} rows, not 32")
    endif()
  endforeach()
endfunction()
vdr_icons_from_art(${CMAKE_SOURCE_DIR}/game/alert_icons.txt)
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
# The game's build steps belong to game_reversi; the library waits for them instead of running the
# same steps itself at the same time in a parallel build.
add_dependencies(vdr game_reversi)
vdr_embed(${CMAKE_SOURCE_DIR}/data/manual.txt vdr_manual)
