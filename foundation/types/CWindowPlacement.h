#pragma once

#include "foundation/types/CIntPoint.h"
#include "foundation/types/CIntRect.h"

#include <cstdint>

class CXPArchive;

// The main window's placement as kept in the preferences: the fields of the
// platform's window-placement record without its length word.
class CWindowPlacement {
public:
    CWindowPlacement();

    // Version 1, flags, show command, then the minimised and maximised
    // positions and the normal rectangle, each as its own record. With an
    // outer version other than 1 nothing more is read. Never throws.
    void Serialize(CXPArchive& ar);

    bool operator==(const CWindowPlacement& other) const = default;

    int32_t flags = 0;
    int32_t showCommand = 3; // maximised
    CIntPoint minPosition;
    CIntPoint maxPosition;
    CIntRect normalPosition;
};
