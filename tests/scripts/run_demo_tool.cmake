# Runs tools/demo (DEMO) on the build folder BUILD with WORK as its output folder, and checks
# that every run of it ended well and that the screens only its later runs reach were written.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/ScreenPng.cmake")
file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND bash "${DEMO}" "${BUILD}" "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tools/demo exited ${rc}\n--- stdout\n${out}\n--- stderr\n${err}")
endif()
foreach(shot 01-title.png 28-an-hour-later.png 40-away-summary.png 51-photo-viewer.png
             52-photo-portrait.png 53-photo-closed.png)
  if(NOT EXISTS "${WORK}/${shot}")
    message(FATAL_ERROR "tools/demo wrote no ${shot}:\n${out}")
  endif()
  pomuta_check_screen_png("${WORK}/${shot}" "${shot}")
endforeach()
