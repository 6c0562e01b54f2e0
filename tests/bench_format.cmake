# demo_bench with --benchmark_format=json: standard output is one JSON
# document holding the benchmark that was asked for, the budget table goes to
# standard error, and --benchmark_out writes the same document to its file.
# Exit status 1 (a budget over) is accepted: the budgets are not this test's
# subject, and a sanitizer build is slower. A crash is not.
#
# usage: cmake -DBENCH=path/to/demo_bench -DWORK=dir -P bench_format.cmake
file(MAKE_DIRECTORY ${WORK})
set(out_file ${WORK}/bench.json)
file(REMOVE ${out_file})
execute_process(
  COMMAND ${BENCH} --benchmark_filter=^startup/words$ --benchmark_min_time=0.01 --benchmark_repetitions=1
          --benchmark_format=json --benchmark_out=${out_file} --benchmark_out_format=json
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status MATCHES "^[01]$")
  message(FATAL_ERROR "demo_bench ended with \"${status}\"\n${err}")
endif()

foreach(doc_name out file)
  if(doc_name STREQUAL file)
    file(READ ${out_file} doc)
  else()
    set(doc "${out}")
  endif()
  string(JSON count ERROR_VARIABLE json_error LENGTH "${doc}" benchmarks)
  if(json_error)
    message(FATAL_ERROR "the ${doc_name} output is not the JSON document: ${json_error}\n${doc}")
  endif()
  string(JSON name GET "${doc}" benchmarks 0 name)
  if(NOT count EQUAL 1 OR NOT name STREQUAL "startup/words")
    message(FATAL_ERROR "the ${doc_name} output holds ${count} benchmarks, the first \"${name}\"")
  endif()
endforeach()

if(out MATCHES "Budgets" OR NOT err MATCHES "Budgets \\(CPU time")
  message(FATAL_ERROR "the budget table belongs on standard error\nstdout:\n${out}\nstderr:\n${err}")
endif()
