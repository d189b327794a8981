# Cross build for the browser: Debian's emscripten, with the libraries that tools/web/build-deps
# built from Debian's sources (build/web-deps, or $POMUTA_WEB_DEPS). Used by the `web` preset.
#
# Every find_package of the project resolves to that prefix and nowhere else: not to the host's
# /usr (its pkg-config files included) and not to emscripten's own ports, which cannot download
# here.
get_filename_component(_pomuta_source "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
if(POMUTA_WEB_DEPS)
  set(_pomuta_deps "${POMUTA_WEB_DEPS}")
elseif(DEFINED ENV{POMUTA_WEB_DEPS})
  set(_pomuta_deps "$ENV{POMUTA_WEB_DEPS}")
else()
  set(_pomuta_deps "${_pomuta_source}/build/web-deps")
endif()
set(POMUTA_WEB_DEPS "${_pomuta_deps}" CACHE PATH "What tools/web/build-deps built for the browser")
# try_compile reads this file again, without the cache.
set(ENV{POMUTA_WEB_DEPS} "${_pomuta_deps}")
if(NOT EXISTS "${_pomuta_deps}/web-env.cmake")
  message(FATAL_ERROR "The libraries of the browser build are not built yet (nothing in "
    "${_pomuta_deps}): run tools/web/build-deps first.")
endif()
include("${_pomuta_deps}/web-env.cmake")

# emcc reads its configuration (an unfrozen cache of ours) from the environment: set for the
# configure here, and for every compile and link through the launchers.
set(ENV{EM_CONFIG} "${POMUTA_WEB_EM_CONFIG}")
set(ENV{EM_CACHE} "${POMUTA_WEB_EM_CACHE}")
set(_pomuta_em_env env "EM_CONFIG=${POMUTA_WEB_EM_CONFIG}" "EM_CACHE=${POMUTA_WEB_EM_CACHE}")
if(POMUTA_WEB_EMSDK_PYTHON)
  set(ENV{EMSDK_PYTHON} "${POMUTA_WEB_EMSDK_PYTHON}")
  list(APPEND _pomuta_em_env "EMSDK_PYTHON=${POMUTA_WEB_EMSDK_PYTHON}")
endif()
foreach(_lang C CXX)
  set(CMAKE_${_lang}_COMPILER_LAUNCHER ${_pomuta_em_env})
  set(CMAKE_${_lang}_LINKER_LAUNCHER ${_pomuta_em_env})
endforeach()

# Known already: spares two runs of emcc -v each time CMake reads this file (once per check).
if(POMUTA_WEB_CLANG_VERSION AND NOT CMAKE_C_COMPILER_VERSION)
  set(CMAKE_C_COMPILER_VERSION "${POMUTA_WEB_CLANG_VERSION}")
  set(CMAKE_CXX_COMPILER_VERSION "${POMUTA_WEB_CLANG_VERSION}")
endif()
if(POMUTA_WEB_EMSCRIPTEN_VERSION AND NOT EMSCRIPTEN_VERSION)
  set(EMSCRIPTEN_VERSION "${POMUTA_WEB_EMSCRIPTEN_VERSION}")
endif()
include("${POMUTA_WEB_EMSCRIPTEN_TOOLCHAIN}")

list(PREPEND CMAKE_FIND_ROOT_PATH "${POMUTA_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${POMUTA_WEB_PREFIX}")
foreach(_pkg SDL2 SDL2_image SDL2_ttf SDL2_mixer pugixml nlohmann_json CLI11)
  set(${_pkg}_DIR "${POMUTA_WEB_PREFIX}/lib/cmake/${_pkg}")
endforeach()
set(freetype_DIR "${POMUTA_WEB_PREFIX}/lib/cmake/freetype")
set(SQLite3_INCLUDE_DIR "${POMUTA_WEB_PREFIX}/include" CACHE PATH "SQLite built for the browser")
set(SQLite3_LIBRARY "${POMUTA_WEB_PREFIX}/lib/libsqlite3.a" CACHE FILEPATH "SQLite built for the browser")
set(ENV{PKG_CONFIG_LIBDIR} "${POMUTA_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Our SDL2 replaces emscripten's own SDL (on by default) and needs two of its JavaScript helpers.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-sUSE_SDL=0 -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${POMUTA_WEB_SDL2_JS_FUNCS}")
