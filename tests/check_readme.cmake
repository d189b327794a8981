# The README's "one test" commands must name tests that exist: a pattern that matches nothing runs
# nothing, and ctest and GoogleTest both report that as success.
#   cmake -DREADME=<README.md> -DBUILD=<build folder> -P check_readme.cmake
file(READ "${README}" readme)

string(REGEX MATCH "ctest --preset dev -R '([^']+)'" found "${readme}")
if(NOT found)
  message(FATAL_ERROR "README: no `ctest --preset dev -R '...'` example")
endif()
set(pattern "${CMAKE_MATCH_1}")
execute_process(COMMAND "${CMAKE_CTEST_COMMAND}" --test-dir "${BUILD}" -N -R "${pattern}"
                OUTPUT_VARIABLE listed RESULT_VARIABLE rc)
string(REGEX MATCH "Total Tests: ([0-9]+)" total "${listed}")
if(rc OR NOT total OR CMAKE_MATCH_1 EQUAL 0)
  message(FATAL_ERROR "README: `ctest -R '${pattern}'` selects no test")
endif()

string(REGEX MATCH "build/dev/([^ \n]+) --gtest_filter='([^']+)'" found "${readme}")
if(NOT found)
  message(FATAL_ERROR "README: no `--gtest_filter` example")
endif()
set(program "${CMAKE_MATCH_1}")
set(filter "${CMAKE_MATCH_2}")
set(binary "${BUILD}/${program}")
if(NOT EXISTS "${binary}")
  message(FATAL_ERROR "README: ${program} is not built")
endif()
execute_process(COMMAND "${binary}" --gtest_list_tests "--gtest_filter=${filter}"
                OUTPUT_VARIABLE listed RESULT_VARIABLE rc)
# Listed tests are indented under their suite line.
if(rc OR NOT listed MATCHES "\n  [A-Za-z]")
  message(FATAL_ERROR "README: `--gtest_filter='${filter}'` selects no test of ${program}")
endif()
message(STATUS "README: both test examples select tests")
