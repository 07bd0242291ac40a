# The browser build's part of the top-level CMakeLists (configured through WebToolchain.cmake):
# the wasm libraries of third_party/web, unpacked into the build folder, as the targets that the
# Linux build's find calls give, the header-only libraries, and GoogleTest built to wasm from
# Debian's sources.

set(saude_web_libs ${CMAKE_SOURCE_DIR}/third_party/web)
set(saude_web_manifest ${saude_web_libs}/web-libs.manifest)
set(saude_web_archive ${saude_web_libs}/web-libs.tar.xz)

# The manifest's value for a key ("icu 72.1-3" gives 72.1-3).
function(saude_web_manifest_value key out)
  file(STRINGS ${saude_web_manifest} line REGEX "^${key} ")
  if(NOT line)
    message(FATAL_ERROR "${saude_web_manifest}: no \"${key}\" line")
  endif()
  string(REGEX REPLACE "^${key} " "" value "${line}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Objects of another emscripten need not link with this one's system libraries. (The errors'
# leading space keeps CMake from wrapping them, so each stays on one line.)
saude_web_manifest_value(emscripten built_with)
if(NOT built_with STREQUAL EMSCRIPTEN_VERSION)
  message(FATAL_ERROR " third_party/web holds libraries built with emscripten ${built_with}, "
                      "but emscripten ${EMSCRIPTEN_VERSION} is installed: run "
                      "tools/make-web-libs.sh")
endif()

# Unpacked again only when the archive changes; the checkout stays as it is.
saude_web_manifest_value(sha256 archive_sha256)
set(SAUDE_WEB_LIBS ${CMAKE_BINARY_DIR}/web-libs)
set(stamp ${SAUDE_WEB_LIBS}/.sha256)
if(EXISTS ${stamp})
  file(READ ${stamp} unpacked_sha256)
endif()
if(NOT unpacked_sha256 STREQUAL archive_sha256)
  file(SHA256 ${saude_web_archive} sha256)
  if(NOT sha256 STREQUAL archive_sha256)
    message(FATAL_ERROR " ${saude_web_archive} is not the archive that its manifest names: run "
                        "tools/make-web-libs.sh")
  endif()
  file(REMOVE_RECURSE ${SAUDE_WEB_LIBS})
  file(ARCHIVE_EXTRACT INPUT ${saude_web_archive} DESTINATION ${SAUDE_WEB_LIBS})
  file(WRITE ${stamp} ${archive_sha256})
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${saude_web_manifest})

# One imported static library; its headers are system headers, as the Linux build's are.
function(saude_web_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${SAUDE_WEB_LIBS}/lib/${file})
  target_include_directories(${target} SYSTEM INTERFACE ${SAUDE_WEB_LIBS}/include ${ARGN})
endfunction()
saude_web_library(ZLIB::ZLIB libz.a)
saude_web_library(saude_web_freetype libfreetype.a ${SAUDE_WEB_LIBS}/include/freetype2)
target_link_libraries(saude_web_freetype INTERFACE ZLIB::ZLIB)
add_library(PkgConfig::FREETYPE ALIAS saude_web_freetype)
saude_web_library(saude_web_harfbuzz libharfbuzz.a ${SAUDE_WEB_LIBS}/include/harfbuzz)
target_link_libraries(saude_web_harfbuzz INTERFACE saude_web_freetype)
add_library(PkgConfig::HARFBUZZ ALIAS saude_web_harfbuzz)
# ICU's data is a file of its own, not in libicudata (a stub): the program embeds or fetches
# SAUDE_WEB_ICU_DATA and points u_setDataDirectory at its folder.
saude_web_library(ICU::data libicudata.a)
saude_web_library(ICU::uc libicuuc.a)
target_link_libraries(ICU::uc INTERFACE ICU::data)
saude_web_library(ICU::i18n libicui18n.a)
target_link_libraries(ICU::i18n INTERFACE ICU::uc)
file(GLOB SAUDE_WEB_ICU_DATA ${SAUDE_WEB_LIBS}/share/icu/icudt*l.dat)
set(SAUDE_WEB_ICU_FOLDER ${SAUDE_WEB_LIBS}/share/icu)
configure_file(${CMAKE_SOURCE_DIR}/cmake/web/icu-data.js.in ${CMAKE_BINARY_DIR}/icu-data.js @ONLY)
target_link_options(ICU::uc INTERFACE "SHELL:--pre-js ${CMAKE_BINARY_DIR}/icu-data.js")
# The recogniser's modules, each linking those it uses, so that a static link orders them.
add_library(opencv INTERFACE IMPORTED GLOBAL)
function(saude_web_opencv module)
  saude_web_library(saude_web_opencv_${module} libopencv_${module}.a
                    ${SAUDE_WEB_LIBS}/include/opencv4)
  list(TRANSFORM ARGN PREPEND saude_web_opencv_)
  target_link_libraries(saude_web_opencv_${module} INTERFACE ${ARGN})
  target_link_libraries(opencv INTERFACE saude_web_opencv_${module})
