#pragma once

#include "devices/shared/CPresetHeaderHead.h"

#include <array>
#include <cstdint>

class CXPArchive;

// The 256-byte header of a Q5M preset: the head shared with the R7A header, then 16 bytes at 240 carried
// without meaning. A plain value.
class CQ5MPresetHeader : public CPresetHeaderHead {
public:
    static constexpr int kSize = 256;
    static constexpr std::int32_t kVersion = 3;

    std::array<std::uint8_t, 16> tail{};

    bool operator==(const CQ5MPresetHeader&) const = default;

    void ReadFrom(const std::uint8_t* data);
    void WriteTo(std::uint8_t* data) const;

    // Version 3. Version 2 is read whole; version 1 stops after the byte at 227 and takes the default links.
    // Another version changes nothing; an archive failure ends the record keeping what was read.
    void Serialize(CXPArchive& archive);

    // The header copy of a recall with these recall flags: everything, except that the names and link masks of
    // the inputs stay when the inputs are not recalled, and those of the outputs when the outputs are not.
    void AssignForRecall(const CQ5MPresetHeader& source, std::int32_t recallFlags);
};
