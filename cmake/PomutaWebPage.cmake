# The browser build's program: the game compiled to WebAssembly with its loader and page.
#
#   pomuta_web_page(TARGET MAIN_SOURCE)
#
# Writes into POMUTA_WEB_PAGE_DIR: pomuta.js and pomuta.wasm (an ES module factory, createPomuta),
# pomuta.data (the generated assets, mounted at /assets), and the page's own files from host/web/.
# The assets are made by a native build (tools/assetgen runs on the build machine, not in the
# browser): POMUTA_WEB_ASSETS_DIR names that build's assets folder.
set(POMUTA_WEB_PAGE_DIR "${PROJECT_BINARY_DIR}/page" CACHE PATH "Where the browser build writes its page")
set(POMUTA_WEB_ASSETS_DIR "" CACHE PATH "The assets folder of a native build, packed into the page")

function(pomuta_web_page target main_source)
  if(NOT POMUTA_WEB_ASSETS_DIR OR NOT EXISTS "${POMUTA_WEB_ASSETS_DIR}/fonts")
    message(FATAL_ERROR "POMUTA_WEB_ASSETS_DIR must name the assets folder of a native build "
                        "(make web passes build/release/assets)")
  endif()
  add_executable(${target} "${main_source}")
  target_link_libraries(${target} PRIVATE pomuta_app)
  pomuta_target_settings(${target})
  # EM_JS bodies are JavaScript that the C++ warnings do not understand.
  target_compile_options(${target} PRIVATE -Wno-dollar-in-identifier-extension -Wno-gnu-zero-variadic-macro-arguments)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${POMUTA_WEB_PAGE_DIR}")
  file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS "${POMUTA_WEB_ASSETS_DIR}/*")
  # The page's copy of the assets: the font keeps only the glyphs the sources can show.
  file(GLOB_RECURSE text_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/*.cpp" "${PROJECT_SOURCE_DIR}/src/*.h")
  set(packed "${PROJECT_BINARY_DIR}/page-assets")
  set(packed_stamp "${PROJECT_BINARY_DIR}/page-assets.stamp")
  add_custom_command(OUTPUT "${packed_stamp}"
    COMMAND "${PROJECT_SOURCE_DIR}/tools/pack-web-assets" "${POMUTA_WEB_ASSETS_DIR}" "${packed}" "${PROJECT_SOURCE_DIR}/src"
    COMMAND "${CMAKE_COMMAND}" -E touch "${packed_stamp}"
    DEPENDS ${asset_files} ${text_sources} "${PROJECT_SOURCE_DIR}/tools/pack-web-assets"
    COMMENT "Packing the assets for the page" VERBATIM)
  add_custom_target(${target}_assets DEPENDS "${packed_stamp}")
  add_dependencies(${target} ${target}_assets)
  # The host shell's answers come back through the same callbacks as a Java host's (bridge/Callbacks.h).
  set(host_callbacks
    "'_Java_tarvek_ulmora_pomuta_MainActivity_incentiveCallbackJni','_Java_tarvek_ulmora_pomuta_MainActivity_incentiveClosedCallbackJni','_Java_tarvek_ulmora_pomuta_MainActivity_incentiveFailureCallbackJni','_Java_tarvek_ulmora_util_AlertUtils_alert0CallbackJni','_Java_tarvek_ulmora_util_AlertUtils_alertCallbackJni','_Java_tarvek_ulmora_util_TwitterUtils_shareSuccessCallbackJni','_Java_tarvek_ulmora_util_TwitterUtils_shareFailureCallbackJni','_Java_tarvek_ulmora_util_TwitterUtils_shareCancelCallbackJni','_Java_tarvek_ulmora_util_TwitterUtils_shareAlwaysCallbackJni'")
  target_link_options(${target} PRIVATE
    "SHELL:-s MODULARIZE=1" "SHELL:-s EXPORT_ES6=1" "SHELL:-s EXPORT_NAME=createPomuta"
    "SHELL:-s ENVIRONMENT=web" "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s INITIAL_MEMORY=67108864"
    "SHELL:-s EXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','addRunDependency','removeRunDependency']"
    "SHELL:-s EXPORTED_FUNCTIONS=['_main','_malloc','_free','_pomuta_pump','_pomuta_leave','_pomuta_return','_pomuta_back','_pomuta_in_background','_pomuta_state','_pomuta_dump','_pomuta_frame_cost','_pomuta_save_export','_pomuta_save_import',${host_callbacks}]"
    "SHELL:-s EXIT_RUNTIME=0" "SHELL:-s FORCE_FILESYSTEM=1" -lidbfs.js
    "SHELL:--preload-file ${packed}@/assets"
    "SHELL:-s MIN_WEBGL_VERSION=1" "SHELL:-s MAX_WEBGL_VERSION=2")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${packed_stamp}")

  file(GLOB page_files LIST_DIRECTORIES false CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/host/web/*")
  # The app icons are drawn by the asset generator with the game's pictures.
  list(APPEND page_files "${POMUTA_WEB_ASSETS_DIR}/web/icon-192.png" "${POMUTA_WEB_ASSETS_DIR}/web/icon-512.png")
  set(copied)
  set(offline_files pomuta.js pomuta.wasm pomuta.data)
  foreach(f IN LISTS page_files)
    get_filename_component(name "${f}" NAME)
    add_custom_command(OUTPUT "${POMUTA_WEB_PAGE_DIR}/${name}"
                       COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${f}" "${POMUTA_WEB_PAGE_DIR}/${name}"
                       DEPENDS "${f}" VERBATIM)
    list(APPEND copied "${POMUTA_WEB_PAGE_DIR}/${name}")
    list(APPEND offline_files "${name}")
  endforeach()
  add_custom_target(${target}_page ALL DEPENDS ${copied})

  # The service worker lists every file above under a version made from their contents; it runs
  # on every build and rewrites the worker only when something changed.
  set(worker_template "${PROJECT_SOURCE_DIR}/host/web/offline/service-worker.js")
  add_custom_target(${target}_offline ALL
    COMMAND "${PROJECT_SOURCE_DIR}/tools/web-precache" "${POMUTA_WEB_PAGE_DIR}" "${worker_template}" ${offline_files}
    DEPENDS "${worker_template}" "${PROJECT_SOURCE_DIR}/tools/web-precache"
    COMMENT "Listing the page's files for its service worker" VERBATIM)
  add_dependencies(${target}_offline ${target} ${target}_page)
endfunction()
