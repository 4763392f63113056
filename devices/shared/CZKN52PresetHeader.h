#pragma once

#include <array>
#include <cstdint>
#include <string>

class CXPArchive;

// The 512-byte header of a ZKN52 preset, in its wire layout (little-endian): 0 name (64), 64 sixteen output names of
// 12 bytes, 256 sample rate, 260 carried, 264 recall flags, 268 carried, 272 carried byte, 273 output-names flag,
// 274 two carried bytes, 276/340/404 three sets of 16 int32 link masks, 468 44 carried bytes. A plain value.
class CZKN52PresetHeader {
public:
    static constexpr int kSize = 512;
    static constexpr int kOutputs = 16;
    static constexpr int kNameSize = 64;
    static constexpr int kChannelNameSize = 12;
    static constexpr std::int32_t kVersion = 1;
    // Recall flags: outputs stay unmuted, inputs / matrix / outputs are left as they are; bit 4 is an option of
    // the preset list that no recall reads.
    static constexpr std::int32_t kNoMuteOnRecall = 0x1;
    static constexpr std::int32_t kKeepInputs = 0x2;
    static constexpr std::int32_t kKeepMatrix = 0x4;
    static constexpr std::int32_t kKeepOutputs = 0x8;
    static constexpr std::int32_t kRecallOption4 = 0x10;

    std::array<std::uint8_t, kNameSize> name{};
    std::array<std::array<std::uint8_t, kChannelNameSize>, kOutputs> channelNames{};
    std::int32_t sampleRate = 96000;
    std::int32_t carried260 = 0;
    std::int32_t recallFlags = 0;
    std::int32_t carried268 = 0;
    std::uint8_t carried272 = 0;
    std::uint8_t channelNamesFlag = 0;
    std::array<std::uint8_t, 2> carried274{};
    // Bit j of mask i: output j is linked with output i. Only linkMasks decides; the other two sets travel along.
    std::array<std::int32_t, kOutputs> linkMasks{};
    std::array<std::int32_t, kOutputs> linkMasksB{};
    std::array<std::int32_t, kOutputs> linkMasksC{};
    std::array<std::uint8_t, 44> reserved{};

    bool operator==(const CZKN52PresetHeader&) const = default;

    std::string GetName() const;
    // Cut at a UTF-8 boundary to 63 bytes.
    void SetName(const std::string& text);
    // Empty for an output outside 0-15.
    std::string GetChannelName(int output) const;
    // Cut at a UTF-8 boundary to 11 bytes; nothing for an output outside 0-15.
    void SetChannelName(int output, const std::string& text);
    // Every output linked with itself only, in all three mask sets.
    void SetDefaultLinkMasks();
    // Output b is in output a's link group (a's mask holds b's bit); false outside 0-15.
    bool IsLinked(int a, int b) const;

    void ReadFrom(const std::uint8_t* data);
    void WriteTo(std::uint8_t* data) const;

    // Version 1: name, output names, the four int32 and four bytes at 256-275, per output its three masks
    // (interleaved), the 44 reserved bytes. Another version reads only its version word; an archive failure ends
    // the record keeping what was read.
    void Serialize(CXPArchive& archive);

    // The header a recall leaves: the source's name, words, bytes and reserved bytes; its output names and three
    // mask sets too unless `recallFlags` keeps the outputs. `source` may be this header.
    void CopyForRecall(const CZKN52PresetHeader& source, std::int32_t recallFlags);
    // What a device paste takes of another device's header: the name, output names, recall flags, the carried words
    // and bytes and the three mask sets; the sample rate, the output-names flag and the reserved bytes stay.
    void TakeForPaste(const CZKN52PresetHeader& source);
};
