# Build-time tools. mkrsrc compiles the program's own fork reader and writer, so a fork made at build time
# is written by exactly the code that reads it at run time.
add_library(vdr_rsrc_description STATIC
  ${CMAKE_SOURCE_DIR}/tools/rsrc_description.cpp
  ${CMAKE_SOURCE_DIR}/core/resource_fork.cpp)
target_include_directories(vdr_rsrc_description PUBLIC ${CMAKE_SOURCE_DIR})

add_executable(mkrsrc ${CMAKE_SOURCE_DIR}/tools/mkrsrc.cpp)
target_link_libraries(mkrsrc PRIVATE vdr_rsrc_description)


add_executable(reloc_table ${CMAKE_SOURCE_DIR}/tools/reloc_table.cpp)
target_link_libraries(reloc_table PRIVATE vdr_rsrc_description)

add_executable(make_game_sounds ${CMAKE_SOURCE_DIR}/tools/make_game_sounds.cpp)
target_link_libraries(make_game_sounds PRIVATE vdr_rsrc_description)
