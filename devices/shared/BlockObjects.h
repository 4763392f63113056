#pragma once
// The objects of a parameter block travel one after another; a filter may travel in its short form (its filter
// part only). These write and read one object either way and return the bytes it spans.

#include <cstdint>

class CProcObj;

int WriteBlockObject(CProcObj& object, bool isShort, std::uint8_t* at);
int ReadBlockObject(CProcObj& object, bool isShort, const std::uint8_t* at);