endfunction()
saude_web_opencv(core)
target_link_libraries(saude_web_opencv_core INTERFACE ZLIB::ZLIB)
saude_web_opencv(imgproc core)
saude_web_opencv(flann core)
saude_web_opencv(features2d flann imgproc core)
saude_web_opencv(calib3d features2d flann imgproc core)
saude_web_opencv(video calib3d imgproc core)
# MP3 through the library that libsndfile decodes it with on Linux.
saude_web_library(saude_web_mpg123 libmpg123.a)

# The header-only libraries are the Linux build's, from Debian's -dev packages; they sit in
# /usr/include among the host's C headers, so the build sees them through links of their own.
set(SAUDE_WEB_HEADERS ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${SAUDE_WEB_HEADERS})
foreach(header nlohmann/json.hpp stb/stb_image.h tiny_gltf.h CLI/CLI.hpp)
  if(NOT EXISTS /usr/include/${header})
    message(FATAL_ERROR "No /usr/include/${header}: scripts/setup installs it")
  endif()
endforeach()
foreach(entry nlohmann stb tiny_gltf.h CLI)
  file(CREATE_LINK /usr/include/${entry} ${SAUDE_WEB_HEADERS}/${entry} SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${SAUDE_WEB_HEADERS})
add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${SAUDE_WEB_HEADERS})
set(STB_INCLUDE_DIR ${SAUDE_WEB_HEADERS}/stb)
set(TINYGLTF_INCLUDE_DIR ${SAUDE_WEB_HEADERS})

# Emscripten's default memory (16 MB) is less than a few camera frames.
add_link_options(-sALLOW_MEMORY_GROWTH=1)

# The app's code throws and catches (JSON parse errors among them); emscripten's default is to
# abort at a throw. Two models: emscripten's JavaScript exceptions (-fexceptions), with which
# every call that may throw inside a try goes out through JavaScript (the store's load took 8
# times as long), and WebAssembly's own (-fwasm-exceptions). The programs that yield to the
# event loop (ASYNCIFY: the console, the tests of the network and the data folder) need the
# first: 3.1.6's asyncify pass stops at WebAssembly's exception instructions ("UNREACHABLE
# executed"). So the tests' build keeps the first, and the benchmark's build (bench/side-by-side)
# the second, which a page with a main loop of its own can take. Set before GoogleTest, which a
# program of one model cannot link compiled for the other.
set(SAUDE_WEB_EXCEPTIONS -fexceptions CACHE STRING "The browser build's exception model")
add_compile_options(${SAUDE_WEB_EXCEPTIONS})
add_link_options(${SAUDE_WEB_EXCEPTIONS})
# The archive's OpenCV is SIMD128 code, so every engine that runs the build has SIMD128; the
# app's vector code (the lip-sync bands) is then vector code there too.
set(SAUDE_WEB_SIMD -msimd128 CACHE STRING "The browser build's vector instructions")
add_compile_options(${SAUDE_WEB_SIMD})

