# One test program per folder of tests/: every *.cpp in it, linked against the libraries given.
if(NOT TARGET saude_test_support)
  add_library(saude_test_support STATIC ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp
                                        ${CMAKE_SOURCE_DIR}/tests/support/ConsoleHarness.cpp)
  target_link_libraries(saude_test_support PUBLIC saude_console GTest::gtest GTest::gmock)
  target_compile_definitions(saude_test_support PUBLIC SAUDE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()

function(saude_test name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE saude_test_support ${ARGN})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
