# The page's script with what the build knows put in: each data file's path,
# the scene that opens it and its size in the site, the program's size, the
# bounds of each kind of file and the scenes' starts (timeline_values).
#   cmake -DTEMPLATE=page.js -DOUT=FILE -DSITE=DIR -DTIMELINE_VALUES=PROGRAM
#         -DFILES=path:scene,... -DLARGEST_PICTURE_BYTES=N -DLARGEST_SOUND_BYTES=N -P page.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../tools/timeline/values.cmake)
read_timeline_values(${TIMELINE_VALUES})
string(REPLACE "," ";" files "${FILES}")
set(rows "")
foreach(entry IN LISTS files)
  string(REGEX REPLACE ":[^:]*$" "" path "${entry}")
  string(REGEX REPLACE "^.*:" "" scene "${entry}")
  if(NOT EXISTS ${SITE}/${path})
    message(FATAL_ERROR "${SITE}/${path}: missing: the site's data files come first")
  endif()
  file(SIZE ${SITE}/${path} size)
  list(APPEND rows "['${path}', '${scene}', ${size}]")
endforeach()
list(JOIN rows ", " DATA_FILES_JS)
file(SIZE ${SITE}/demo.wasm PROGRAM_BYTES)
file(READ ${TEMPLATE} text)
string(CONFIGURE "${text}" text @ONLY)
file(WRITE ${OUT}.tmp "${text}")
file(RENAME ${OUT}.tmp ${OUT})
