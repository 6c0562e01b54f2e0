# For CMake scripts (cmake -P), which cannot include timeline.h:
# read_timeline_values(PROGRAM) runs the native build's timeline_values and
# sets each NAME=VALUE line it prints as the variable NAME.
function(read_timeline_values program)
  execute_process(COMMAND ${program} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${program} failed (${status}): ${err}")
  endif()
  string(REGEX MATCHALL "[a-z_]+=[^\n]*" lines "${out}")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "=.*" "" name "${line}")
    string(REGEX REPLACE "^[^=]*=" "" value "${line}")
    set(${name} "${value}" PARENT_SCOPE)
  endforeach()
endfunction()
