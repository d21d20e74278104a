# Build-time step: writes STAMP listing every file of DIR with its size and time, rewriting it
# only when that list changes, so the packer re-runs exactly when the folder changed.
# Run as: cmake -DDIR=<folder> -DSTAMP=<file> -P dir_stamp.cmake
if(NOT EXISTS "${DIR}/index.html")
  message(FATAL_ERROR "${DIR}/index.html is missing: build the web application first "
                      "(make web, or cd web && npm run build), or point WEB_DIST at a built folder.")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${DIR}" "${DIR}/*")
list(SORT files)
set(listing "")
foreach(f IN LISTS files)
  file(SIZE "${DIR}/${f}" size)
  file(TIMESTAMP "${DIR}/${f}" time "%Y%m%d%H%M%S" UTC)
  string(APPEND listing "${f} ${size} ${time}\n")
endforeach()
file(WRITE "${STAMP}.tmp" "${listing}")
file(COPY_FILE "${STAMP}.tmp" "${STAMP}" ONLY_IF_DIFFERENT)
file(REMOVE "${STAMP}.tmp")
