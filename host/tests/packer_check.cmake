# Runs the packer on folders of its own: the same input gives byte-identical output, and two
# files whose keys collide stop it with a message naming both.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

foreach(run a b)
  execute_process(COMMAND "${PACKER}" --in "${SITE}" --out "${WORK}/${run}.cpp" --name t --gperf "${GPERF}"
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "packing the fixture failed: ${rc}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/a.cpp" "${WORK}/b.cpp" RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "two packings of the same folder differ")
endif()

# On Linux a backslash is an ordinary file name character, but it becomes a separator in a key.
file(MAKE_DIRECTORY "${WORK}/collide/a")
file(WRITE "${WORK}/collide/a/b.txt" "one")
file(WRITE "${WORK}/collide/a\\b.txt" "two")
execute_process(COMMAND "${PACKER}" --in "${WORK}/collide" --out "${WORK}/collide.cpp" --name t --gperf "${GPERF}"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "colliding keys.*/a/b.txt")
  message(FATAL_ERROR "colliding keys were not refused: rc=${rc} stderr=${err}")
endif()
if(EXISTS "${WORK}/collide.cpp")
  message(FATAL_ERROR "the packer wrote output despite colliding keys")
endif()

file(MAKE_DIRECTORY "${WORK}/empty")
execute_process(COMMAND "${PACKER}" --in "${WORK}/empty" --out "${WORK}/empty.cpp" --name t --gperf "${GPERF}"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "an empty folder was packed")
endif()
