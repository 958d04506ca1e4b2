# libdeflate, the compressor of the PNG writer's pixel data and its checksums (image/),
# as the target vormex2_deflate.
#
# On Linux: Debian's libdeflate-dev (its shared library).
# For the static Windows build: the same library cross-built with MinGW-w64 from
# Debian's source package by scripts/deps.sh --windows into build/deps/mingw/ (the
# static library and its header).
if(WIN32)
  set(VORMEX2_MINGW_DEPS ${CMAKE_SOURCE_DIR}/build/deps/mingw
      CACHE PATH "Where scripts/deps.sh --windows puts the libraries it cross-builds")
  find_path(DEFLATE_INCLUDE_DIR libdeflate.h PATHS ${VORMEX2_MINGW_DEPS}/include NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH)
  find_library(DEFLATE_LIBRARY NAMES libdeflate.a PATHS ${VORMEX2_MINGW_DEPS}/lib NO_DEFAULT_PATH
               NO_CMAKE_FIND_ROOT_PATH)
  if(NOT DEFLATE_INCLUDE_DIR OR NOT DEFLATE_LIBRARY)
    message(FATAL_ERROR "libdeflate for MinGW-w64 is missing: run scripts/deps.sh --windows --install")
  endif()
else()
  find_path(DEFLATE_INCLUDE_DIR libdeflate.h)
  find_library(DEFLATE_LIBRARY NAMES deflate)
  if(NOT DEFLATE_INCLUDE_DIR OR NOT DEFLATE_LIBRARY)
    message(FATAL_ERROR "libdeflate is missing: install the Debian package libdeflate-dev (scripts/deps.sh --install)")
  endif()
endif()
add_library(vormex2_deflate INTERFACE)
target_include_directories(vormex2_deflate SYSTEM INTERFACE ${DEFLATE_INCLUDE_DIR})
target_link_libraries(vormex2_deflate INTERFACE ${DEFLATE_LIBRARY})
