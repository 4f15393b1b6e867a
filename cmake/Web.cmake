# The browser build: the same engine and game compiled to WebAssembly with emscripten,
# the web front end (src/platform/web) and its entry point (src/web). Nothing desktop
# (SDL, SQLite, fontconfig, CLI11, tools, tests, benchmarks) is looked for here.
#
#   emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
#     -DCORVANTA_WEB_RESOURCES=<a desktop build>/resources
#   cmake --build build-web            # the site lands in build-web/site/
#
# The resources (PNG from SVG, MP3 from the synthesiser) are made by the desktop build's
# native tools; this build packs them and writes the site (tools/web/build-site.mjs).

set(CORVANTA_WEB_SITE ${CMAKE_BINARY_DIR}/site)
option(CORVANTA_WEB_SCORES "The site has a score service beside it, under /scores" ON)
if(CORVANTA_WEB_SCORES)
  set(web_scores on)
else()
  set(web_scores off)
endif()

find_path(STB_IMAGE_DIR stb_image.h PATHS /usr/include/stb NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_path(RAPIDJSON_DIR rapidjson/document.h PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT STB_IMAGE_DIR OR NOT RAPIDJSON_DIR)
  message(FATAL_ERROR "libstb-dev and rapidjson-dev are needed: run scripts/install-deps.sh --web")
endif()
# Only this header folder: /usr/include itself holds the desktop's C library headers.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/include/rapidjson)
file(COPY ${RAPIDJSON_DIR}/rapidjson/ DESTINATION ${CMAKE_BINARY_DIR}/include/rapidjson)

# The web front end, with the line breaking the desktop uses too.
file(GLOB web_sources CONFIGURE_DEPENDS ${CORVANTA_SRC}/platform/web/*.cpp)
add_library(corvanta_web STATIC ${web_sources})
target_link_libraries(corvanta_web PUBLIC corvanta_json corvanta_text corvanta_engine)
target_include_directories(corvanta_web SYSTEM PRIVATE ${STB_IMAGE_DIR} ${CMAKE_BINARY_DIR}/include)
target_compile_options(corvanta_web PRIVATE ${CORVANTA_WARNINGS})

set(CORVANTA_WEB_LIBRARY ${CORVANTA_SRC}/platform/web/WebLibrary.js)
add_executable(corvanta ${CORVANTA_SRC}/web/main.cpp)
target_compile_options(corvanta PRIVATE ${CORVANTA_WARNINGS})
target_compile_definitions(corvanta PRIVATE CORVANTA_VERSION="${PROJECT_VERSION}")
target_link_libraries(corvanta PRIVATE corvanta_web corvanta_network_kit corvanta_local_kit corvanta_scenes)
target_link_options(corvanta PRIVATE
  --js-library ${CORVANTA_WEB_LIBRARY}
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  # The page holds the start until the first pack is in (its preRun).
  -sEXPORTED_RUNTIME_METHODS=[addRunDependency,removeRunDependency]
  -sINVOKE_RUN=1
  -sTOTAL_STACK=1048576
  -sFILESYSTEM=0
  -sDISABLE_EXCEPTION_CATCHING=1
  -sASSERTIONS=0
  -sMALLOC=emmalloc
  # The renderer is plain WebGL 1: no extension is switched on for it at the start.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  # The glue that loads the rest of the code on demand; the module keeps its function
  # names (.orig, read by the split) and the site's two parts drop them.
  -sSPLIT_MODULE=1 -Wno-experimental --profiling-funcs
  $<$<CONFIG:Release>:-Oz -flto>
  -lGL)
set_target_properties(corvanta PROPERTIES LINK_DEPENDS ${CORVANTA_WEB_LIBRARY} SUFFIX ".js")

# The site: the packs, the page, the manifest, the icons and the service worker.
find_program(NODE node)
find_program(RSVG_CONVERT rsvg-convert)
find_program(WASM_SPLIT wasm-split)
find_program(TERSER terser)
if(NOT NODE OR NOT RSVG_CONVERT OR NOT WASM_SPLIT OR NOT TERSER)
  message(FATAL_ERROR "node, rsvg-convert, binaryen's wasm-split and terser are needed for the site: run scripts/install-deps.sh --web")
endif()
file(GLOB web_page_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/* ${CMAKE_SOURCE_DIR}/tools/web/*.mjs)
# The desktop build's lighter copies for the browser (its corvanta_web_resources), beside
# its resources, when they are there.
set(web_small_args "")
if(CORVANTA_WEB_RESOURCES)
  file(GLOB web_resources CONFIGURE_DEPENDS ${CORVANTA_WEB_RESOURCES}/*)
  list(APPEND web_page_sources ${web_resources})
  get_filename_component(web_small_dir ${CORVANTA_WEB_RESOURCES}/../web-resources ABSOLUTE)
  if(EXISTS ${web_small_dir})
    file(GLOB web_small CONFIGURE_DEPENDS ${web_small_dir}/*)
    list(APPEND web_page_sources ${web_small})
    set(web_small_args --small ${web_small_dir})
  endif()
endif()
set(site_args
  --wasm-js $<TARGET_FILE:corvanta>
  --resources ${CORVANTA_WEB_RESOURCES}
  --web ${CMAKE_SOURCE_DIR}/web
  --icon ${CMAKE_SOURCE_DIR}/resources/icon/corvanta.svg
  --logo ${CMAKE_SOURCE_DIR}/resources/images/bmr-logo.svg
  --rsvg ${RSVG_CONVERT}
  --version ${PROJECT_VERSION}
  --terser ${TERSER}
  ${web_small_args}
  --scores ${web_scores})
set(site_depends corvanta ${web_page_sources} ${CMAKE_SOURCE_DIR}/resources/icon/corvanta.svg
  ${CMAKE_SOURCE_DIR}/resources/images/bmr-logo.svg)
add_custom_command(OUTPUT ${CORVANTA_WEB_SITE}/index.html
  COMMAND ${NODE} ${CMAKE_SOURCE_DIR}/tools/web/build-site.mjs ${site_args}
          --out ${CORVANTA_WEB_SITE}
          --wasm-split ${WASM_SPLIT}
          --first-code ${CMAKE_SOURCE_DIR}/web/first-code.txt
  DEPENDS ${site_depends}
  COMMENT "Writing the site into ${CORVANTA_WEB_SITE}"
  VERBATIM)
add_custom_target(corvanta_site ALL DEPENDS ${CORVANTA_WEB_SITE}/index.html)

# The same site with the module whole and instrumented, for tools/web/profile-first-code.mjs,
# which writes web/first-code.txt from what a start runs. Built only when asked for.
add_custom_target(corvanta_profile_site
  COMMAND ${NODE} ${CMAKE_SOURCE_DIR}/tools/web/build-site.mjs ${site_args}
          --out ${CMAKE_BINARY_DIR}/profile-site
          --instrumented on
  DEPENDS ${site_depends}
  COMMENT "Writing the instrumented site into ${CMAKE_BINARY_DIR}/profile-site"
  VERBATIM)
