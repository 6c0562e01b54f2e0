# The program on the SDL 1.2 layer over SDL2, linked with SDL2 built as a
# static library (SDL2_PREFIX: platforms/windows/sdl2.sh, platforms/linux/sdl2.sh),
# shared by the SDL2 targets. demo_sdl2_program(TARGET [WIN32] SOURCE...)
# makes TARGET, the binary "demo" in ${CMAKE_BINARY_DIR}/demo/, from the
# shared entry, options and stills writer and the target's own SOURCEs (its
# entry.cpp and what else it needs); the glue is the library sdl2_glue, to
# which the target adds what SDL2 needs of its system.
# demo_sdl2_folder(windows|linux [FILE...]) assembles the folder to copy.
if(NOT SDL2_PREFIX)
  message(FATAL_ERROR "SDL2_PREFIX is not set: windows.sh and linux.sh build SDL2 and set it")
endif()
# The native tree whose art, music and tools go into the binary's folder.
set(DEMO_NATIVE_TREE "" CACHE PATH "The native build tree whose data and tools go into the binary's folder")
if(NOT DEMO_NATIVE_TREE)
  message(FATAL_ERROR "DEMO_NATIVE_TREE is not set: the windows and linux presets set it to the native build tree, build/")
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
  target_link_libraries(${target} PRIVATE demo_core program_table sdl12_layer sdl2_glue)
  # The tree's demo/: the binary, and (demo_sdl2_folder) its data,
  # README.txt and LICENSE: the folder to copy.
  set_target_properties(${target} PROPERTIES OUTPUT_NAME demo RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/demo)
endfunction()

# The target demo_folder: beside the binary the native tree's data, README.txt
# (the platform's README.txt.in with the timeline's values), LICENSE with the
# notices of what the binary holds, and the FILEs the platform's own commands
# make there.
function(demo_sdl2_folder platform)
  set(folder ${CMAKE_BINARY_DIR}/demo)
  list(TRANSFORM DEMO_DATA_FILES PREPEND ${folder}/ OUTPUT_VARIABLE folder_data)
  list(TRANSFORM DEMO_DATA_FILES PREPEND ${DEMO_NATIVE_TREE}/run/ OUTPUT_VARIABLE native_data)
  add_custom_command(OUTPUT ${folder_data}
                     COMMAND ${CMAKE_SOURCE_DIR}/tools/copy_data.sh ${DEMO_NATIVE_TREE}/run ${folder}
                     DEPENDS ${native_data} COMMENT "Copying the art and music beside the program" VERBATIM)
  set(timeline_values ${DEMO_NATIVE_TREE}/tools/timeline/timeline_values)
  add_custom_command(OUTPUT ${folder}/README.txt
                     COMMAND ${timeline_values} ${CMAKE_CURRENT_SOURCE_DIR}/README.txt.in ${folder}/README.txt
                     DEPENDS ${timeline_values} ${CMAKE_CURRENT_SOURCE_DIR}/README.txt.in VERBATIM)
  set(notices ${SDL2_PLATFORM_DIR}/notices.sh)
  add_custom_command(OUTPUT ${folder}/LICENSE
                     COMMAND sh -c "\"$0\" ${platform} \"$1\" >\"$2.new\" && mv \"$2.new\" \"$2\"" ${notices} ${SDL2_PREFIX} ${folder}/LICENSE
                     DEPENDS ${notices} ${CMAKE_SOURCE_DIR}/LICENSE ${SDL2_PREFIX}/LICENSE-SDL2.txt VERBATIM)
  add_custom_target(demo_folder ALL DEPENDS ${folder_data} ${folder}/README.txt ${folder}/LICENSE ${ARGN})
endfunction()
