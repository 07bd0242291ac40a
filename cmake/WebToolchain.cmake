# The browser build, with Debian's emscripten: everything it needs from its surroundings is set
# here, so that a plain configure works and no one sets it by hand.
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/WebToolchain.cmake
set(SAUDE_EMSCRIPTEN_ROOT /usr/share/emscripten CACHE PATH "Where emscripten is installed")
if(NOT EXISTS ${SAUDE_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
  message(FATAL_ERROR "No emscripten in ${SAUDE_EMSCRIPTEN_ROOT}: scripts/setup installs it")
endif()

# Debian's emscripten runs its JavaScript passes on Debian's acorn, which node finds only through
# NODE_PATH: set here for the configure's checks, and on every link of the build.
set(SAUDE_NODE_PATH /usr/share/nodejs)
set(ENV{NODE_PATH} ${SAUDE_NODE_PATH})
foreach(lang C CXX)
  set(CMAKE_${lang}_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${SAUDE_NODE_PATH})
endforeach()

# Programs run under node. Its fetch would take the path of the .wasm beside the program for a
# URL and fail to load it; without fetch the loader reads the file.
find_program(SAUDE_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${SAUDE_NODE} --no-experimental-fetch
    CACHE STRING "How the build runs its wasm programs")

include(${SAUDE_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

# libc++ 13 has coroutines only as <experimental/coroutine>; cmake/web/include gives them their
# C++20 name, on every compile whatever flags the configure is given.
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${CMAKE_CURRENT_LIST_DIR}/web/include)

# Without debug information unless asked: wasm's (DWARF) slows every link down and the tests
# do not read it.
set(CMAKE_BUILD_TYPE Release CACHE STRING "The build type")
# The code is made fast by the compile (-O3); the link's own -O3 passes over a whole test
# program cost twenty times the link's work, on CI's two cores too, and the tests take about
# as long without them.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-O1" CACHE STRING "Linker flags of a Release program")
