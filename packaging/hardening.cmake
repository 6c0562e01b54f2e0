# The hardening flags Debian builds its packages with, as dpkg-buildflags
# gives them with every hardening feature on (its default set and immediate
# binding): _FORTIFY_SOURCE, the strong stack protector, format checks, full
# RELRO. Its optimisation, debug info and file prefix map are left to the
# build type.
#
# On by default in a Release build, which the package and the release are
# made from; the sanitizer, memcheck and fuzz builds (RelWithDebInfo) and the
# cross-built browser and Windows builds (emscripten's and mingw's linkers
# take no -z options) stay as they are. -DDEMO_HARDENING=OFF turns it off.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
set(_hardening_default OFF)
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND DPKG_BUILDFLAGS AND NOT CMAKE_CROSSCOMPILING)
  set(_hardening_default ON)
endif()
option(DEMO_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ${_hardening_default})

if(DEMO_HARDENING AND NOT CMAKE_CROSSCOMPILING)
  if(NOT DPKG_BUILDFLAGS)
    message(FATAL_ERROR "DEMO_HARDENING needs dpkg-buildflags (Debian's dpkg-dev)")
  endif()
  set(_hardening_compile)
  set(_hardening_link)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    # (Debian 11's CMake, which the portable Linux build uses, predates COMMAND_ERROR_IS_FATAL.)
    if(failed)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed: ${failed}")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-g|^-O|^-ffile-prefix-map=")
    if(kind STREQUAL "LDFLAGS")
      list(APPEND _hardening_link ${flags})
    else()
      list(APPEND _hardening_compile ${flags})
    endif()
  endforeach()
  list(JOIN _hardening_compile " " compile_text)
  list(JOIN _hardening_link " " link_text)
  message(STATUS "Hardening: compiling with ${compile_text}, linking with ${link_text}")
  add_compile_options(${_hardening_compile})
  add_link_options(${_hardening_link})
endif()
