# Helpers shared by every folder of the build.

# A module of the chain: a shared object named as the chain names it
# (Concourse.so ...), linked against libvosk. -fno-gnu-unique keeps g++ from
# pinning the module in memory, so each load starts with fresh globals.
function(ridgeback_module target filename)
  add_library(${target} MODULE ${ARGN})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${filename} SUFFIX ".so")
  target_compile_options(${target} PRIVATE -fno-gnu-unique)
  target_link_libraries(${target} PRIVATE vosk_lib)
endfunction()

# A unit test beside its code: name_test.cpp, registered with CTest.
function(ridgeback_test target)
  add_executable(${target} ${ARGN})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${target} PRIVATE
    RIDGEBACK_RUN_DIR="${RIDGEBACK_RUN_DIR}"
    RIDGEBACK_DATA_DIR="${RIDGEBACK_DATA_DIR}"
    RIDGEBACK_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    RIDGEBACK_TEST_BIN_DIR="${CMAKE_BINARY_DIR}/tests")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "RIDGEBACK_BACKEND=headless")
endfunction()
