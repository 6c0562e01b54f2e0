# The native capture's stills at the clock readings the browser tests compare
# (timeline.h's compared_stills), from a data folder, into OUT/still-MS.png.
#   cmake -DTIMELINE_VALUES=PROGRAM -DCAPTURE=PROGRAM -DDATA=DIR -DSEED=N -DOUT=DIR -P stills.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../tools/timeline/values.cmake)
read_timeline_values(${TIMELINE_VALUES})
file(REMOVE_RECURSE ${OUT} ${OUT}.new)
# The frame report on standard output is left out; the capture's errors show.
execute_process(COMMAND ${CAPTURE} --still ${compared_stills} --out-dir ${OUT}.new --data ${DATA} --seed ${SEED}
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the native stills at ${compared_stills} from ${DATA} failed (${status}; the capture's message is above)")
endif()
file(RENAME ${OUT}.new ${OUT})
