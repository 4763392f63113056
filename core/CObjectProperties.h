#pragma once

#include <cstdint>

// Common root of the device objects and the drawn controls. Its two
// operations are kept only so that every derived class has the same first
// slots; nothing calls them.
class CObjectProperties
{
public:
    virtual ~CObjectProperties() = default;

    virtual void Reserved0(std::int32_t) {}
    virtual bool Reserved1(std::int32_t) { return false; }
};
