# The page's poster, shown dimmed under the start card and in link previews:
# the capture program's still of the demon with the two glowing blobs
# (timeline.h's still_blobs), from the native build's data.
#   cmake -DTIMELINE_VALUES=PROGRAM -DCAPTURE=PROGRAM -DOUT=poster.png -P poster.cmake
execute_process(COMMAND ${TIMELINE_VALUES} OUTPUT_VARIABLE values RESULT_VARIABLE status)
if(NOT values MATCHES "(^|\n)still_blobs=([0-9]+)\n")
  message(FATAL_ERROR "${TIMELINE_VALUES} gave no still_blobs (${status})")
endif()
set(still_blobs ${CMAKE_MATCH_2})
set(shots ${OUT}.shots)
file(REMOVE_RECURSE ${shots})
execute_process(COMMAND ${CAPTURE} --still ${still_blobs} --seed 1 --out-dir ${shots}
                OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE_RECURSE ${shots})
  message(FATAL_ERROR "${OUT}: the capture's still at ${still_blobs} failed (${status}): ${err}")
endif()
file(RENAME ${shots}/still-${still_blobs}.png ${OUT})
file(REMOVE_RECURSE ${shots})
