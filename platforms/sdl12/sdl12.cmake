# The SDL 1.2 layer under the program's unchanged code where there is no SDL
# 1.2 (the browser, Windows, the portable Linux build): a software layer of our own (surfaces, blits,
# clock, image and sound loading) over a platform (platform.h), known to the
# rest of the build by the name the native build gives SDL. Each platform
# links it with its own platform_*() and the layer's seam (SDL12_SEAM).
set(SDL12_DIR ${CMAKE_SOURCE_DIR}/platforms/sdl12)
set(SDL12_SEAM ${SDL12_DIR}/seam.cpp)

# stb_image.h, stb_vorbis.h (the whole decoder) and stb_image_write.h from the
# system (libstb-dev), copied beside the build so the rest of /usr/include
# stays out of the cross build. The portable Linux build, made in a Debian 11
# root, is given this machine's copies (DEMO_STB_DIR), so that every build
# decodes with the same stb.
set(DEMO_STB_DIR /usr/include/stb CACHE PATH "stb's headers (libstb-dev)")
foreach(f stb_image.h stb_vorbis.h stb_image_write.h)
  if(NOT EXISTS ${DEMO_STB_DIR}/${f})
    message(FATAL_ERROR "${DEMO_STB_DIR}/${f} is missing: install libstb-dev")
  endif()
  configure_file(${DEMO_STB_DIR}/${f} ${CMAKE_BINARY_DIR}/stb_include/stb/${f} COPYONLY)
endforeach()

add_library(sdl12_layer STATIC
  ${SDL12_DIR}/core.cpp
  ${SDL12_DIR}/rwops.cpp
  ${SDL12_DIR}/video.cpp
  ${SDL12_DIR}/image.cpp
  ${SDL12_DIR}/mixer.cpp
  ${SDL12_DIR}/glibc_rand.cpp
  ${SDL12_DIR}/libc_rand.cpp
)
target_include_directories(sdl12_layer PUBLIC ${SDL12_DIR}/include ${CMAKE_BINARY_DIR}/stb_include PRIVATE ${CMAKE_SOURCE_DIR})
# In the browser the blits take four words at a time (every engine the page is
# tested in has WebAssembly's SIMD).
if(EMSCRIPTEN)
  target_compile_options(sdl12_layer PRIVATE -msimd128)
endif()
# stb's own sources, compiled inside ours, are not held to our warnings.
set_source_files_properties(${SDL12_DIR}/image.cpp ${SDL12_DIR}/mixer.cpp PROPERTIES
  COMPILE_OPTIONS "-Wno-unused-function;-Wno-unused-parameter;-Wno-unused-variable;-Wno-sign-compare;-Wno-unused-but-set-variable;-Wno-missing-field-initializers")

add_library(PkgConfig::SDL INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${SDL12_DIR}/include
  INTERFACE_LINK_LIBRARIES sdl12_layer)
