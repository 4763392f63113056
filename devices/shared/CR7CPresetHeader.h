#pragma once

#include <array>
#include <cstdint>
#include <string>

class CXPArchive;

// The 300-byte preset information of the R7C processor, in its byte layout (little-endian): 0 name (64),
// 64 sixteen channel names of 12 bytes (inputs 0-7, outputs 8-15), 256 sample rate, 260 carried unchanged,
// 264 recall flags, 268 FIR configuration word, 272 carried unchanged, 273 routing mode, 274 FIR mode,
// 275 FIR channel mask, 276 eight int16 FIR values, 292 the output routing map (eight module slots in the order
// of the module tiles, 255 an empty place). The same layout in memory, in its message and in its reply.
class CR7CPresetHeader {
public:
    static constexpr int kSize = 300;
    static constexpr std::int32_t kVersion = 4;
    static constexpr int kNameSize = 64;
    static constexpr int kChannels = 16;
    static constexpr int kInputs = 8;
    static constexpr int kChannelNameSize = 12;

    // Recall flags: a recall does not mute the outputs while it runs, leaves the inputs, leaves the outputs.
    static constexpr std::int32_t kNoMuteDuringRecall = 0x1;
    static constexpr std::int32_t kKeepInputs = 0x2;
    static constexpr std::int32_t kKeepOutputs = 0x8;

    std::array<std::uint8_t, kNameSize> name{};
    std::array<std::array<std::uint8_t, kChannelNameSize>, kChannels> channelNames{};
    std::int32_t sampleRate = 96000;
    std::int32_t reserved260 = 0;
    std::int32_t recallFlags = 0;
    std::int32_t firConfiguration = 0;
    std::uint8_t reserved272 = 0;
    std::uint8_t routingMode = 0;
    std::uint8_t firMode = 0;        // 0 off, 1 1024 taps
    std::uint8_t firChannelMask = 0; // bit n: output n uses its FIR taps
    std::array<std::int16_t, 8> firValues{};
    std::array<std::uint8_t, 8> routingMap{0, 1, 2, 3, 4, 5, 6, 7};

    bool operator==(const CR7CPresetHeader&) const = default;

    void ReadFrom(const std::uint8_t* data);
    void WriteTo(std::uint8_t* data) const;

    // Version 4. Versions 2 and 3 lose their FIR fields, version 1 has no FIR values; neither carries the routing
    // map, which keeps its value. Another version changes nothing; an archive failure ends the record keeping what
    // was read.
    void Serialize(CXPArchive& archive);

    // Copies `source`, but keeps this header's input names when `flags` has kKeepInputs and its output names when
    // it has kKeepOutputs. `source` may be this header.
    void CopyMasked(const CR7CPresetHeader& source, std::int32_t flags);

    bool MutesOnRecall() const { return (recallFlags & kNoMuteDuringRecall) == 0; }
    bool RecallsInputs() const { return (recallFlags & kKeepInputs) == 0; }
    bool RecallsOutputs() const { return (recallFlags & kKeepOutputs) == 0; }

    // FIR configuration word, FIR mode, FIR channel mask and the eight FIR values to 0.
    void ResetFirFields();

    // Up to the first NUL of the field, never past it.
    std::string GetName() const;
    // Cut to 63 bytes at a character boundary.
    void SetName(const std::string& text);
    // Empty for a channel outside 0-15.
    std::string GetChannelName(int channel) const;
    // Cut to 11 bytes; nothing for a channel outside 0-15.
    void SetChannelName(int channel, const std::string& text);
};
