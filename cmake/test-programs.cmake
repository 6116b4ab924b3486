# What every test program is built with: GoogleTest, the tests' folder, the
# paths of the programs and worlds the tests run, and one precompiled header of
# GoogleTest and nlohmann/json that all test programs share. Sharing it needs
# the same flags and definitions everywhere, so every test program gets every
# path, whether it runs that program or not.
include(GoogleTest)

add_library(test_support INTERFACE)
target_link_libraries(test_support INTERFACE GTest::gtest GTest::gtest_main nlohmann_json::nlohmann_json)
target_include_directories(test_support INTERFACE ${PROJECT_SOURCE_DIR}/tests)
# In the Check build, the tests' own code (large expanded assertions and JSON
# literals) is where optimising costs the most compile time and gains nothing:
# -Og, which keeps the build type's inlining of small functions. Not -O0: the
# worlds the tests parse at start-up would then make every test's process slow
# under the sanitizers.
target_compile_options(test_support INTERFACE $<$<CONFIG:Check>:-Og>)
# The programs' paths come from the one list in cmake/tested-programs.cmake,
# which the configuration checks: on Apple builds it names only programs over
# the simulated desktop.
target_compile_definitions(test_support INTERFACE WORLDS_DIR="${PROJECT_SOURCE_DIR}/worlds")
set(_velloran_programs ${VELLORAN_PROGRAMS_UNDER_TEST})
while(_velloran_programs)
  list(POP_FRONT _velloran_programs _definition _program)
  target_compile_definitions(test_support INTERFACE
    $<$<TARGET_EXISTS:${_program}>:${_definition}="$<TARGET_FILE:${_program}>">)
endwhile()

# The precompiled header lives in a target of its own, which every test
# program reuses.
set(_velloran_pch_source ${CMAKE_BINARY_DIR}/test_pch.cpp)
if(NOT EXISTS ${_velloran_pch_source})
  file(WRITE ${_velloran_pch_source} "// Only carries the tests' precompiled header.\n")
endif()
add_library(test_pch OBJECT ${_velloran_pch_source})
target_link_libraries(test_pch PRIVATE test_support)
target_precompile_headers(test_pch PRIVATE
  <gtest/gtest.h> <nlohmann/json.hpp>
  <algorithm> <filesystem> <fstream> <functional> <memory> <optional>
  <sstream> <string> <string_view> <utility> <vector>)

# Makes NAME, an executable of test sources, a test program: its tests are
# listed at build time and each one runs on its own under ctest.
#
# In the Check build, and in the cross build for macOS (scripts/macos-cross),
# the sources of a test program are also compiled in batches (a unity build):
# most of a test file's compile time goes to instantiating the same GoogleTest
# and nlohmann/json templates, which a batch does once. So the test files of
# one program must not define the same name, even in an anonymous namespace.
# VELLORAN_TEST_BATCH sets how many files make a batch (0: the whole program
# in one).
set(VELLORAN_TEST_BATCH 8 CACHE STRING "Test sources per unity batch in the Check build")
function(velloran_test_target name)
  set_property(GLOBAL APPEND PROPERTY VELLORAN_TEST_PROGRAMS ${name})
  target_link_libraries(${name} PRIVATE test_support)
  target_precompile_headers(${name} REUSE_FROM test_pch)
  if(CMAKE_BUILD_TYPE STREQUAL "Check" OR CMAKE_CROSSCOMPILING)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VELLORAN_TEST_BATCH})
  endif()
  if(CMAKE_CROSSCOMPILING)
    # A Mach-O built on Linux can list its tests only on a Mac, when they run.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# Writes test-programs.txt in the build folder: each test program's target and
# path, one a line, for scripts/macos-cross, which builds and checks them.
function(velloran_list_test_programs)
  get_property(programs GLOBAL PROPERTY VELLORAN_TEST_PROGRAMS)
  set(lines "")
  foreach(program ${programs})
    string(APPEND lines "${program} $<TARGET_FILE:${program}>\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/test-programs.txt CONTENT "${lines}")
endfunction()
