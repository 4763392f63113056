#pragma once

// Common root of the device objects and the drawn controls. It has no operations of its own.
class CObjectProperties {
public:
    virtual ~CObjectProperties() = default;
};
