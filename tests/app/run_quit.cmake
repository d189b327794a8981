# `quit` ends a run as a killed process would: what the game saved on its own stays, nothing else is
# written on the way out; only a script that went to the background first has its last state saved.
# Plays the tutorial and five unsaved taps, ends with `quit` (MODE=quit) or `background` + `quit`
# (MODE=background), starts again on the same data folder and compares the generator taps.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/data")
file(READ "${DIR}/play.part" play)
if(MODE STREQUAL "background")
  string(APPEND play "background\nquit\nstate never.json\n")
else()
  string(APPEND play "quit\nstate never.json\n")
endif()
file(WRITE "${WORK}/play.script" "${play}")

function(run script start)
  execute_process(COMMAND "${POMUTA}" --headless --script "${script}" --data-dir "${WORK}/data"
                          --seed 1 --start-time ${start} --host none
                  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${script} failed (${rc}):\n${out}\n${err}")
  endif()
endfunction()

run("${WORK}/play.script" 1767225600)
if(EXISTS "${WORK}/never.json")
  message(FATAL_ERROR "the script went on after quit")
endif()
run("${DIR}/relaunch.script" 1767229200)

file(READ "${WORK}/before.json" before)
file(READ "${WORK}/after.json" after)
string(JSON taps_before GET "${before}" totalTapGeneratorCount)
string(JSON taps_after GET "${after}" totalTapGeneratorCount)
string(JSON tutorial_after GET "${after}" tutorialState)
if(NOT tutorial_after EQUAL 4)
  message(FATAL_ERROR "the ended tutorial was not saved (tutorialState ${tutorial_after})")
endif()
if(MODE STREQUAL "background")
  if(NOT taps_after EQUAL taps_before)
    message(FATAL_ERROR "background before quit should save every tap: ${taps_before} then, ${taps_after} loaded")
  endif()
else()
  if(NOT taps_after LESS taps_before)
    message(FATAL_ERROR "quit should lose the unsaved taps: ${taps_before} then, ${taps_after} loaded")
  endif()
endif()
message(STATUS "quit (${MODE}): ${taps_before} taps played, ${taps_after} loaded")
