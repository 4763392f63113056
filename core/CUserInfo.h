#pragma once

#include <cstdint>
#include <string>

class CXPArchive;

// One user of a wall controller or remote file. The PIN and the level are
// secrets: never log or print them.
class CUserInfo {
public:
    bool operator==(const CUserInfo& other) const = default;

    // Version 1, the name, the PIN, the level. Loading answers false unless
    // the version is 1 and the whole record arrived. Never throws.
    bool Serialize(CXPArchive& ar);

    std::string name = "User";
    int32_t pin = 0;
    int32_t level = 0;
};
