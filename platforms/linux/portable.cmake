# The portable Linux build's settings, in one file for both ways it is
# configured: the "linux" preset, and linux.sh in the Debian 11 build root,
# whose CMake (3.18) reads no presets. SDL2 (platforms/linux/sdl2.sh) and this
# machine's stb headers are copied by linux.sh into the build folder.
get_filename_component(demo_source_dir ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
set(DEMO_PORTABLE ON CACHE BOOL "")
set(CMAKE_BUILD_TYPE Release CACHE STRING "")
set(DEMO_TESTS OFF CACHE BOOL "")
set(SDL2_PREFIX ${demo_source_dir}/build-linux/sdl2 CACHE PATH "")
set(DEMO_STB_DIR ${demo_source_dir}/build-linux/stb_system CACHE PATH "")
