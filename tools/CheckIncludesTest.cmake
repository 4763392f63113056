# Runs the include check on a small tree made for it and expects exactly its one file that names a class without
# reaching its header, no more (a class reached through another header, or named only in a comment or a string, is
# allowed):
#   cmake -P tools/CheckIncludesTest.cmake
set(expected "core/CThingUser.cpp: names CThing without including \"core/CThing.h\"")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}/includecheck-fixture
          -P "${CMAKE_CURRENT_LIST_DIR}/CheckIncludes.cmake"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with a file that does not include what it names:\n${output}")
endif()
string(REGEX MATCHALL "[^\n]+ names [^\n]+ without including [^\n]+" reported "${output}")
list(SORT reported)
if(NOT reported STREQUAL expected)
  string(REPLACE ";" "\n" got "${reported}")
  string(REPLACE ";" "\n" want "${expected}")
  message(FATAL_ERROR "reported:\n${got}\nexpected:\n${want}")
endif()
