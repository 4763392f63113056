#pragma once

#include "devices/shared/CPresetHeaderHead.h"

#include <array>
#include <cstdint>

class CXPArchive;

// The 256-byte header of an R7A preset: the shared head (name, channel names, sample rate, recall flags, FIR
// configuration, routing mode, channel links) and at 240 eight int16 sent with the FIR configuration. The same
// layout in memory, in the preset-header message and in its reply. A plain value.
class CR7APresetHeader : public CPresetHeaderHead {
public:
    static constexpr int kSize = 256;
    static constexpr std::int32_t kVersion = 4;

    std::array<std::int16_t, 8> firValues{};

    bool operator==(const CR7APresetHeader&) const = default;

    void ReadFrom(const std::uint8_t* data);
    void WriteTo(std::uint8_t* data) const;

    // Version 4. Versions 3 and 2 are read whole and lose their FIR fields; version 1 has no link masks and FIR
    // values: the links become the default and the FIR fields are cleared. Another version changes nothing; an
    // archive failure ends the record keeping what was read.
    void Serialize(CXPArchive& archive);

    // Copies `source` into this header, but keeps this header's input names and links when `flags` has
    // kKeepInputs, and its output names and links when it has kKeepOutputs. `source` may be this header.
    void CopyMasked(const CR7APresetHeader& source, std::int32_t flags);

    // FIR parameter word, FIR mode, FIR channel mask and the eight FIR values to 0.
    void ResetFirFields();
};
