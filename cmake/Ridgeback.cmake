# Helpers shared by every folder of the build.

# A module of the chain: a shared object named as the chain names it
# (Concourse.so ...), linked against libvosk. -fno-gnu-unique keeps g++ from
# pinning the module in memory, so each load starts with fresh globals.
# Code whose globals must start afresh with each load of a module. clang has
# no such flag (and needs none).
function(ridgeback_fresh_globals target)
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
endfunction()

function(ridgeback_module target filename)
  add_library(${target} MODULE ${ARGN})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${filename} SUFFIX ".so")
  ridgeback_fresh_globals(${target})
  # A module's calls to its own functions are bound when it is linked, not
  # looked up by name at each load (thousands of them for the larger ones,
  # and a season loads the modules again every week).
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic-functions)
  target_link_libraries(${target} PRIVATE vosk_lib)
endfunction()

# A unit test beside its code: name_test.cpp, registered with CTest.
function(ridgeback_test target)
  add_executable(${target} ${ARGN})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main ridgeback_stop_guard Threads::Threads)
  target_compile_definitions(${target} PRIVATE
    RIDGEBACK_RUN_DIR="${RIDGEBACK_RUN_DIR}"
    RIDGEBACK_DATA_DIR="${RIDGEBACK_DATA_DIR}"
    RIDGEBACK_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    RIDGEBACK_TEST_BIN_DIR="${CMAKE_BINARY_DIR}/tests")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "RIDGEBACK_BACKEND=headless")
endfunction()

# A fuzz target for a reader of outside input: fuzz/<name>/<name>.cpp defines
# LLVMFuzzerTestOneInput, fuzz/<name>/corpus holds small valid and damaged
# files. With RIDGEBACK_FUZZ the libFuzzer binary <name>_fuzz is built; in
# every build the corpus is replayed through the same function under CTest.
function(ridgeback_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus)
  if(RIDGEBACK_FUZZ)
    add_executable(${name}_fuzz ${F_SOURCES})
    target_link_libraries(${name}_fuzz PRIVATE ${F_LIBS})
    target_include_directories(${name}_fuzz PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
  endif()
  add_executable(${name}_replay ${F_SOURCES} ${CMAKE_SOURCE_DIR}/tests/fuzz_replay_main.cpp)
  target_link_libraries(${name}_replay PRIVATE ${F_LIBS})
  # Every target includes from the tree's root ("fuzz/fuzz_support.h").
  target_include_directories(${name}_replay PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME fuzz_replay.${name} COMMAND ${name}_replay ${corpus})
  set_tests_properties(fuzz_replay.${name} PROPERTIES ENVIRONMENT "RIDGEBACK_BACKEND=headless")
endfunction()

# Adds every subfolder of the current folder that has a CMakeLists.txt.
function(ridgeback_add_subfolders)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT entries)
  foreach(entry ${entries})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${entry} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${entry}/CMakeLists.txt)
      add_subdirectory(${entry})
    endif()
  endforeach()
endfunction()
