# Runs the GCC warning check on a small build folder made for it, compiled by the build's own compiler: one unit
# that compiles cleanly, one that GCC warns of where clang does not (a designated initializer that leaves out a
# member without a default) and one that neither compiles; expects exactly the last two reported:
#   cmake -DCXX=<the build's compiler> -DGXX=<g++> [-DNINJA=<ninja>] -P tools/CheckGccWarningsTest.cmake
cmake_policy(VERSION 3.25)
set(work "${CMAKE_CURRENT_BINARY_DIR}/gcc-warnings-test")
file(REMOVE_RECURSE "${work}")
set(build "${work}/build")
file(WRITE "${work}/tree/clean.cpp" "struct Change {\n    int find = 0;\n    int replace = 0;\n};\n"
                                    "Change Make() { return Change{.replace = 1}; }\n")
file(WRITE "${work}/tree/left-out.cpp" "struct Change {\n    int find;\n    int replace;\n};\n"
                                       "Change Make() { return Change{.replace = 1}; }\n")
file(WRITE "${work}/tree/broken.cpp" "int Make() { return undeclared; }\n")
set(entries "")
foreach(source clean.cpp left-out.cpp broken.cpp)
  set(command "${CXX} -std=c++20 -Wall -Wextra -Werror -o ${source}.o -c ${work}/tree/${source}")
  list(APPEND entries "{\n  \"directory\": \"${build}\",\n  \"command\": \"${command}\",\n  \"file\": \"${work}/tree/${source}\"\n}")
endforeach()
string(REPLACE ";" ",\n" entries "${entries}")
file(WRITE "${build}/compile_commands.json" "[\n${entries}\n]\n")

set(tool "")
if(NINJA)
  set(tool -DNINJA=${NINJA})
endif()
execute_process(
  COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${work}/tree -DBUILD_DIR=${build} -DGXX=${GXX} ${tool} -DJOBS=2
          -P "${CMAKE_CURRENT_LIST_DIR}/CheckGccWarnings.cmake"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REGEX MATCHALL "[^\n]+: warns with GCC" reported "${output}")
list(TRANSFORM reported REPLACE ": warns with GCC$" "")
list(SORT reported)
if(result EQUAL 0 OR NOT reported STREQUAL "broken.cpp;left-out.cpp")
  string(REPLACE ";" " " got "${reported}")
  message(FATAL_ERROR "reported [${got}], expected [broken.cpp left-out.cpp] (exit ${result}):\n${output}")
endif()
