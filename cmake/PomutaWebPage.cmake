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
  target_link_options(${target} PRIVATE
    "SHELL:-s MODULARIZE=1" "SHELL:-s EXPORT_ES6=1" "SHELL:-s EXPORT_NAME=createPomuta"
    "SHELL:-s ENVIRONMENT=web" "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s INITIAL_MEMORY=67108864"
    "SHELL:-s EXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','addRunDependency','removeRunDependency']"
    "SHELL:-s EXPORTED_FUNCTIONS=['_main','_pomuta_pump','_pomuta_leave','_pomuta_return','_pomuta_back','_pomuta_in_background','_pomuta_state','_pomuta_dump','_pomuta_frame_cost']"
    "SHELL:-s EXIT_RUNTIME=0" "SHELL:-s FORCE_FILESYSTEM=1" -lidbfs.js
    "SHELL:--preload-file ${packed}@/assets"
    "SHELL:-s MIN_WEBGL_VERSION=1" "SHELL:-s MAX_WEBGL_VERSION=2")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${packed_stamp}")

  file(GLOB page_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/host/web/*")
  set(copied)
  foreach(f IN LISTS page_files)
    get_filename_component(name "${f}" NAME)
    add_custom_command(OUTPUT "${POMUTA_WEB_PAGE_DIR}/${name}"
                       COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${f}" "${POMUTA_WEB_PAGE_DIR}/${name}"
                       DEPENDS "${f}" VERBATIM)
    list(APPEND copied "${POMUTA_WEB_PAGE_DIR}/${name}")
  endforeach()
  add_custom_target(${target}_page ALL DEPENDS ${copied})
endfunction()