# GoogleTest from Debian's sources (as GTest::gtest and GTest::gmock): no threads in this build,
# headers as system headers.
if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in /usr/src/googletest: scripts/setup installs them")
endif()
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# The app's folders and the parts of platform/ that need nothing of Linux, from the same sources
# as the Linux build's. Left out are the sources bound to libraries or system calls that a
# browser does not have; platform/web gives the engine's seams their browser forms in their
# place.
set(SAUDE_LEFT_OUT "")
foreach(source
        platform/engine/CurlHttpClient.cpp       # libcurl
        platform/engine/SndfileAudioDecoder.cpp  # libsndfile: platform/web/WebAudioDecoder
        platform/engine/UriparserUrl.cpp         # uriparser: platform/web/WebUrl
        platform/engine/ThreadWorker.cpp         # threads: InlineWorker
        platform/android/XdgUrlOpener.cpp        # posix_spawn of xdg-open: WebUrlOpener
        platform/audio/SdlAudioOutput.cpp        # SDL2
        platform/audio/SdlMicrophone.cpp         # SDL2
        platform/audio/EspeakTextToSpeech.cpp    # posix_spawn: WebTextToSpeech
        platform/speech/AsioWebSocket.cpp        # Boost.Asio, OpenSSL: BrowserWebSocket
        platform/speech/PcmResampler.cpp         # SDL2: platform/web/PcmResampler
        platform/render/WindowSurface.cpp        # SDL2 (the desktop's window)
        platform/video/DlopenMediaPlugin.cpp     # dlopen, videoio: WebMediaPlugin
        health/LeituraRapida.cpp                 # simdjson: the JSON library's reader reads all
        app/Backends.cpp)                        # the Linux backends: BrowserBackends
  list(APPEND SAUDE_LEFT_OUT ${CMAKE_SOURCE_DIR}/${source})
endforeach()
saude_library(saude_engine platform/engine nlohmann_json::nlohmann_json ICU::uc ICU::i18n
              saude_web_mpg123)
target_sources(saude_engine PRIVATE ${CMAKE_SOURCE_DIR}/platform/web/WebUrl.cpp
                                    ${CMAKE_SOURCE_DIR}/platform/web/WebAudioDecoder.cpp
                                    ${CMAKE_SOURCE_DIR}/platform/web/WavAudioDecoder.cpp
                                    ${CMAKE_SOURCE_DIR}/platform/web/Mpg123AudioDecoder.cpp
                                    ${CMAKE_SOURCE_DIR}/platform/web/FetchHttpClient.cpp
                                    ${CMAKE_SOURCE_DIR}/platform/web/IndexedDbFolder.cpp
                                    ${CMAKE_SOURCE_DIR}/platform/web/BrowserFileSharing.cpp)
# The phone's browser as the page's system (BrowserPhone.js): its functions are linked into the
# programs that call them.
set(SAUDE_WEB_PHONE_JS ${CMAKE_SOURCE_DIR}/platform/web/BrowserPhone.js)
target_link_options(saude_engine INTERFACE -sFETCH=1
                    "SHELL:--post-js ${CMAKE_SOURCE_DIR}/platform/web/IndexedDbFolder.js"
                    "SHELL:--js-library ${SAUDE_WEB_PHONE_JS}")
target_include_directories(saude_engine SYSTEM PUBLIC ${STB_INCLUDE_DIR})
saude_library(saude_android platform/android saude_engine)
target_sources(saude_android PRIVATE ${CMAKE_SOURCE_DIR}/platform/web/WebUrlOpener.cpp
                                     ${CMAKE_SOURCE_DIR}/platform/web/BrowserAndroid.cpp)
saude_library(saude_camera platform/camera saude_engine opencv)
target_sources(saude_camera PRIVATE ${CMAKE_SOURCE_DIR}/platform/web/BrowserCamera.cpp)
saude_library(saude_tracking platform/tracking saude_engine saude_camera opencv)
target_sources(saude_tracking PRIVATE ${CMAKE_SOURCE_DIR}/platform/web/RecognitionPacer.cpp
                                      ${CMAKE_SOURCE_DIR}/platform/web/WorkerTracking.cpp)
saude_library(saude_speech platform/speech saude_engine)
target_sources(saude_speech PRIVATE ${CMAKE_SOURCE_DIR}/platform/web/PcmResampler.cpp
                                    ${CMAKE_SOURCE_DIR}/platform/web/BrowserWebSocket.cpp
                                    ${CMAKE_SOURCE_DIR}/platform/web/WebTextToSpeech.cpp)
