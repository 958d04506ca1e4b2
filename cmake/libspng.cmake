# libspng, the PNG library of the PNG writer and reader (image/), as the target
# vormex2_spng.
#
# On Linux: Debian's libspng-dev (its shared library, which brings zlib itself).
# For the static Windows build: the same library cross-built with MinGW-w64 from
# Debian's source package by scripts/deps.sh --windows into build/deps/mingw/ (the
# static library and its header), linked with zlib's static library from Debian's
# libz-mingw-w64-dev.
if(WIN32)
  set(VORMEX2_MINGW_DEPS ${CMAKE_SOURCE_DIR}/build/deps/mingw
      CACHE PATH "Where scripts/deps.sh --windows puts the libraries it cross-builds")
  find_path(SPNG_INCLUDE_DIR spng.h PATHS ${VORMEX2_MINGW_DEPS}/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  find_library(SPNG_LIBRARY NAMES libspng_static.a PATHS ${VORMEX2_MINGW_DEPS}/lib NO_DEFAULT_PATH
               NO_CMAKE_FIND_ROOT_PATH)
  # The static zlib by its file name: its import library (libz.dll.a) lies beside it.
  find_library(ZLIB_STATIC_LIBRARY NAMES libz.a)
  if(NOT SPNG_INCLUDE_DIR OR NOT SPNG_LIBRARY OR NOT ZLIB_STATIC_LIBRARY)
    message(FATAL_ERROR "libspng for MinGW-w64 is missing: run scripts/deps.sh --windows --install")
  endif()
  add_library(vormex2_spng INTERFACE)
  target_include_directories(vormex2_spng SYSTEM INTERFACE ${SPNG_INCLUDE_DIR})
  target_compile_definitions(vormex2_spng INTERFACE SPNG_STATIC)
  target_link_libraries(vormex2_spng INTERFACE ${SPNG_LIBRARY} ${ZLIB_STATIC_LIBRARY})
else()
  find_path(SPNG_INCLUDE_DIR spng.h)
  find_library(SPNG_LIBRARY NAMES spng)
  if(NOT SPNG_INCLUDE_DIR OR NOT SPNG_LIBRARY)
    message(FATAL_ERROR "libspng is missing: install the Debian package libspng-dev (scripts/deps.sh --install)")
  endif()
  add_library(vormex2_spng INTERFACE)
  target_include_directories(vormex2_spng SYSTEM INTERFACE ${SPNG_INCLUDE_DIR})
  target_link_libraries(vormex2_spng INTERFACE ${SPNG_LIBRARY})
endif()
