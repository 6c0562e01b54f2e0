# The coverage tree's report (the "coverage" presets build with --coverage):
# `cmake --build --preset coverage-report`, after the tests have run, prints
# the program's own line and branch coverage and writes an annotated HTML
# report into coverage/ in the tree. Only the program counts: demo.cpp and
# its headers, runtime/, text/ and scenes/; not the tests, the tools, the
# benchmarks or stb's decoders. Branches the compiler adds for exceptions and
# on lines with no code of ours are left out, and so is the object of CMake's
# own compiler check.
find_program(GCOVR gcovr)
if(NOT GCOVR)
  message(STATUS "gcovr not found: no coverage report (tools/install-deps.sh test installs it)")
  return()
endif()
add_custom_target(coverage_report
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/coverage
  COMMAND ${GCOVR} --root ${CMAKE_SOURCE_DIR} --object-directory ${CMAKE_BINARY_DIR}
    --filter "${CMAKE_SOURCE_DIR}/(demo|timeline|data_files|data_bounds)\\.(cpp|h)$"
    --filter "${CMAKE_SOURCE_DIR}/(runtime|text|scenes)/"
    --exclude-directories "${CMAKE_BINARY_DIR}/CMakeFiles/${CMAKE_VERSION}"
    --exclude-throw-branches --exclude-unreachable-branches
    --html-details ${CMAKE_BINARY_DIR}/coverage/index.html --print-summary
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "The program's coverage by the tests run in ${CMAKE_BINARY_DIR}"
  VERBATIM)
