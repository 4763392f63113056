#pragma once

#include <array>
#include <cstdint>
#include <string>

class CXPArchive;

// The 512-byte header of an R7B preset (the ZKM61 products): 0 name (64), 64 sixteen channel names of 12 bytes,
// 256 four int32 (the third, at 264, the recall flags), 272 four bytes, 276/292/308 three 16-byte arrays, 324 188
// bytes. A plain value.
class CR7BPresetHeader {
public:
    static constexpr int kSize = 512;
    static constexpr int kChannels = 16;
    static constexpr int kNameSize = 64;
    static constexpr int kChannelNameSize = 12;
    static constexpr std::int32_t kVersion = 1;
    // Recall-flag bits: a recall leaves the outputs unmuted, or leaves the inputs, the matrix or the outputs as
    // they are. Bit 4 is kept for the preset list's fifth column and decides no recall.
    static constexpr std::int32_t kNoMuteOnRecall = 0x1;
    static constexpr std::int32_t kKeepInputs = 0x2;
    static constexpr std::int32_t kKeepMatrix = 0x4;
    static constexpr std::int32_t kKeepOutputs = 0x8;
    static constexpr std::int32_t kRecallOption4 = 0x10;
    // Routing modes of byte 273: the matrix mixer, free routing, then the routing wizard's crossover modes.
    static constexpr std::uint8_t kMixMatrix = 0;
    static constexpr std::uint8_t kFreeRouting = 1;

    std::array<std::uint8_t, kNameSize> name{};
    std::array<std::array<std::uint8_t, kChannelNameSize>, kChannels> channelNames{};
    std::array<std::int32_t, 4> words{}; // words[2] = recall flags
    std::array<std::uint8_t, 4> bytes{};
    std::array<std::array<std::uint8_t, 16>, 3> arrays{};
    std::array<std::uint8_t, 188> rest{};

    bool operator==(const CR7BPresetHeader&) const = default;

    std::int32_t GetRecallFlags() const { return words[2]; }
    std::int32_t& RecallFlags() { return words[2]; }
    bool RecallsInputs() const { return (words[2] & kKeepInputs) == 0; }
    bool RecallsMatrix() const { return (words[2] & kKeepMatrix) == 0; }
    bool RecallsOutputs() const { return (words[2] & kKeepOutputs) == 0; }
    std::uint8_t GetRoutingMode() const { return bytes[1]; }
    void SetRoutingMode(std::uint8_t mode) { bytes[1] = mode; }
    // The first link-mask array: for channel c of one side, bit k = channel k of the same side is linked with it.
    std::uint8_t LinkMask(int channel) const { return arrays[0][std::size_t(channel)]; }
    std::string GetName() const;
    void SetName(const std::string& text);
    // Empty for a channel outside 0-15.
    std::string GetChannelName(int channel) const;
    void SetChannelName(int channel, const std::string& text);

    void ReadFrom(const std::uint8_t* data);
    void WriteTo(std::uint8_t* data) const;

    // Version 1: name, channel names, the four words and four bytes, then sixteen groups of three bytes (byte k of
    // each of the three arrays), then the last 188 bytes. Another version changes nothing; an archive failure ends
    // the record keeping what was read.
    void Serialize(CXPArchive& archive);

    // Copies `source` except the channel names and the three link bytes of the inputs (channels 0-7) when
    // `recallFlags` has kKeepInputs and of the outputs when it has kKeepOutputs. `source` may be this header.
    void CopyMasked(const CR7BPresetHeader& source, std::int32_t recallFlags);
};
