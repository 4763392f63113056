# Compiles the units a build compiles (each unity batch and each file compiled alone) of the program's libraries, or
# of the tests too (WITH_TESTS), with GCC's front end (-fsyntax-only) on the build's own command line, -Werror
# included, so that what GCC warns of and the build's own compiler does not fails here: the sanitized test build is
# compiled with clang, while the program (make run), the ThreadSanitizer build and the benchmarks are compiled with
# GCC. What GCC reports only while it optimises is not seen here. Run by the test suite, without the tests' units,
# which cost GCC more than twice what the libraries do:
#   cmake -DBUILD_DIR=<build> -DGXX=<g++> [-DWITH_TESTS=ON] [-DSOURCE_DIR=<tree>] [-DUNITY_FLAGS=<flags>]
#         [-DJOBS=<n>] [-DNINJA=<ninja>] -P tools/CheckGccWarnings.cmake
# UNITY_FLAGS are what the build gives GCC for a unity batch only (cmake/SonderaTargets.cmake). The units are
# compiled by ninja in <build>/gcc-warnings, which keeps what it compiled and the headers each unit read, so a second
# run in the same build folder compiles only what changed since. Each failing unit's compiler output is printed, then
#   <unit>: warns with GCC
cmake_policy(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/SyntaxOnly.cmake")
sondera_syntax_only_arguments()
if(NOT GXX)
  message(FATAL_ERROR "GXX must name GCC's C++ compiler")
endif()

sondera_read_compile_database("${BUILD_DIR}")
# Each unit is named by its path in the build folder, or in the tree for a file of the tree compiled alone; those of
# the tests start with tests/. A file that several targets compile (cmake/LinkCheck.cpp) is compiled once, on the
# first one's command line.
set(names "")
foreach(unit ${units})
  string(FIND "${unit}" "${BUILD_DIR}/" at)
  if(at EQUAL 0)
    file(RELATIVE_PATH name "${BUILD_DIR}" "${unit}")
  else()
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${unit}")
  endif()
  if(DEFINED input_${name} OR (NOT WITH_TESTS AND name MATCHES "^tests/"))
    continue()
  endif()
  list(APPEND names "${name}")
  # The build's compiler (the first word) gives way to GCC.
  string(REGEX REPLACE "^[^ ]+" "${GXX}" flags_${name} "${flags_${unit}}")
  if(unit MATCHES "/Unity/unity_[^/]*\\.cxx$" AND UNITY_FLAGS)
    string(REPLACE ";" " " unity "${UNITY_FLAGS}")
    string(APPEND flags_${name} " ${unity}")
  endif()
  set(directory_${name} "${directory_${unit}}")
  set(input_${name} "${unit}")
endforeach()
list(LENGTH names count)
message(STATUS "Compiling the ${count} units of ${BUILD_DIR} with ${GXX}")
sondera_compile_syntax_only(WORK "${BUILD_DIR}/gcc-warnings" VERDICT "warns with GCC"
                            SUMMARY "Units of the build warn, or fail, with GCC (listed above)"
                            JOBS ${JOBS} NINJA "${NINJA}" NAMES ${names} TARGETS ${names})