# Every program that can read aloud carries the page's half of it.
target_link_options(saude_speech INTERFACE
                    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/platform/web/WebTextToSpeech.js")
# GLES 3.0 is WebGL2 here: emscripten's EGL and GL, linked by default.
saude_library(saude_render platform/render saude_engine saude_camera PkgConfig::FREETYPE
              PkgConfig::HARFBUZZ)
target_sources(saude_render PRIVATE ${CMAKE_SOURCE_DIR}/platform/web/CanvasSurface.cpp)
target_include_directories(saude_render SYSTEM PUBLIC ${TINYGLTF_INCLUDE_DIR})
target_link_options(saude_render INTERFACE -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2)
saude_library(saude_video platform/video saude_engine saude_camera opencv)
target_sources(saude_video PRIVATE ${CMAKE_SOURCE_DIR}/platform/web/WebMediaPlugin.cpp)
saude_library(saude_audio platform/audio saude_engine saude_speech)
target_sources(saude_audio PRIVATE ${CMAKE_SOURCE_DIR}/platform/web/WebAudioOutput.cpp)
target_link_options(saude_audio INTERFACE
                    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/platform/web/WebAudioOutput.js")
target_sources(saude_audio PRIVATE ${CMAKE_SOURCE_DIR}/platform/web/BrowserMicrophone.cpp)
saude_library(saude_characters characters saude_engine)
saude_library(saude_health health saude_engine)
saude_library(saude_core core saude_characters saude_health saude_android saude_tracking
              saude_speech)
saude_library(saude_online online saude_core saude_health saude_android saude_speech)
saude_library(saude_ar ar saude_characters saude_core saude_health saude_online saude_tracking)
saude_library(saude_scenes scenes saude_ar saude_characters saude_core saude_health saude_online
              saude_tracking)

saude_library(saude_root app saude_scenes saude_camera saude_audio saude_video saude_render
              CLI11::CLI11)
file(GLOB console_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/frontends/console/*.cpp)
list(FILTER console_sources EXCLUDE REGEX ".*/main\\.cpp$")
add_library(saude_console STATIC ${console_sources})
target_include_directories(saude_console PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(saude_console PUBLIC saude_root saude_render)

# The console program: saude.start and saude.command (frontends/web/saude-driver.js) call it a
# line at a time, under node with node's file system as the program's, as the tests are.
# `settle` waits for the network by letting the event loop run: ASYNCIFY unwinds the stack in
# FetchHttpClient::waitForActivity and rewinds it when the time is up. Only the functions on
# that path are made to unwind (asyncify-only.txt): making every function able to unwind made
# the program 18.5 MB instead of 5.5 and the driver's transcript test take 1.8 s instead of
# 0.4, and the analysis cannot follow the exception model's calls through JavaScript
# (invoke_*) to limit itself. A wrong list fails the driver's order test ("unreachable"). The
# asyncify pass leaves the code unoptimised (11.7 MB) unless three cheap passes follow it.
add_executable(saude ${CMAKE_SOURCE_DIR}/frontends/web/main.cpp
                     ${CMAKE_SOURCE_DIR}/frontends/web/WebConsole.cpp)
target_link_libraries(saude PRIVATE saude_console)
set(saude_web ${CMAKE_SOURCE_DIR}/frontends/web)
target_link_options(saude PRIVATE -sNODERAWFS=1 -sASYNCIFY=1
                    -sASYNCIFY_ONLY=@${saude_web}/asyncify-only.txt
                    -sBINARYEN_EXTRA_PASSES=--simplify-locals-nostructure,--vacuum,--reorder-locals
                    -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
                    "SHELL:--post-js ${saude_web}/saude-driver.js"
                    "SHELL:--js-library ${saude_web}/node-fsync.js")
set(saude_link_inputs saude-driver.js node-fsync.js asyncify-only.txt)
list(TRANSFORM saude_link_inputs PREPEND ${saude_web}/)
set_target_properties(saude PROPERTIES LINK_DEPENDS "${saude_link_inputs}")

# The page program: everything a browser loads is in build-web/page. The assets that the menu and
# its screens need are packaged with the program (saude-web.data, loaded before it starts), with
# ICU's data; the book scenes' (the targets, their pages, speeches and quizzes) are a package of
# their own (books.data), which the page fetches once the menu is drawn. Each file also gets a
# gzip copy beside it, which the app server sends to a browser that takes gzip.
set(saude_page ${CMAKE_SOURCE_DIR}/frontends/web-page)
set(SAUDE_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
set(saude_page_menu_assets settings.json fonts Menu Banners AguaCafe IMC Medidas Vacinas
                           Relaxamento Respostas Sons checkup Modelos Personagem)
set(saude_page_book_assets Alvos Doencas Falas Quiz Seguranca Indices)
add_library(saude_web_page STATIC ${saude_page}/WebPage.cpp ${saude_page}/PageSettings.cpp
                                  ${saude_page}/LatePackage.cpp)
target_include_directories(saude_web_page PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(saude_web_page PUBLIC saude_console)
add_executable(saude-web ${saude_page}/main.cpp)
target_link_libraries(saude-web PRIVATE saude_web_page)
set_target_properties(saude-web PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SAUDE_PAGE_DIR})
# Other JavaScript pieces of the page call these (page.js among them); add yours here.
set(SAUDE_PAGE_EXPORTS _main _malloc _free _saude_page_start _saude_page_back _saude_page_type
                       _saude_page_backspace _saude_page_enter _saude_page_command
                       _saude_page_frames _saude_page_output _saude_page_error
                       _saude_web_audio_pull)
list(JOIN SAUDE_PAGE_EXPORTS , saude_page_exported)
set(saude_page_preload "")
foreach(entry ${saude_page_menu_assets})
  list(APPEND saude_page_preload "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/${entry}@/assets/${entry}")
endforeach()
get_filename_component(saude_icu_name ${SAUDE_WEB_ICU_DATA} NAME)
target_link_options(saude-web PRIVATE ${saude_page_preload}
                    "SHELL:--preload-file ${SAUDE_WEB_ICU_DATA}@/icu/${saude_icu_name}"
                    -sEXPORTED_FUNCTIONS=${saude_page_exported}
                    -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS_createPath,FS_createDataFile,addRunDependency,removeRunDependency
                    "SHELL:--pre-js ${saude_page}/page-pre.js")
file(GLOB_RECURSE saude_page_menu_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_target_properties(saude-web PROPERTIES LINK_DEPENDS "${saude_page}/page-pre.js;${saude_page_menu_files}")

set(saude_page_books_args "")
set(saude_page_books_files "")
foreach(entry ${saude_page_book_assets})
  list(APPEND saude_page_books_args ${CMAKE_SOURCE_DIR}/assets/${entry}@/assets/${entry})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/${entry}/*)
  list(APPEND saude_page_books_files ${files})
endforeach()
add_custom_command(
  OUTPUT ${SAUDE_PAGE_DIR}/books.data ${SAUDE_PAGE_DIR}/books.js
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SAUDE_PAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs python3
          ${SAUDE_EMSCRIPTEN_ROOT}/tools/file_packager.py ${SAUDE_PAGE_DIR}/books.data --preload
          ${saude_page_books_args} --js-output=${SAUDE_PAGE_DIR}/books.js
  DEPENDS ${saude_page_books_files}
  COMMENT "Packaging the book scenes' assets for the page")
# The page's own files, and every file under static/ at the same path below the page's folder.
file(GLOB_RECURSE saude_page_static RELATIVE ${saude_page}/static CONFIGURE_DEPENDS
     ${saude_page}/static/*)
set(saude_page_copied index.html page.js)
list(TRANSFORM saude_page_static PREPEND static/)
list(APPEND saude_page_copied ${saude_page_static})
set(saude_page_outputs "")
foreach(file ${saude_page_copied})
  string(REGEX REPLACE "^static/" "" name ${file})
  add_custom_command(OUTPUT ${SAUDE_PAGE_DIR}/${name}
                     COMMAND ${CMAKE_COMMAND} -E copy ${saude_page}/${file} ${SAUDE_PAGE_DIR}/${name}
                     DEPENDS ${saude_page}/${file})
  list(APPEND saude_page_outputs ${SAUDE_PAGE_DIR}/${name})
endforeach()
add_custom_target(saude-web-files ALL DEPENDS ${saude_page_outputs} ${SAUDE_PAGE_DIR}/books.data)
# The service worker's sw-version.js names the build's version and files (written only when it
# changes), before the compression, so that its .gz is never an older build's.
add_custom_target(saude-web-page ALL
                  COMMAND ${CMAKE_COMMAND} -DPAGE=${SAUDE_PAGE_DIR}
                          -P ${CMAKE_SOURCE_DIR}/cmake/web/ServiceWorkerVersion.cmake
                  COMMAND ${CMAKE_COMMAND} -DFOLDER=${SAUDE_PAGE_DIR}
                          -P ${CMAKE_SOURCE_DIR}/cmake/web/gzip-page.cmake
                  COMMENT "Versioning and compressing the page's files")
add_dependencies(saude-web-page saude-web saude-web-files)
# The recogniser's Web Worker (WorkerTracking): a program of its own beside the page, with the
# image targets in a package of its own, so that the page's frames do not wait for it.
set(saude_recogniser ${CMAKE_SOURCE_DIR}/frontends/web-recogniser)
add_executable(saude-recogniser ${saude_recogniser}/main.cpp)
target_link_libraries(saude-recogniser PRIVATE saude_tracking)
target_link_options(saude-recogniser PRIVATE
                    "SHELL:--pre-js ${saude_recogniser}/recogniser-worker.js"
                    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/Alvos@/assets/Alvos")
set_target_properties(saude-recogniser PROPERTIES
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page
                      LINK_DEPENDS ${saude_recogniser}/recogniser-worker.js)

# Tests that read and write files (the data folder, the assets) see the real file system
# through node.
set(SAUDE_WEB_TEST_LINK_OPTIONS -sNODERAWFS=1)

# A program that hands control back to JavaScript's event loop in the middle of its C++
# (emscripten_sleep, EM_ASYNC_JS): the browser's callbacks and node's peers run there. ASYNCIFY
# rewrites the program's calls for it, so only the programs that wait so have it.
function(saude_web_yielding target)
  target_link_options(${target} PRIVATE -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536)
  target_compile_definitions(${target} PRIVATE SAUDE_TEST_YIELDS)
endfunction()

# A test program that reaches the network as a page does: node gets a browser's XMLHttpRequest
# and WebSocket (npm's, in tests/web) and the test peers of tests/web/PeerServers.js.
set(SAUDE_WEB_TESTS ${CMAKE_SOURCE_DIR}/tests/web)
set(SAUDE_WEB_NODE_MODULES ${SAUDE_WEB_TESTS}/node_modules)
if(NOT EXISTS ${SAUDE_WEB_NODE_MODULES}/xhr2 OR NOT EXISTS ${SAUDE_WEB_NODE_MODULES}/ws)
  message(FATAL_ERROR "No ${SAUDE_WEB_NODE_MODULES}/xhr2 or ws: scripts/setup installs them")
endif()
configure_file(${SAUDE_WEB_TESTS}/NodeBrowser.js.in ${CMAKE_BINARY_DIR}/NodeBrowser.js @ONLY)
function(saude_web_node_browser target)
  target_link_options(${target} PRIVATE "SHELL:--pre-js ${CMAKE_BINARY_DIR}/NodeBrowser.js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_BINARY_DIR}/NodeBrowser.js)
endfunction()

# The targets' benchmark, when asked for: bench/side-by-side configures a build of its own with
# it, so that the tests' build does not link it.
option(SAUDE_WEB_BENCH "Build the browser build's benchmark of its targets" OFF)
if(SAUDE_WEB_BENCH)
  saude_web_library(benchmark::benchmark libbenchmark.a)
  include(${CMAKE_SOURCE_DIR}/bench/Targets.cmake)
endif()

# The native build whose reference servers the browser build's tests reach (tests/web's
# native-server.sh runs them; ./test builds it first, the fixtures build a server there if not).
set(SAUDE_NATIVE_BUILD ${CMAKE_SOURCE_DIR}/build CACHE PATH
    "The native build whose reference servers the browser build's tests reach")

enable_testing()
include(GoogleTest)
add_subdirectory(tests/web-libs)
add_subdirectory(tests/engine)
add_subdirectory(tests/health)
add_subdirectory(tests/characters)
add_subdirectory(tests/guides)
add_subdirectory(tests/core)
add_subdirectory(tests/online)
add_subdirectory(tests/web-console)
add_subdirectory(tests/web)
# Every test that drives Chromium takes puppeteer-core from tests/browser's modules (one lock
# file; scripts/setup installs it), handed to node through NODE_PATH.
set(SAUDE_PUPPETEER_MODULES ${CMAKE_SOURCE_DIR}/tests/browser/node_modules)
if(NOT EXISTS ${SAUDE_PUPPETEER_MODULES}/puppeteer-core)
  message(FATAL_ERROR "No ${SAUDE_PUPPETEER_MODULES}/puppeteer-core: scripts/setup installs it")
endif()
add_subdirectory(tests/browser)
add_subdirectory(tests/web-offline)
add_subdirectory(tests/web-page)
add_subdirectory(tests/browser-media)

# The recogniser's worker is one of the page's files: the page's compression and its list of
# files to keep offline take it when the page has them.
if(TARGET saude-web-page)
  add_dependencies(saude-web-page saude-recogniser)
endif()
