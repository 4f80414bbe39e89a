# Build helpers shared by every folder.

set(SD_WARNINGS -Wall -Wextra)
if(SD_WERROR)
  list(APPEND SD_WARNINGS -Werror)
endif()

if(SD_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Adds the folder itself when it has a CMakeLists.txt, then every immediate
# sub-folder that has one, in name order. New areas need no edit elsewhere.
function(sd_add_subdirectories dir)
  set(abs "${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
  if(NOT IS_DIRECTORY "${abs}")
    return()
  endif()
  if(EXISTS "${abs}/CMakeLists.txt")
    add_subdirectory("${dir}")
    return()
  endif()
  file(GLOB children RELATIVE "${abs}" "${abs}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${abs}/${child}" AND EXISTS "${abs}/${child}/CMakeLists.txt")
      add_subdirectory("${dir}/${child}")
    endif()
  endforeach()
endfunction()

# Like sd_add_subdirectories, for the folders below the current one.
function(sd_add_children)
  file(GLOB children RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${child}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()

# sd_library(name SOURCES ... [DEPS ...])
# A static library whose include root is the repository root, so that every
# header is included by its path: #include "platform/system/Clock.h".
function(sd_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE ${SD_WARNINGS})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# sd_test(name SOURCES ... [DEPS ...] [LABELS ...])
# A GoogleTest executable registered with CTest. Tests that need a graphics
# device carry the label "gpu"; the sanitizer run leaves those out.
function(sd_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT TARGET sd_test_main)
    add_library(sd_test_main STATIC "${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp")
    target_link_libraries(sd_test_main PUBLIC GTest::gtest)
    target_compile_options(sd_test_main PRIVATE ${SD_WARNINGS})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE ${SD_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} sd_test_main GTest::gtest)
  target_compile_definitions(${name} PRIVATE
    SD_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    SD_DIST_DIR="${SD_DIST_DIR}")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    PROPERTIES LABELS unit
    DISCOVERY_TIMEOUT 60)
  # The discovery step flattens a list of labels, so further labels go on the
  # folder: every test of a folder gets them (keep gpu tests in folders of
  # their own).
  if(ARG_LABELS)
    set_property(DIRECTORY APPEND PROPERTY LABELS ${ARG_LABELS})
  endif()
endfunction()

# sd_tool(name SOURCES ... [DEPS ...]): a program under tools/.
function(sd_tool name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE ${SD_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# sd_fuzz(name SOURCES ... [DEPS ...] [CORPUS dir])
# A fuzz harness defining LLVMFuzzerTestOneInput. With -DSD_FUZZ=ON and clang
# it is a libFuzzer binary, run by ctest for a short fixed time (label
# "fuzz"). Otherwise it links a replay driver that feeds it the seed corpus and
# a fixed set of derived inputs, so every build exercises the harness.
option(SD_FUZZ "Build fuzz harnesses with libFuzzer (clang only)" OFF)
set(SD_FUZZ_SECONDS 20 CACHE STRING "Seconds each libFuzzer harness runs under ctest")
if(SD_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "SD_FUZZ needs clang")
endif()
if(SD_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(NOT TARGET sd_fuzz_all)
  add_custom_target(sd_fuzz_all)
endif()

function(sd_fuzz name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  if(SD_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${name} ${ARG_SOURCES} "${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp")
  endif()
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE ${SD_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  add_dependencies(sd_fuzz_all ${name})
  set(corpus "")
  if(ARG_CORPUS)
    set(corpus "${ARG_CORPUS}")
  endif()
  if(SD_FUZZ)
    set(work "${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus")
    file(MAKE_DIRECTORY "${work}")
    add_test(NAME ${name} COMMAND ${name} -max_total_time=${SD_FUZZ_SECONDS} -rss_limit_mb=2048 "${work}" ${corpus})
    set_tests_properties(${name} PROPERTIES LABELS "fuzz")
  else()
    add_test(NAME ${name} COMMAND ${name} ${corpus})
    set_tests_properties(${name} PROPERTIES LABELS "unit;fuzzreplay")
  endif()
endfunction()

# The libraries the physics step runs through are built with -O3 outside
# Debug builds. That changes no floating-point result: the build is ISO C++
# (no multiply-add contraction), with no -ffast-math and the default target,
# and vectorised loops keep the order of their sums. Called once, after every
# folder has been added.
set(SD_HOT_LIBRARIES sd_platform_math sd_world_collision sd_world_scene_grids sd_world_scene sd_world_weather
    sd_world_objects sd_flight_physics sd_flight_pilot sd_bench_common)
function(sd_optimise_hot_libraries)
  foreach(name IN LISTS SD_HOT_LIBRARIES)
    if(TARGET ${name})
      target_compile_options(${name} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O3>)
    endif()
  endforeach()
endfunction()
