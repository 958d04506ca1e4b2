# The folders are the layers of the program. Each is a static library, and its
# headers are reached as "<folder>/<file>.h" only through the include directory that
# linking the library gives: a directory of the build tree holding one link, named
# after the folder, to the folder itself. A layer can therefore include the headers of
# the layers it declares, and of nothing above them: an include that goes up a layer
# does not build.
#
#   vormex2_layer(<folder> SOURCES <files...> [PUBLIC <libraries...>] [PRIVATE <libraries...>])
#
# creates the library vormex2_<folder>. PUBLIC are the layers whose headers its own
# headers include; PRIVATE those that only its sources use.
function(vormex2_include_root folder)
  set(root ${CMAKE_BINARY_DIR}/layers/${folder})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  endif()
  set(VORMEX2_INCLUDE_ROOT ${root} PARENT_SCOPE)
endfunction()

function(vormex2_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "" "SOURCES;PUBLIC;PRIVATE")
  vormex2_include_root(${folder})
  add_library(vormex2_${folder} STATIC ${LAYER_SOURCES})
  target_include_directories(vormex2_${folder} PUBLIC ${VORMEX2_INCLUDE_ROOT})
  target_link_libraries(vormex2_${folder} PUBLIC ${LAYER_PUBLIC} PRIVATE ${LAYER_PRIVATE})
endfunction()
