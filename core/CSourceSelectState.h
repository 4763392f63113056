#pragma once

#include "foundation/types/CItemTarget.h"

#include <string>
#include <vector>

// One state of a source-select item: a name and the points it switches on.
class CSourceSelectState {
public:
    bool operator==(const CSourceSelectState& other) const = default;

    std::string name;
    std::vector<CItemTarget> points;
};
