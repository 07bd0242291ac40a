# One test program per folder of tests/: every *.cpp in it, linked against the libraries given.
function(saude_test name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources} ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp
                         ${CMAKE_SOURCE_DIR}/tests/support/ConsoleHarness.cpp)
  target_link_libraries(${name} PRIVATE saude_console ${ARGN} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE SAUDE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
