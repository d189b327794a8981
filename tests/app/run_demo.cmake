# Runs the demo script as tools/demo does (fresh data folder, fixed seed and start time) and
# checks that it ended well and left non-empty PNG screenshots behind.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/out" "${WORK}/data")
execute_process(COMMAND "${POMUTA}" --headless --script "${SCRIPT}" --data-dir "${WORK}/data"
                        --seed 1 --start-time 1767225600 --host none
                WORKING_DIRECTORY "${WORK}/out" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "demo run failed (${rc}):\n${out}\n${err}")
endif()
file(GLOB shots "${WORK}/out/*.png")
list(LENGTH shots count)
if(count EQUAL 0)
  message(FATAL_ERROR "the demo wrote no screenshots:\n${out}\n${err}")
endif()
foreach(shot IN LISTS shots)
  file(READ "${shot}" head LIMIT 8 HEX)
  if(NOT head STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${shot} is not a PNG file")
  endif()
endforeach()
message(STATUS "demo: ${count} screenshots")
