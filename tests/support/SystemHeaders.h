#pragma once
// The system headers that nearly every test unit parses: those of the program's own units (cmake/SystemHeaders.h)
// and GoogleTest. The sanitized test build compiles them once and hands the result to every test unit
// (tests/CMakeLists.txt), so no file relies on this list: each includes what it uses, and the checks that compile
// files again do so without it. Only system headers belong here: a header of the program would make every test unit
// depend on it.

#include "cmake/SystemHeaders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
