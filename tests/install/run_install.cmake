# Installs the build into WORK/prefix and checks what a packager would:
#   cmake -DBUILD=<build folder> -DWORK=<scratch> -DAPP_ID=<id> -P run_install.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/elsewhere")
set(prefix "${WORK}/prefix")

execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${prefix}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}\n${err}")
endif()

set(expected
    bin/pomuta
    bin/pomuta-balance
    share/pomuta/assets/fonts/yasashisa_gothic_bold_font.ttf
    share/pomuta/assets/fonts/yasashisa_gothic_bold_font.COPYRIGHT.txt
    share/pomuta/assets/title.png
    share/pomuta/assets/chara_and_enemy.plist
    share/pomuta/pomuta-host.jar
    share/applications/${APP_ID}.desktop
    share/metainfo/${APP_ID}.metainfo.xml
    share/man/man6/pomuta.6
    share/man/man6/pomuta-balance.6
    share/doc/pomuta/LICENSE)
foreach(size 16 24 32 48 64 128 256 512)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(f IN LISTS expected)
  if(NOT EXISTS "${prefix}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(GLOB_RECURSE stray RELATIVE "${prefix}" "${prefix}/*.stamp" "${prefix}/*/.assetgen-files" "${prefix}/*.cmake")
if(stray)
  message(FATAL_ERROR "build leftovers installed: ${stray}")
endif()

# The tools of desktop-file-utils, appstream and groff (tools/packages-test.txt).
function(check what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc OR NOT err STREQUAL "")
    message(FATAL_ERROR "${what} (${rc}):\n${out}\n${err}")
  endif()
endfunction()
foreach(tool desktop-file-validate appstreamcli groff)
  find_program(found_${tool} ${tool})
  if(NOT found_${tool})
    message(FATAL_ERROR "${tool} is missing: run tools/bootstrap play test")
  endif()
endforeach()
check("desktop-file-validate" "${found_desktop-file-validate}" "${prefix}/share/applications/${APP_ID}.desktop")
check("appstreamcli validate" "${found_appstreamcli}" validate --no-net "${prefix}/share/metainfo/${APP_ID}.metainfo.xml")
foreach(page pomuta pomuta-balance)
  check("groff on ${page}.6" "${found_groff}" -t -man -Tutf8 -ww -z "${prefix}/share/man/man6/${page}.6")
endforeach()

# The installed program, started from another folder, finds its data under the prefix: the
# pictures (the title is a sprite of its own size) and the host shell's jar.
set(clean_env "${CMAKE_COMMAND}" -E env --unset=POMUTA_ASSETS_DIR --unset=POMUTA_HOST_JAR
    "XDG_CONFIG_HOME=${WORK}/config")
file(WRITE "${WORK}/elsewhere/look.script" "frames 2\ndump dump.json\nscreenshot title.png\n")
execute_process(COMMAND ${clean_env} "${prefix}/bin/pomuta" --headless --script look.script
                        --data-dir "${WORK}/data" --seed 1 --start-time 1767225600
                WORKING_DIRECTORY "${WORK}/elsewhere" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc)
  message(FATAL_ERROR "the installed program failed (${rc}):\n${out}\n${err}")
endif()
if(err MATCHES "no host shell|missing")
  message(FATAL_ERROR "the installed program did not find all of its data:\n${err}")
endif()
file(READ "${WORK}/elsewhere/dump.json" dump)
set(sp "[ \n]*")
if(NOT dump MATCHES "\"name\":${sp}\"title.png\"[^}]*\"box\":${sp}\\[${sp}0\\.0,${sp}0\\.0,${sp}640\\.0,${sp}1136\\.0")
  message(FATAL_ERROR "the title picture is not shown at its size:\n${dump}")
endif()
if(NOT EXISTS "${WORK}/elsewhere/title.png")
  message(FATAL_ERROR "no screenshot from the installed program")
endif()

execute_process(COMMAND ${clean_env} "${prefix}/bin/pomuta-balance" --days 0.05 --out "${WORK}/balance" -q
                WORKING_DIRECTORY "${WORK}/elsewhere" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc OR NOT EXISTS "${WORK}/balance/summary.txt")
  message(FATAL_ERROR "the installed pomuta-balance failed (${rc}):\n${out}\n${err}")
endif()
# The program itself: its version, and a usage error as one line with exit status 2.
foreach(args_and_want "--version|0|^pomuta-balance [0-9.]+\n$|^$"
                      "--days|2|^$|^pomuta-balance: [^\n]*--days[^\n]*\\(see 'pomuta-balance --help'\\)\n$"
                      "--fps,0|2|^$|^pomuta-balance: --fps: 0 is out of range \\(1 to 1000\\)")
  string(REPLACE "|" ";" parts "${args_and_want}")
  list(GET parts 0 args)
  list(GET parts 1 want_rc)
  list(GET parts 2 want_out)
  list(GET parts 3 want_err)
  string(REPLACE "," ";" args "${args}")
  execute_process(COMMAND ${clean_env} "${prefix}/bin/pomuta-balance" ${args}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL want_rc OR NOT out MATCHES "${want_out}" OR NOT err MATCHES "${want_err}")
    message(FATAL_ERROR "pomuta-balance ${args}: exit ${rc} (want ${want_rc})\n${out}\n${err}")
  endif()
endforeach()

# Without its assets the program stops with a message instead of opening on empty pictures.
file(RENAME "${prefix}/share/pomuta/assets" "${prefix}/share/pomuta/assets.away")
execute_process(COMMAND ${clean_env} "${prefix}/bin/pomuta" --headless --script look.script
                        --data-dir "${WORK}/data" --host none
                WORKING_DIRECTORY "${WORK}/elsewhere" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "pictures and sounds are missing")
  message(FATAL_ERROR "without assets: exit ${rc}\n${out}\n${err}")
endif()
message(STATUS "install: files in place, entries valid, the installed program runs from ${WORK}/elsewhere")
