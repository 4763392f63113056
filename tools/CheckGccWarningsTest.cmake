# Runs the GCC warning check on a small build folder made for it, compiled by the build's own compiler, over a tree
# that is a git repository: a first commit, then a submission of two commits hours later. Its units: one that
# compiles cleanly, one that GCC warns of where clang does not (a designated initializer that leaves out a member
# without a default) changed by the submission's first commit, one that no longer compiles after its last commit
# took a name away from the header it includes, a test unit GCC warns of that the last commit added, and one GCC
# warns of that no commit of the submission touched. Expects exactly the units the submission reached that warn or
# fail reported, and with every unit checked (BASE=ALL) the untouched one too:
#   cmake -DCXX=<the build's compiler> -DGXX=<g++> [-DNINJA=<ninja>] -P tools/CheckGccWarningsTest.cmake
cmake_policy(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/ExpectCheckReports.cmake")
find_program(GIT git REQUIRED)
set(work "${CMAKE_CURRENT_BINARY_DIR}/gcc-warnings-test")
file(REMOVE_RECURSE "${work}")
set(tree "${work}/tree")
set(build "${work}/build")
set(clean "struct Change {\n    int find = 0;\n    int replace = 0;\n};\nChange Make() { return Change{.replace = 1}; }\n")
set(left_out "struct Change {\n    int find;\n    int replace;\n};\nChange Make() { return Change{.replace = 1}; }\n")

file(WRITE "${tree}/core/clean.cpp" "${clean}")
file(WRITE "${tree}/core/left-out.cpp" "// Written cleanly at first.\n${clean}")
file(WRITE "${tree}/core/Declared.h" "inline int declared = 0;\n")
file(WRITE "${tree}/core/broken.cpp" "#include \"core/Declared.h\"\nint Make() { return declared; }\n")
file(WRITE "${tree}/core/untouched.cpp" "${left_out}")
execute_process(COMMAND "${GIT}" -C "${tree}" init -q RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "git init failed in ${tree}")
endif()
set(first 1765000000)
commit_all("${tree}" ${first})
file(WRITE "${tree}/core/left-out.cpp" "${left_out}")
math(EXPR time "${first} + 8 * 3600")
commit_all("${tree}" ${time})
file(WRITE "${tree}/core/Declared.h" "inline int renamed = 0;\n")
file(WRITE "${tree}/tests/left-out-test.cpp" "${left_out}")
math(EXPR time "${first} + 10 * 3600")
commit_all("${tree}" ${time})

set(entries "")
foreach(source core/clean.cpp core/left-out.cpp core/broken.cpp core/untouched.cpp tests/left-out-test.cpp)
  set(command "${CXX} -I${tree} -std=c++20 -Wall -Wextra -Werror -o ${source}.o -c ${tree}/${source}")
  list(APPEND entries "{\n  \"directory\": \"${build}\",\n  \"command\": \"${command}\",\n  \"file\": \"${tree}/${source}\"\n}")
endforeach()
string(REPLACE ";" ",\n" entries "${entries}")
file(WRITE "${build}/compile_commands.json" "[\n${entries}\n]\n")

set(tool "")
if(NINJA)
  set(tool -DNINJA=${NINJA})
endif()
# base argument | the units reported
foreach(case "|core/broken.cpp;core/left-out.cpp;tests/left-out-test.cpp"
             "-DBASE=ALL|core/broken.cpp;core/left-out.cpp;core/untouched.cpp;tests/left-out-test.cpp")
  string(REPLACE "|" ";" fields "${case}")
  list(POP_FRONT fields base)
  set(expected ${fields})
  file(REMOVE_RECURSE "${build}/gcc-warnings")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${tree} -DBUILD_DIR=${build} -DGXX=${GXX} ${base} ${tool} -DJOBS=2
            -P "${CMAKE_CURRENT_LIST_DIR}/CheckGccWarnings.cmake"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX MATCHALL "[^\n]+: warns with GCC" reported "${output}")
  list(TRANSFORM reported REPLACE ": warns with GCC$" "")
  list(SORT reported)
  if(result EQUAL 0 OR NOT reported STREQUAL expected)
    string(REPLACE ";" " " got "${reported}")
    string(REPLACE ";" " " want "${expected}")
    message(FATAL_ERROR "${base}: reported [${got}], expected [${want}] (exit ${result}):\n${output}")
  endif()
endforeach()
