# The portable Linux build's settings, for platforms/linux/build.sh, which
# configures it in the Debian 11 build root (whose CMake, 3.18, reads no
# presets) with SDL2_PREFIX (platforms/linux/sdl2.sh) and DEMO_STB_DIR (this
# machine's stb headers) copied into the tree.
set(DEMO_PORTABLE ON CACHE BOOL "")
set(CMAKE_BUILD_TYPE Release CACHE STRING "")
set(DEMO_TESTS OFF CACHE BOOL "")
