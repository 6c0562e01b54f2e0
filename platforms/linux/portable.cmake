# The portable Linux build (the "linux" preset): configured and assembled on
# this machine, compiled and linked in the Debian 11 build root
# (platforms/linux/build_root.sh) by Debian 11's gcc and g++, which
# platforms/linux/gcc and g++ run there, so that the program asks for glibc
# 2.31 at most. Makes that root the first time (cached, about a minute and a
# half); refuses a machine where it cannot be made.
get_filename_component(demo_source_dir ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
execute_process(COMMAND ${demo_source_dir}/platforms/linux/build_root.sh
                RESULT_VARIABLE status OUTPUT_VARIABLE DEMO_COMPILER_ROOT OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_VARIABLE why)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The portable Linux build is compiled in the Debian 11 build root, which cannot be made here: ${why}")
endif()
# The compilers (compile.sh) bind the tree into the root: CMake's own checks
# run under this environment, the build's compiles and links under the
# launchers. (A check's project reads this file again, from a folder inside
# the tree.)
if(NOT DEFINED ENV{DEMO_LINUX_TREE})
  set(ENV{DEMO_LINUX_TREE} ${CMAKE_BINARY_DIR})
endif()
set(CMAKE_C_COMPILER ${CMAKE_CURRENT_LIST_DIR}/gcc)
set(CMAKE_CXX_COMPILER ${CMAKE_CURRENT_LIST_DIR}/g++)
set(CMAKE_CXX_COMPILER_LAUNCHER env DEMO_LINUX_TREE=$ENV{DEMO_LINUX_TREE})
set(CMAKE_CXX_LINKER_LAUNCHER env DEMO_LINUX_TREE=$ENV{DEMO_LINUX_TREE})
# The compiler's dependency files name the root's system headers, which this
# machine has not (make would then rebuild every object every time): CMake
# finds the dependencies itself.
set(CMAKE_DEPENDS_USE_COMPILER FALSE)
# No path of the clone in the program, so that every clone builds the same bytes.
set(CMAKE_CXX_FLAGS_INIT "-ffile-prefix-map=${demo_source_dir}=.")
set(DEMO_PORTABLE ON CACHE BOOL "")
