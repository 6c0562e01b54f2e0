# The program on the SDL 1.2 layer over SDL2, linked with SDL2 built as a
# static library (SDL2_PREFIX: platforms/windows/sdl2.sh, platforms/linux/sdl2.sh),
# shared by the SDL2 targets. demo_sdl2_program(TARGET [WIN32] SOURCE...)
# makes TARGET, the binary "demo" in ${CMAKE_BINARY_DIR}/demo/, from the
# shared entry, options and stills writer and the target's own SOURCEs (its
# entry.cpp and what else it needs); the glue is the library sdl2_glue, to
# which the target adds what SDL2 needs of its system.
if(NOT SDL2_PREFIX)
  message(FATAL_ERROR "SDL2_PREFIX is not set: windows.sh and linux.sh build SDL2 and set it")
endif()
set(SDL2_PLATFORM_DIR ${CMAKE_SOURCE_DIR}/platforms/sdl2)

# Only the glue sees SDL2's headers; its SDL.h is not the layer's.
add_library(sdl2_glue STATIC ${SDL2_PLATFORM_DIR}/sdl2_glue.cpp)
target_include_directories(sdl2_glue PRIVATE ${SDL2_PREFIX}/include/SDL2 ${CMAKE_SOURCE_DIR})
target_link_libraries(sdl2_glue PUBLIC ${SDL2_PREFIX}/lib/libSDL2.a)

function(demo_sdl2_program target)
  add_executable(${target} ${ARGN} ${SDL2_PLATFORM_DIR}/main.cpp ${SDL2_PLATFORM_DIR}/options.cpp
    ${SDL2_PLATFORM_DIR}/stills.cpp ${SDL12_SEAM})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${SDL2_PLATFORM_DIR})
  set_source_files_properties(${SDL2_PLATFORM_DIR}/stills.cpp PROPERTIES COMPILE_OPTIONS "-Wno-missing-field-initializers")
  target_link_libraries(${target} PRIVATE demo_core sdl12_layer sdl2_glue)
  # build-<target>/demo/: the binary, and (put there by its script) its data,
  # README.txt and LICENSE: the folder to copy.
  set_target_properties(${target} PROPERTIES OUTPUT_NAME demo RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/demo)
endfunction()
