#pragma once

#include <array>
#include <string>

// The names of a device's network audio channels: inputs 1-16, then outputs 1-16. The device reports them; they
// are kept only while the program runs, never stored in a file. A plain value.
class CR7BNetworkNames {
public:
    static constexpr int kNames = 16;

    CR7BNetworkNames() { SetDefaults(); }
    // "Dante In 1".."Dante In 16" and "Dante Out 1".."Dante Out 16".
    void SetDefaults();

    std::array<std::string, kNames> inputs;
    std::array<std::string, kNames> outputs;
};
