# The page in one browser engine: web.test.mjs under node's test runner, with
# the timeline's values it checks against. The site, the stills and the
# formats' folders come in the environment (tests/web/CMakeLists.txt).
#   cmake -DENGINE=chromium|firefox|webkit -DTIMELINE_VALUES=PROGRAM -P engine.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../tools/timeline/values.cmake)
read_timeline_values(${TIMELINE_VALUES})
set(ENV{ENGINES} ${ENGINE})
set(ENV{READINGS} ${compared_stills})
set(ENV{LAST_FRAME} ${last_frame})
set(ENV{OPENING_AFTER} ${opening_after})
set(ENV{PARAS_CUE} ${paras_cue})
set(ENV{SECOND_AFTER} ${second_after})
set(ENV{RUN_FRAMES} ${run_frames})
set(ENV{STILL_SPLIT} ${still_split})
set(ENV{STILL_DISSOLVE} ${still_dissolve})
execute_process(COMMAND node --test web.test.mjs WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the page in ${ENGINE}: node --test web.test.mjs failed (${status}; its report is above)")
endif()
