# The web platform under the program's unchanged code: a software SDL 1.2
# layer of our own (surfaces, blits, clock, image and sound loading), known to
# the rest of the build by the name the native build gives SDL.
set(WEB_DIR ${CMAKE_SOURCE_DIR}/web)

# stb_image.h and stb_vorbis.h (the whole decoder) from the system (libstb-dev), copied beside the
# build so the rest of /usr/include stays out of the cross build.
foreach(f stb_image.h stb_vorbis.h)
  if(NOT EXISTS /usr/include/stb/${f})
    message(FATAL_ERROR "/usr/include/stb/${f} is missing: install libstb-dev")
  endif()
  configure_file(/usr/include/stb/${f} ${CMAKE_BINARY_DIR}/stb_include/stb/${f} COPYONLY)
endforeach()

add_library(web_sdl STATIC
  ${WEB_DIR}/sdl_core.cpp
  ${WEB_DIR}/sdl_video.cpp
  ${WEB_DIR}/sdl_image.cpp
  ${WEB_DIR}/sdl_mixer.cpp
  ${WEB_DIR}/glibc_rand.cpp
  ${WEB_DIR}/libc_rand.cpp
)
target_include_directories(web_sdl PUBLIC ${WEB_DIR}/include PRIVATE ${CMAKE_BINARY_DIR}/stb_include ${CMAKE_SOURCE_DIR})
# stb's own sources, compiled inside ours, are not held to our warnings.
set_source_files_properties(${WEB_DIR}/sdl_image.cpp ${WEB_DIR}/sdl_mixer.cpp PROPERTIES
  COMPILE_OPTIONS "-Wno-unused-function;-Wno-unused-parameter;-Wno-unused-variable;-Wno-sign-compare;-Wno-unused-but-set-variable;-Wno-missing-field-initializers")

add_library(PkgConfig::SDL INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${WEB_DIR}/include
  INTERFACE_LINK_LIBRARIES web_sdl)
