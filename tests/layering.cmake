# The tree's target graph for the layering check (tests/layering.py), written
# as the tree is generated into layering.json: every target of the build, its
# type and folder, its sources, its headers (the file sets: public, which the
# targets that link it include, and private), what it links, and the include
# folders its sources are compiled with, with the compiler's own. Included by
# the top CMakeLists.txt, which calls demo_layering_graph() once every target
# is made.
function(demo_layering_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    demo_layering_targets(${subdir} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# A JSON list of the list VALUES (a generator expression's or a variable's).
function(demo_layering_list out values)
  set(${out} "[$<$<BOOL:${values}>:\"$<JOIN:${values},\",\">\">]" PARENT_SCOPE)
endfunction()

function(demo_layering_graph)
  demo_layering_targets(${PROJECT_SOURCE_DIR} targets)
  set(rows)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(folder ${target} SOURCE_DIR)
    get_target_property(all_sets ${target} HEADER_SETS)
    get_target_property(public_sets ${target} INTERFACE_HEADER_SETS)
    set(public)
    set(private)
    foreach(set IN LISTS all_sets public_sets)
      if(NOT set)
        continue()
      endif()
      get_target_property(files ${target} HEADER_SET_${set})
      list(TRANSFORM files PREPEND ${folder}/ REGEX "^[^/]")
      if(set IN_LIST public_sets)
        list(APPEND public ${files})
      else()
        list(APPEND private ${files})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES public)
    demo_layering_list(public "${public}")
    demo_layering_list(private "${private}")
    demo_layering_list(links "$<TARGET_PROPERTY:${target},INTERFACE_LINK_LIBRARIES>")
    if(type STREQUAL "INTERFACE_LIBRARY")
      set(sources "[]")
      set(includes "[]")
    else()
      get_target_property(files ${target} SOURCES)
      if(NOT files)
        set(files)
      endif()
      list(TRANSFORM files PREPEND ${folder}/ REGEX "^[^/$]")
      demo_layering_list(sources "${files}")
      demo_layering_list(includes "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
      demo_layering_list(own_links "$<TARGET_PROPERTY:${target},LINK_LIBRARIES>")
      set(links "${own_links}, \"interface_links\": ${links}")
    endif()
    list(APPEND rows "  \"${target}\": {\"type\": \"${type}\", \"folder\": \"${folder}\", \"sources\": ${sources}, \
\"public_headers\": ${public}, \"private_headers\": ${private}, \"includes\": ${includes}, \"links\": ${links}}")
  endforeach()
  list(JOIN rows ",\n" rows)
  # The compiler's own include folders: CMake's record of them, or where it
  # keeps none (emscripten's) the compiler's own word; seen from here, where
  # the compiler runs in a root (DEMO_COMPILER_ROOT, the portable build's).
  set(implicit ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
  if(NOT implicit)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -x c++ -E -v - INPUT_FILE /dev/null
                    OUTPUT_QUIET ERROR_VARIABLE said)
    string(REGEX MATCH "<[.][.][.]> search starts here:\n(.*)\nEnd of search list" _ "${said}")
    string(REGEX MATCHALL "/[^ \n]+" implicit "${CMAKE_MATCH_1}")
  endif()
  if(DEMO_COMPILER_ROOT)
    list(TRANSFORM implicit PREPEND ${DEMO_COMPILER_ROOT})
  endif()
  demo_layering_list(implicit "${implicit}")
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/layering.json CONTENT "{
\"source\": \"${PROJECT_SOURCE_DIR}\", \"binary\": \"${CMAKE_BINARY_DIR}\", \"implicit_includes\": ${implicit},
\"targets\": {
${rows}
}}
")
endfunction()
