#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CXPArchive;

// The first 240 bytes that the preset headers of the four-input, eight-output families share, in their byte layout
// (little-endian): 0 preset name (64), 64 twelve channel names of 12 bytes (inputs 0-3, outputs 4-11),
// 208 sample rate, 212 carried unchanged, 216 recall flags, 220 FIR parameter word, 224 carried unchanged,
// 225 routing mode, 226 FIR mode, 227 FIR channel mask, 228 twelve channel link masks.
// Texts are zero-padded and always kept terminated when set here.
class CPresetHeaderHead {
public:
    static constexpr int kHeadSize = 240;
    static constexpr int kNameSize = 64;
    static constexpr int kChannels = 12;
    static constexpr int kInputs = 4;
    static constexpr int kChannelNameSize = 12;

    // Recall flags: a recall leaves the inputs, the matrix or the outputs as they are; the outputs are not muted
    // while it runs.
    static constexpr std::int32_t kKeepInputs = 0x2;
    static constexpr std::int32_t kKeepMatrix = 0x4;
    static constexpr std::int32_t kKeepOutputs = 0x8;
    static constexpr std::int32_t kNoMuteDuringRecall = 0x1;

    std::array<std::uint8_t, kNameSize> name{};
    std::array<std::array<std::uint8_t, kChannelNameSize>, kChannels> channelNames{};
    std::int32_t sampleRate = 96000;
    std::int32_t reserved212 = 0;
    std::int32_t recallFlags = 0;
    std::int32_t firParameter = 0;
    std::uint8_t reserved224 = 0;
    std::uint8_t routingMode = 0;
    std::uint8_t firMode = 0;        // 0 off, 1 eight x 256 taps, 2 four x 512, 3 two x 1024
    std::uint8_t firChannelMask = 0; // bit c: FIR channel c enabled
    // Per channel: for input i bit j = input j is linked with it; for output o bit j = output j.
    std::array<std::uint8_t, kChannels> linkMasks{};

    bool operator==(const CPresetHeaderHead&) const = default;

    std::string GetName() const;
    // Cut to 63 bytes.
    void SetName(const std::string& text);
    // Empty for a channel outside 0-11.
    std::string GetChannelName(int channel) const;
    // Cut to 11 bytes; nothing for a channel outside 0-11.
    void SetChannelName(int channel, const std::string& text);

    // Each channel linked only with itself: 1 << i for inputs, 1 << (c - 4) for outputs.
    void SetDefaultLinkMasks();
    // Whether b is in a's link group: a's mask has b's bit, counted among the inputs for an input and among the
    // outputs for an output. False across inputs and outputs and outside 0-11.
    bool AreChannelsLinked(std::int32_t a, std::int32_t b) const;

    // The channels a paste onto `channel` writes: those of its link mask, among the inputs for an input and among
    // the outputs for an output, in channel order. Empty outside 0-11.
    std::vector<int> LinkGroup(std::int32_t channel) const;
    // A device paste's header: everything of `from` but the sample rate and the routing mode, which stay. A derived
    // header's own bytes past the head stay too.
    void TakeForPaste(const CPresetHeaderHead& from);

    bool RecallsInputs() const { return (recallFlags & kKeepInputs) == 0; }
    bool RecallsMatrix() const { return (recallFlags & kKeepMatrix) == 0; }
    bool RecallsOutputs() const { return (recallFlags & kKeepOutputs) == 0; }

protected:
    // The wire image of the first 240 bytes.
    void ReadHead(const std::uint8_t* data);
    void WriteHead(std::uint8_t* data) const;
    // Archive pieces in their stored order: name and channel names, the four int32 and four bytes, link masks.
    void StoreTexts(CXPArchive& archive) const;
    void LoadTexts(CXPArchive& archive);
    // After a whole header was copied over this one: gives back the input names and links from `kept` when `flags`
    // has kKeepInputs, the output ones when it has kKeepOutputs.
    void KeepChannelsOf(const CPresetHeaderHead& kept, std::int32_t flags);
    void StoreWords(CXPArchive& archive) const;
    void LoadWords(CXPArchive& archive);
    void StoreLinkMasks(CXPArchive& archive) const;
    void LoadLinkMasks(CXPArchive& archive);
};
