# Runs the include check on a small tree made for it and expects exactly its one file that names a class without
# reaching its header, no more (a class reached through another header, or named only in a comment or a string, is
# allowed):
#   cmake -P tools/CheckIncludesTest.cmake
include("${CMAKE_CURRENT_LIST_DIR}/ExpectCheckReports.cmake")
expect_check_reports(CheckIncludes.cmake includecheck-fixture "[^\n]+ names [^\n]+ without including [^\n]+"
                     "a tree with a file that does not include what it names"
                     "core/CThingUser.cpp: names CThing without including \"core/CThing.h\"")
