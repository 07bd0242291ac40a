# One test program per folder of tests/: every *.cpp in it, linked against the libraries given.
if(NOT TARGET saude_test_support)
  add_library(saude_test_support STATIC ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp
                                        ${CMAKE_SOURCE_DIR}/tests/support/ConsoleHarness.cpp)
  target_link_libraries(saude_test_support PUBLIC saude_console GTest::gtest GTest::gmock)
  target_compile_definitions(saude_test_support PUBLIC SAUDE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()

function(saude_test name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # Files of a folder's tests that a build cannot run (the browser build's, named in the folder).
  foreach(file ${saude_test_left_out})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE saude_test_support ${ARGN})
  target_link_options(${name} PRIVATE ${SAUDE_WEB_TEST_LINK_OPTIONS})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${saude_test_filter}")
endfunction()
