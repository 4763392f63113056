# Runs the compile-alone check on a small tree made for it, a git repository with one commit and one change (or a
# submission of two commits made well after the first), and a build folder whose one unity batch holds a file that
# compiles alone, one that leans on the header of the file before it, one that calls a function only the first file
# defines and one that keeps a constant nothing uses; expects exactly the files that the changes reach and that fail
# alone, no more:
#   cmake -DCXX=<compiler> -DCXX_ID=<Clang|GNU> [-DNINJA=<ninja>] -P tools/CheckCompilesAloneTest.cmake
# Only clang's front end reports a constant that nothing uses (GCC's -Wall leaves them alone in C++), so with GCC
# the file that keeps one compiles unless a change breaks it.
cmake_policy(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/ExpectCheckReports.cmake")
find_program(GIT git REQUIRED)
set(fixture "${CMAKE_CURRENT_LIST_DIR}/compilealone-fixture")
set(batch core/CThingMaker.cpp core/CThingUser.cpp core/CHolderUser.cpp core/CHolderCounter.cpp)

# changed file | text replaced | replacement (@ for a semicolon) | the files reported ("*": by clang only)
# [| a second change: file~text~replacement]. "ALL" checks every file. A case with a second change commits each
# change in turn, hours after the tree's first commit, and leaves the check to find its base from that history, so
# that what both commits changed is checked.
set(cases
    "ALL|||core/CHolderCounter.cpp,core/CHolderUser.cpp*,core/CThingUser.cpp"
    # A header that only gains reaches no includer.
    "core/CThing.h|int spare = 0@|int spare = 0@ int extra = 0@|"
    "core/CThingHolder.h|#include <cstddef>|#include <cstddef>\n#include <cstdint>|"
    # One that loses a name reaches the files that name it and the includers of a header that names it; a name
    # that no includer writes reaches none.
    "core/CThing.h|struct CSpare@||core/CHolderCounter.cpp"
    "core/CThing.h|enum class CThingKind { Plain, Boxed }@||core/CHolderCounter.cpp,core/CHolderUser.cpp"
    "core/CThing.h|int spare = 0@||"
    # One that loses an include reaches every includer.
    "core/CThingHolder.h|#include <cstddef>||core/CHolderCounter.cpp,core/CHolderUser.cpp*"
    # A changed source file is compiled alone itself.
    "core/CThingUser.cpp|Names|Uses|core/CThingUser.cpp"
    "core/CThingMaker.cpp|Compiles|Builds|"
    # A submission of two commits: the first commit's change is checked as well as the last one's.
    "core/CThingUser.cpp|Names|Uses|core/CHolderCounter.cpp,core/CThingUser.cpp|core/CThing.h~struct CSpare@~")

# Replaces text in a file of the tree, or fails the test when the text is not there.
function(edit tree changed from to)
  string(ASCII 59 semicolon)
  string(REPLACE "@" "${semicolon}" from "${from}")
  string(REPLACE "@" "${semicolon}" to "${to}")
  file(READ "${tree}/${changed}" text)
  string(REPLACE "${from}" "${to}" edited "${text}")
  if(edited STREQUAL text)
    message(FATAL_ERROR "the case does not change ${changed}")
  endif()
  file(WRITE "${tree}/${changed}" "${edited}")
endfunction()
# The tree's first commit, and the submission's two, 8 and 10 hours later.
set(first 1765000000)
math(EXPR submitted "${first} + 8 * 3600")
math(EXPR last "${first} + 10 * 3600")
set(index 0)
foreach(case ${cases})
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 changed)
  list(GET fields 1 from)
  list(GET fields 2 to)
  list(GET fields 3 expected)
  set(second "")
  list(LENGTH fields count)
  if(count GREATER 4)
    list(GET fields 4 second)
    string(REPLACE "~" ";" second "${second}")
  endif()
  string(REPLACE "," ";" expected "${expected}")
  if(NOT CXX_ID STREQUAL "Clang")
    list(FILTER expected EXCLUDE REGEX "\\*$")
  endif()
  list(TRANSFORM expected REPLACE "\\*$" "")
  list(SORT expected)

  # The tree, committed, then changed in the work tree.
  math(EXPR index "${index} + 1")
  set(work "${CMAKE_CURRENT_BINARY_DIR}/compilealone-test/${index}")
  file(REMOVE_RECURSE "${work}")
  set(tree "${work}/tree")
  set(build "${work}/build")
  file(COPY "${fixture}/" DESTINATION "${tree}")
  execute_process(COMMAND "${GIT}" -C "${tree}" init -q RESULT_VARIABLE failed OUTPUT_QUIET)
  if(failed)
    message(FATAL_ERROR "git init failed in ${tree}")
  endif()
  commit_all("${tree}" ${first})
  if(changed STREQUAL "ALL")
    set(base -DBASE=ALL)
  elseif(second)
    set(base "")  # the check's default
    edit("${tree}" "${changed}" "${from}" "${to}")
    commit_all("${tree}" ${submitted})
    list(GET second 0 file)
    list(GET second 1 text)
    list(GET second 2 replacement)
    edit("${tree}" "${file}" "${text}" "${replacement}")
    commit_all("${tree}" ${last})
  else()
    set(base -DBASE=HEAD)
    edit("${tree}" "${changed}" "${from}" "${to}")
  endif()

  # A build folder as CMake writes it for a unity build: the batch includes its files by absolute path, and the
  # compile database names the batch.
  set(unit "${build}/CMakeFiles/things.dir/Unity/unity_0_cxx.cxx")
  set(text "/* generated by CMake */\n")
  foreach(source ${batch})
    string(APPEND text "\n#include \"${tree}/${source}\"\n")
  endforeach()
  file(WRITE "${unit}" "${text}")
  set(command "${CXX} -I${tree} -std=c++20 -Wall -Wextra -Werror -Wunused-const-variable")
  string(APPEND command " -o CMakeFiles/things.dir/Unity/unity_0_cxx.cxx.o -c ${unit}")
  file(WRITE "${build}/compile_commands.json"
       "[\n{\n  \"directory\": \"${build}\",\n  \"command\": \"${command}\",\n  \"file\": \"${unit}\"\n}\n]\n")

  set(tool "")
  if(NINJA)
    set(tool -DNINJA=${NINJA})
  endif()
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${tree} -DBUILD_DIR=${build} ${base} ${tool} -DJOBS=2
            -P "${CMAKE_CURRENT_LIST_DIR}/CheckCompilesAlone.cmake"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX MATCHALL "[^\n]+: does not compile alone" reported "${output}")
  list(TRANSFORM reported REPLACE ": does not compile alone$" "")
  list(SORT reported)
  if(NOT reported STREQUAL expected OR (expected AND result EQUAL 0) OR (NOT expected AND NOT result EQUAL 0))
    string(REPLACE ";" " " got "${reported}")
    string(REPLACE ";" " " want "${expected}")
    message(FATAL_ERROR "case ${index} (${changed}): reported [${got}], expected [${want}] (exit ${result}):\n${output}")
  endif()
endforeach()
