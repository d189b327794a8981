# The program's command line as a shell sees it: exit codes, which stream says what, and the save
# commands around a real save (the tutorial played to its end, then the background saves it).
#   cmake -DPOMUTA=<program> -DPLAY=<tests/app/quit/play.part> -DWORK=<scratch> -P run_cli.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# run(<name> <expected exit code> args...): sets <name>_out and <name>_err.
function(run name expected)
  execute_process(COMMAND "${POMUTA}" ${ARGN} WORKING_DIRECTORY "${WORK}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc STREQUAL "${expected}")
    message(FATAL_ERROR "pomuta ${ARGN}: exit ${rc}, expected ${expected}\nstdout: ${out}\nstderr: ${err}")
  endif()
  set(${name}_out "${out}" PARENT_SCOPE)
  set(${name}_err "${err}" PARENT_SCOPE)
endfunction()

function(expect_one_line what text)
  string(STRIP "${text}" stripped)
  if(stripped STREQUAL "" OR stripped MATCHES "\n")
    message(FATAL_ERROR "${what}: expected one line, got:\n${text}")
  endif()
endfunction()

run(version 0 --version)
if(NOT version_out MATCHES "^pomuta [0-9]+\\.[0-9]+\\.[0-9]+\n$" OR NOT version_err STREQUAL "")
  message(FATAL_ERROR "--version: '${version_out}' '${version_err}'")
endif()
run(help 0 --help)
if(NOT help_out MATCHES "POMUTA_DATA_DIR" OR NOT help_err STREQUAL "")
  message(FATAL_ERROR "--help goes to standard output:\n${help_out}\n${help_err}")
endif()

# Usage errors: exit 2, one line on standard error, nothing on standard output.
foreach(bad "--scale;0" "--frobnicate" "save" "save;export;-" "--headless" "--seed;-1")
  run(bad 2 ${bad})
  expect_one_line("pomuta ${bad}" "${bad_err}")
  if(NOT bad_out STREQUAL "")
    message(FATAL_ERROR "pomuta ${bad}: wrote to standard output: ${bad_out}")
  endif()
endforeach()
if(EXISTS "${WORK}/-")
  message(FATAL_ERROR "save export - wrote a file named '-'")
endif()

# An export from a data folder that is not there says so and makes nothing.
run(missing 1 save export "${WORK}/out.sav" --data-dir "${WORK}/no-such-data")
if(NOT missing_err MATCHES "no saved game")
  message(FATAL_ERROR "export without a save: ${missing_err}")
endif()
if(EXISTS "${WORK}/no-such-data" OR EXISTS "${WORK}/out.sav")
  message(FATAL_ERROR "export without a save created files")
endif()

# A real save, exported with the option after the operand, imported over a second save.
file(READ "${PLAY}" play)
file(WRITE "${WORK}/play.script" "${play}background\nquit\n")
foreach(d a b)
  run(play 0 --headless --script "${WORK}/play.script" --data-dir "${WORK}/${d}" --seed 1
      --start-time 1767225600 --host none)
  if(NOT EXISTS "${WORK}/${d}/save.sqlite3")
    message(FATAL_ERROR "the played run left no save in ${d}")
  endif()
endforeach()
run(export 0 save export "${WORK}/a.sav" --data-dir "${WORK}/a")
if(NOT EXISTS "${WORK}/a.sav")
  message(FATAL_ERROR "save export wrote nothing: ${export_out}")
endif()
run(import 0 save import "${WORK}/a.sav" --data-dir "${WORK}/b")
string(REGEX MATCHALL "previous save is kept" kept "${import_out}${import_err}")
list(LENGTH kept times)
if(NOT times EQUAL 1)
  message(FATAL_ERROR "'the previous save is kept' said ${times} times:\n${import_out}${import_err}")
endif()
message(STATUS "command line: exit codes, streams and the save commands as expected")
